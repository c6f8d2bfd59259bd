/*
 * Drives the search page in a shelf window with typed text, clicks, keys and changes to the
 * library, then checks what it shows, how often it asks and which book opens. A test fills the
 * library, pushes the page and types. Then it moves the hand-driven clock past the pause, which
 * makes the page search and report through its signal. The fixture shares the window, the clock,
 * the page pointer and a tally of those reports. The order matters: the page must be open before
 * the tally is connected, and the tally connected before the pause helper is used.
 */
#include "ui/shelf/library/search_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

#include "base/detached_task.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/text_field.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/shelf/library/book_collection_view.h"
#include "ui/shelf/shelf_test_support.h"

namespace {

using namespace std::chrono_literals;
using shelf_test::settle;
using shelf_test::waitUntil;

// The search over the shelf of a library, its pause in typing on a clock of the test's.
class SearchScreenTest : public ::testing::Test {
protected:
    SearchScreenTest() { w.open({1100, 900}); }

    // Pushing the page runs as a detached task, so the wait holds until the page is both on top
    // and visible. The check is an EXPECT because an ASSERT returns no value and so cannot stand
    // in a function that returns a pointer.
    SearchScreen* open() {
        page = new SearchScreen(&clock);
        startDetached(pushPage(w.screen, page), "search");
        EXPECT_TRUE(waitUntil([&] { return w.stack->top() == page && page->isVisible(); }));
        settle();
        return page;
    }
    QLineEdit* edit() const { return page->field()->lineEdit(); }
    void type(const QString& text) {
        shelf_test::typeText(edit(), text);
        settle();
    }
    // The pause after the last key, and the search it starts.
    void pause() {
        // The tally is read before the clock moves, so a report made during advance() itself still
        // counts as new. Without count() the tally never rises and the wait fails. Blank text
        // passes here too, as the page reports the end of a pause even when it asks the library
        // nothing.
        const int before = searches;
        clock.advance(SearchScreen::kDebounce);
        EXPECT_TRUE(waitUntil([&] { return searches > before; }));
        settle();
    }
    // Reads the page's results in their order, so a comparison with a list checks the order as
    // well as the titles.
    QStringList titles() const {
        QStringList out;
        for (const BookRecord& b : page->results()) out << b.title;
        return out;
    }

