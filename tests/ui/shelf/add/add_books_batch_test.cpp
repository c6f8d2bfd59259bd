#include "ui/shelf/add/add_books_batch.h"

#include <gtest/gtest.h>

#include "library/import_test_support.h"

using namespace import_test;

namespace {

QByteArray _fb2(const QString& title, const QStringList& authors = {}) {
    Fb2Book book;
    book.title = title;
    book.authors = authors;
    return book.bytes();
}

// The whole road without screens: what the flow sets aside, what is already there, what is
// added, and the same counts as the flow's summary.
TEST(AddBooksBatchTest, SortsOutAnalysesAndAddsAtTheSuggestedPlaces) {
    ImportLibrary lib;
    const QByteArray tide = _fb2("Tide", {"Ivo Brandt"});
    const QList<PickedBook> books = {
        PickedBook::fromBytes("._tide.fb2", tide),
        PickedBook::fromBytes("notes.odt", "no book"),
        PickedBook::fromBytes("empty.fb2", {}),
        PickedBook::fromBytes("tide.fb2", tide),
        PickedBook::fromBytes("tide copy.fb2", tide),
        PickedBook::fromBytes("untitled.fb2", _fb2("Untold")),
    };
    const AddBatch batch = await(addBooksAsSuggested(*lib.service, books));
    EXPECT_EQ(batch.summary.headline(), "Added 2, already there 1, didn't open 3");
    ASSERT_EQ(batch.added.size(), 2);
    EXPECT_EQ(batch.added[0].file, "tide.fb2");
    EXPECT_EQ(batch.added[0].outcome.book.path,
              lib.root() + "/Brandt Ivo/Tide.fb2");  // last name first
    // Without an author: the placeholder author's folder.
    EXPECT_EQ(batch.added[1].outcome.book.path, lib.root() + "/Unknown author/Untold.fb2");
    EXPECT_EQ(batch.summary.alreadyThere.value(0).name, "tide copy.fb2");
    QStringList setAside;
    for (const ProblemFile& f : batch.summary.didNotOpen) setAside << f.name;
    EXPECT_EQ(setAside, (QStringList{"._tide.fb2", "notes.odt", "empty.fb2"}));
}

// Adding the file of a book whose file has gone counts as added, and the book is the same one.
TEST(AddBooksBatchTest, TheFileOfAMissingBookIsBroughtBack) {
    ImportLibrary lib;
    const QByteArray tide = _fb2("Tide", {"Ivo Brandt"});
    const AddBatch first =
        await(addBooksAsSuggested(*lib.service, {PickedBook::fromBytes("t.fb2", tide)}));
    ASSERT_EQ(first.added.size(), 1);
    const BookRecord book = first.added[0].outcome.book;
    await(lib.repo->addReadingTime(book.id, 600));
    QFile::remove(book.path);

    const AddBatch again =
        await(addBooksAsSuggested(*lib.service, {PickedBook::fromBytes("t.fb2", tide)}));
    EXPECT_EQ(again.summary.headline(), "Added 1, already there 0, didn't open 0");
    ASSERT_EQ(again.added.size(), 1);
    EXPECT_EQ(again.added[0].outcome.result, ImportResult::restored);
    EXPECT_EQ(again.added[0].outcome.book.id, book.id);
    EXPECT_EQ(again.added[0].outcome.book.readingSeconds, 600);
    EXPECT_EQ(readFileBytes(book.path), tide);
}

}  // namespace
