/*
 * Covers how a stored book is opened for reading and where the reading starts.
 * ReaderBookLoader::load takes a repository and a record id, and its outcome holds either the
 * record with its parsed document or a failure with a text for the user. The tests build a library
 * in a Fixture, put a file or something else in the book's place, and read the record back to see
 * whether it was marked opened. The last two tests check how positions are kept inside a document,
 * which needs no library.
 */
#include "ui/reader/reader_book_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "core/model/block.h"
#include "formats/book_parse_exception.h"
#include "formats/io/book_io.h"
#include "library/files/book_file_read.h"
#include "reader_screen_support.h"

namespace {

using library_test::await;
using reader_screen_test::Fixture;
using reader_screen_test::linesBook;

ReaderLoadOutcome load(Fixture& f, std::int64_t id) {
    return await(ReaderBookLoader::load(f.library.repo.get(), id));
}

TEST(ReaderBookLoaderTest, OpensTheBookAndMarksItOpened) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("book.txt"), linesBook(400)), BookFormat::txt);
    // Without this check, the time found after the load could have come from adding the book.
    EXPECT_FALSE(f.stored(record.id).lastOpenedAt);
    const ReaderLoadOutcome outcome = load(f, record.id);
    // The text after << is evaluated only when the check fails, so an absent failure is never
    // dereferenced.
    ASSERT_FALSE(outcome.failure) << outcome.failure->wording().toStdString();
    ASSERT_TRUE(outcome.opened());
    EXPECT_EQ(outcome.record->id, record.id);
    EXPECT_EQ(outcome.record->path, record.path);
    EXPECT_EQ(outcome.document->blocks().size(), 400);
    // The record above is a copy from before the load, so the stored one is fetched again.
    const BookRecord now = f.stored(record.id);
    EXPECT_TRUE(now.lastOpenedAt);
    EXPECT_EQ(now.status, BookStatus::reading);
}

