/*
 * Checks the path from a book's raw bytes to a document, its metadata or a worded failure.
 * guardedRead wraps a reader and turns what it throws into a BookParseException message, with a
 * log line when the failure isn't the reader's own; parseBook and readMeta are awaited here as
 * tasks that end in the same kind of message. failureOf and outcomeOf turn results into strings
 * that can be compared, while WarningCapture counts the log lines made during its lifetime, so it
 * has to exist before the call it watches. The depth and thread tests build their inputs from
 * kMaxMarkupDepth and kBackgroundReadBytes and so move with those constants.
 */
#include "formats/book_io.h"

#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <stdexcept>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#include "formats/nesting_guard.h"
#include "formats/docx/docx_parser.h"
#include "formats/epub/epub_parser.h"
#include "formats/fb2/fb2_parser.h"
#include "formats/html/html_parser.h"
#include "formats/rtf/rtf_parser.h"
#include "formats/parse_guard.h"
#include "formats/txt/txt_parser.h"
#include "read_wait.h"
#include "test_support.h"
#include "test_zip.h"

namespace {

using testing_support::useLanguage;

// The message of the BookParseException that `run` raises; "" when it raises none.
template <typename F>
QString failureOf(F&& run) {
    // Only BookParseException is caught. Any other exception leaves the helper and fails the test,
    // so a raw std::exception that slips through guardedRead can't pass for a result.
    try {
        run();
    } catch (const BookParseException& e) {
        return e.message();
    }
    // An empty string means that nothing was thrown, so a test has to compare with non-empty words
    // or check for emptiness first.
    return {};
}

TEST(ParseGuardTest, PassesTheReadersOwnFailureUnchangedAndUnlogged) {
    WarningCapture log;
    const QString message = failureOf([] {
        // A body that only throws would deduce void as its return type; the explicit int gives
        // guardedRead a value type to return.
        guardedRead(QStringLiteral("a.fb2"), BookFormat::fb2,
                    []() -> int { throw BookParseException(QStringLiteral("own words")); });
    });
    EXPECT_EQ(message, QStringLiteral("own words"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(ParseGuardTest, ReturnsTheBodysValue) {
    EXPECT_EQ(guardedRead(QStringLiteral("a"), BookFormat::txt, [] { return 7; }), 7);
}

TEST(ParseGuardTest, NestingBecomesTheNestingMessageWithOneLogLine) {
    WarningCapture log;
    const QString message = failureOf([] {
        // The reader signals depth with NestingTooDeepError, which carries no user-facing text
        // here; guardedRead supplies both the message and the log line.
        guardedRead(QStringLiteral("War and Peace.fb2"), BookFormat::fb2,
                    []() -> int { throw NestingTooDeepError(); });
    });
    EXPECT_EQ(message, QStringLiteral("The file is too complex: the markup is nested too deeply"));
    // ASSERT, not EXPECT: the next statement indexes the list, which must not happen when it is
    // empty.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(
        QStringLiteral("Parsing War and Peace.fb2 (BookFormat.fb2): nesting too deep")))
        << log.lines()[0].toStdString();
}

TEST(ParseGuardTest, AnyOtherFailureIsADamagedFileWithOneLogLineNamingItsType) {
    // One thrown object and the type name that the log line must show for it.
    struct Row {
        std::function<int()> body;
        const char* typeName;
    };
    // The three rows reach different handlers: an ordinary std::exception, an allocation failure,
    // and an int, which has no what() and doesn't derive from std::exception. The last proves that
    // the type name comes from the thrown object's type and not from its message.
    const Row rows[] = {
        {[]() -> int { throw std::out_of_range("index 9"); }, "std::out_of_range"},
        {[]() -> int { throw std::bad_alloc(); }, "std::bad_alloc"},
        {[]() -> int { throw 42; }, "int"},
    };
    for (const Row& row : rows) {
        // A fresh capture for each row keeps the count at one; a capture shared by the loop would
        // hold three lines by the last row.
        WarningCapture log;
        const QString message = failureOf([&] {
            guardedRead(QStringLiteral("C:\\Books\\x.epub"), BookFormat::epub, row.body);
        });
        EXPECT_EQ(message, QStringLiteral("The file is damaged or isn't a book"));
        ASSERT_EQ(log.lines().size(), 1) << row.typeName;
        const QString line = log.lines()[0];
        // The log shows the name exactly as it was passed, folders and backslashes included, while
        // the message for the user names neither the file nor the type.
        EXPECT_TRUE(line.startsWith(QStringLiteral("Parsing C:\\Books\\x.epub (BookFormat.epub) failed: ") +
                                    QLatin1String(row.typeName)))
            << line.toStdString();
    }
}

TEST(ParseGuardTest, MessagesFollowTheCurrentLanguage) {
    // The language is chosen before the failure, because the exception carries finished text: the
    // words are fixed when the message is made, not when it is shown.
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
    // The header adds 9 bytes to each size, so the last input has kBackgroundReadBytes + 9 bytes,
    // past the size at which parseBook moves to a worker. The refusal has to read the same on both
    // sides of that size and for a PDF with no body.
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
    // The bytes are checked even though a text file's metadata comes from its name: "a.txt" would
    // give a title, yet no bytes at all is a failure.
    EXPECT_EQ(failureOf([] { awaitTask(readMeta({}, BookFormat::txt, QStringLiteral("a.txt"))); }),
              QStringLiteral("The file is empty: it has no bytes at all"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BookIoTest, ReadMetaOfATxtFileTakesOnlyTheFileName) {
    const BookMeta meta =
        awaitTask(readMeta("Arrakis.\n", BookFormat::txt, QStringLiteral("/books/Dune.txt")));
    // Comparing whole BookMeta values also proves that the other fields keep their defaults. The
    // folder and the extension go, so "/books/Dune.txt" gives "Dune", and the text "Arrakis." is
    // not taken for a title.
    BookMeta expected;
    expected.title = QStringLiteral("Dune");
    EXPECT_EQ(meta, expected);
}

TEST(BookIoTest, ReadMetaOfAPdfUsesItsInfoOrTheFileName) {
    // The trailer's /Info 1 0 R leads to object 1, which holds the title and the author. The
    // sample has no cross-reference table, so the reader must find the object without one.
    const QByteArray withInfo =
        "%PDF-1.4\n1 0 obj << /Title (Solaris) /Author (Stanislaw Lem) >> endobj\n"
        "trailer << /Info 1 0 R >>\n%%EOF\n";
    BookMeta expected;
    expected.title = QStringLiteral("Solaris");
    expected.authors = {QStringLiteral("Stanislaw Lem")};
    EXPECT_EQ(awaitTask(readMeta(withInfo, BookFormat::pdf, QStringLiteral("x.pdf"))), expected);

    // With neither a trailer nor an Info entry the title falls back to the file name. Backslashes
    // count as folder separators on each platform the test runs on, so "C:\b\Roadside Picnic.pdf"
    // gives "Roadside Picnic".
    const QByteArray bare = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n";
    BookMeta fromName;
    fromName.title = QStringLiteral("Roadside Picnic");
    EXPECT_EQ(awaitTask(readMeta(bare, BookFormat::pdf, QStringLiteral("C:\\b\\Roadside Picnic.pdf"))),
              fromName);
}

TEST(BookIoTest, TheReadersOwnFailurePassesUnchanged) {
    WarningCapture log;
    useLanguage(Language::de);
    // Calling the parser directly gives the reference text in German, so the test doesn't repeat
    // the wording and checks only that parseBook passes it on.
    const QString direct = failureOf([] { parseTxt({}, QStringLiteral("a.txt")); });
    // Without this check two empty strings would compare equal and the test would pass although
    // nothing had failed.
    ASSERT_FALSE(direct.isEmpty());
    EXPECT_EQ(failureOf([] { awaitTask(parseBook({}, BookFormat::txt, QStringLiteral("a.txt"))); }),
              direct);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BookIoTest, EveryParsedDocumentHasItsChapterTitlesPromoted) {
    // Plain text has no heading markup, so the heading must come from the words themselves. The
    // blocks are the foreword at 0, "Chapter 7" at 1 and the sentence at 2.
    const BookDocument doc = awaitTask(parseBook(
        "Foreword text here.\n\nChapter 7\n\nIt was a dark night.\n", BookFormat::txt,
        QStringLiteral("a.txt")));
    ASSERT_GE(doc.blocks().size(), 3);
    const auto* heading = blockAs<HeadingBlock>(doc.blocks()[1]);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Chapter 7"));
}

// A document's block texts, or "!" and the failure message.
QStringList outcomeOf(QCoro::Task<BookDocument> task) {
    try {
        const BookDocument doc = awaitTask(std::move(task));
        QStringList texts;
        for (const BlockPtr& block : doc.blocks()) texts << block->text();
        return texts;
    } catch (const BookParseException& e) {
        // The mark lets a caller tell a failure from a document by the first character. It works
        // as long as no sample's own first block begins with "!".
        return {QStringLiteral("!") + e.message()};
    }
}

// Text of exactly `size` bytes; the last bytes are blank lines, so sizes one apart read alike.
QByteArray paddedText(qsizetype size) {
    // The loop stops while more than 64 bytes remain, and newlines fill the rest. With 41-byte
    // paragraphs and a size of 200 the limit is 136: three paragraphs make 123 bytes, a fourth
    // would reach 164, so 77 newlines follow.
    QByteArray text;
    const QByteArray para = "Chapter line of a long plain text book.\n\n";
    while (text.size() + para.size() < size - 64) text += para;
    return text + QByteArray(size - text.size(), '\n');
}

// Markup nested far deeper than any reader follows, padded to `size` bytes.
QByteArray deepHtml(qsizetype size) {
    // The tags are never closed, so each one goes a level deeper. The head takes 12 bytes and a
    // tag 5: for 200'000 bytes that is 39'997 tags, 199'997 bytes, and 3 spaces. The size must be
    // at least 12 for the result to have it exactly.
    QByteArray out = "<html><body>";
    while (out.size() + 5 <= size) out += "<div>";
    return out + QByteArray(size - out.size(), ' ');
}

TEST(BookIoTest, HostileNestingGivesTheNestingMessageAndOneLogLine) {
    WarningCapture log;
    const QString message = failureOf(
        [] { awaitTask(parseBook(deepHtml(200'000), BookFormat::html, QStringLiteral("deep.html"))); });
    EXPECT_EQ(message, QStringLiteral("The file is too complex: the markup is nested too deeply"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(
        QStringLiteral("Parsing deep.html (BookFormat.html): nesting too deep")));
}

QByteArray nestedEpub(int depth) {
    // The smallest package that leads to the chapter: the container names c.opf, its spine names
    // item a, and the manifest maps that to a.xhtml. If one of these links breaks, the nested
    // markup is never reached and the depth test checks nothing.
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
    // Each step opens two elements, so depth counts content controls and not markup levels: 3
    // steps put the paragraph 6 elements below the body.
    return testing_support::makeZip({
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"word/document.xml",
         "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>" +
             QByteArray("<w:sdt><w:sdtContent>").repeated(depth) +
             "<w:p><w:r><w:t>text</w:t></w:r></w:p>" +
             QByteArray("</w:sdtContent></w:sdt>").repeated(depth) + "</w:body></w:document>"},
    });
}

// "ok" when a block holds "text", else the failure message or "missing".
QString outcomeOnThread(BookFormat format, const QByteArray& bytes, unsigned stackBytes) {
    // Written by the thread and read by the caller without a lock; that is sound only because
    // wait() returns before the value is read.
    QString outcome;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // An exception that leaves a thread's function ends the process, so failures are turned
        // into text in here. Catching BookParseException is enough because guardedRead, run on
        // this same thread, converts the others.
        try {
            const BookDocument doc = guardedRead(QStringLiteral("d"), format, [&] {
                switch (format) {
                case BookFormat::html: return parseHtmlBook(bytes, QStringLiteral("d"));
                case BookFormat::fb2: return parseFb2(bytes, QStringLiteral("d"));
                case BookFormat::epub: return parseEpub(bytes, QStringLiteral("d"));
                case BookFormat::docx: return parseDocx(bytes, QStringLiteral("d"));
                case BookFormat::rtf: return parseRtf(bytes, QStringLiteral("d"));
                // guardedRead turns this into the damaged-file message, so a row with a format
                // that isn't listed fails the test and doesn't pass unread.
                default: throw std::invalid_argument("no tree reader");
                }
            });
            // Set before the search, so a document that was read but lost its text differs both
            // from a refusal and from success.
            outcome = QStringLiteral("missing");
            for (const BlockPtr& b : doc.blocks())
                if (b->text().contains(QLatin1String("text"))) outcome = QStringLiteral("ok");
        } catch (const BookParseException& e) {
            outcome = e.message();
        }
    }));
    // The size takes effect only for a thread that hasn't started, so this has to come before
    // start().
    thread->setStackSize(stackBytes);
    thread->start();
    thread->wait();
    return outcome;
}

// Nesting just inside the limit is read on a thread with the stack every parsing thread has;
// far past it the file is refused, never a crash.
TEST(BookIoTest, TheDepthLimitFitsTheParseStack) {
    // The builder is a plain function pointer, so its lambdas can't capture and the depth is the
    // only input.
    struct Row {
        BookFormat format;
        QByteArray (*bytes)(int depth);
    };
    // The builders count depth in their own units, close to the same real nesting. For a depth of
    // 100 the HTML row opens 50 pairs of div and b, which is 100 elements, and the RTF row opens
    // 100 groups inside the outer one.
    const Row rows[] = {
        {BookFormat::html,
         [](int depth) { return "<html><body>" + QByteArray("<div><b>").repeated(depth / 2) + "text"; }},
        {BookFormat::fb2,
         [](int depth) {
             // Four levels are held back for the wrappers: a depth of 100 gives 96 sections, and
             // with FictionBook, body and p that makes 99 elements. The depth must therefore be at
             // least 4.
             return "<?xml version=\"1.0\"?><FictionBook><body>" +
                    QByteArray("<section>").repeated(depth - 4) + "<p>text</p>" +
                    QByteArray("</section>").repeated(depth - 4) + "</body></FictionBook>";
         }},
        {BookFormat::epub, &nestedEpub},
        {BookFormat::docx, &nestedDocx},
        {BookFormat::rtf,
         [](int depth) { return "{\\rtf1 " + QByteArray(depth, '{') + "text\\par" + QByteArray(depth, '}') + "}"; }},
    };
    const QString nesting = QStringLiteral("The file is too complex: the markup is nested too deeply");
    WarningCapture quiet;
    for (const Row& row : rows) {
        SCOPED_TRACE(bookFormatName(row.format).toStdString());
        // The margin of 8 leaves room for the wrapping elements that the builders add on top of
        // the requested depth.
        EXPECT_EQ(outcomeOnThread(row.format, row.bytes(kMaxMarkupDepth - 8), kParseStackBytes),
                  QStringLiteral("ok"));
        // At twenty times the limit a reader may refuse the file or still cope with it, so both
        // outcomes pass; lost text or another message doesn't. A stack overflow would end the
        // whole test program, not just this row.
        const QString deep = outcomeOnThread(row.format, row.bytes(kMaxMarkupDepth * 20), kParseStackBytes);
        EXPECT_TRUE(deep == nesting || deep == QLatin1String("ok")) << deep.toStdString();
    }
}

// Small books are read on the calling thread, so the main thread needs the parse stack too; on
// Linux its size is the process's stack limit (a sanitizer build raises it with `ulimit -s`).
TEST(BookIoTest, TheMainThreadHasTheParseStack) {
#ifdef Q_OS_LINUX
    // rlim_cur is the soft limit, the one in force, and is given in bytes. The failure text
    // divides by 1024 because ulimit -s takes KiB.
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
    // Each builder must return exactly the number of bytes asked for, since the size alone decides
    // which thread reads them. The EPUB row therefore subtracts its 4 header bytes and the RTF row
    // its 7.
    const Row rows[] = {
        {BookFormat::txt, &paddedText},
        {BookFormat::html, &deepHtml},
        {BookFormat::fb2, [](qsizetype n) { return QByteArray(n, 'x'); }},
        {BookFormat::epub, [](qsizetype n) { return QByteArray("PK\x03\x04", 4) + QByteArray(n - 4, 'x'); }},
        {BookFormat::rtf, [](qsizetype n) { return "{\\rtf1 " + QByteArray(n - 7, '{'); }},
    };
    int workerLogLines = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(bookFormatName(row.format).toStdString());
        // One byte apart on purpose: the smaller size is the largest that is still read on the
        // calling thread, the other the smallest that goes to a worker.
        const QByteArray smallBytes = row.bytes(kBackgroundReadBytes - 1);
        const QByteArray largeBytes = row.bytes(kBackgroundReadBytes);
        ASSERT_EQ(smallBytes.size(), kBackgroundReadBytes - 1);
        ASSERT_EQ(largeBytes.size(), kBackgroundReadBytes);
        useLanguage(Language::en);
        // The English outcome is taken before the German capture opens, so its log lines don't
        // enter the counts compared below.
        const QStringList english = outcomeOf(parseBook(smallBytes, row.format, QStringLiteral("b")));
        useLanguage(Language::de);
        WarningCapture smallLog;
        auto small = parseBook(smallBytes, row.format, QStringLiteral("b"));
        EXPECT_TRUE(small.isReady());  // read on the calling thread
        const QStringList smallOutcome = outcomeOf(std::move(small));
        // Opened only when the small read is finished, so its lines come from the large read
        // alone.
        WarningCapture largeLog;
        EXPECT_EQ(outcomeOf(parseBook(largeBytes, row.format, QStringLiteral("b"))), smallOutcome);
        // The thread lists hold one entry for each log line, so equal sizes mean that the worker
        // neither drops nor repeats a warning.
        ASSERT_EQ(smallLog.threads().size(), largeLog.threads().size());
        for (QThread* t : smallLog.threads()) EXPECT_EQ(t, QThread::currentThread());
        for (QThread* t : largeLog.threads()) EXPECT_NE(t, QThread::currentThread());
        workerLogLines += largeLog.threads().size();
        // Only failures carry translated words; a document that was read has the same text in both
        // languages and would wrongly fail the comparison.
        if (!smallOutcome.isEmpty() && smallOutcome[0].startsWith(QLatin1Char('!'))) {
            EXPECT_NE(smallOutcome, english);  // the failure is worded in German
        }
    }
    EXPECT_GE(workerLogLines, 1);  // the deep markup at least was read in a worker
}

TEST(BookIoTest, ReadMetaInAWorkerSpeaksTheCallersLanguage) {
    useLanguage(Language::zh);
    // A run of 0x01 bytes is no ZIP archive, so reading the DOCX metadata must fail at either
    // size, here one byte below the threshold and then exactly at it.
    const QString small = failureOf([] {
        awaitTask(readMeta(QByteArray(kBackgroundReadBytes - 1, '\x01'), BookFormat::docx,
                           QStringLiteral("a.docx")));
    });
    const QString large = failureOf([] {
        awaitTask(readMeta(QByteArray(kBackgroundReadBytes, '\x01'), BookFormat::docx,
                           QStringLiteral("a.docx")));
    });
    EXPECT_FALSE(small.isEmpty());
    EXPECT_EQ(small, large);
    useLanguage(Language::en);
    // The same kind of failure in English has to differ. Otherwise the two equal messages above
    // could both be in a default language and prove nothing.
    EXPECT_NE(failureOf([] {
                  awaitTask(readMeta(QByteArray(10, '\x01'), BookFormat::docx,
                                     QStringLiteral("a.docx")));
              }),
              small);
}

}  // namespace
