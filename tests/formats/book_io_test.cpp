#include "formats/book_io.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "formats/nesting_guard.h"
#include "formats/parse_guard.h"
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

TEST(BookIoTest, WorkerAndCallingThreadGiveTheSameResultInTheCallersLanguage) {
    struct Row {
        BookFormat format;
        QByteArray (*bytes)(qsizetype);
    };
    const Row rows[] = {
        {BookFormat::txt, &paddedText},
        {BookFormat::fb2, [](qsizetype n) { return QByteArray(n, 'x'); }},
        {BookFormat::epub, [](qsizetype n) { return QByteArray("PK\x03\x04", 4) + QByteArray(n - 4, 'x'); }},
        {BookFormat::html, [](qsizetype n) { return QByteArray(n, '\0'); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(bookFormatName(row.format).toStdString());
        useLanguage(Language::en);
        const QStringList english =
            outcomeOf(parseBook(row.bytes(kBackgroundReadBytes - 1), row.format, QStringLiteral("b")));
        useLanguage(Language::de);
        auto small = parseBook(row.bytes(kBackgroundReadBytes - 1), row.format, QStringLiteral("b"));
        EXPECT_TRUE(small.isReady());  // read on the calling thread
        auto large = parseBook(row.bytes(kBackgroundReadBytes), row.format, QStringLiteral("b"));
        EXPECT_FALSE(large.isReady());  // handed to a worker
        const QStringList smallOutcome = outcomeOf(std::move(small));
        EXPECT_EQ(smallOutcome, outcomeOf(std::move(large)));
        if (!smallOutcome.isEmpty() && smallOutcome[0].startsWith(QLatin1Char('!'))) {
            EXPECT_NE(smallOutcome, english);  // the failure is worded in German
            EXPECT_EQ(outcomeOf(parseBook(row.bytes(kBackgroundReadBytes), row.format,
                                          QStringLiteral("b"))),
                      smallOutcome);
        }
    }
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
