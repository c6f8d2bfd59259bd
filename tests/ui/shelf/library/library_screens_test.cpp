/*
 * Checks how books are grouped and named for the library's collections, then runs the collection
 * pages themselves in a test window. The first tests call the grouping and sorting functions,
 * mostly on records made in memory. The fixture then opens pages over the shelf, waits for the
 * stack to reach the expected depth and the page to load, and acts on it with clicks, keys and
 * menu events. Books are stored through the import service, and the results are read from the
 * page's groups, its view, the window's opener and the overlays. Depth counts the shelf as 1, so a
 * collection is 2 and a page opened from it 3.
 */
#include "ui/shelf/library/library_screens.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "test_support.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shelf/library/book_collection_screen.h"
#include "ui/shelf/library/book_collection_view.h"
#include "ui/shelf/shelf_test_support.h"

namespace {

using shelf_test::settle;
using shelf_test::ShelfWindow;
using shelf_test::waitUntil;

// A record in memory alone, with no file and nothing stored, which is enough for the functions
// that group and sort.
BookRecord record(const QString& title, const QString& author = QStringLiteral("Ivo Brandt"),
                  std::optional<QString> series = std::nullopt) {
    BookRecord b;
    b.title = title;
    b.author = author;
    b.series = series;
    return b;
}

QStringList titlesOf(const BookGroup& group) {
    QStringList titles;
    for (const BookRecord& b : group.books) titles << b.title;
    return titles;
}

// The titles stay optional, so a group without a heading can be told from one whose heading is
// empty.
QList<std::optional<QString>> headersOf(const QList<BookGroup>& groups) {
    QList<std::optional<QString>> headers;
    for (const BookGroup& g : groups) headers << g.title;
    return headers;
}

TEST(LibraryScreensTest, TitlesAreListedUnderTheirFirstLetter) {
    // Spaces in front are skipped, case is evened out and "ё" counts as "е". Digits, punctuation
    // and titles with nothing in them go under "#", while a Chinese character is its own heading.
    // "ß" stays as it is, since its full upper case would be two letters.
    const std::pair<const char*, const char*> cases[] = {
        {"Anna", "A"}, {"anna", "A"},    {"  zebra ", "Z"}, {"Бесы", "Б"}, {"ёлка", "Е"},
        {"Ёж", "Е"},   {"1984", "#"},    {"«Zoo»", "#"},    {"   ", "#"},  {"", "#"},
        {"!x", "#"},   {"红楼梦", "红"}, {"ßig", "ß"},
    };
    for (const auto& [title, letter] : cases)
        EXPECT_EQ(titleLetter(QString::fromUtf8(title)), QString::fromUtf8(letter)) << title;
}

TEST(LibraryScreensTest, TitleGroupsAreRunsOfOneLetterInTheLibrarysOrder) {
    ShelfWindow w;
    for (const char* title : {"Бесы", "«Zoo»", "Anna", "1984"})
        w.library.add(QString::fromUtf8(title));
    const QList<BookRecord> books = library_test::await(w.library.repo->all());
    const QList<BookGroup> groups = titleGroups(books);
    // A group is a run of neighbours and not all titles of one heading. "1984" sorts before the
    // Latin letters and "«" (U+00AB) between Latin and Cyrillic, so "#" comes twice.
    EXPECT_EQ(headersOf(groups), (QList<std::optional<QString>>{"#", "A", "#", "Б"}));
    EXPECT_EQ(titlesOf(groups[2]), QStringList{"«Zoo»"});
}

TEST(LibraryScreensTest, AnAuthorsBooksGroupBySeriesWithTheRestLast) {
    // Only books outside a series: one group without a header.
    const QList<BookGroup> plain = authorGroups({record("B"), record("A")});
    ASSERT_EQ(plain.size(), 1);
    EXPECT_FALSE(plain[0].title);
    // The order of the input is kept: the function groups the books and does not sort them.
    EXPECT_EQ(titlesOf(plain[0]), QStringList({"B", "A"}));

    // In byAuthor's order: the series first, the rest wherever they come are set aside.
    const QList<BookGroup> grouped =
        authorGroups({record("Dune", "Frank", "Dune"), record("Messiah", "Frank", "Dune"),
                      record("Loose", "Frank"), record("Pandora", "Frank", "Pandora"),
                      record("Other", "Frank")});
    EXPECT_EQ(headersOf(grouped),
              (QList<std::optional<QString>>{"Dune", "Pandora", "Not in a series"}));
    // "Loose" stands between the two series in the input and still ends up in the last group,
    // together with "Other".
    EXPECT_EQ(titlesOf(grouped[0]), QStringList({"Dune", "Messiah"}));
    EXPECT_EQ(titlesOf(grouped[2]), QStringList({"Loose", "Other"}));
    // No books give no group at all, not one group that is empty.
    EXPECT_TRUE(authorGroups({}).isEmpty());
}

TEST(LibraryScreensTest, NamesSortByTheirFoldedFormsCodeUnitByCodeUnit) {
    EXPECT_EQ(byName("anna", "Anna"), 0);
    EXPECT_EQ(byName("Ёлкин", "елкин"), 0);
    // Unfolded, "Z" (U+005A) would come before "a" (U+0061). Folding both to lower case is what
    // puts ada first.
    EXPECT_GT(byName("Zoe", "ada"), 0);
    EXPECT_LT(byName("ada", "Zoe"), 0);
    // By code unit, not by locale: Latin before Cyrillic, "Я" after "а".
    EXPECT_LT(byName("zzz", "ааа"), 0);
    // The same in Cyrillic: capital "Я" (U+042F) lies before "а" (U+0430), but its folded form "я"
    // (U+044F) lies after it.
    EXPECT_LT(byName("абв", "Яков"), 0);
}

TEST(LibraryScreensTest, AuthorRowsCountBooksInTheSingularAndThePlural) {
    const QList<BookRecord> books = {record("A", "Zoe Adams"), record("B", "anna Berg"),
                                     record("C", "Zoe Adams")};
    const QList<NameRow> rows = authorRows(nullptr, books);
    ASSERT_EQ(rows.size(), 2);
    // By folded names anna comes before Zoe, although a capital has the smaller code.
    EXPECT_EQ(rows[0].title, "anna Berg");
    EXPECT_EQ(rows[0].subtitle, "1 book");
    EXPECT_EQ(rows[1].title, "Zoe Adams");
    EXPECT_EQ(rows[1].subtitle, "2 books");
}

// A series is known by its name and its author together. The two rows named "Tides" keep the order
// in which their authors first came, so Zoe is before Anna here. The book without a series gives
// no row.
TEST(LibraryScreensTest, OneSeriesUnderTwoAuthorsGivesTwoRowsSideBySide) {
    const QList<BookRecord> books = {record("A", "Zoe Adams", "Tides"),
                                     record("B", "Anna Berg", "Tides"),
                                     record("C", "Anna Berg", "Tides"),
                                     record("D", "Anna Berg", "Ashes"), record("E", "Anna Berg")};
    const QList<NameRow> rows = seriesRows(nullptr, books);
    QStringList shown;
    for (const NameRow& r : rows) shown << r.title + " / " + r.subtitle;
    EXPECT_EQ(shown, QStringList({"Ashes / Anna Berg · 1 book", "Tides / Zoe Adams · 1 book",
                                  "Tides / Anna Berg · 2 books"}));
}

// The shelf's window with a collection pushed over the shelf.
class CollectionScreensTest : public ::testing::Test {
protected:
    // After this the shelf is the only page on the stack.
    CollectionScreensTest() { w.open({1100, 900}); }