    shelf_test::ShelfWindow w;
    ManualScheduler clock;
    // Null until open() sets it; edit(), titles() and count() all go through it, so open() comes
    // first.
    SearchScreen* page = nullptr;
    int searches = 0;
    // Connects to the page of the moment, so it is called once after open(). A second call would
    // add a second connection and count each report twice.
    void count() {
        QObject::connect(page, &SearchScreen::searched, [this] { ++searches; });
    }
};

TEST_F(SearchScreenTest, TheFieldTakesTheFocusAndTheStartTextShows) {
    open();
    EXPECT_EQ(page->topBar()->title(), "Search");
    EXPECT_EQ(page->field()->hint(), "Title, author or series");
    EXPECT_EQ(page->field()->leadingIcon(), KitIcon::search);
    EXPECT_LE(page->field()->width(), SearchScreen::kFieldMaxWidth);
    EXPECT_TRUE(edit()->hasFocus());
    EXPECT_EQ(page->shown(), SearchScreen::Shown::start);
    EXPECT_TRUE(page->startText()->isVisible());
    EXPECT_EQ(page->startText()->text(), "Start typing — I'll search the whole library.");
    EXPECT_FALSE(page->clearButton()->isVisible());
    EXPECT_EQ(page->clearButton()->toolTip(), "Clear");
    EXPECT_EQ(page->layoutButton()->toolTip(), "Show as grid");
}

TEST_F(SearchScreenTest, QuickTypingStartsOneSearchForTheLastText) {
    w.library.add("Anna Karenina", "Лев Толстой");
    w.library.add("Dune", "Frank Herbert", QStringLiteral("Dune"));
    w.library.add("Ёлка", "Ivo Brandt");
    open();
    count();
    // In all 450 ms go by, but never more than 150 ms after one key. Nothing may be asked in that
    // time, which holds only if each key starts the pause afresh.
    for (const QChar ch : QStringLiteral("dun")) {
        type(QString(ch));
        clock.advance(150ms);
        settle();
    }
    EXPECT_EQ(page->searchesAsked(), 0);
    EXPECT_TRUE(page->isSearchPending());
    pause();
    EXPECT_EQ(page->searchesAsked(), 1);
    EXPECT_EQ(page->query(), "dun");
    EXPECT_EQ(titles(), QStringList{"Dune"});
    EXPECT_EQ(page->shown(), SearchScreen::Shown::books);
    EXPECT_TRUE(page->collection()->isVisible());

    // Upper case and "Ё" find titles in lower case and with "е"; author and series count.
    struct Case {
        const char* query;
        QStringList titles;
    };
    const Case cases[] = {{"ЕЛКА", {"Ёлка"}},
                          {"толстой", {"Anna Karenina"}},
                          {"  HERBERT ", {"Dune"}},
                          // Every word, in any order, in the title, author or series.
                          {"толстой лев", {"Anna Karenina"}},
                          {"herbert frank dune", {"Dune"}},
                          {"karenina herbert", {}},
                          {"e", {"Anna Karenina", "Dune"}}};
    // Each word must be found in the same book: "karenina" and "herbert" each match one, but no
    // book has both, so the list is empty. The last query is a Latin "e", which is in "Karenina"
    // and "Dune" but not in "Ёлка", whose first letter counts as the Cyrillic "е".
    for (const Case& c : cases) {
        shelf_test::retype(edit(), QString::fromUtf8(c.query));
        pause();
        EXPECT_EQ(titles(), c.titles) << c.query;
    }
    EXPECT_EQ(page->query(), "e");
}

TEST_F(SearchScreenTest, ABlankQueryAsksNothingAndNothingFoundSaysSo) {
    w.library.add("Dune", "Frank Herbert");
    open();
    count();
    type("   ");
    EXPECT_TRUE(page->clearButton()->isVisible());  // spaces are text too
    // The report still comes for blank text, which is what this waits for, while the count of
    // searches asked stays at 0.
    pause();
    EXPECT_EQ(page->searchesAsked(), 0);
    EXPECT_EQ(page->shown(), SearchScreen::Shown::start);

    shelf_test::retype(edit(), "  zebra  ");
    pause();
    EXPECT_EQ(page->shown(), SearchScreen::Shown::nothing);
    EXPECT_TRUE(page->nothingView()->isVisible());
    EXPECT_EQ(page->nothingView()->pose(), MascotPose::empty);
    // The text was typed with two spaces on each side; the message quotes it without them.
    EXPECT_EQ(page->nothingView()->titleLabel()->text(), "Nothing found for “zebra”");
    EXPECT_EQ(page->nothingView()->messageLabel()->text(),
              "Try another word or part of the title.");
    // What the query matches stands for itself: no pattern characters.
    for (const char* query : {"%", "_", "\\"}) {
        // With "Dune" in the library, "%" or "_" read as SQL wildcards would match it and show
        // books. Taken as plain characters they are in neither its title nor its author.
        shelf_test::retype(edit(), QString::fromLatin1(query));
        pause();
        EXPECT_EQ(page->shown(), SearchScreen::Shown::nothing) << query;
    }
}

TEST_F(SearchScreenTest, ClearingHidesTheButtonAtOnceAndTheResults200msLater) {
    w.library.add("Dune", "Frank Herbert");
    open();
    count();
    type("dune");
    pause();
    ASSERT_EQ(page->shown(), SearchScreen::Shown::books);
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_FALSE(page->clearButton()->isVisible());
    EXPECT_EQ(page->shown(), SearchScreen::Shown::books);
    // One millisecond short of 200 the old results must still stand, although the field is already
    // empty.
    clock.advance(199ms);
    settle();
    EXPECT_EQ(page->shown(), SearchScreen::Shown::books);
    pause();
    EXPECT_EQ(page->shown(), SearchScreen::Shown::start);
    // Still the one search for "dune": going back to the start text needs no question to the
    // library.
    EXPECT_EQ(page->searchesAsked(), 1);
}

TEST_F(SearchScreenTest, ResultsStayThoseOfTheLastSearchAndSwitchToAGrid) {
    const BookRecord dune = w.library.add("Dune", "Frank Herbert");
    open();
    count();
    type("dune");
    pause();
    ASSERT_EQ(titles(), QStringList{"Dune"});
    EXPECT_EQ(page->searchesAsked(), 1);

    QTest::mouseClick(page->layoutButton(), Qt::LeftButton);
    // Checked straight after the click with no wait, so the switch has to be done within the click
    // itself. Page and collection each report their layout, and the two must agree.
    EXPECT_TRUE(page->isGrid());
    EXPECT_TRUE(page->collection()->isGrid());
    EXPECT_EQ(page->layoutButton()->toolTip(), "Show as list");
    EXPECT_EQ(page->layoutButton()->glyph(), KitIcon::viewList);
}

TEST_F(SearchScreenTest, AFoundBookOpensOnATap) {
    const BookRecord dune = w.library.add("Dune", "Frank Herbert");
    open();
    count();
    type("dune");
    pause();
    BookCollectionView* view = page->collection();
    // The rectangle is empty until the view has laid out its rows, and a click at the centre of an
    // empty one would miss the book. The arguments are the group and the place in it.
    ASSERT_TRUE(waitUntil([&] { return !view->bookRect(0, 0).isEmpty(); }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->bookRect(0, 0).center());
    ASSERT_TRUE(waitUntil([&] { return !w.opener.opened.isEmpty(); }));
    EXPECT_EQ(w.opener.opened.front().id, dune.id);
    // The whole record opens, not the part the list shows.
    EXPECT_EQ(w.opener.opened.front(), dune);
}

TEST_F(SearchScreenTest, AFoundBookActsAsItIsNowNotAsItWasFound) {
    const BookRecord dune = w.library.add("Dune", "Frank Herbert");
    open();
    count();
    type("dune");
    pause();
    // After the search the book's file moves and it is finished.
    const QString moved = w.library.dir.path() + "/moved/Dune.fb2";
    library_test::await(w.library.repo->updatePath(dune.id, moved));
    library_test::await(w.library.repo->setStatus(dune.id, BookStatus::finished));
    settle();
    BookCollectionView* view = page->collection();
    ASSERT_TRUE(waitUntil([&] { return !view->bookRect(0, 0).isEmpty(); }));
    // A point inside the first row, 100 to the right and 20 down from its corner. The event
    // carries it twice, in the viewport's coordinates and in the screen's.
    const QPoint at = view->bookRect(0, 0).topLeft() + QPoint(100, 20);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    // sendEvent delivers at once and does not take the event over, so the event may live on the
    // stack.
    QCoreApplication::sendEvent(view->viewport(), &right);
    // The cast gives null for no layer as well as for one of another kind, so the wait goes on
    // until the sheet is there to be searched for its button.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }));
    QTest::mouseClick(shelf_test::named<QAbstractButton>(w.overlays.topLayer(), "book-menu-read"),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !w.opener.opened.isEmpty(); }));
    // Read back from the library after the opening, to compare with the record as it is stored
    // now. The path and status checks below show that the two changes really are in it, so both
    // sides cannot merely agree on the old record.
    const std::optional<BookRecord> now = library_test::await(w.library.repo->byId(dune.id));
    ASSERT_TRUE(now);
    EXPECT_EQ(w.opener.opened.front(), *now);
    EXPECT_EQ(w.opener.opened.front().path, moved);
    EXPECT_EQ(w.opener.opened.front().status, BookStatus::finished);
}

