/*
 * Runs the page of all bookmarks in a test window and checks its rows, its keys and what a tap
 * opens. The fixture stores bookmarks through the repository, opens the page and waits until it
 * has left its loading view. The list mixes book headings, bookmarks and a closing space in one
 * model, so tests find rows through the page's own lookups by id. Opened books are noted by the
 * window's opener, which the tests read in place of a reader. A test without a window covers the
 * grouping of bookmarks under their books.
 */
#include "ui/shelf/library/bookmarks_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/list_row.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/common/text_formatters.h"
#include "ui/shelf/shelf_test_support.h"

namespace {

using shelf_test::settle;
using shelf_test::waitUntil;

// Times on one fixed morning, so a larger minute means a newer bookmark. The minute must be from 0
// to 59, or the QTime is not valid.
QDateTime at(int minute) { return QDateTime(QDate(2026, 3, 5), QTime(10, minute)); }

// Makes a bookmark without storing it. The minute is both its age and its place in the text:
// minute 4 gives position {4, 0} and the time 10:04. A PDF page takes the place of the position,
// which is then left unset.
Bookmark mark(std::int64_t bookId, int minute, const QString& excerpt = QStringLiteral("text"),
              std::optional<int> pdfPage = std::nullopt,
              std::optional<QString> note = std::nullopt) {
    Bookmark b;
    b.bookId = bookId;
    if (!pdfPage) b.position = ReadingPosition{minute, 0};
    b.pdfPage = pdfPage;
    b.excerpt = excerpt;
    b.note = note;
    b.createdAt = at(minute);
    return b;
}

class BookmarksScreenTest : public ::testing::Test {
protected:
    BookmarksScreenTest() { w.open({1100, 900}); }

    // Returns the stored bookmark, whose id the tests need to find its row.
    Bookmark add(const Bookmark& b) { return library_test::await(w.library.repo->addBookmark(b)); }
    BookmarksScreen* open() {
        startDetached(openBookmarks(w.screen), "bookmarks");
        // Any view but the loading one will do, so the same helper serves an empty list and a full
        // one.
        EXPECT_TRUE(waitUntil([&] {
            auto* page = qobject_cast<BookmarksScreen*>(w.stack->top());
            return page && page->view() != LibraryPage::View::loading;
        }));
        settle();
        return qobject_cast<BookmarksScreen*>(w.stack->top());
    }
    // The titles the list shows, headers in brackets.
    static QStringList shownRows(BookmarksScreen* page) {
        QStringList rows;
        QAbstractItemModel* model = page->list()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex index = model->index(i, 0);
            // A space has no title; it would otherwise appear as an empty string in the result.
            if (index.data(ListRowDelegate::SpaceRole).isValid()) continue;
            const QString title = index.data().toString();
            rows << (index.data(ListRowDelegate::HeaderRole).toBool() ? "[" + title + "]" : title);
        }
        return rows;
    }

    shelf_test::ShelfWindow w;
};

TEST_F(BookmarksScreenTest, NoBookmarksSaySo) {
    // A book without bookmarks adds no heading, so the page is still empty.
    w.library.add("Dune");
    BookmarksScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->topBar()->title(), "Bookmarks");
    EXPECT_EQ(page->view(), LibraryPage::View::empty);
    EXPECT_EQ(page->emptyView()->pose(), MascotPose::empty);
    EXPECT_EQ(page->emptyView()->titleLabel()->text(), "No bookmarks yet");
    EXPECT_EQ(page->emptyView()->messageLabel()->text(),
              "Add a bookmark from the reader menu and it will show up here.");
}

TEST_F(BookmarksScreenTest, BooksByFoldedTitleTheirBookmarksNewestFirst) {
    const BookRecord zebra = w.library.add("zebra");
    const BookRecord anna = w.library.add("Anna");
    const BookRecord yolka = w.library.add("Ёлка");
    // The zebra's bookmarks are the newest, yet its book comes after Anna; code unit by code
    // unit, Latin letters come before Cyrillic ones.
    add(mark(anna.id, 1, "first of Anna"));
    add(mark(yolka.id, 2, "ёлка"));
    add(mark(anna.id, 3, "second of Anna"));
    add(mark(zebra.id, 9, "zebra"));
    BookmarksScreen* page = open();
    ASSERT_NE(page, nullptr);
    // Anna's bookmark from 10:03 stands before the one from 10:01: newest first holds inside a
    // book and does not decide the order of the books.
    EXPECT_EQ(shownRows(page), (QStringList{"[Anna]", "second of Anna", "first of Anna", "[zebra]",
                                            "zebra", "[Ёлка]", "ёлка"}));
    // 32 of space close the list.
    QAbstractItemModel* model = page->list()->model();
    // shownRows passes over spaces, so the last row is checked here by its role.
    EXPECT_EQ(model->index(model->rowCount() - 1, 0).data(ListRowDelegate::SpaceRole).toInt(),
              BookmarksScreen::kEndSpace);
}