    // `opening` has pushed its page already: the routines push at once and wait for the close.
    template <class S>
    S* push(QCoro::Task<> opening) {
        // The depth on the next line is read after the start, so it already counts the new page. A
        // routine that pushed later would make shown wait for the wrong depth.
        startDetached(std::move(opening), "test page");
        return shown<S>(w.stack->depth());
    }
    // The page on top once the stack is that deep and the page has loaded.
    template <class S>
    S* shown(int depth) {
        // The depth keeps a page of the same type that was on top before from being taken for the
        // new one. If the wait fails the test goes on, and the result is null when the top page
        // has another type.
        const bool loaded = waitUntil([&] {
            auto* page = qobject_cast<S*>(w.stack->top());
            return w.stack->depth() == depth && page && page->view() != LibraryPage::View::loading;
        });
        EXPECT_TRUE(loaded);
        return qobject_cast<S*>(w.stack->top());
    }
    BookCollectionScreen* collection(QCoro::Task<> opening) {
        return push<BookCollectionScreen>(std::move(opening));
    }
    NameListScreen* names(QCoro::Task<> opening) {
        return push<NameListScreen>(std::move(opening));
    }
    // The page is gone after this, so pointers to it or its view must not be used again.
    void back() {
        w.stack->pop();
        settle();
    }
    BookRecord store(const QString& title, const QString& author = "Ivo Brandt",
                     std::optional<QString> series = std::nullopt,
                     std::optional<double> index = std::nullopt) {
        // Stored through the same service that moves books in the last test.
        return shelf_test::storeBook(w.importService, title, author, series, index);
    }