TEST_F(SearchScreenTest, TheResultsFollowTheLibrary) {
    const BookRecord dune = w.library.add("Dune", "Frank Herbert");
    const BookRecord messiah = w.library.add("Dune Messiah", "Frank Herbert");
    open();
    count();
    type("dune");
    pause();
    ASSERT_EQ(titles(), QStringList({"Dune", "Dune Messiah"}));
    // A status chosen in a row's menu shows in the row.
    BookCollectionView* view = page->collection();
    ASSERT_TRUE(waitUntil([&] { return !view->bookRect(0, 0).isEmpty(); }));
    const QPoint at = view->bookRect(0, 0).topLeft() + QPoint(100, 20);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &right);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BottomSheet*>(w.overlays.topLayer()); }));
    QTest::mouseClick(
        shelf_test::named<QAbstractButton>(w.overlays.topLayer(), "book-menu-status-finished"),
        Qt::LeftButton);
    // value(0) gives a default record when the list is empty, so asking again and again is
    // harmless even if the results are empty for a moment.
    ASSERT_TRUE(waitUntil([&] { return page->results().value(0).status == BookStatus::finished; }));
    EXPECT_EQ(page->results().front().id, dune.id);
    // The view keeps its own groups of books, so the new status is checked there as well as in the
    // page's results.
    EXPECT_EQ(view->groups().at(0).books.at(0).status, BookStatus::finished);
    EXPECT_EQ(page->query(), "dune");
    // A book deleted elsewhere goes from the results.
    library_test::await(w.library.repo->deleteBook(dune.id));
    // Nothing was typed since the last search; the deletion alone has to bring the results up to
    // date.
    ASSERT_TRUE(waitUntil([&] { return titles() == QStringList{"Dune Messiah"}; }));
    // While a search after typing is still to come, a change asks nothing more.
    type("x");
    // Read after the key and before the change, so only a search caused by the change could raise
    // it. The one search after the pause then covers both, and its text is "dunex", the "x" added
    // to what was there.
    const int asked = page->searchesAsked();
    library_test::await(w.library.repo->setStatus(messiah.id, BookStatus::planned));
    settle();
    EXPECT_EQ(page->searchesAsked(), asked);
    EXPECT_TRUE(page->isSearchPending());
    pause();
    EXPECT_EQ(page->searchesAsked(), asked + 1);
    EXPECT_EQ(page->query(), "dunex");
}

