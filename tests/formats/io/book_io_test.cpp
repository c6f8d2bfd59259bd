/*
 * Tests the entry points that turn a book's bytes into a document, its metadata or a yes-or-no
 * check, across all the formats. They hold to one contract: a BookParseException reaches the
 * caller with its own words and no log line, while nesting errors and other exceptions become a
 * message in the current language plus one log line. Books are built in memory, some with archive
 * entries that lie about their size, and outcomeOf and failureOf flatten results into strings so
 * that success and refusal compare alike. Sizes around kBackgroundReadBytes decide whether a book
 * is read on the calling thread or in a worker, and the result must not depend on that.
 */
#include "formats/io/book_io.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <memory>
#include <stdexcept>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#include "formats/docx/docx_parser.h"
#include "formats/epub/epub_parser.h"
#include "formats/fb2/fb2_parser.h"
#include "formats/html/html_parser.h"
#include "formats/nesting_guard.h"
#include "formats/parse_guard.h"
#include "formats/read_wait.h"
#include "formats/rtf/rtf_parser.h"
#include "formats/text_decoder.h"
#include "formats/txt/txt_parser.h"
#include "test_support.h"
#include "test_zip.h"

namespace {

using testing_support::useLanguage;

// The message of the BookParseException that `run` raises; "" when it raises none.
template <typename F>
QString failureOf(F&& run) {
    // An exception of any other type passes through to GoogleTest and fails the test, so a guard
    // that lets one slip can't be mistaken for a run without failure.
    try {
        run();
    } catch (const BookParseException& e) {
        return e.message();
    }
    return {};
}

TEST(ParseGuardTest, PassesTheReadersOwnFailureUnchangedAndUnlogged) {
    WarningCapture log;
    const QString message = failureOf([] {
        // The return type is spelled out because a lambda that only throws would otherwise deduce
        // void.
        guardedRead(QStringLiteral("a.fb2"), BookFormat::fb2,
                    []() -> int { throw BookParseException(QStringLiteral("own words")); });
    });
    EXPECT_EQ(message, QStringLiteral("own words"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(ParseGuardTest, ReturnsTheBodysValue) {
    // The guard's return type follows the body's: an int here, a BookDocument in outcomeOnThread.
    EXPECT_EQ(guardedRead(QStringLiteral("a"), BookFormat::txt, [] { return 7; }), 7);
}

TEST(ParseGuardTest, NestingBecomesTheNestingMessageWithOneLogLine) {
    WarningCapture log;
    const QString message = failureOf([] {
        guardedRead(QStringLiteral("War and Peace.fb2"), BookFormat::fb2,
                    []() -> int { throw NestingTooDeepError(); });
    });
    // The reader of the message sees neither file name nor format; those go to the log line alone.
    EXPECT_EQ(message, QStringLiteral("The file is too complex: the markup is nested too deeply"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(
        QStringLiteral("Parsing War and Peace.fb2 (BookFormat.fb2): nesting too deep")))
        << log.lines()[0].toStdString();
}

// The body is held in a std::function because every lambda has a type of its own and the rows need
// a common one.
TEST(ParseGuardTest, AnyOtherFailureIsADamagedFileWithOneLogLineNamingItsType) {
    struct Row {
        std::function<int()> body;
        const char* typeName;
    };
    // A standard exception with a text, a failed allocation, and a thrown int that has no what()
    // at all: the guard has to handle and name even the last.
    const Row rows[] = {
        {[]() -> int { throw std::out_of_range("index 9"); }, "std::out_of_range"},
        {[]() -> int { throw std::bad_alloc(); }, "std::bad_alloc"},
        {[]() -> int { throw 42; }, "int"},
    };
    for (const Row& row : rows) {
        // A fresh capture per row, so the count of one below covers this row's read alone.
        WarningCapture log;
        const QString message = failureOf(
            [&] { guardedRead(QStringLiteral("C:\\Books\\x.epub"), BookFormat::epub, row.body); });
        EXPECT_EQ(message, QStringLiteral("The file is damaged or isn't a book"));
        ASSERT_EQ(log.lines().size(), 1) << row.typeName;
        const QString line = log.lines()[0];
        // The log must give the type as it is spelled in C++. A raw typeid name, such as "i" for
        // int under GCC, would not match.
        EXPECT_TRUE(
            line.startsWith(QStringLiteral("Parsing C:\\Books\\x.epub (BookFormat.epub) failed: ") +
                            QLatin1String(row.typeName)))
            << line.toStdString();
    }
}

TEST(ParseGuardTest, MessagesFollowTheCurrentLanguage) {
    // Tests that set no language compare with the English wording, so this choice must not outlast
    // the test.
    useLanguage(Language::ru);
    WarningCapture log;
    EXPECT_EQ(failureOf([] {
                  guardedRead(QStringLiteral("a"), BookFormat::rtf,
                              []() -> int { throw std::runtime_error("x"); });
              }),
              QStringLiteral("Файл повреждён или это не книга"));
}

TEST(BookIoTest, ParseBookRefusesPdfWithoutALogLine) {
    WarningCapture log;
    // The header is 9 bytes, so these books have 9, 29 and kBackgroundReadBytes + 9 bytes. The
    // last is past the size at which reading moves to a worker, and the refusal has to be the same
    // there.
    for (const qsizetype size : {qsizetype(0), qsizetype(20), kBackgroundReadBytes}) {
        const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(size, 'x');
        const QString message = failureOf(
            [&] { awaitTask(parseBook(bytes, BookFormat::pdf, QStringLiteral("a.pdf"))); });
        EXPECT_EQ(message, QStringLiteral("PDF opens in the PDF viewer, not as text"));
    }
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BookIoTest, ReadMetaOfAnEmptyTxtFailsWithTheEmptyFileMessage) {
    WarningCapture log;
    // An empty file is a failure the reader words itself, hence its own message and an empty log.
    EXPECT_EQ(failureOf([] { awaitTask(readMeta({}, BookFormat::txt, QStringLiteral("a.txt"))); }),
              QStringLiteral("The file is empty: it has no bytes at all"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BookIoTest, ReadMetaOfATxtFileTakesOnlyTheFileName) {
    const BookMeta meta =
        awaitTask(readMeta("Arrakis.\n", BookFormat::txt, QStringLiteral("/books/Dune.txt")));
    // The other fields keep their defaults, so comparing whole objects also proves that nothing
    // was taken from the text "Arrakis.".
    BookMeta expected;
    expected.title = QStringLiteral("Dune");
    EXPECT_EQ(meta, expected);
}

TEST(BookIoTest, ReadMetaOfAPdfUsesItsInfoOrTheFileName) {
    // The trailer's /Info entry refers to object 1, which holds the title and the author.
    const QByteArray withInfo =
        "%PDF-1.4\n1 0 obj << /Title (Solaris) /Author (Stanislaw Lem) >> endobj\n"
        "trailer << /Info 1 0 R >>\n%%EOF\n";
    BookMeta expected;
    expected.title = QStringLiteral("Solaris");
    expected.authors = {QStringLiteral("Stanislaw Lem")};
    EXPECT_EQ(awaitTask(readMeta(withInfo, BookFormat::pdf, QStringLiteral("x.pdf"))), expected);

    // Without an /Info entry the title falls back to the file name. The path uses backslashes, so
    // the folder has to be cut off at those on every platform, not only on Windows.
    const QByteArray bare = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n";
    BookMeta fromName;
    fromName.title = QStringLiteral("Roadside Picnic");
    EXPECT_EQ(
        awaitTask(readMeta(bare, BookFormat::pdf, QStringLiteral("C:\\b\\Roadside Picnic.pdf"))),
        fromName);
}

TEST(BookIoTest, TheReadersOwnFailurePassesUnchanged) {
    WarningCapture log;
    useLanguage(Language::de);
    // Calling the reader directly supplies the expected words, so the test needn't repeat the
    // German text.
    const QString direct = failureOf([] { parseTxt({}, QStringLiteral("a.txt")); });
    // Without this check, two empty strings would compare equal and the test would pass even if
    // nothing failed.
    ASSERT_FALSE(direct.isEmpty());
    EXPECT_EQ(failureOf([] { awaitTask(parseBook({}, BookFormat::txt, QStringLiteral("a.txt"))); }),
              direct);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BookIoTest, EveryParsedDocumentHasItsChapterTitlesPromoted) {
    const BookDocument doc =
        awaitTask(parseBook("Foreword text here.\n\nChapter 7\n\nIt was a dark night.\n",
                            BookFormat::txt, QStringLiteral("a.txt")));
    // Fatal, because the block at index 1 is read next. The foreword is block 0, the chapter line
    // block 1 and its text block 2.
    ASSERT_GE(doc.blocks().size(), 3);
    // Gives null when the block is of another type, so the next line checks that the plain line
    // really became a heading.
    const auto* heading = blockAs<HeadingBlock>(doc.blocks()[1]);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Chapter 7"));
}

// Flat (title, level, block index) lines of a table of contents.
QStringList tocLines(const QList<TocEntry>& entries) {
    QStringList out;
    for (const TocEntry& e : entries) {
        out << QStringLiteral("%1|%2|%3").arg(e.title).arg(e.level).arg(e.blockIndex);
        // Children follow their parent directly, so the lines come out in reading order; nesting
        // shows only through the level.
        out += tocLines(e.children);
    }
    return out;
}

TEST(BookIoTest, PromotedChapterTitlesMakeTheContentsOfABookWithoutAny) {
    QByteArray text = "War and Peace\n\n";
    QStringList expected;
    for (int i = 1; i <= 20; ++i) {
        // Block 0 is the book's title line, and each chapter then takes three blocks, a heading
        // and two paragraphs. Chapter 1 is at 1, chapter 2 at 4 and chapter 20 at 58.
        expected << QStringLiteral("Chapter %1|2|%2").arg(i).arg(1 + (i - 1) * 3);
        text +=
            "Chapter " + QByteArray::number(i) + "\n\nIt was a dark night.\n\nAnd it rained.\n\n";
    }
    const BookDocument doc = awaitTask(parseBook(text, BookFormat::txt, QStringLiteral("w.txt")));
    EXPECT_EQ(tocLines(doc.toc()), expected);
    // The index has to lead to the heading itself, since an entry that is off by one would point
    // at a paragraph.
    for (const TocEntry& e : doc.toc())
        EXPECT_NE(blockAs<HeadingBlock>(doc.blocks()[e.blockIndex]), nullptr);

    // Nothing to promote: no contents.
    const BookDocument plain = awaitTask(
        parseBook("Just text.\n\nMore text.\n", BookFormat::txt, QStringLiteral("p.txt")));
    EXPECT_TRUE(plain.toc().isEmpty());
}

TEST(BookIoTest, ContentsTheReaderMadeStay) {
    // The heading gives the HTML book its contents; the promoted chapter line joins none.
    const QByteArray html = "<h1>Part One</h1><p>Chapter 1</p><p>Text.</p>";
    const BookDocument doc = awaitTask(parseBook(html, BookFormat::html, QStringLiteral("b.html")));
    // Contents that the reader has made are not extended, so Chapter 1 is missing here although
    // the next line finds it promoted to a heading.
    EXPECT_EQ(tocLines(doc.toc()), QStringList({"Part One|1|0"}));
    EXPECT_NE(blockAs<HeadingBlock>(doc.blocks()[1]), nullptr);
}

// A document's block texts, or "!" and the failure message.
QStringList outcomeOf(QCoro::Task<BookDocument> task) {
    // The "!" keeps a refusal apart from a book whose text happens to read like the message. A
    // book without blocks gives an empty list, so an empty result means success, not failure.
    try {
        const BookDocument doc = awaitTask(std::move(task));
        QStringList texts;
        for (const BlockPtr& block : doc.blocks()) texts << block->text();
        return texts;
    } catch (const BookParseException& e) {
        return {QStringLiteral("!") + e.message()};
    }
}

// Text of exactly `size` bytes; the last bytes are blank lines, so sizes one apart read alike.
QByteArray paddedText(qsizetype size) {
    QByteArray text;
    const QByteArray para = "Chapter line of a long plain text book.\n\n";
    while (text.size() + para.size() < size - 64) text += para;
    // Once the loop has added a paragraph it stops with more than 64 bytes to go, so the padding
    // count can't turn negative.
    return text + QByteArray(size - text.size(), '\n');
}

// HTML nested far deeper than any recursive reader follows, padded to `size` bytes.
QByteArray deepHtml(qsizetype size) {
    QByteArray out = "<html><body>";
    while (out.size() + 5 <= size) out += "<div>";
    // Five is the length of "<div>", so fewer than five bytes remain for spaces. For 200,000 bytes
    // that makes 39,997 open divs after the 12-byte start, and 3 spaces. The divs are never
    // closed.
    return out + QByteArray(size - out.size(), ' ');
}

// One tiny book per format: "War" by Leo Tolstoy (where the format names authors), one
// paragraph "Hello".
const QByteArray kFb2 = [] {
    // Filled field by field inside a lambda that runs once at start-up, so the finished bytes can
    // be a constant. The first and last names must come back joined as "Leo Tolstoy".
    testing_support::Fb2File file;
    file.title = "War";
    file.authors = {{"Leo", "Tolstoy", {}}};
    file.body = "<section><p>Hello</p></section>";
    return file.bytes();
}();

QByteArray tinyEpub() {
    // The path a reader follows: container.xml names the package file, the spine there refers to
    // item "a", and the manifest gives its href. The href is relative to the package file, so
    // a.xhtml means OEBPS/a.xhtml.
    return testing_support::makeZip({
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/c.opf\"/>"
         "</rootfiles></container>"},
        {"OEBPS/c.opf",
         "<?xml version=\"1.0\"?><package version=\"2.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<metadata><dc:title>War</dc:title><dc:creator>Leo "
         "Tolstoy</dc:creator></metadata><manifest>"
         "<item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"a\"/></spine></package>"},
        {"OEBPS/a.xhtml", "<html><body><p>Hello</p></body></html>"},
    });
}

QByteArray tinyDocx() {
    // The text and the metadata live in different parts: the paragraph in word/document.xml, title
    // and author in docProps/core.xml. The namespace URIs are single letters, so a reader that
    // insisted on the real ones would fail here.
    return testing_support::makeZip({
        {"[Content_Types].xml", "<Types/>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"w\"><w:body><w:p><w:r>"
         "<w:t>Hello</w:t></w:r></w:p></w:body></w:document>"},
        {"docProps/core.xml",
         "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:title>War</dc:title>"
         "<dc:creator>Leo Tolstoy</dc:creator></cp:coreProperties>"},
    });
}

QByteArray tinyPdf() {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the painter first and then the writer, in reverse order of declaration.
        // The PDF is complete only once painting has ended, so the bytes must not be used before
        // that.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("War"));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Hello"));
    }
    return pdf;
}

TEST(BookIoTest, EveryFormatReadsThroughTheEntryPoints) {
    struct Row {
        BookFormat format;
        const char* fileName;
        QByteArray bytes;
        bool authors;  // whether the format names the author
    };
    // Most files are named x, so their title "War" can only come from the content. The TXT row is
    // the exception: plain text names no title, and the file name War.txt supplies it.
    const Row rows[] = {
        {BookFormat::fb2, "/books/x.fb2", kFb2, true},
        {BookFormat::fb2zip, "/books/x.fbz", testing_support::makeZip({{"book.fb2", kFb2}}), true},
        {BookFormat::epub, "/books/x.epub", tinyEpub(), true},
        {BookFormat::txt, "/books/War.txt", "Hello\n", false},
        {BookFormat::html, "/books/x.html",
         "<html><head><title>War</title><meta name=\"author\" content=\"Leo Tolstoy\"></head>"
         "<body><p>Hello</p></body></html>",
         true},
        {BookFormat::rtf, "/books/x.rtf", "{\\rtf1{\\info{\\title War}}Hello\\par}", false},
        {BookFormat::docx, "/books/x.docx", tinyDocx(), true},
    };
    WarningCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(bookFormatName(row.format).toStdString());
        const QString name = QString::fromLatin1(row.fileName);
        // Exactly one block: neither the title nor the author may leak into the text.
        EXPECT_EQ(outcomeOf(parseBook(row.bytes, row.format, name)), QStringList{"Hello"});
        const BookMeta meta = awaitTask(readMeta(row.bytes, row.format, name));
        EXPECT_EQ(meta.title, QStringLiteral("War"));
        EXPECT_EQ(meta.authors, row.authors ? QStringList{"Leo Tolstoy"} : QStringList());
        EXPECT_TRUE(meta.genres.isEmpty());
    }
    // PDF: the metadata only, the title from the information dictionary Qt writes.
    const QByteArray pdf = tinyPdf();
    // PDF stands apart from the rows because parseBook refuses it and only its metadata can be
    // read.
    const BookMeta meta = awaitTask(readMeta(pdf, BookFormat::pdf, QStringLiteral("/books/x.pdf")));
    EXPECT_EQ(meta.title, QStringLiteral("War"));
    // tinyPdf sets a title but no author.
    EXPECT_TRUE(meta.authors.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

// An EPUB whose spine documents the archive records at `claimed` bytes each (each holds a
// line of text).
QByteArray epubClaiming(int chapters, quint32 claimed) {
    QByteArray manifest;
    QByteArray spine;
    QList<std::pair<QByteArray, QByteArray>> files = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/c.opf\"/>"
         "</rootfiles></container>"}};
    // Manifest and spine have to be complete before the package file is put together below.
    for (int i = 0; i < chapters; ++i) {
        const QByteArray id = "c" + QByteArray::number(i);
        manifest += "<item id=\"" + id + "\" href=\"" + id +
                    ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    files.append({"OEBPS/c.opf",
                  "<?xml version=\"1.0\"?><package version=\"2.0\" "
                  "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><metadata>"
                  "<dc:title>War</dc:title></metadata><manifest>" +
                      manifest + "</manifest><spine>" + spine + "</spine></package>"});
    for (int i = 0; i < chapters; ++i) {
        files.append({"OEBPS/c" + QByteArray::number(i) + ".xhtml",
                      "<html><body><p>Hello</p></body></html>"});
    }
    QByteArray zip = testing_support::makeZip(files);
    // Only the recorded sizes are changed, after the archive is built; each chapter still holds
    // one short line. A claim of 4 GiB therefore costs the test no memory.
    for (int i = 0; i < chapters; ++i) {
        testing_support::setRecordedSize(zip, "OEBPS/c" + QByteArray::number(i) + ".xhtml",
                                         claimed);
    }
    return zip;
}

// A DOCX of the body markup; its document part recorded at `claimed` bytes when given.
QByteArray docxOf(const QByteArray& body, std::optional<quint32> claimed = std::nullopt) {
    // The body goes in unescaped and unchecked, so callers can pass broken markup on purpose.
    // There is no docProps part, so such a book has no title or author of its own.
    QByteArray zip = testing_support::makeZip(
        {{"[Content_Types].xml", "<Types/>"},
         {"word/document.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"w\"><w:body>" + body +
              "</w:body></w:document>"}});
    if (claimed) testing_support::setRecordedSize(zip, "word/document.xml", *claimed);
    return zip;
}

// An FB2 book of the body markup; its head is well-formed and names the title.
QByteArray fb2Of(const QByteArray& body) {
    testing_support::Fb2File file;
    file.title = "War";
    file.body = body;
    return file.bytes();
}

QByteArray nested(const QByteArray& open, const QByteArray& close, int levels,
                  const QByteArray& inside = "x") {
    // For example, nested("<a>", "</a>", 2) gives <a><a>x</a></a>. When one level opens several
    // tags, the closing string must list them in reverse order, as the table rows do.
    return open.repeated(levels) + inside + close.repeated(levels);
}

// The real size of the lying entries below: 1.9 GiB.
constexpr qint64 kLyingBombBytes = (qint64(19) << 30) / 10;

// Books whose metadata reads but whose text the reader refuses: the check refuses them too,
// with the reader's own message, and builds nothing.
TEST(BookIoTest, CheckBookRefusesWhatTheReaderRefusesWithItsMessage) {
    const QString tooComplex =
        QStringLiteral("The file is too complex: the markup is nested too deeply");
    const QString archiveTooBig = QStringLiteral(
        "The archive unpacks to more than 1 GB in all — I won't open a book like that");
    // Expected for entries that record too large a size and also for those that record 1,000 bytes
    // and unpack to 1.9 GiB. The second kind gets past a look at the recorded size, so the limit
    // has to hold while unpacking too.
    const auto entryTooBig = [](const char* name) {
        return QStringLiteral(
                   "The file “%1” inside the archive unpacks to more than 300 MB — I "
                   "won't open a book like that")
            .arg(QLatin1String(name));
    };
    struct Row {
        const char* what;
        BookFormat format;
        QByteArray bytes;
        QString message;
    };
    // The EPUB claims are chosen around two limits. 400u << 20 is 400 MiB: too much for one entry,
    // but below the limit for the archive. Five times 256 MiB keeps each chapter under the entry
    // limit while the sum, 1.25 GiB, is over the total. 0xFFFFFFF0 is 16 bytes short of 4 GiB and
    // breaks both, and there the message about the whole archive is the one expected; the 2 GiB
    // DOCX part gets the one about the entry.
    const Row rows[] = {
        {"an EPUB chapter that claims 4 GiB", BookFormat::epub, epubClaiming(1, 0xFFFFFFF0u),
         archiveTooBig},
        {"an EPUB chapter that claims 400 MB", BookFormat::epub, epubClaiming(1, 400u << 20),
         entryTooBig("OEBPS/c0.xhtml")},
        {"EPUB chapters that claim 1.25 GiB together", BookFormat::epub,
         epubClaiming(5, 256u << 20), archiveTooBig},
        {"an EPUB whose spine names no document it holds", BookFormat::epub,
         testing_support::makeZip(
             {{"mimetype", "application/epub+zip"},
              {"META-INF/container.xml",
               "<?xml version=\"1.0\"?><container><rootfiles><rootfile "
               "full-path=\"c.opf\"/></rootfiles></container>"},
              {"c.opf",
               "<?xml version=\"1.0\"?><package version=\"2.0\"><metadata/><manifest><item "
               "id=\"a\" href=\"gone.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
               "<spine><itemref idref=\"a\"/></spine></package>"}}),
         QStringLiteral("The EPUB has no chapters to read")},
        {"an EPUB chapter that records 1,000 bytes and unpacks to 1.9 GiB", BookFormat::epub,
         testing_support::withZeroBomb(tinyEpub(), "OEBPS/a.xhtml", kLyingBombBytes, 1000),
         entryTooBig("OEBPS/a.xhtml")},
        {"a DOCX document of 2 GiB", BookFormat::docx, docxOf("<w:p/>", 0x80000000u),
         entryTooBig("word/document.xml")},
        {"DOCX styles that record 1,000 bytes and unpack to 1.9 GiB", BookFormat::docx,
         testing_support::withZeroBomb(
             testing_support::makeZip({{"[Content_Types].xml", "<Types/>"},
                                       {"word/document.xml",
                                        "<w:document xmlns:w=\"w\"><w:body><w:p/></w:body>"
                                        "</w:document>"},
                                       {"word/styles.xml", "<w:styles xmlns:w=\"w\"/>"}}),
             "word/styles.xml", kLyingBombBytes, 1000),
         entryTooBig("word/styles.xml")},
        {"30,000 nested DOCX tables", BookFormat::docx,
         docxOf(nested("<w:tbl><w:tr><w:tc>", "</w:tc></w:tr></w:tbl>", 30'000, "<w:p/>")),
         tooComplex},
        {"a DOCX document with broken markup", BookFormat::docx, docxOf("<w:p><w:r></w:p>"),
         QStringLiteral("The file is damaged: couldn't read the DOCX markup")},
        {"FB2 with 100,000 nested sections", BookFormat::fb2,
         fb2Of(nested("<section>", "</section>", 100'000, "<p>x</p>")), tooComplex},
        {"FB2 with 100,000 nested emphases", BookFormat::fb2,
         fb2Of("<section><p>" + nested("<emphasis>", "</emphasis>", 100'000) + "</p></section>"),
         tooComplex},
        {"zipped FB2 with 100,000 nested sections", BookFormat::fb2zip,
         testing_support::makeZip(
             {{"book.fb2", fb2Of(nested("<section>", "</section>", 100'000, "<p>x</p>"))}}),
         tooComplex},
        {"FB2 whose text after a sound head is broken", BookFormat::fb2,
         fb2Of("<section><p>x</section>"),
         QStringLiteral("The file is damaged: couldn't read the FB2 markup")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString name = QStringLiteral("book.") + bookFormatName(row.format);
        // The metadata alone reads: only the check finds what the reader would refuse.
        EXPECT_NO_THROW(awaitTask(readMeta(row.bytes, row.format, name)));
        // The check and the full read are held to the same message, so the two can't drift apart
        // unnoticed.
        EXPECT_EQ(failureOf([&] { awaitTask(checkBook(row.bytes, row.format, name)); }),
                  row.message);
        EXPECT_EQ(outcomeOf(parseBook(row.bytes, row.format, name)),
                  QStringList{QStringLiteral("!") + row.message});
    }
}

// Books the reader opens pass the check: every format, and nesting deep but within the limit.
TEST(BookIoTest, CheckBookPassesWhatTheReaderOpens) {
    struct Row {
        const char* what;
        BookFormat format;
        QByteArray bytes;
    };
    // The counterpart of the refusals above: 2,000 nested FB2 sections pass where 100,000 fail,
    // and 500 DOCX tables pass where 30,000 fail. epubClaiming(2, 3) records 3 bytes for chapters
    // that hold more, because a size recorded too small is no reason to refuse a book.
    const Row rows[] = {
        {"FB2", BookFormat::fb2, kFb2},
        {"zipped FB2", BookFormat::fb2zip, testing_support::makeZip({{"book.fb2", kFb2}})},
        {"EPUB", BookFormat::epub, tinyEpub()},
        {"TXT", BookFormat::txt, "Hello\n"},
        {"HTML", BookFormat::html, "<html><body><p>Hello</p></body></html>"},
        {"RTF", BookFormat::rtf, "{\\rtf1 Hello\\par}"},
        {"DOCX", BookFormat::docx, tinyDocx()},
        {"PDF", BookFormat::pdf, tinyPdf()},
        {"FB2 sections 2,000 deep", BookFormat::fb2,
         fb2Of(nested("<section>", "</section>", 2'000, "<p>x</p>"))},
        {"an EPUB chapter that records fewer bytes than it holds", BookFormat::epub,
         epubClaiming(2, 3)},
        {"a DOCX whose document and styles record fewer bytes than they hold", BookFormat::docx,
         [] {
             QByteArray zip = testing_support::makeZip(
                 {{"[Content_Types].xml", "<Types/>"},
                  {"word/document.xml",
                   "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>x</w:t></w:r></w:p>"
                   "</w:body></w:document>"},
                  {"word/styles.xml", "<w:styles xmlns:w=\"w\"/>"}});
             // Both values are below the real lengths. The 0 covers a part that claims to be empty
             // although it isn't.
             testing_support::setRecordedSize(zip, "word/document.xml", 5);
             testing_support::setRecordedSize(zip, "word/styles.xml", 0);
             return zip;
         }()},
        {"DOCX tables 500 deep", BookFormat::docx,
         docxOf(nested("<w:tbl><w:tr><w:tc>", "</w:tc></w:tr></w:tbl>", 500,
                       "<w:p><w:r><w:t>x</w:t></w:r></w:p>"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString name = QStringLiteral("book.") + bookFormatName(row.format);
        EXPECT_EQ(failureOf([&] { awaitTask(checkBook(row.bytes, row.format, name)); }), QString());
        // checkBook accepts a PDF, but parseBook refuses every PDF as text, so the comparison with
        // the reader leaves it out.
        if (row.format != BookFormat::pdf) {
            // value(0) gives an empty string for a book without blocks, where an index would be
            // out of range. Only a refusal starts with "!".
            EXPECT_NE(outcomeOf(parseBook(row.bytes, row.format, name)).value(0).left(1), "!");
        }
    }
}

TEST(BookIoTest, AWindows1251BookWithAStrayByteReadsAsWindows1251) {
    // "ГЛАВА ПЕРВАЯ", a Russian line of mostly small letters, and 0x98, which 1251 leaves
    // undefined.
    const QString heading = QStringLiteral("ГЛАВА ПЕРВАЯ");
    const QString line = QStringLiteral("Ну, князь, Генуя и Лукка стали не больше, как поместья.");
    // Builds Windows-1251 bytes by running the decoder backwards: for each character it tries the
    // upper 128 bytes until one decodes to it. "Г", for instance, is found at 0xC3. A character
    // that 1251 doesn't have would be dropped without notice, so the texts must stick to its
    // repertoire.
    const auto encode = [](const QString& text) {
        QByteArray out;
        for (QChar ch : text) {
            // Below 0x80 the encoding agrees with ASCII, so the code is the byte.
            if (ch.unicode() < 0x80) {
                out += char(ch.unicode());
                continue;
            }
            for (int b = 0x80; b <= 0xFF; ++b) {
                if (decodeWindows1251(QByteArray(1, char(b))) == QString(ch)) {
                    out += char(b);
                    break;
                }
            }
        }
        return out;
    };
    QByteArray book = encode(heading) + "\r\n\r\n";
    // The stray byte ends the paragraph with i = 7. The heading is block 0, so that paragraph is
    // block 8, the one checked below.
    for (int i = 0; i < 20; ++i) book += encode(line) + (i == 7 ? "\x98" : "") + "\r\n\r\n";
    const QStringList texts = outcomeOf(parseBook(book, BookFormat::txt, QStringLiteral("b.txt")));
    // The heading and 20 paragraphs.
    ASSERT_EQ(texts.size(), 21);
    EXPECT_EQ(texts[0], heading);
    EXPECT_EQ(texts[1], line);
    // The undefined byte costs one replacement character and nothing more; it must not tip the
    // choice of encoding for the rest of the book.
    EXPECT_EQ(texts[8], line + QChar(0xFFFD));
}

// Well-formed FB2 sections nested far deeper than the FB2 reader follows, padded to `size` bytes.
QByteArray deepFb2(qsizetype size) {
    const QByteArray head = "<?xml version=\"1.0\"?><FictionBook><body>";
    const QByteArray tail = "</body></FictionBook>";
    // 19 is the length of "<section>" (9) plus "</section>" (10). At 200,000 bytes, head and tail
    // take 61, which leaves room for 10,523 levels and 2 spaces of padding.
    const qsizetype levels = (size - head.size() - tail.size()) / 19;
    const QByteArray body =
        QByteArray("<section>").repeated(levels) + QByteArray("</section>").repeated(levels);
    // The padding sits inside the body, so the markup stays well-formed and depth is the only
    // thing wrong with it.
    return head + body + QByteArray(size - head.size() - body.size() - tail.size(), ' ') + tail;
}

TEST(BookIoTest, HostileNestingGivesTheNestingMessageAndOneLogLine) {
    WarningCapture log;
    const QString message = failureOf([] {
        awaitTask(parseBook(deepFb2(200'000), BookFormat::fb2, QStringLiteral("deep.fb2")));
    });
    EXPECT_EQ(message, QStringLiteral("The file is too complex: the markup is nested too deeply"));
    // The failure must be logged once, however many layers it passes on its way to the caller.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(
        QStringLiteral("Parsing deep.fb2 (BookFormat.fb2): nesting too deep")));
}

// The HTML reader keeps its own stack: markup of any depth reads.
TEST(BookIoTest, TagSoupOfTwoThousandUnclosedParagraphsIsRead) {
    QByteArray html = "<html><body>";
    // There are no end tags, so up to 6,000 elements stay open by the end; still, each round has
    // to give a block of its own.
    for (int i = 1; i <= 2000; ++i)
        html += "<p><font size=3><div>Paragraph " + QByteArray::number(i) + "\n";
    const BookDocument doc =
        awaitTask(parseBook(html, BookFormat::html, QStringLiteral("soup.html")));
    ASSERT_EQ(doc.blocks().size(), 2000);
    EXPECT_EQ(doc.blocks().last()->text(), QStringLiteral("Paragraph 2000"));
    const BookDocument deep = awaitTask(
        parseBook(deepHtml(200'000) + "text", BookFormat::html, QStringLiteral("d.html")));
    // The divs are all open when "text" arrives, so it lands in the innermost one. The empty
    // levels around it, and the padding spaces, must not produce blocks.
    ASSERT_EQ(deep.blocks().size(), 1);
    EXPECT_EQ(deep.blocks()[0]->text(), QStringLiteral("text"));
}

QByteArray nestedEpub(int depth) {
    return testing_support::makeZip({
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"c.opf\"/>"
         "</rootfiles></container>"},
        {"c.opf",
         "<?xml version=\"1.0\"?><package version=\"2.0\"><metadata><dc:title "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">T</dc:title></metadata><manifest>"
         "<item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"a\"/></spine></package>"},
        {"a.xhtml", "<html><body>" + QByteArray("<div>").repeated(depth) + "text" +
                        QByteArray("</div>").repeated(depth) + "</body></html>"},
    });
}

// Content controls are the one construct a DOCX body nests.
QByteArray nestedDocx(int depth) {
    // Each step adds two elements, w:sdt and w:sdtContent, so depth counts content controls rather
    // than elements.
    return testing_support::makeZip({
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"word/document.xml", "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>" +
                                  QByteArray("<w:sdt><w:sdtContent>").repeated(depth) +
                                  "<w:p><w:r><w:t>text</w:t></w:r></w:p>" +
                                  QByteArray("</w:sdtContent></w:sdt>").repeated(depth) +
                                  "</w:body></w:document>"},
    });
}

// "ok" when a block holds "text", else the failure message or "missing".
QString outcomeOnThread(BookFormat format, const QByteArray& bytes, unsigned stackBytes) {
    // Written by the thread and read only after wait() has returned, so it needs no lock.
    QString outcome;
    // Capturing by reference works because this function waits for the thread before it returns,
    // so the arguments outlive the lambda.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            // The readers are called directly rather than through parseBook, which picks the
            // thread by size; here the read has to run on this thread with its chosen stack. The
            // guard turns a nesting error into the BookParseException caught below.
            const BookDocument doc = guardedRead(QStringLiteral("d"), format, [&] {
                switch (format) {
                    case BookFormat::html:
                        return parseHtmlBook(bytes, QStringLiteral("d"));
                    case BookFormat::fb2:
                        return parseFb2(bytes, QStringLiteral("d"));
                    case BookFormat::epub:
                        return parseEpub(bytes, QStringLiteral("d"));
                    case BookFormat::docx:
                        return parseDocx(bytes, QStringLiteral("d"));
                    case BookFormat::rtf:
                        return parseRtf(bytes, QStringLiteral("d"));
                    default:
                        // The guard reports this as a damaged file, so a row with an unsupported
                        // format shows up as a wrong outcome instead of ending the process.
                        throw std::invalid_argument("no tree reader");
                }
            });
            outcome = QStringLiteral("missing");
            for (const BlockPtr& b : doc.blocks())
                if (b->text().contains(QLatin1String("text"))) outcome = QStringLiteral("ok");
        } catch (const BookParseException& e) {
            outcome = e.message();
        }
    }));
    // Must come before start(): the stack size of a running thread can't be changed.
    thread->setStackSize(stackBytes);
    thread->start();
    thread->wait();
    return outcome;
}

// Nesting just inside the limit is read on a thread with the stack every parsing thread has;
// far past it the file is refused, never a crash.
TEST(BookIoTest, TheDepthLimitFitsTheParseStack) {
    struct Row {
        BookFormat format;
        QByteArray (*bytes)(int depth);
    };
    // The builders differ in what one step of depth means. HTML opens two elements per step and so
    // halves the count. FB2 takes 4 off to make room for the elements around and inside the
    // sections. RTF opens depth groups within the outer one.
    const Row rows[] = {
        {BookFormat::html,
         [](int depth) {
             return "<html><body>" + QByteArray("<div><b>").repeated(depth / 2) + "text";
         }},
        {BookFormat::fb2,
         [](int depth) {
             return "<?xml version=\"1.0\"?><FictionBook><body>" +
                    QByteArray("<section>").repeated(depth - 4) + "<p>text</p>" +
                    QByteArray("</section>").repeated(depth - 4) + "</body></FictionBook>";
         }},
        {BookFormat::epub, &nestedEpub},
        {BookFormat::docx, &nestedDocx},
        {BookFormat::rtf,
         [](int depth) {
             return "{\\rtf1 " + QByteArray(depth, '{') + "text\\par" + QByteArray(depth, '}') +
                    "}";
         }},
    };
    const QString nesting =
        QStringLiteral("The file is too complex: the markup is nested too deeply");
    // The refusals below log warnings as they should; the capture is here to collect them, and
    // nothing checks them.
    WarningCapture quiet;
    for (const Row& row : rows) {
        SCOPED_TRACE(bookFormatName(row.format).toStdString());
        // The margin of 8 leaves room for the levels a format adds around the nested part, such as
        // html and body, so the book stays just within the limit.
        EXPECT_EQ(outcomeOnThread(row.format, row.bytes(kMaxMarkupDepth - 8), kParseStackBytes),
                  QStringLiteral("ok"));
        // At 20 times the limit "ok" counts as well, because the HTML reader keeps its own stack
        // and has no depth to refuse. "missing" or any other message fails.
        const QString deep =
            outcomeOnThread(row.format, row.bytes(kMaxMarkupDepth * 20), kParseStackBytes);
        EXPECT_TRUE(deep == nesting || deep == QLatin1String("ok")) << deep.toStdString();
    }
}

// Small books are read on the calling thread, so the main thread needs the parse stack too; on
// Linux its size is the process's stack limit (a sanitizer build raises it with `ulimit -s`).
TEST(BookIoTest, TheMainThreadHasTheParseStack) {
#ifdef Q_OS_LINUX
    // The soft limit, rlim_cur, is the one in force for the process; the hard limit only says how
    // far it may be raised.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
    EXPECT_TRUE(limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kParseStackBytes)
        << "the stack limit is " << limit.rlim_cur / 1024 << " KiB; run with ulimit -s "
        << kParseStackBytes / 1024 << " or more";
#else
    GTEST_SKIP() << "the main thread's stack is set at link time";
#endif
}

TEST(BookIoTest, WorkerAndCallingThreadGiveTheSameResultInTheCallersLanguage) {
    struct Row {
        BookFormat format;
        QByteArray (*bytes)(qsizetype);
    };
    // The rows mix success with failure: TXT and HTML read, FB2 nests too deeply, and the EPUB has
    // a ZIP signature followed by nothing but "x". In the RTF row 7 is the length of the opening
    // "{\rtf1 ", so the total comes to n bytes.
    const Row rows[] = {
        {BookFormat::txt, &paddedText},
        {BookFormat::html, &deepHtml},
        {BookFormat::fb2, &deepFb2},
        {BookFormat::epub,
         [](qsizetype n) { return QByteArray("PK\x03\x04", 4) + QByteArray(n - 4, 'x'); }},
        {BookFormat::rtf, [](qsizetype n) { return "{\\rtf1 " + QByteArray(n - 7, '{'); }},
    };
    int workerLogLines = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(bookFormatName(row.format).toStdString());
        // The two sizes lie on either side of the switch: one byte less is read on the calling
        // thread, the exact value in a worker.
        const QByteArray smallBytes = row.bytes(kBackgroundReadBytes - 1);
        const QByteArray largeBytes = row.bytes(kBackgroundReadBytes);
        ASSERT_EQ(smallBytes.size(), kBackgroundReadBytes - 1);
        ASSERT_EQ(largeBytes.size(), kBackgroundReadBytes);
        useLanguage(Language::en);
        // Kept to show later that the German failure really is worded differently.
        const QStringList english =
            outcomeOf(parseBook(smallBytes, row.format, QStringLiteral("b")));
        useLanguage(Language::de);
        WarningCapture smallLog;
        // Kept as a task so that its state can be looked at before anything waits for it.
        auto small = parseBook(smallBytes, row.format, QStringLiteral("b"));
        EXPECT_TRUE(small.isReady());  // read on the calling thread
        const QStringList smallOutcome = outcomeOf(std::move(small));
        // Opened while smallLog still exists. Lines caught here must not reach the outer capture
        // as well, or the counts compared below would differ.
        WarningCapture largeLog;
        // The worker has to use the language of the thread that asked, so its failure must match
        // the German one word for word.
        EXPECT_EQ(outcomeOf(parseBook(largeBytes, row.format, QStringLiteral("b"))), smallOutcome);
        // The same number of log lines on both paths; the loops below then check which thread each
        // line came from.
        ASSERT_EQ(smallLog.threads().size(), largeLog.threads().size());
        for (QThread* t : smallLog.threads()) EXPECT_EQ(t, QThread::currentThread());
        for (QThread* t : largeLog.threads()) EXPECT_NE(t, QThread::currentThread());
        workerLogLines += largeLog.threads().size();
        // Only failures depend on the language. The text of a book that reads is the same in both,
        // so those rows are left out.
        if (!smallOutcome.isEmpty() && smallOutcome[0].startsWith(QLatin1Char('!'))) {
            EXPECT_NE(smallOutcome, english);  // the failure is worded in German
        }
    }
    // Without a log line the loops over threads() would check nothing, so at least one row must
    // have logged from a worker.
    EXPECT_GE(workerLogLines, 1);  // the deep markup at least was read in a worker
}

TEST(BookIoTest, ReadMetaInAWorkerSpeaksTheCallersLanguage) {
    useLanguage(Language::zh);
    const QString small = failureOf([] {
        // Bytes of 0x01 form no ZIP archive, so reading a DOCX from them fails at either size.
        awaitTask(readMeta(QByteArray(kBackgroundReadBytes - 1, '\x01'), BookFormat::docx,
                           QStringLiteral("a.docx")));
    });
    const QString large = failureOf([] {
        awaitTask(readMeta(QByteArray(kBackgroundReadBytes, '\x01'), BookFormat::docx,
                           QStringLiteral("a.docx")));
    });
    // Rules out that both reads succeeded and two empty strings were compared.
    EXPECT_FALSE(small.isEmpty());
    EXPECT_EQ(small, large);
    useLanguage(Language::en);
    // The same kind of failure in English has to read differently, or equal messages above could
    // simply mean that both ignored the language. Ten bytes are enough, as only the wording
    // matters.
    EXPECT_NE(
        failureOf([] {
            awaitTask(readMeta(QByteArray(10, '\x01'), BookFormat::docx, QStringLiteral("a.docx")));
        }),
        small);
}

}  // namespace