    ShelfWindow w;
};

TEST_F(CollectionScreensTest, AnEmptyLibraryTellsSoOnEveryCollection) {
    struct Case {
        // A std::function takes both the plain openers and the lambda that fixes a status, so all
        // pages fit in one table.
        std::function<QCoro::Task<>(QWidget*)> open;
        const char* title;
        const char* emptyTitle;
        const char* emptyHint;
    };
    const Case cases[] = {
        {openAllBooks, "All books", "There are no books in the library yet",
         "Add them with the “Add books” button on the shelf."},
        {openTitles, "Titles", "There are no books in the library yet", ""},
        {openAuthors, "Authors", "There are no authors in the library yet", ""},
        {openSeriesList, "Series", "No series yet", ""},
        {[](QWidget* c) { return openStatus(c, BookStatus::planned); }, "Planned",
         "No books in “Planned” yet",
         "You can change a book's status in its menu: long press or the book card."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Opened as the base type, since the table mixes collections of books with lists of names.
        auto* page = push<LibraryPage>(c.open(w.screen));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->topBar()->title(), c.title);
        EXPECT_EQ(page->view(), LibraryPage::View::empty);
        EXPECT_EQ(page->emptyView()->pose(), MascotPose::empty);
        EXPECT_EQ(page->emptyView()->titleLabel()->text(), c.emptyTitle);
        EXPECT_EQ(page->emptyView()->messageLabel()->text(), c.emptyHint);
        // The first character of an empty C string is 0, so this expects the message label to be
        // hidden when there is no hint.
        EXPECT_EQ(page->emptyView()->messageLabel()->isVisibleTo(page), *c.emptyHint != 0);
        // Only the collections of books can switch to a grid.
        EXPECT_EQ(page->findChild<QWidget*>("collection-layout") != nullptr,
                  qobject_cast<BookCollectionScreen*>(page) != nullptr);
        back();
    }
}

TEST_F(CollectionScreensTest, EveryCollectionFindsItsBooks) {
    store("Dune", "Frank Herbert", QString("Dune"), 1.0);
    const BookRecord messiah = store("Dune Messiah", "Frank Herbert", QString("Dune"), 2.0);
    store("Whipping Star", "Frank Herbert");
    store("Anna Karenina", "Лев Толстой");
    library_test::await(w.library.repo->setStatus(messiah.id, BookStatus::finished));

    BookCollectionScreen* all = collection(openAllBooks(w.screen));
    ASSERT_EQ(all->groups()->size(), 1);
    EXPECT_EQ(titlesOf(all->groups()->at(0)),
              QStringList({"Anna Karenina", "Dune", "Dune Messiah", "Whipping Star"}));
    back();

    BookCollectionScreen* titles = collection(openTitles(w.screen));
    // Four books give three headings, as both Dune titles share the letter D.
    EXPECT_EQ(headersOf(*titles->groups()), (QList<std::optional<QString>>{"A", "D", "W"}));
    back();

    BookCollectionScreen* finished = collection(openStatus(w.screen, BookStatus::finished));
    EXPECT_EQ(finished->topBar()->title(), "Finished");
    EXPECT_EQ(titlesOf(finished->groups()->at(0)), QStringList{"Dune Messiah"});
    back();

    NameListScreen* authors = names(openAuthors(w.screen));
    ASSERT_EQ(authors->rows()->size(), 2);
    EXPECT_EQ(authors->rows()->at(0).title, "Frank Herbert");
    EXPECT_EQ(authors->rows()->at(0).subtitle, "3 books");
    // Latin names come before Cyrillic ones, as in byName.
    EXPECT_EQ(authors->rows()->at(1).title, "Лев Толстой");
    // A tap on a row opens that author's books by series.
    QTest::mouseClick(authors->list()->viewport(), Qt::LeftButton, {},
                      authors->rowRect(0).center());
    BookCollectionScreen* frank = shown<BookCollectionScreen>(3);
    ASSERT_NE(frank, nullptr);
    EXPECT_EQ(frank->topBar()->title(), "Frank Herbert");
    EXPECT_EQ(headersOf(*frank->groups()),
              (QList<std::optional<QString>>{"Dune", "Not in a series"}));
    // Two pages are closed, first the author's and then the list of authors under it.
    back();
    back();

    NameListScreen* series = names(openSeriesList(w.screen));
    ASSERT_EQ(series->rows()->size(), 1);
    EXPECT_EQ(series->rows()->at(0).subtitle, "Frank Herbert · 2 books");
    QTest::mouseClick(series->list()->viewport(), Qt::LeftButton, {}, series->rowRect(0).center());
    BookCollectionScreen* dune = shown<BookCollectionScreen>(3);
    ASSERT_NE(dune, nullptr);
    EXPECT_EQ(dune->topBar()->title(), "Dune");
    ASSERT_EQ(dune->groups()->size(), 1);
    // A series page is one group without a heading, since its name is already in the top bar.
    EXPECT_FALSE(dune->groups()->at(0).title);
    EXPECT_EQ(titlesOf(dune->groups()->at(0)), QStringList({"Dune", "Dune Messiah"}));
}

TEST_F(CollectionScreensTest, BooksOpenShowTheirMenuAndTheirCard) {
    const BookRecord book = store("Tide");
    BookCollectionScreen* screen = collection(openAllBooks(w.screen));
    BookCollectionView* view = screen->collection();
    const QRect row = view->bookRect(0, 0);
    ASSERT_TRUE(row.isValid());
    EXPECT_GE(row.height(), 72);

    // 100 to the right and 20 down from the corner falls inside the row, which is at least 72
    // high, and clear of the information button.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(100, 20));
    ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == 1; }));
    EXPECT_EQ(w.opener.opened[0].id, book.id);
    // The opener is handed the page the book was opened from.
    EXPECT_EQ(w.opener.contexts[0], screen);

    const QPoint at = row.topLeft() + QPoint(100, 20);
    // The menu event is built by hand because QTest's clicks on a widget send mouse events alone.
    // It needs the point both in the viewport and on the screen.
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &right);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }));
    // The sheet is closed first so that the next click acts on the page and not under an open
    // menu.
    w.overlays.topLayer()->close();
    settle();

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->infoRect(0, 0).center());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BookCardScreen*>(w.stack->top()); }));
    EXPECT_EQ(qobject_cast<BookCardScreen*>(w.stack->top())->bookId(), book.id);
    // Still one: the information button shows the card and does not open the book.
    EXPECT_EQ(w.opener.opened.size(), 1);
}

