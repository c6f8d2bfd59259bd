#include <gtest/gtest.h>

#include "core/model/reading_position.h"
#include "library/library_test_support.h"

using namespace library_test;

namespace {

Bookmark markOf(const BookRecord& book) {
    Bookmark mark;
    mark.bookId = book.id;
    mark.position = ReadingPosition{1, 2};
    mark.excerpt = QStringLiteral("mark");
    mark.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    return mark;
}

// Removing from the list deletes the record and its bookmarks and notes the book, in one
// step; inserting the content again forgets it.
TEST(RemovedBooksTest, RemovedFromTheListUntilInsertedAgain) {
    Library lib;
    const BookRecord tide = lib.add("Tide");
    const BookRecord ash = lib.add("Ash");
    await(lib.repo->addBookmark(markOf(tide)));
    lib.events = 0;

    await(lib.repo->removeFromList(tide.id));
    EXPECT_EQ(lib.events, 1);
    EXPECT_FALSE(await(lib.repo->byId(tide.id)));
    EXPECT_TRUE(await(lib.repo->bookmarks(tide.id)).isEmpty());
    EXPECT_EQ(await(lib.repo->removedBooks()),
              (QList<RemovedBook>{RemovedBook{tide.hash, tide.path, tide.sizeBytes}}));
    // The shelf copy drops it like any deletion.
    EXPECT_TRUE(lib.repo->deletedHashes().contains(tide.hash));

    // A deletion with the file, or of a vanished file, notes nothing; an unknown id neither.
    await(lib.repo->deleteBook(ash.id));
    await(lib.repo->removeFromList(12345));
    EXPECT_EQ(await(lib.repo->removedBooks()).size(), 1);

    lib.add("Tide");  // the same content again
    EXPECT_TRUE(await(lib.repo->removedBooks()).isEmpty());
}

// The table of removed books comes beside the first schema: a library made before it gets
// the table when it is opened, keeps its version and its books.
TEST(RemovedBooksTest, ALibraryMadeWithoutTheTableGetsIt) {
    Library lib;
    const BookRecord tide = lib.add("Tide");
    await(lib.repo->close());
    runSql(lib.databaseFile(), "DROP TABLE removed_books");

    EXPECT_TRUE(await(lib.repo->removedBooks()).isEmpty());
    await(lib.repo->removeFromList(tide.id));
    EXPECT_EQ(await(lib.repo->removedBooks()).size(), 1);
    await(lib.repo->close());
    const QList<QVariantList> version = RawDatabase(lib.databaseFile()).rows("PRAGMA user_version");
    ASSERT_EQ(version.size(), 1);
    EXPECT_EQ(version[0][0].toInt(), 1);
}

}  // namespace