// Two books of one title are told apart by their formats in the headers.
TEST_F(BookmarksScreenTest, BooksOfOneTitleShowTheirFormats) {
    // Makes books that differ in format, path and hash but share title and author. The paths lead
    // to no file, since the headings need just the records. One letter repeated 40 times gives
    // each book its own hash.
    const auto insert = [&](BookFormat format, const char* hash) {
        NewBook book;
        book.path = QStringLiteral("/nowhere/wp.") + bookFormatName(format);
        book.format = format;
        book.title = QStringLiteral("War and Peace");
        book.author = QStringLiteral("Tolstoy Lev");
        book.sizeBytes = 1000;
        book.hash = QString::fromLatin1(hash).repeated(40);
        return library_test::await(w.library.repo->insertBook(book));
    };
    const BookRecord fb2 = insert(BookFormat::fb2, "a");
    const BookRecord epub = insert(BookFormat::epub, "b");
    const BookRecord anna = w.library.add("Anna");
    add(mark(fb2.id, 1, "in the FB2"));
    add(mark(epub.id, 2, "in the EPUB"));
    add(mark(anna.id, 3, "in Anna"));
    BookmarksScreen* page = open();
    ASSERT_NE(page, nullptr);
    // The filter keeps every text with a bracket in it. The excerpts have none, so the headings
    // remain.
    QStringList headers = shownRows(page).filter(QStringLiteral("["));
    // Sorted because the order of two books with one title is not what this test is about.
    headers.sort();
    EXPECT_EQ(headers, (QStringList{"[Anna]", "[War and Peace · EPUB]", "[War and Peace · FB2]"}));
}

TEST_F(BookmarksScreenTest, RowsNameThePageTheNoteAndAnUntitledBookmark) {
    const BookRecord pdf = w.library.add("Atlas");
    // An empty excerpt here and one of spaces below both fall back to the general title. The
    // details are joined from the parts there are: date, page and note for the first, the date
    // alone for the second.
    const Bookmark page12 = add(mark(pdf.id, 1, "", 12, QStringLiteral("the map")));
    const Bookmark plain = add(mark(pdf.id, 2, "   "));
    BookmarksScreen* page = open();
    ASSERT_NE(page, nullptr);
    QAbstractItemModel* model = page->list()->model();
    // Headings take up rows too and the newer bookmark comes first, so the row is looked up by id.
    const QModelIndex first = model->index(page->bookmarkRow(page12.id), 0);
    EXPECT_EQ(first.data().toString(), "Bookmark");
    EXPECT_EQ(first.data(ListRowDelegate::SubtitleRole).toString(),
              dateText(at(1)) + " · page 12 · the map");
    EXPECT_EQ(first.data(ListRowDelegate::IconRole).toInt(), int(KitIcon::bookmark));
    const QModelIndex second = model->index(page->bookmarkRow(plain.id), 0);
    EXPECT_EQ(second.data().toString(), "Bookmark");
    EXPECT_EQ(second.data(ListRowDelegate::SubtitleRole).toString(), dateText(at(2)));
    // The open page has to follow a change of language without being opened again. The note is the
    // user's own text and stays as it was written.
    L10n::use(localeOf(Language::ru));
    settle();
    EXPECT_EQ(first.data().toString(), "Закладка");
    EXPECT_EQ(first.data(ListRowDelegate::SubtitleRole).toString(),
              dateText(at(1)) + " · стр. 12 · the map");
    EXPECT_EQ(page->topBar()->title(), "Закладки");
    // The language is shared by the process and the other tests expect English texts.
    L10n::use(localeOf(Language::en));
}

TEST(BookmarkEntriesTest, BookmarksWithoutTheirBookAreLeftOut) {
    // The book of the newer bookmark went between the two reads of a load.
    BookRecord kept;
    kept.id = 7;
    kept.title = QStringLiteral("Kept");
    // The bookmark of book 8 comes first and has no entry in the books, so the function must pass
    // over it and still reach the one of book 7.
    const QList<Bookmark> marks{mark(8, 2, "orphan"), mark(kept.id, 1, "kept")};
    const QHash<std::int64_t, BookRecord> books{{kept.id, kept}};
    const QList<BookmarkEntry> entries = bookmarkEntries(marks, books);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].book.id, kept.id);
    ASSERT_EQ(entries[0].bookmarks.size(), 1);
    EXPECT_EQ(entries[0].bookmarks[0].excerpt, "kept");
}

