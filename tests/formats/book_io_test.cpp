#include "formats/book_io.h"

#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <stdexcept>

#include "formats/nesting_guard.h"
#include "formats/html/html_parser.h"
#include "formats/parse_guard.h"
#include "formats/txt/txt_parser.h"
#include "read_wait.h"
#include "test_support.h"

namespace {

using testing_support::useLanguage;

// The message of the BookParseException that `run` raises; "" when it raises none.
template <typename F>
QString failureOf(F&& run) {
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
        guardedRead(QStringLiteral("War and Peace.fb2"), BookFormat::fb2,
                    []() -> int { throw NestingTooDeepError(); });
    });
    EXPECT_EQ(message, QStringLiteral("The file is too complex: the markup is nested too deeply"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(
        QStringLiteral("Parsing War and Peace.fb2 (BookFormat.fb2): nesting too deep")))
        << log.lines()[0].toStdString();
}

TEST(ParseGuardTest, AnyOtherFailureIsADamagedFileWithOneLogLineNamingItsType) {
    struct Row {
        std::function<int()> body;
        const char* typeName;
    };
    const Row rows[] = {
        {[]() -> int { throw std::out_of_range("index 9"); }, "std::out_of_range"},
        {[]() -> int { throw std::bad_alloc(); }, "std::bad_alloc"},
        {[]() -> int { throw 42; }, "int"},
    };
    for (const Row& row : rows) {
        WarningCapture log;
        const QString message = failureOf([&] {
            guardedRead(QStringLiteral("C:\\Books\\x.epub"), BookFormat::epub, row.body);
        });
        EXPECT_EQ(message, QStringLiteral("The file is damaged or isn't a book"));
        ASSERT_EQ(log.lines().size(), 1) << row.typeName;
        const QString line = log.lines()[0];
        EXPECT_TRUE(line.startsWith(QStringLiteral("Parsing C:\\Books\\x.epub (BookFormat.epub) failed: ") +
                                    QLatin1String(row.typeName)))
            << line.toStdString();
    }
}