TEST_F(SearchScreenTest, ABlankFieldAsksNothingWhenTheLibraryChanges) {
    const BookRecord dune = w.library.add("Dune", "Frank Herbert");
    open();
    count();
    // The first change meets a field with no text at all, the second one with only spaces. Neither
    // may ask, and the start text stays.
    library_test::await(w.library.repo->setStatus(dune.id, BookStatus::planned));
    settle();
    type("   ");
    pause();
    library_test::await(w.library.repo->setStatus(dune.id, BookStatus::reading));
    settle();
    EXPECT_EQ(page->searchesAsked(), 0);
    EXPECT_EQ(page->shown(), SearchScreen::Shown::start);
}

TEST_F(SearchScreenTest, TheShelfsRowOpensTheSearch) {
    // The shelf's rows are there once it shows books.
    w.library.add("Dune");
    QWidget* row = nullptr;
    // The row is looked up again on each try, as it may not exist yet. The ASSERT ends the test
    // before a null row could be clicked. The fixture's page stays null here, since the shelf
    // makes its own, so helpers that use it are not called.
    ASSERT_TRUE(waitUntil([&] {
        row = w.screen->findChild<QWidget*>("shelf-search");
        return row && row->isVisible();
    }));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<SearchScreen*>(w.stack->top()) != nullptr; }));
}

