/*
 * Checks what the import analysis says about picked files before anything is added: title, author,
 * series, hash, duplicates, or the reason a file is refused. Each batch goes through
 * ImportLibrary, and results come back in the order of the input, one for each book, so the tests
 * compare by index. For damaged books the expected words aren't written out but fetched from the
 * same reader or PDF screen that would later open the file, which ties the analysis to them. Many
 * batches mix in a good book to show that bad neighbours don't stop it.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "formats/book_parse_exception.h"
#include "formats/io/book_io.h"
#include "formats/pdf/pdf_fixtures.h"
#include "library/files/book_file_read.h"
#include "library/files/sha1_of.h"
#include "library/import_test_support.h"
#include "test_support.h"
#include "ui/pdf/pdf_loader.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace import_test;

namespace {

const QString kUnreadable =
    "the file can't be read — it may have been moved, or there's no access to it";
const QString kNotRegular =
    "this isn't an ordinary file but a device, a pipe or a folder, so I didn't read it";
const QString kUnsupported =
    "I can't read this format. Supported: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX and PDF";

// The reason follows a colon, which is why reader messages lose their capital before they are
// passed in here.
QString _couldNotOpen(const QString& name, const QString& reason) {
    return "Couldn't open the file " + name + ": " + reason;
}

// The message that the reader itself gives for the bytes.
QString _parseMessage(const QByteArray& bytes, BookFormat format, const QString& name) {
    try {
        await(readMeta(bytes, format, name));
    } catch (const BookParseException& e) {
        return e.message();
    }
    return QString();
}

// The container entry really holds 1 MiB of spaces, but its recorded size is then changed to
// almost 4 GiB. A reader that trusts the record would try to make room for that much.
QByteArray _zipBomb() {
    QByteArray zip =
        testing_support::buildZip({{"mimetype", "application/epub+zip", false, true},
                                   {"META-INF/container.xml", QByteArray(1 << 20, ' ')}});
    testing_support::setRecordedSize(zip, "META-INF/container.xml", 0xFFFFFFF0u);
    return zip;
}

// A refused file carries nothing but its error and a title taken from its name. The fields a later
// commit would rely on, such as format, hash and size, stay empty, and it is not reported as a
// duplicate.
void _expectFailed(const ImportCandidate& c, const QString& error, const QString& title) {
    EXPECT_EQ(c.error, error);
    EXPECT_FALSE(c.format);
    EXPECT_EQ(c.meta.title, title);
    EXPECT_TRUE(c.meta.authors.isEmpty());
    EXPECT_TRUE(c.meta.genres.isEmpty());
    EXPECT_TRUE(c.noAuthor);
    EXPECT_TRUE(c.noSeries);
    EXPECT_TRUE(c.hash.isEmpty());
    EXPECT_EQ(c.size, 0);
    EXPECT_FALSE(c.existingId);
    EXPECT_FALSE(c.duplicateTitle);
}

TEST(ImportAnalysisTest, EveryBadFileGetsItsOwnReasonAndTheOthersGoOn) {
    ImportLibrary lib;
    const QByteArray broken = "<?xml version=\"1.0\"?><FictionBook><description><title-info>";
    const QByteArray notZip = "this is no archive at all";
    const QString brokenReason = _parseMessage(broken, BookFormat::fb2, "broken.fb2");
    const QString bombReason = _parseMessage(_zipBomb(), BookFormat::epub, "bomb.epub");
    const QString notZipReason = _parseMessage(notZip, BookFormat::epub, "fake.epub");
    // An empty reason would mean the reader accepted the bytes, and the cases below would then
    // expect a message without an ending.
    ASSERT_FALSE(brokenReason.isEmpty());
    ASSERT_FALSE(bombReason.isEmpty());
    ASSERT_FALSE(notZipReason.isEmpty());
    // Lowers the first letter alone, so names and abbreviations further on keep their capitals.
    const auto lower = [](QString s) { return s.left(1).toLower() + s.mid(1); };

    const QByteArray good = Fb2Book{}.bytes();
    struct Case {
        PickedBook book;
        QString error;  // "" for the good file
        QString title;
    };
    const Case cases[] = {
        {PickedBook::fromBytes("Empty.fb2", {}), _couldNotOpen("Empty.fb2", "the file is empty"),
         "Empty"},
        {PickedBook::fromPath("Gone.epub", lib.dir.filePath("gone.epub")),
         _couldNotOpen("Gone.epub", kUnreadable), "Gone"},
        {PickedBook::fromPath("Folder.fb2", lib.dir.path()),
         _couldNotOpen("Folder.fb2", kNotRegular), "Folder"},
        {PickedBook::fromBytes("README", "Just some notes."), _couldNotOpen("README", kUnsupported),
         "README"},
        {PickedBook::fromBytes("broken.fb2", broken),
         _couldNotOpen("broken.fb2", lower(brokenReason)), "broken"},
        {PickedBook::fromBytes("bomb.epub", _zipBomb()),
         _couldNotOpen("bomb.epub", lower(bombReason)), "bomb"},
        {PickedBook::fromBytes("fake.epub", notZip),
         _couldNotOpen("fake.epub", lower(notZipReason)), "fake"},
        {PickedBook::fromBytes("Tide.fb2", good), "", "The First Tide"},
    };
    QList<PickedBook> books;
    for (const Case& c : cases) books << c.book;
    const QList<ImportCandidate> result = lib.analyze(books);
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(result.size(), books.size());
    for (qsizetype i = 0; i < result.size(); ++i) {
        SCOPED_TRACE(cases[i].book.name.toStdString());
        EXPECT_EQ(result[i].book.name, cases[i].book.name);
        if (cases[i].error.isEmpty()) {
            EXPECT_FALSE(result[i].error);
            EXPECT_EQ(result[i].meta.title, cases[i].title);
        } else {
            _expectFailed(result[i], cases[i].error, cases[i].title);
        }
    }
    // No change event from the library was counted during the whole batch.
    EXPECT_EQ(lib.events, 0);  // analysing writes nothing
}

// The message that the reader gives when the book is opened; "" when it opens.
QString _openingMessage(const QByteArray& bytes, BookFormat format, const QString& name) {
    try {
        await(parseBook(bytes, format, name));
    } catch (const BookParseException& e) {
        return e.message();
    }
    return QString();
}

// The description is complete and well formed, so the metadata reads and trouble can come from the
// body alone.
QByteArray _fb2Body(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook><description><title-info>"
           "<book-title>Deep</book-title></title-info></description><body>" +
           body + "</body></FictionBook>";
}

// With claimed set, only the recorded size of the document entry changes; the content stays as
// small as it was.
QByteArray _docx(const QByteArray& body, std::optional<quint32> claimed = std::nullopt) {
    QByteArray zip = testing_support::makeZip(
        {{"[Content_Types].xml", "<Types/>"},
         {"word/document.xml", "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>" + body +
                                   "</w:body></w:document>"}});
    if (claimed) testing_support::setRecordedSize(zip, "word/document.xml", *claimed);
    return zip;
}

// Books whose metadata reads well but that the reader refuses are not added: the analysis
// runs the reader's bounded checks and gives the reader's own reason.
TEST(ImportAnalysisTest, BooksTheirReaderRefusesAreSetAsideWithItsWords) {
    ImportLibrary lib;
    QByteArray hugeChapter = epubBytes("Huge", "Ivo Brandt");
    // The chapter's recorded size is almost 4 GiB, while the parts that hold the metadata are left
    // alone.
    testing_support::setRecordedSize(hugeChapter, "OEBPS/c1.xhtml", 0xFFFFFFF0u);
    const int deep = 100'000;
    // 1.9 GiB without floating point: 19 * 2^30 / 10 = 2,040,109,465 bytes, just below 2^31. The
    // cast comes first because 19 << 30 doesn't fit in 32 bits.
    constexpr qint64 kLyingBytes = (qint64(19) << 30) / 10;
    struct Case {
        const char* name;
        BookFormat format;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"sections.fb2", BookFormat::fb2,
         _fb2Body(QByteArray("<section>").repeated(deep) + "<p>x</p>" +
                  QByteArray("</section>").repeated(deep))},
        {"emphases.fb2", BookFormat::fb2,
         _fb2Body("<section><p>" + QByteArray("<emphasis>").repeated(deep) + "x" +
                  QByteArray("</emphasis>").repeated(deep) + "</p></section>")},
        {"chapter.epub", BookFormat::epub, hugeChapter},
        // Headers that record 1,000 bytes for 1.9 GiB.
        {"lying.epub", BookFormat::epub,
         testing_support::withZeroBomb(epubBytes("Lying", "Ivo Brandt"), "OEBPS/c1.xhtml",
                                       kLyingBytes, 1000)},
        {"styles.docx", BookFormat::docx,
         testing_support::withZeroBomb(
             testing_support::makeZip(
                 {{"[Content_Types].xml", "<Types/>"},
                  {"word/document.xml",
                   "<w:document xmlns:w=\"w\"><w:body><w:p/></w:body></w:document>"},
                  {"word/styles.xml", "<w:styles xmlns:w=\"w\"/>"}}),
             "word/styles.xml", kLyingBytes, 1000)},
        {"document.docx", BookFormat::docx, _docx("<w:p/>", 0x80000000u)},
        {"tables.docx", BookFormat::docx,
         _docx(QByteArray("<w:tbl><w:tr><w:tc>").repeated(30'000) + "<w:p/>" +
               QByteArray("</w:tc></w:tr></w:tbl>").repeated(30'000))},
    };
    QList<PickedBook> books;
    QStringList expected;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString reason = _openingMessage(c.bytes, c.format, name);
        // Shows that the reader does refuse the whole book.
        ASSERT_FALSE(reason.isEmpty()) << c.name;
        // The other half of the premise: the metadata alone reads well. A refusal by the analysis
        // must therefore come from its further checks, not from the metadata.
        EXPECT_NO_THROW(await(readMeta(c.bytes, c.format, name))) << c.name;
        expected << _couldNotOpen(name, reason.left(1).toLower() + reason.mid(1));
        books << PickedBook::fromBytes(name, c.bytes);
    }
    books << PickedBook::fromBytes("Tide.fb2", Fb2Book{}.bytes());
    const QList<ImportCandidate> result = lib.analyze(books);
    ASSERT_EQ(result.size(), books.size());
    // Runs over expected, which is one shorter than result, because the good book at the end has
    // no entry there.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        _expectFailed(result[i], expected[i],
                      QString::fromLatin1(cases[i].name).section(u'.', 0, 0));
    }
    // The good book comes after all the refused ones and is still described in full.
    EXPECT_FALSE(result.last().error);
    EXPECT_EQ(result.last().meta.title, "The First Tide");
}

// The bytes are empty, so each file fails and its title can come from the name alone. Folders are
// cut at either kind of slash. In "Book.pdf.zip" first .zip goes and then .pdf. In
// "Report.docx.pdf" the name doesn't yet end in .docx when that is checked, so only .pdf goes.
// ".fb2" stays whole, as nothing would be left of it.
TEST(ImportAnalysisTest, TitleFromTheFileNameOfAFailedFile) {
    ImportLibrary lib;
    const std::pair<const char*, const char*> cases[] = {
        {"My.Book.fb2.zip", "My.Book"},
        {".fb2", ".fb2"},
        {"shelf/Tide.EPUB", "Tide"},
        {"C:\\books\\Tide.txt", "Tide"},
        {"book.fb2.fb2", "book.fb2"},  // each extension at most once
        {"x.tar.zip", "x.tar"},
        {"Notes.xhtml", "Notes"},
        {"Page.html", "Page"},
        {"  Spaced  .rtf", "Spaced"},
        {"Report.docx.pdf", "Report.docx"},  // one pass: .docx is checked before .pdf
        {"Book.pdf.zip", "Book"},
        {".epub.zip", ".epub"},
        {"Plain", "Plain"},
    };
    for (const auto& [name, title] : cases) {
        const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes(name, {}));
        EXPECT_EQ(c.meta.title, QString::fromUtf8(title)) << name;
    }
}

TEST(ImportAnalysisTest, ParseMessagesLoseTheirCapitalExceptInGerman) {
    const QByteArray broken = "<?xml version=\"1.0\"?><FictionBook><description>";
    for (const Language language : {Language::en, Language::ru, Language::de}) {
        // Set before the library is made and the message fetched, so both the reader's words and
        // the analysis use this language.
        testing_support::useLanguage(language);
        ImportLibrary lib;
        const QString message = _parseMessage(broken, BookFormat::fb2, "b.fb2");
        ASSERT_FALSE(message.isEmpty());
        // Without a capital at the start the comparison below couldn't tell whether it had been
        // lowered.
        ASSERT_TRUE(message[0].isUpper()) << message.toStdString();
        const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("b.fb2", broken));
        ASSERT_TRUE(c.error);
        // German nouns keep their capital inside a sentence, so there the message is taken over
        // unchanged.
        const QString expected =
            language == Language::de ? message : message.left(1).toLower() + message.mid(1);
        EXPECT_TRUE(c.error->endsWith(": " + expected)) << c.error->toStdString();
    }
}

TEST(ImportAnalysisTest, GoodFileIsDescribedHashedAndPlaced) {
    ImportLibrary lib;
    Fb2Book book;
    book.authors = {"Ivo Brandt"};
    // The spaces around the name are deliberate input: the suggestion below has to come back as
    // "Tides".
    book.series = " Tides ";
    book.number = "2.5";
    const QByteArray bytes = book.bytes();
    const QString path = lib.dir.filePath("picked/Tide.fb2");
    writeFileBytes(path, bytes);

    const ImportCandidate c = lib.analyzeOne(PickedBook::fromPath("Tide.fb2", path));
    EXPECT_FALSE(c.error);
    EXPECT_EQ(c.format, BookFormat::fb2);
    EXPECT_EQ(c.meta.title, "The First Tide");
    EXPECT_EQ(c.hash, sha1Now(bytes));
    EXPECT_EQ(c.size, bytes.size());
    EXPECT_FALSE(c.noAuthor);
    EXPECT_FALSE(c.noSeries);
    EXPECT_FALSE(c.book.bytes);  // a file on disk is not kept in memory
    EXPECT_EQ(c.suggestedAuthor, QString("Brandt Ivo"));
    // The decision offered to the user: author with the surname first, series trimmed, and "2.5"
    // read as a number.
    EXPECT_EQ(c.suggested(), (ImportDecision{"Brandt Ivo", QString("Tides"), 2.5}));
}

TEST(ImportAnalysisTest, LargeContentIsHashedLikeSmall) {
    ImportLibrary lib;
    // One byte below 512 KiB, exactly 512 KiB, and a size well above it that isn't a round number.
    // The hash must be that of the whole content each time.
    for (const qsizetype size : {qsizetype(524'287), qsizetype(524'288), qsizetype(700'001)}) {
        QByteArray text(size, 'a');
        // A line break every 61 characters makes this ordinary text instead of a single enormous
        // line.
        for (qsizetype i = 0; i < size; i += 61) text[i] = '\n';
        const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("Big.txt", text));
        EXPECT_FALSE(c.error) << size;
        EXPECT_EQ(c.hash, sha1Now(text)) << size;
        EXPECT_EQ(c.size, size);
    }
}

TEST(ImportAnalysisTest, DuplicatesInTheBatchAndInTheLibrary) {
    ImportLibrary lib;
    const QByteArray first = Fb2Book{}.bytes();
    Fb2Book other;
    other.title = "Second Tide";
    const QByteArray second = other.bytes();
    // Puts the second book into the library under its real hash, with its file on disk, so that
    // c.fb2 below is a copy of a stored book.
    NewBook stored;
    stored.path = lib.dir.filePath("lib/Stored.fb2");
    stored.format = BookFormat::fb2;
    stored.title = "Stored Tide";
    stored.author = "Brandt Ivo";
    stored.sizeBytes = second.size();
    stored.hash = sha1Now(second);
    const BookRecord record = await(lib.repo->insertBook(stored));
    writeFileBytes(stored.path, second);

    const QList<ImportCandidate> c =
        lib.analyze({PickedBook::fromBytes("empty.fb2", {}), PickedBook::fromBytes("a.fb2", first),
                     PickedBook::fromBytes("b.fb2", first), PickedBook::fromBytes("c.fb2", second),
                     PickedBook::fromBytes("d.fb2", first)});
    // The empty file takes index 0, so a, b, c and d are at 1 to 4. It has no hash and makes
    // nothing a duplicate.
    ASSERT_EQ(c.size(), 5);
    EXPECT_FALSE(c[1].duplicateTitle);
    EXPECT_FALSE(c[1].existingId);
    // Later copies of the batch point at the first one, not at each other.
    for (const int i : {2, 4}) {
        EXPECT_EQ(c[i].duplicateTitle, QString("The First Tide")) << i;
        EXPECT_FALSE(c[i].existingId) << i;
        EXPECT_FALSE(c[i].error) << i;
    }
    // A copy of a stored book gets that record's id and the title under which it is stored, not
    // the title in the file.
    EXPECT_EQ(c[3].existingId, record.id);
    EXPECT_EQ(c[3].duplicateTitle, QString("Stored Tide"));
}

// Placeholders are recognised whatever their case and with a full stop at the end. One of them in
// front of a real author is skipped, so "unknown", "Anna Berg" suggests "Berg Anna".
TEST(ImportAnalysisTest, PlaceholderAuthorsAndSeriesCountAsNone) {
    ImportLibrary lib;
    struct Case {
        QStringList authors;
        std::optional<QString> series;
        bool noAuthor;
        ImportDecision suggested;
    };
    const Case cases[] = {
        {{"Unknown."}, std::nullopt, true, {"", std::nullopt, std::nullopt}},
        {{"НЕИЗВЕСТНЫЙ АВТОР"}, std::nullopt, true, {"", std::nullopt, std::nullopt}},
        {{"unknown", "Anna Berg"}, std::nullopt, false, {"Berg Anna", std::nullopt, std::nullopt}},
        {{"Anna Berg"}, "Неизвестно", false, {"Berg Anna", std::nullopt, std::nullopt}},
        {{}, "Tides", true, {"", QString("Tides"), 3.0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Fb2Book book;
        book.title = QString("Book %1").arg(++n);
        book.authors = c.authors;
        book.series = c.series;
        // Given in every case, yet the suggestion holds a number only where a series remains: a
        // number without its series would mean nothing.
        book.number = "3";
        const ImportCandidate candidate =
            lib.analyzeOne(PickedBook::fromBytes("book.fb2", book.bytes()));
        ASSERT_FALSE(candidate.error) << n;
        EXPECT_EQ(candidate.noAuthor, c.noAuthor) << n;
        EXPECT_EQ(candidate.noSeries, !c.suggested.series) << n;
        EXPECT_EQ(candidate.suggested(), c.suggested) << n;
    }
}

TEST(ImportAnalysisTest, AuthorsResolveAgainstLibraryAndBatch) {
    const auto analyze = [](ImportLibrary& lib) {
        // On its own "Толстой Лев" is ambiguous and would be swapped to "Лев Толстой". The name
        // with the patronymic normalises to "Толстой Лев", and once that is known the bare name
        // matches it and keeps its order.
        Fb2Book full, bare, anna;
        full.title = "War";
        full.authors = {"Лев Николаевич Толстой"};
        bare.title = "Peace";
        bare.authors = {"Толстой Лев"};
        anna.title = "Tide";
        anna.authors = {"Anna Berg"};
        // The bare two-word name comes first but is resolved after the full one.
        return lib.analyze({PickedBook::fromBytes("p.fb2", bare.bytes()),
                            PickedBook::fromBytes("w.fb2", full.bytes()),
                            PickedBook::fromBytes("t.fb2", anna.bytes())});
    };
    {
        ImportLibrary lib;
        // Stored with the given name first, which is not what normalising gives. A result of "Anna
        // Berg" therefore proves that the library's list was used.
        lib.add("Stored", "Anna Berg");
        const QList<ImportCandidate> c = analyze(lib);
        EXPECT_EQ(c[0].suggestedAuthor, QString("Толстой Лев"));
        EXPECT_EQ(c[1].suggestedAuthor, QString("Толстой Лев"));
        EXPECT_EQ(c[2].suggestedAuthor, QString("Anna Berg"));  // the library's form
    }
    {
        // The author list cannot be read (the root is a file): the batch alone decides.
        ImportLibrary lib;
        lib.add("Stored", "Anna Berg");
        const QString notAFolder = lib.dir.filePath("root-file");
        writeFileBytes(notAFolder, "x");
        // Points the library's root at an ordinary file, so nothing below it can be opened.
        lib.environment->setPreference(LibraryPaths::kRootPreference, notAFolder);
        // Makes sure that reading the authors really fails; otherwise the expectations below would
        // test the ordinary route again.
        EXPECT_ANY_THROW(await(lib.repo->authors()));
        const QList<ImportCandidate> c = analyze(lib);
        EXPECT_EQ(c[0].suggestedAuthor, QString("Толстой Лев"));
        // The normalised form, although the library holds "Anna Berg": the failed list is left out
        // and the analysis goes on without it.
        EXPECT_EQ(c[2].suggestedAuthor, QString("Berg Anna"));
    }
}

TEST(ImportAnalysisTest, TenThousandFilesInOneRequest) {
    ImportLibrary lib;
    const QByteArray good = Fb2Book{}.bytes();
    QList<PickedBook> books;
    QStringList errors;
    for (int i = 0; i < 10'000; ++i) {
        const QString name = QString("f%1.fb2").arg(i);
        // Mixes four outcomes by turns: empty, not there, unknown format, and a folder in place of
        // a file.
        switch (i % 4) {
            case 0:
                books << PickedBook::fromBytes(name, {});
                errors << _couldNotOpen(name, "the file is empty");
                break;
            case 1:
                books << PickedBook::fromPath(name, lib.dir.filePath("missing/" + name));
                errors << _couldNotOpen(name, kUnreadable);
                break;
            case 2:
                books << PickedBook::fromBytes(QString("f%1.bin").arg(i), "no book");
                errors << _couldNotOpen(QString("f%1.bin").arg(i), kUnsupported);
                break;
            default:
                // True for 3, 1003 and so on up to 9003. All of these leave 3 when divided by 4,
                // so they do reach this branch, and the batch has ten good books among ten
                // thousand.
                if (i % 1000 == 3) {
                    books << PickedBook::fromBytes(name, good);
                    errors << QString();
                } else {
                    books << PickedBook::fromPath(name, lib.dir.path());
                    errors << _couldNotOpen(name, kNotRegular);
                }
        }
    }
    const QList<ImportCandidate> c = lib.analyze(books);
    ASSERT_EQ(c.size(), books.size());
    int added = 0;
    for (qsizetype i = 0; i < c.size(); ++i) {
        if (errors[i].isEmpty()) {
            ++added;
            EXPECT_FALSE(c[i].error) << i;
        } else {
            // ASSERT, so one shifted result stops the test instead of printing thousands of
            // failures.
            ASSERT_EQ(c[i].error, errors[i]) << i;
        }
    }
    EXPECT_EQ(added, 10);
}

}  // namespace

namespace {

// What the PDF screen says when it opens the file; empty when it opens.
// A PDF whose cross-reference table is cut short after its first line.
QByteArray _xrefCut(const QByteArray& pdf) {
    // Keeps "xref\n" and the 15 bytes after it. The search finds the table itself and not the end
    // of the word "startxref", because that comes later in the file.
    return pdf.left(pdf.indexOf("xref\n") + 20) + "\n%%EOF\n";
}

// Opens the file through openPdfFile and returns the exception's message, so a case's expectation
// follows whichever PDF library is built in.
QString _pdfScreenSays(const QString& path) {
    try {
        std::shared_ptr<const PdfDocument> document = await(openPdfFile(path));
        EXPECT_TRUE(document);
    } catch (const PdfOpenException& e) {
        return e.message();
    }
    return QString();
}

}  // namespace

// Files named .pdf that the PDF library does not open would be added and then never open: the
// analysis opens each and gives the words the PDF screen would give.
TEST(ImportAnalysisTest, PdfsThatDoNotOpenAreSetAsideWithThePdfScreensWords) {
    using namespace pdf_fixtures;
    ImportLibrary lib;
    const QByteArray good = writerPdf(3);
    QByteArray noise(5000, '\0');
    // The noise differs from run to run. That does no harm, because the expected words are fetched
    // for the same bytes.
    for (char& c : noise) c = char(QRandomGenerator::global()->generate());
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"truncated.pdf", good.left(good.size() / 2)},
        {"header-only.pdf", "%PDF-1.7\n"},
        {"random.pdf", noise},
        {"lying-count.pdf", builtPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R] /Count 5 >>", kPage})},
        {"no-pages.pdf", zeroPagePdf()},
        {"cut-xref.pdf", _xrefCut(builtPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kPage}))},
        {"good.pdf", good},
    };
    // Cross-reference tables the PDF library repairs open in the PDF screen, so they are
    // added: offsets that point beside their objects, or a start that points past the end.
    const QByteArray built = builtPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kPage});
    const qsizetype table = built.indexOf("xref\n");
    QByteArray wrongOffsets = built;
    // Visits each entry in use and overwrites the last digit of its offset, so 0000000015 becomes
    // 0000000017. The length of the line stays the same, which keeps the table's layout intact.
    // The search goes on from at + 1 because the pattern it looks for is still there.
    for (qsizetype at = wrongOffsets.indexOf(" 00000 n", table); at > 0;
         at = wrongOffsets.indexOf(" 00000 n", at + 1)) {
        wrongOffsets[at - 1] = '7';
    }
    QByteArray startPastEnd = built;
    // Replaces everything from the last "startxref" to the end, leaving the objects and the table
    // as they were.
    startPastEnd.replace(built.mid(built.lastIndexOf("startxref")), "startxref\n999999\n%%EOF\n");
    cases.push_back({"wrong-offsets.pdf", wrongOffsets});
    cases.push_back({"start-past-end.pdf", startPastEnd});
    // The password case joins in only where qpdf is installed and manages to encrypt the file, so
    // the number of cases can differ between machines.
    if (haveQpdf()) {
        const QString plain = lib.dir.filePath("plain.pdf");
        import_test::writeFileBytes(plain, good);
        const QString locked = lib.dir.filePath("locked.pdf");
        if (encryptWithQpdf(plain, locked, "secret", "owner")) {
            cases.push_back({"locked.pdf", readFileBytes(locked)});
        }
    }
    QList<PickedBook> books;
    QStringList expected;
    for (const Case& c : cases) {
        const QString path = lib.dir.filePath(QStringLiteral("picked/") + c.name);
        import_test::writeFileBytes(path, c.bytes);
        expected << _pdfScreenSays(path);
        // Each case goes in twice, from disk and from memory, and both must give the same words.
        // Results 2k and 2k + 1 therefore belong to case k, which is what i / 2 below relies on.
        books << PickedBook::fromPath(c.name, path) << PickedBook::fromBytes(c.name, c.bytes);
    }
    const QList<ImportCandidate> result = lib.analyze(books);
    ASSERT_EQ(result.size(), books.size());
    for (qsizetype i = 0; i < result.size(); ++i) {
        const Case& c = cases[std::size_t(i / 2)];
        SCOPED_TRACE(testing::Message() << c.name << (i % 2 ? " in memory" : " on disk"));
        const QString& says = expected[i / 2];
        if (says.isEmpty()) {
            EXPECT_FALSE(result[i].error);
            EXPECT_EQ(result[i].format, BookFormat::pdf);
        } else {
            // The screen's text is expected as it is, without the "Couldn't open the file" frame
            // used for other formats. chopped(4) takes ".pdf" off the name to give the title.
            _expectFailed(result[i], says, QString::fromLatin1(c.name).chopped(4));
        }
    }
    // The good one and the two repaired ones open; MuPDF also repairs the lying count and the
    // cut table, QtPdf refuses them. Every other case is refused, each with one of the screen's
    // three texts.
#ifdef LUNOKA_TEST_PDF_MUPDF
    const QStringList opening = {"good.pdf", "wrong-offsets.pdf", "start-past-end.pdf",
                                 "lying-count.pdf", "cut-xref.pdf"};
#else
    const QStringList opening = {"good.pdf", "wrong-offsets.pdf", "start-past-end.pdf"};
#endif
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString name = QString::fromLatin1(cases[i].name);
        // Checks both directions: a listed file must open and every other one must be refused.
        // Without this, the comparison above would also pass if the screen and the analysis were
        // wrong together.
        EXPECT_EQ(expected[qsizetype(i)].isEmpty(), opening.contains(name)) << name.toStdString();
    }
    // Also catches a name in opening that matches no case, which the loop above wouldn't notice.
    EXPECT_EQ(expected.count(QString()), opening.size());
}

// A pipe or a link to a device would hold the analysis for ever, and a file of gigabytes would
// be read whole into memory: the kind and the size are looked at first.
TEST(ImportAnalysisTest, SpecialAndHugeFilesAreSetAsideUnread) {
    ImportLibrary lib;
    const QString huge = lib.dir.filePath("huge.fb2");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that has to be refused. Growing the file by
        // resize writes no data, so the test needs hardly any disk space where sparse files are
        // supported.
        ASSERT_TRUE(f.resize(kMaxBookFileBytes + 1));  // sparse
    }
    const QString tooLarge = "the file is larger than 300 MB — I won't take a book that big";
    struct Case {
        QString name, path, reason;
    };
    std::vector<Case> cases = {{"huge.fb2", huge, tooLarge},
                               {"folder.epub", lib.dir.path(), kNotRegular}};
#ifdef Q_OS_UNIX
    const QString fifo = lib.dir.filePath("pipe.fb2");
    // Nobody writes to this pipe, so opening it for reading in the usual way would wait without
    // end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = lib.dir.filePath("zero.epub");
    // The link has an ordinary book name, but its target yields zeros for ever. The kind has to be
    // judged by the target, not by the link.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    cases.push_back({"pipe.fb2", fifo, kNotRegular});
    cases.push_back({"zero.epub", zero, kNotRegular});
#endif
    QList<PickedBook> books;
    for (const Case& c : cases) books << PickedBook::fromPath(c.name, c.path);
    // An ordinary book at the end shows that the analysis gets past the special files.
    books << PickedBook::fromBytes("Tide.fb2", Fb2Book{}.bytes());
    const QList<ImportCandidate> result = lib.analyze(books);
    ASSERT_EQ(result.size(), books.size());
    // Runs over cases and not over result, so the good book at the end is left to the check after
    // the loop.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        _expectFailed(result[qsizetype(i)], _couldNotOpen(cases[i].name, cases[i].reason),
                      cases[i].name.section(u'.', 0, 0));
    }
    EXPECT_FALSE(result.back().error);

    testing_support::useLanguage(Language::ru);
    const ImportCandidate ru = lib.analyzeOne(PickedBook::fromPath("huge.fb2", huge));
    // The error text was fixed when the file was analysed, so switching back to English first
    // doesn't change what is compared.
    testing_support::useLanguage(Language::en);
    EXPECT_EQ(ru.error,
              "Я не смог открыть файл huge.fb2: файл больше 300 МБ — такую большую "
              "книгу я не возьму");
}