TEST_F(BookmarksScreenTest, ATapOpensTheBookAtTheBookmarkAndChangesShowAtOnce) {
    const BookRecord dune = w.library.add("Dune");
    const Bookmark there = add(mark(dune.id, 4, "the spice"));
    BookmarksScreen* page = open();
    ASSERT_NE(page, nullptr);
    const int row = page->bookmarkRow(there.id);
    ASSERT_GE(row, 0);
    // The rectangle is empty until the list has laid out its rows, and a click at its centre would
    // miss.
    ASSERT_TRUE(waitUntil([&] { return !page->rowRect(row).isEmpty(); }));
    // A heading opens nothing.
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {},
                      page->rowRect(page->headerRow(dune.id)).center());
    // Gives an unwanted opening the time to happen before the check that there was none.
    settle();
    EXPECT_TRUE(w.opener.opened.isEmpty());
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, page->rowRect(row).center());
    ASSERT_TRUE(waitUntil([&] { return !w.opener.openedAt.isEmpty(); }));
    EXPECT_EQ(w.opener.opened.front().id, dune.id);
    EXPECT_EQ(w.opener.openedAt.front().id, there.id);
    EXPECT_EQ(w.opener.openedAt.front().position, there.position);

    // A bookmark added in a reader, and a book deleted, show when they happen.
    const Bookmark later = add(mark(dune.id, 8, "later"));
    // bookmarkRow gives a negative number while the bookmark is not in the list.
    ASSERT_TRUE(waitUntil([&] { return page->bookmarkRow(later.id) >= 0; }));
    // This was the only book with bookmarks, so with it gone the page falls back to its empty
    // view.
    library_test::await(w.library.repo->deleteBook(dune.id));
    ASSERT_TRUE(waitUntil([&] { return page->view() == LibraryPage::View::empty; }));
}

// The keys walk the bookmarks only: the books' headings and the space at the end are passed
// over, and Return opens the bookmark the keys are on.
TEST_F(BookmarksScreenTest, TheKeysSkipTheHeadingsAndReturnOpensABookmark) {
    const BookRecord anna = w.library.add("Anna");
    const BookRecord dune = w.library.add("Dune");
    const Bookmark first = add(mark(anna.id, 9, "first"));
    const Bookmark second = add(mark(anna.id, 3, "second"));
    const Bookmark spice = add(mark(dune.id, 5, "spice"));
    QApplication::setActiveWindow(&w.window);
    BookmarksScreen* page = open();
    ASSERT_NE(page, nullptr);
    QListView* list = page->list();
    // The page given the keys (as the window does after a push) hands them to the list.
    page->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(w.window.focusWidget(), list);
    const auto on = [&] { return list->currentIndex().row(); };
    // The keys start on the first bookmark and not on row 0, which is Anna's heading.
    EXPECT_EQ(on(), page->bookmarkRow(first.id));
    struct Step {
        Qt::Key key;
        std::int64_t bookmark;
    };
    // Each step goes on from where the last one ended. The rows are Anna's heading 0, first 1,
    // second 2, Dune's heading 3, spice 4 and the space 5. So Down from row 2 lands on 4, a
    // further Down stays there, and Up from 1 stays too.
    const Step steps[] = {{Qt::Key_Down, second.id},    {Qt::Key_Down, spice.id},
                          {Qt::Key_Down, spice.id},     {Qt::Key_Up, second.id},
                          {Qt::Key_Up, first.id},       {Qt::Key_Up, first.id},
                          {Qt::Key_End, spice.id},      {Qt::Key_Home, first.id},
                          {Qt::Key_PageDown, spice.id}, {Qt::Key_PageUp, first.id}};
    for (const Step& step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(on(), page->bookmarkRow(step.bookmark)) << QTest::toString(step.key);
    }
    // The steps ended on the first bookmark, so one Down leads to the second, and that is the one
    // Return must open.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !w.opener.openedAt.isEmpty(); }));
    EXPECT_EQ(w.opener.openedAt.front().id, second.id);
    EXPECT_EQ(w.opener.opened.front().id, anna.id);
}

TEST_F(BookmarksScreenTest, TheShelfsRowOpensTheList) {
    // The shelf's rows are there once it shows books.
    w.library.add("Dune");
    QWidget* row = nullptr;
    // The row is looked up again at each poll, and the pointer the last poll leaves behind is the
    // widget that gets clicked.
    ASSERT_TRUE(waitUntil([&] {
        row = w.screen->findChild<QWidget*>("shelf-all-bookmarks");
        return row && row->isVisible();
    }));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<BookmarksScreen*>(w.stack->top()) != nullptr; }));
}

}  // namespace