// A book opened from the results and left again (Escape) gives the keys back to its row, as
// the collections do: Down moves on from it and Return opens the one it reaches.
TEST_F(SearchScreenTest, LeavingAFoundBookBringsTheKeysBackToItsRow) {
    // Numbers are padded to two digits, "Book 00" to "Book 11", so order by text is also order by
    // number. Twelve books leave room for the step down from the rows opened below, at most to
    // index 6.
    for (int i = 0; i < 12; ++i)
        w.library.add(QStringLiteral("Book %1").arg(i, 2, 10, QChar('0')), "Ivo Brandt");
    // A widget gets the keyboard focus only in an active window, so the window is made active
    // before focus is checked.
    QApplication::setActiveWindow(&w.window);
    open();
    count();
    type("book");
    pause();
    BookCollectionView* view = page->collection();
    using Place = std::optional<std::pair<qsizetype, qsizetype>>;
    // The index is the row to open; keys tells whether it is reached and opened from the keyboard
    // or by a click.
    struct Case {
        const char* what;
        qsizetype index;
        bool keys;
    };
    for (const Case& c : {Case{"a click opens it", 5, false}, Case{"Return opens it", 2, true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitUntil([&] { return view->bookRect(0, c.index).isValid(); }));
        // Taken anew in each round, because the list of opened books keeps growing: a round adds
        // two, one from the results and one after coming back.
        const qsizetype before = w.opener.opened.size();
        if (c.keys) {
            view->setFocus(Qt::OtherFocusReason);
            // Home puts the keys on the first row whatever the last round left, so index 2 is
            // reached with exactly two Downs.
            QTest::keyClick(view, Qt::Key_Home);
            for (qsizetype i = 0; i < c.index; ++i) QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->bookRect(0, c.index).center());
        }
        ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == before + 1; }));
        EXPECT_EQ(w.opener.opened.back().title, page->results()[c.index].title);
        // The book's screen takes the keys; Escape leaves it.
        auto* book = new QWidget;
        book->setFocusPolicy(Qt::StrongFocus);
        startDetached(w.stack->push(book), "the book's screen");
        ASSERT_TRUE(waitUntil([&] { return w.stack->top() == book; }));
        book->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(book, Qt::Key_Escape);
        settle();
        ASSERT_EQ(w.stack->top(), page);
        EXPECT_EQ(w.window.focusWidget(), view);
        // Group 0 and the row that was opened. The brackets around Place keep the macro from
        // splitting its argument at the comma inside the braces.
        EXPECT_EQ(view->keyboardBook(), (Place{{0, c.index}}));
        // Sent to whatever holds the focus, not to the view by name, so it works only if the focus
        // really came back. After the click on row 5, Down reaches row 6 and Return opens that
        // one.
        QTest::keyClick(w.window.focusWidget(), Qt::Key_Down);
        EXPECT_EQ(view->keyboardBook(), (Place{{0, c.index + 1}}));
        QTest::keyClick(w.window.focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return w.opener.opened.size() == before + 2; }));
        EXPECT_EQ(w.opener.opened.back().title, page->results()[c.index + 1].title);
    }
}

// Tab goes round the page's controls and the results, each of them shown, and stops nowhere
// the keys cannot be seen.
TEST_F(SearchScreenTest, TabStopsOnlyAtWhatShowsTheKeys) {
    for (int i = 0; i < 3; ++i) w.library.add(QStringLiteral("Book %1").arg(i), "Ivo Brandt");
    QApplication::setActiveWindow(&w.window);
    open();
    type("book");
    // count() was not called, so pause() would wait in vain. The clock is moved on each try
    // instead, until the books show.
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(SearchScreen::kDebounce);
        return page->shown() == SearchScreen::Shown::books;
    }));
    settle();
    ASSERT_EQ(w.window.focusWidget(), edit());
    QList<QWidget*> stops;
    // The walk ends on returning to the field. The limit of 12 ends it as well if the focus gets
    // caught somewhere and never comes round, and the comparison then fails.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(w.window.focusWidget(), Qt::Key_Tab);
        settle();
        stops << w.window.focusWidget();
        if (stops.back() == edit()) break;
    }
    // The whole walk is compared, so an extra stop fails as surely as a missing one. The field
    // comes last because the walk starts from it and records only where each Tab lands.
    const QList<QWidget*> expected{page->clearButton(), page->collection(),
                                   page->topBar()->findChild<QWidget*>("top-bar-back"),
                                   page->layoutButton(), edit()};
    EXPECT_EQ(stops, expected);
    // Backtab goes the same way back.
    QList<QWidget*> back;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(w.window.focusWidget(), Qt::Key_Backtab);
        settle();
        back << w.window.focusWidget();
        if (back.back() == edit()) break;
    }
    // The four other stops turn round, while the field stays last, as this walk also starts and
    // ends there.
    const QList<QWidget*> reversed{page->layoutButton(),
                                   page->topBar()->findChild<QWidget*>("top-bar-back"),
                                   page->collection(), page->clearButton(), edit()};
    EXPECT_EQ(back, reversed);
}

}  // namespace