TEST_F(CollectionScreensTest, TheGridLaysCellsOutByTheColumnsWidthAndOpensAsAListAgain) {
    // The numbers are padded to two digits, "Book 00" to "Book 19", so that the order of the
    // titles is the order of the numbers.
    for (int i = 0; i < 20; ++i) store(QStringLiteral("Book %1").arg(i, 2, 10, QChar('0')));
    BookCollectionScreen* screen = collection(openAllBooks(w.screen));
    IconButton* toggle = screen->layoutButton();
    // The button shows the layout a click would lead to, not the present one.
    EXPECT_EQ(toggle->glyph(), KitIcon::gridView);
    EXPECT_EQ(toggle->toolTip(), "Show as grid");
    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    EXPECT_TRUE(screen->isGrid());
    EXPECT_EQ(toggle->glyph(), KitIcon::viewList);
    EXPECT_EQ(toggle->toolTip(), "Show as list");

    BookCollectionView* view = screen->collection();
    const QRect column = view->columnRect();
    EXPECT_EQ(column.width(), std::min(view->viewport()->width(), 1000));
    const BookCollectionView::GridMetrics grid = view->currentGrid();
    // 16 is left free on each side of the cells.
    const qreal available = column.width() - 32;
    // The columns are rounded up so that no cell is wider than 142. A column 1000 wide leaves 968,
    // and 968 / 142 is about 6.8, so there are 7.
    EXPECT_EQ(grid.columns, static_cast<int>(std::ceil(available / 142)));
    // The cells and the gaps of 12 between them fill the width exactly: with 7 columns, 968 less 6
    // gaps (72) is 896, or 128 for each cell.
    EXPECT_NEAR(grid.cellWidth * grid.columns + 12 * (grid.columns - 1), available, 0.01);
    EXPECT_NEAR(grid.cellWidth / grid.cellHeight, 0.52, 0.01);
    const QRect first = view->bookRect(0, 0);
    const QRect second = view->bookRect(0, 1);
    // The index that equals the number of columns is the first cell of the second row.
    const QRect below = view->bookRect(0, grid.columns);
    EXPECT_NEAR(first.left(), column.left() + 16, 1);
    EXPECT_NEAR(first.top(), 8, 1);
    // QRect's right is left + width - 1, so the further 1 is taken off to get the true gap; bottom
    // works the same way.
    EXPECT_NEAR(second.left() - first.right() - 1, 12, 1);
    EXPECT_NEAR(below.top() - first.bottom() - 1, 12, 1);
    // A cell opens its book too; there is no information button.
    EXPECT_FALSE(view->infoRect(0, 0).isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == 1; }));
    EXPECT_EQ(w.opener.opened[0].title, "Book 01");

    back();
    BookCollectionScreen* again = collection(openAllBooks(w.screen));
    // The grid lasts as long as its page: one opened later starts as a list.
    EXPECT_FALSE(again->isGrid());
    EXPECT_FALSE(again->collection()->isGrid());
}