TEST(ReaderBookLoaderTest, EachFailureGivesItsTextAndNoBook) {
    struct Case {
        const char* name;
        std::function<std::int64_t(Fixture&)> make;
        QString text;
        // The error and its stack are kept for the copied details.
        bool details;
    };
    const QByteArray brokenFb2("<?xml version=\"1.0\"?><FictionBook><body><p>cut");
    QString parseMessage;
    // Parsing the same bytes directly gives the expected text, so the test keeps no copy of the
    // parser's wording. If parsing did not throw, the message would stay empty and the check below
    // would stop the test.
    try {
        (void)await(parseBook(brokenFb2, BookFormat::fb2, QStringLiteral("broken.fb2")));
    } catch (const BookParseException& e) {
        parseMessage = e.message();
    }
    ASSERT_FALSE(parseMessage.isEmpty());
    const QString kNotOrdinary = QStringLiteral(
        "Couldn't read the book file: this isn't an ordinary file but a device, a pipe or a "
        "folder, so I didn't read it. Check that it's in place and try again.");
    const Case cases[] = {
        {"no record", [](Fixture&) { return std::int64_t(4242); },
         QStringLiteral("This book is no longer in the library. Go back to the shelf and open "
                        "another one."),
         false},
        {"no file",
         [](Fixture& f) {
             // The record is added for a path with no file behind it, and the message names only
             // the last part of that path.
             return f
                 .add(f.library.dir.path() + QStringLiteral("/gone/Lost book.fb2"), BookFormat::fb2)
                 .id;
         },
         QStringLiteral("The file “Lost book.fb2” is not in the library folder. Refresh the "
                        "library on the shelf or add the book again."),
         false},
        {"a damaged file",
         [&](Fixture& f) {
             return f.add(f.write(QStringLiteral("broken.fb2"), brokenFb2), BookFormat::fb2).id;
         },
         parseMessage, true},
    // Something else put in the book's place by hand is read no more than elsewhere, and
    // said the same way.
#ifdef Q_OS_UNIX
        {"a pipe in its place",
         [](Fixture& f) {
             // Opening a pipe that has no writer normally blocks the reader, so this case could
             // hang if the loader opened it like a plain file.
             const QString path = f.library.dir.path() + QStringLiteral("/Pipe.fb2");
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return f.add(path, BookFormat::fb2).id;
         },
         kNotOrdinary, true},
#endif
        {"a file over 300 MB",
         [](Fixture& f) {
             const QString path = f.write(QStringLiteral("Huge.txt"), "huge");
             QFile file(path);
             // One byte over the limit is the smallest size that must be refused.
             EXPECT_TRUE(file.resize(kMaxBookFileBytes + 1));  // sparse: nothing is written
             return f.add(path, BookFormat::txt).id;
         },
         QStringLiteral("Couldn't read the book file: the file is larger than 300 MB — I won't "
                        "take a book that big. Check that it's in place and try again."),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh library for each case, so no record or file is left over from the one before.
        Fixture f;
        const std::int64_t id = c.make(f);
        const ReaderLoadOutcome outcome = load(f, id);
        ASSERT_TRUE(outcome.failure);
        EXPECT_FALSE(outcome.opened());
        EXPECT_FALSE(outcome.record);
        EXPECT_FALSE(outcome.document);
        // The wording is a callable, so it is checked for being set before it is called.
        ASSERT_TRUE(outcome.failure->wording);
        EXPECT_EQ(outcome.failure->wording(), c.text);
        // Error and stack go together: the damaged file, the pipe and the oversized file keep
        // both, while the missing record and the missing file keep neither.
        EXPECT_EQ(bool(outcome.failure->error), c.details);
        EXPECT_EQ(!outcome.failure->stack.isEmpty(), c.details);
        // A book that did not open is not marked opened.
        if (const std::optional<BookRecord> record = await(f.library.repo->byId(id))) {
            EXPECT_FALSE(record->lastOpenedAt);
        }
    }
}

TEST(ReaderBookLoaderTest, WithoutALibraryTheBookReadsAsDamaged) {
    // A null repository must end in a failure outcome with a general wording, error and stack
    // included, instead of an exception reaching the caller.
    const ReaderLoadOutcome outcome = await(ReaderBookLoader::load(nullptr, 1));
    ASSERT_TRUE(outcome.failure);
    EXPECT_FALSE(outcome.opened());
    EXPECT_EQ(outcome.failure->wording(),
              QStringLiteral("The book file is damaged or unusually structured. Try adding it "
                             "again."));
    EXPECT_TRUE(outcome.failure->error);
    EXPECT_FALSE(outcome.failure->stack.isEmpty());
}

// Only the block is held to the range: a position in an existing block keeps its second number,
// even 99. With three blocks, {3, 5} becomes {2, 0}, the start of the last block, and {-1, 5}
// becomes {0, 0}, as does {4, 2} in an empty book.
TEST(ReaderBookLoaderTest, ClampKeepsBlocksInsideTheBook) {
    const BookDocument empty(BookMeta{}, {});
    const BookDocument three(BookMeta{}, {makeParagraph({Inline{QStringLiteral("a")}}), makeBreak(),
                                          makeParagraph({Inline{QStringLiteral("b")}})});
    struct Case {
        const BookDocument* document;
        ReadingPosition in;
        ReadingPosition out;
    };
    for (const Case& c : {Case{&empty, {0, 0}, {0, 0}}, Case{&empty, {4, 2}, {0, 0}},
                          Case{&three, {1, 7}, {1, 7}}, Case{&three, {2, 99}, {2, 99}},
                          Case{&three, {3, 5}, {2, 0}}, Case{&three, {-1, 5}, {0, 0}}})
        EXPECT_EQ(ReaderBookLoader::clampPosition(c.in, *c.document), c.out)
            << c.in.toString().toStdString();
}

TEST(ReaderBookLoaderTest, TheOpeningPlaceIsTheAskedOneElseTheSavedOneElseTheStart) {
    const BookDocument three(BookMeta{}, {makeParagraph({Inline{QStringLiteral("a")}}), makeBreak(),
                                          makeParagraph({Inline{QStringLiteral("b")}})});
    struct Case {
        const char* name;
        std::optional<ReadingPosition> asked;
        std::optional<ReadingPosition> saved;
        ReadingPosition expected;
    };
    // An asked position outside the book is clamped rather than dropped in favour of the saved
    // one: {9, 1} becomes {2, 0}, not {1, 3}.
    const Case cases[] = {
        {"nothing", std::nullopt, std::nullopt, {0, 0}},
        {"saved", std::nullopt, ReadingPosition{1, 3}, {1, 3}},
        {"asked wins", ReadingPosition{2, 1}, ReadingPosition{1, 3}, {2, 1}},
        {"asked past the end", ReadingPosition{9, 1}, ReadingPosition{1, 3}, {2, 0}},
        {"saved before the start", std::nullopt, ReadingPosition{-2, 4}, {0, 0}},
    };
    for (const Case& c : cases) {
        BookRecord record;
        record.position = c.saved;
        EXPECT_EQ(ReaderBookLoader::openingPosition(c.asked, record, three), c.expected) << c.name;
    }
}

}  // namespace