TEST(ParseGuardTest, MessagesFollowTheCurrentLanguage) {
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
    EXPECT_EQ(failureOf([] { awaitTask(readMeta({}, BookFormat::txt, QStringLiteral("a.txt"))); }),
              QStringLiteral("The file is empty: it has no bytes at all"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BookIoTest, ReadMetaOfATxtFileTakesOnlyTheFileName) {
    const BookMeta meta =
        awaitTask(readMeta("Arrakis.\n", BookFormat::txt, QStringLiteral("/books/Dune.txt")));
    BookMeta expected;
    expected.title = QStringLiteral("Dune");
    EXPECT_EQ(meta, expected);
}

TEST(BookIoTest, ReadMetaOfAPdfUsesItsInfoOrTheFileName) {
    const QByteArray withInfo =
        "%PDF-1.4\n1 0 obj << /Title (Solaris) /Author (Stanislaw Lem) >> endobj\n"
        "trailer << /Info 1 0 R >>\n%%EOF\n";
    BookMeta expected;
    expected.title = QStringLiteral("Solaris");
    expected.authors = {QStringLiteral("Stanislaw Lem")};
    EXPECT_EQ(awaitTask(readMeta(withInfo, BookFormat::pdf, QStringLiteral("x.pdf"))), expected);

    const QByteArray bare = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n";
    BookMeta fromName;
    fromName.title = QStringLiteral("Roadside Picnic");
    EXPECT_EQ(awaitTask(readMeta(bare, BookFormat::pdf, QStringLiteral("C:\\b\\Roadside Picnic.pdf"))),
              fromName);
}

TEST(BookIoTest, TheReadersOwnFailurePassesUnchanged) {
    WarningCapture log;
    useLanguage(Language::de);
    const QString direct = failureOf([] { parseTxt({}, QStringLiteral("a.txt")); });
    ASSERT_FALSE(direct.isEmpty());
    EXPECT_EQ(failureOf([] { awaitTask(parseBook({}, BookFormat::txt, QStringLiteral("a.txt"))); }),
              direct);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BookIoTest, EveryParsedDocumentHasItsChapterTitlesPromoted) {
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
        return {QStringLiteral("!") + e.message()};
    }
}

// Text of exactly `size` bytes; the last bytes are blank lines, so sizes one apart read alike.
QByteArray paddedText(qsizetype size) {
    QByteArray text;
    const QByteArray para = "Chapter line of a long plain text book.\n\n";
    while (text.size() + para.size() < size - 64) text += para;
    return text + QByteArray(size - text.size(), '\n');
}

// Markup nested far deeper than any reader follows, padded to `size` bytes.
QByteArray deepHtml(qsizetype size) {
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

// Nesting just inside the limit is read on a thread with the smallest stack a caller has
// (1 MiB, the main thread's default on Windows), and past the limit it is refused there too.
TEST(BookIoTest, TheDepthLimitFitsASmallCallingStack) {
    struct Row {
        BookFormat format;
        QByteArray (*bytes)(int depth);
    };
    const Row rows[] = {
        {BookFormat::html,
         [](int depth) {
             return "<html><body>" + QByteArray("<div><b>").repeated(depth / 2) + "text";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(bookFormatName(row.format).toStdString());
        for (int depth : {kMaxMarkupDepth - 8, kMaxMarkupDepth * 4}) {
            QString outcome;
            std::unique_ptr<QThread> thread(QThread::create([&] {
                try {
                    const BookDocument doc = guardedRead(QStringLiteral("d"), row.format, [&] {
                        return parseHtmlBook(row.bytes(depth), QStringLiteral("d"));
                    });
                    outcome = doc.blocks().isEmpty() ? QStringLiteral("empty") : doc.blocks()[0]->text();
                } catch (const BookParseException& e) {
                    outcome = e.message();
                }
            }));
            thread->setStackSize(1024 * 1024);
            WarningCapture log;
            thread->start();
            thread->wait();
            if (depth < kMaxMarkupDepth)
                EXPECT_EQ(outcome, QStringLiteral("text"));
            else
                EXPECT_EQ(outcome, QStringLiteral("The file is too complex: the markup is nested too deeply"));
        }
    }
}

TEST(BookIoTest, WorkerAndCallingThreadGiveTheSameResultInTheCallersLanguage) {
    struct Row {
        BookFormat format;
        QByteArray (*bytes)(qsizetype);
    };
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
        const QByteArray smallBytes = row.bytes(kBackgroundReadBytes - 1);
        const QByteArray largeBytes = row.bytes(kBackgroundReadBytes);
        ASSERT_EQ(smallBytes.size(), kBackgroundReadBytes - 1);
        ASSERT_EQ(largeBytes.size(), kBackgroundReadBytes);
        useLanguage(Language::en);
        const QStringList english = outcomeOf(parseBook(smallBytes, row.format, QStringLiteral("b")));
        useLanguage(Language::de);
        WarningCapture smallLog;
        auto small = parseBook(smallBytes, row.format, QStringLiteral("b"));
        EXPECT_TRUE(small.isReady());  // read on the calling thread
        const QStringList smallOutcome = outcomeOf(std::move(small));
        WarningCapture largeLog;
        EXPECT_EQ(outcomeOf(parseBook(largeBytes, row.format, QStringLiteral("b"))), smallOutcome);
        ASSERT_EQ(smallLog.threads().size(), largeLog.threads().size());
        for (QThread* t : smallLog.threads()) EXPECT_EQ(t, QThread::currentThread());
        for (QThread* t : largeLog.threads()) EXPECT_NE(t, QThread::currentThread());
        workerLogLines += largeLog.threads().size();
        if (!smallOutcome.isEmpty() && smallOutcome[0].startsWith(QLatin1Char('!'))) {
            EXPECT_NE(smallOutcome, english);  // the failure is worded in German
        }
    }
    EXPECT_GE(workerLogLines, 1);  // the deep markup at least was read in a worker
}

TEST(BookIoTest, ReadMetaInAWorkerSpeaksTheCallersLanguage) {
    useLanguage(Language::zh);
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
    EXPECT_NE(failureOf([] {
                  awaitTask(readMeta(QByteArray(10, '\x01'), BookFormat::docx,
                                     QStringLiteral("a.docx")));
              }),
              small);
}

}  // namespace