TEST_F(CollectionScreensTest, TheKeysWalkTheBooksAndReturnOpensOne) {
    for (int i = 0; i < 20; ++i) store(QStringLiteral("Book %1").arg(i, 2, 10, QChar('0')));
    QApplication::setActiveWindow(&w.window);
    BookCollectionScreen* screen = collection(openAllBooks(w.screen));
    BookCollectionView* view = screen->collection();
    // The page given the keys (as the window does after a push) hands them to the books.
    screen->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(w.window.focusWidget(), view);
    using Place = std::optional<std::pair<qsizetype, qsizetype>>;
    // A place is the number of the group and of the book in it; here all the books are in group 0.
    EXPECT_EQ(view->keyboardBook(), (Place{{0, 0}}));
    // Sends a key and returns the place it led to, so each check below starts from the result of
    // the one before.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, static_cast<Qt::Key>(key), modifiers);
        return view->keyboardBook();
    };
    // In a list: down and up by a book, left and right move nothing, End and Home.
    EXPECT_EQ(press(Qt::Key_Down), (Place{{0, 1}}));
    EXPECT_EQ(press(Qt::Key_Right), (Place{{0, 1}}));
    EXPECT_EQ(press(Qt::Key_Up), (Place{{0, 0}}));
    EXPECT_EQ(press(Qt::Key_Up), (Place{{0, 0}}));
    EXPECT_EQ(press(Qt::Key_End), (Place{{0, 19}}));
    // End must also scroll, as the last book may lie below the part that shows.
    EXPECT_TRUE(view->viewport()->rect().intersects(view->bookRect(0, 19)));
    EXPECT_EQ(press(Qt::Key_Home), (Place{{0, 0}}));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == 1; }));
    EXPECT_EQ(w.opener.opened[0].title, "Book 01");
    // The menu key opens the book's menu.
    press(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }));
    w.overlays.topLayer()->close();
    settle();
    // In a grid: right and left by a cell, down by a row (the same column).
    QTest::mouseClick(screen->layoutButton(), Qt::LeftButton);
    settle();
    const int columns = view->currentGrid().columns;
    // Index 2 has to be in the first row for the steps below to hold.
    ASSERT_GT(columns, 2);
    // Changing the layout keeps the book the keys were on.
    EXPECT_EQ(view->keyboardBook(), (Place{{0, 1}}));
    // With 7 columns the places would be 2, then 9 a row below, 8 to its left, and 1 again a row
    // up.
    EXPECT_EQ(press(Qt::Key_Right), (Place{{0, 2}}));
    EXPECT_EQ(press(Qt::Key_Down), (Place{{0, 2 + columns}}));
    EXPECT_EQ(press(Qt::Key_Left), (Place{{0, 1 + columns}}));
    EXPECT_EQ(press(Qt::Key_Up), (Place{{0, 1}}));
    // Keys the books leave go on to the page: Escape closes it.
    QTest::keyClick(view, Qt::Key_Escape);
    settle();
    // The page is closed, not just the focus moved: only the shelf is left.
    EXPECT_EQ(w.stack->depth(), 1);
}

TEST_F(CollectionScreensTest, LeavingABookBringsTheKeysBackToItsRow) {
    for (int i = 0; i < 12; ++i) store(QStringLiteral("Book %1").arg(i, 2, 10, QChar('0')));
    QApplication::setActiveWindow(&w.window);
    BookCollectionScreen* screen = collection(openAllBooks(w.screen));
    BookCollectionView* view = screen->collection();
    using Place = std::optional<std::pair<qsizetype, qsizetype>>;
    struct Case {
        const char* what;
        qsizetype index;
        bool menu;
    };
    // Both cases use the same open page, so the second must move the keys from book 5, where the
    // first left them, to book 3.
    for (const Case& c : {Case{"a click opens it", 5, false}, Case{"its menu", 3, true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitUntil([&] { return view->bookRect(0, c.index).isValid(); }));
        const QPoint at = view->bookRect(0, c.index).topLeft() + QPoint(100, 20);
        if (c.menu) {
            QContextMenuEvent right(QContextMenuEvent::Mouse, at,
                                    view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &right);
            ASSERT_TRUE(
                waitUntil([&] { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }));
            w.overlays.topLayer()->close();
            settle();
        } else {
            // The number is compared with the one before the click, so the check does not depend
            // on how many books were opened earlier.
            const qsizetype before = w.opener.opened.size();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == before + 1; }));
        }
        // The book's screen takes the keys, then closes.
        auto* book = new QWidget;
        book->setFocusPolicy(Qt::StrongFocus);
        startDetached(w.stack->push(book), "the book's screen");
        ASSERT_TRUE(waitUntil([&] { return w.stack->top() == book; }));
        book->setFocus(Qt::OtherFocusReason);
        w.stack->pop();
        settle();
        EXPECT_EQ(w.window.focusWidget(), view);
        // A click or a menu on a row also sets the place of the keys, and that place outlasts the
        // page that was on top.
        EXPECT_EQ(view->keyboardBook(), (Place{{0, c.index}}));
    }
}

TEST_F(CollectionScreensTest, AStatusChosenInARowsMenuShowsInTheOpenList) {
    const BookRecord tide = store("Tide");
    BookCollectionScreen* screen = collection(openAllBooks(w.screen));
    BookCollectionView* view = screen->collection();
    const QPoint at = view->bookRect(0, 0).topLeft() + QPoint(100, 20);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &right);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }));
    QTest::mouseClick(
        shelf_test::named<QAbstractButton>(w.overlays.topLayer(), "book-menu-status-finished"),
        Qt::LeftButton);
    // The group is checked for being empty first, since index 0 would then be out of range.
    ASSERT_TRUE(waitUntil([&] {
        return !screen->groups()->at(0).books.isEmpty() &&
               screen->groups()->at(0).books[0].status == BookStatus::finished;
    }));
    // The page and its view are checked apart, because the new status must reach both.
    EXPECT_EQ(view->groups().at(0).books[0].id, tide.id);
    EXPECT_EQ(view->groups().at(0).books[0].status, BookStatus::finished);
}

TEST_F(CollectionScreensTest, ReturnOpensTheNameTheKeysAreOn) {
    store(QStringLiteral("Tide"), QStringLiteral("Ann Lee"));
    store(QStringLiteral("Rock"), QStringLiteral("Bo Kim"));
    QApplication::setActiveWindow(&w.window);
    NameListScreen* screen = names(openAuthors(w.screen));
    screen->setFocus(Qt::OtherFocusReason);
    // The page passes the focus on, so the test takes whichever widget received it. The keys begin
    // on Ann Lee, and one Down leads to Bo Kim.
    QWidget* list = w.window.focusWidget();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    auto* author = shown<BookCollectionScreen>(3);
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->objectName(), QStringLiteral("author-screen"));
}

TEST_F(CollectionScreensTest, GridColumnsFollowTheWidth) {
    // Each width less the margins of 32 is divided by 142 and rounded up: 174 leaves 142 and gives
    // 1, 175 gives 2, 316 leaves exactly 284 and gives 2, while 317 gives 3.
    const std::pair<qreal, int> cases[] = {
        {142 + 32, 1}, {143 + 32, 2}, {1000, 7}, {316, 2}, {317, 3}};
    for (const auto& [width, columns] : cases) {
        const BookCollectionView::GridMetrics grid = BookCollectionView::gridMetrics(width);
        EXPECT_EQ(grid.columns, columns) << width;
        EXPECT_LE(grid.cellWidth, 142) << width;
    }
}

TEST_F(CollectionScreensTest, TheColumnIsAtMost1000WideAndCentred) {
    store("Tide");
    w.window.resize(1400, 900);
    BookCollectionScreen* screen = collection(openAllBooks(w.screen));
    settle();
    BookCollectionView* view = screen->collection();
    const QRect column = view->columnRect();
    EXPECT_EQ(column.width(), 1000);
    // What is left of the viewport is shared by both sides; the tolerance of 1 covers an odd rest.
    EXPECT_NEAR(column.left(), (view->viewport()->width() - 1000) / 2, 1);
    // Rows of a list fill the whole column, without the margin of 16 that the grid has.
    EXPECT_EQ(view->bookRect(0, 0).left(), column.left());
    EXPECT_EQ(view->bookRect(0, 0).width(), 1000);
}

TEST_F(CollectionScreensTest, ABookDeletedFromItsMenuLeavesTheOpenScreen) {
    store("Keep");
    const BookRecord gone = store("Gone");
    BookCollectionScreen* screen = collection(openAllBooks(w.screen));
    ASSERT_EQ(screen->groups()->at(0).books.size(), 2);
    BookCollectionView* view = screen->collection();
    const QPoint at = view->bookRect(0, 0).topLeft() + QPoint(100, 20);
    // "Gone" sorts before "Keep", so it is the first row. This is made sure of before anything is
    // deleted.
    ASSERT_EQ(view->bookAt(at)->id, gone.id);
    // Press and release are sent apart: the button is held until the menu appears, as in a long
    // press. A quick click would open the book.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(shelf_test::named<QAbstractButton>(w.overlays.topLayer(), "book-menu-delete"),
                      Qt::LeftButton);
    // The menu's delete asks again in a layer of its own, so its button has to be waited for.
    ASSERT_TRUE(waitUntil([&] {
        return shelf_test::named<QAbstractButton>(w.overlays.topLayer(), "delete-list-only");
    }));
    QTest::mouseClick(shelf_test::named<QAbstractButton>(w.overlays.topLayer(), "delete-list-only"),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->groups()->at(0).books.size() == 1; }));
    EXPECT_EQ(screen->groups()->at(0).books[0].title, "Keep");
    EXPECT_EQ(w.stack->top(), screen);
}

TEST_F(CollectionScreensTest, AnAuthorOrSeriesScreenStaysOpenWhenItsLastBookGoes) {
    const BookRecord book = store("Tide", "Ivo Brandt", QString("Waves"), 1.0);
    struct Case {
        std::function<QCoro::Task<>(QWidget*)> open;
        const char* empty;
    };
    // The move below keeps the series name and changes the author. The page of Ivo Brandt's
    // "Waves" becomes empty all the same, because the series of another author is not the same
    // one.
    const Case cases[] = {
        {[](QWidget* c) { return openAuthor(c, "Ivo Brandt"); }, "This author has no more books"},
        {[](QWidget* c) { return openSeries(c, "Ivo Brandt", "Waves"); },
         "There are no more books in this series"},
    };
    BookRecord current = book;
    for (const Case& c : cases) {
        BookCollectionScreen* screen = collection(c.open(w.screen));
        // The page must have books at first, or the wait for the empty view would be met at once.
        ASSERT_EQ(screen->view(), LibraryPage::View::content) << c.empty;
        // Moved away to another author: the screen shows its empty message.
        library_test::await(
            w.importService.relocate(current.id, {"Anna Berg", QString("Waves"), 1.0}));
        ASSERT_TRUE(waitUntil([&] { return screen->view() == LibraryPage::View::empty; }));
        EXPECT_EQ(screen->emptyView()->titleLabel()->text(), c.empty);
        EXPECT_EQ(w.stack->top(), screen);
        // The book goes back so that the next case finds it under its first author. Its id holds
        // through the moves, so the record need not be read again.
        library_test::await(
            w.importService.relocate(current.id, {"Ivo Brandt", QString("Waves"), 1.0}));
        back();
    }
}

}  // namespace
