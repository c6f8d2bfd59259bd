/*
 * Drives turns, jumps, the history and scroll reports over a generated book and checks the place,
 * page and slide that result. Navigation holds the reading place and paging holds the pages; the
 * fixture joins them by letting paging ask navigation for the place when it lays out. Settings
 * changes go through the paging fixture, which lays the book out again at that place. The clock is
 * manual, so a slide moves only when a test advances the scheduler.
 */
#include "ui/reader/reader_navigation.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "reader/layout/paginator.h"
#include "reader_paging_support.h"

namespace {

using namespace std::chrono_literals;
using reader_paging_test::Paged;

// A book laid out with the navigation through it, the pages showing its place.
struct Moving {
    // The order of the members matters: the timer needs the scheduler in p, and navigation needs
    // both p.paging and the timer. They are destroyed in reverse, so navigation goes first.
    Paged p;
    ScheduledCall flipTimer{&p.scheduler};
    ReaderNavigation navigation{p.paging, flipTimer};

    // The first layout runs while p is built, before navigation exists, so the place is handed to
    // p as well. Only afterwards does p.place take over. That callback holds this, so a Moving
    // must stay where it was made.
    explicit Moving(ReadingPosition at = ReadingPosition::start(), QSizeF screen = {600, 800},
                    int lines = 600)
        : p(lines, screen, at) {
        navigation.openAt(at);
        p.place = [this] { return navigation.position(); };
    }
    // Needs a laid out book: with an empty screen there is no paginator to dereference.
    Paginator& paginator() { return *p.paging.paginator(); }
    const PagePtr& page() { return p.paging.page(); }
};

TEST(ReaderNavigationTest, ATurnMovesOnePageOrTwoAndNothingAtTheBooksEdges) {
    for (const bool spread : {false, true}) {
        SCOPED_TRACE(spread ? "spread" : "one page");
        // Wide enough for two pages, so the setting alone decides whether a spread shows.
        Moving m({0, 0}, {1200, 800});
        m.p.change(m.p.settings.copyWith({.twoPageSpread = spread}));
        ASSERT_EQ(m.p.paging.spread(), spread);
        // Copied, because page() returns a reference to paging's current page, which the turns
        // replace.
        const PagePtr first = m.page();
        ASSERT_TRUE(first);
        EXPECT_FALSE(m.navigation.turn(-1, false));
        EXPECT_EQ(m.page(), first);
        EXPECT_EQ(m.navigation.position(), (ReadingPosition{0, 0}));
        ASSERT_TRUE(m.navigation.turn(1, false));
        // A spread already shows the next page on its right, so a turn goes one page further, to
        // the first one not yet seen.
        PagePtr expected = m.paginator().next(*first);
        if (spread) expected = m.paginator().next(*expected);
        EXPECT_EQ(m.page(), expected);
        EXPECT_EQ(m.navigation.position(), expected->start);
        EXPECT_EQ(m.navigation.turnDirection(), 1);
        ASSERT_TRUE(m.navigation.turn(-1, false));
        EXPECT_EQ(m.page(), first);
        EXPECT_EQ(m.navigation.turnDirection(), -1);
        // On the last page a turn forward moves nothing.
        m.navigation.jump(m.paginator().lastPage()->start);
        const PagePtr last = m.page();
        EXPECT_FALSE(m.navigation.turn(1, false));
        EXPECT_EQ(m.page(), last);
    }
}

TEST(ReaderNavigationTest, TheSlideEasesOutOverItsDurationAndEnds) {
    Moving m({100, 0});
    // The signal is expected once in this test, when the timer brings the first slide to its end.
    // Starting a slide, turning without one and ending one by hand all leave the count alone.
    QSignalSpy changes(&m.navigation, &ReaderNavigation::changed);
    const PagePtr from = m.page();
    // A progress of 1 also stands for no slide running.
    EXPECT_EQ(m.navigation.flipProgress(), 1);
    ASSERT_TRUE(m.navigation.turn(1, true));
    EXPECT_EQ(m.navigation.outgoing(), from);
    EXPECT_EQ(m.navigation.flipProgress(), 0);
    m.p.scheduler.advance(ReaderNavigation::kFlipDuration / 2);
    const double half = m.navigation.flipProgress();
    // Eased out: past the middle at half the time.
    EXPECT_GT(half, 0.5);
    EXPECT_LT(half, 1);
    EXPECT_EQ(changes.count(), 0);
    m.p.scheduler.advance(ReaderNavigation::kFlipDuration / 2);
    EXPECT_FALSE(m.navigation.outgoing());
    EXPECT_EQ(m.navigation.flipProgress(), 1);
    EXPECT_EQ(changes.count(), 1);
    // Without the slide nothing slides out; ending a slide says whether one ran.
    ASSERT_TRUE(m.navigation.turn(1, false));
    EXPECT_FALSE(m.navigation.outgoing());
    EXPECT_FALSE(m.navigation.endSlide());
    ASSERT_TRUE(m.navigation.turn(1, true));
    EXPECT_TRUE(m.navigation.endSlide());
    EXPECT_FALSE(m.navigation.outgoing());
    EXPECT_FALSE(m.flipTimer.isActive());
    // Well past the end of the slide that was stopped: a timer still running would have raised the
    // count to 2.
    m.p.scheduler.advance(1s);
    EXPECT_EQ(changes.count(), 1);
}

TEST(ReaderNavigationTest, AJumpShowsThePageOfThePlaceAndClearsTheSlideAndTheMatch) {
    Moving m({10, 0});
    m.navigation.setHighlight({12, 3}, 5);
    ASSERT_TRUE(m.navigation.highlight());
    EXPECT_EQ(m.navigation.highlight()->position, (ReadingPosition{12, 3}));
    // A turn clears the marked match too.
    ASSERT_TRUE(m.navigation.turn(1, true));
    EXPECT_FALSE(m.navigation.highlight());
    // Marked again because the turn cleared the mark. With the slide of that turn still running,
    // the jump now has both to clear.
    m.navigation.setHighlight({400, 0}, 4);
    const int serial = m.navigation.jumpSerial();
    m.navigation.jump({400, 7});
    // A jump keeps the exact place, offset 7 included, where a turn takes the start of the new
    // page.
    EXPECT_EQ(m.navigation.position(), (ReadingPosition{400, 7}));
    EXPECT_FALSE(m.navigation.outgoing());
    EXPECT_FALSE(m.flipTimer.isActive());
    EXPECT_FALSE(m.navigation.highlight());
    EXPECT_EQ(m.navigation.jumpSerial(), serial + 1);
    ASSERT_TRUE(m.page());
    EXPECT_LE(m.page()->start, m.navigation.position());
    EXPECT_LT(m.navigation.position(), m.page()->end);
    // A jump is no place left.
    EXPECT_FALSE(m.navigation.canReturn());
}

TEST(ReaderNavigationTest, GoingBackReturnsToTheLastOfTwentyPlacesLeft) {
    Moving m({0, 0});
    EXPECT_FALSE(m.navigation.returnBack());
    // Each call records the place it leaves, so 25 calls record {0, 0} to {240, 0} and end at
    // {250, 0}. The last twenty are {50, 0} to {240, 0}.
    for (int i = 1; i <= ReaderNavigation::kHistoryLimit + 5; ++i) m.navigation.goTo({i * 10, 0});
    const QList<ReadingPosition>& history = m.navigation.history();
    ASSERT_EQ(history.size(), ReaderNavigation::kHistoryLimit);
    // The oldest are dropped: the start and the first four places.
    EXPECT_EQ(history.first(), (ReadingPosition{50, 0}));
    EXPECT_EQ(history.last(), (ReadingPosition{240, 0}));
    const int serial = m.navigation.jumpSerial();
    ASSERT_TRUE(m.navigation.returnBack());
    // The place left by going back, {250, 0}, is not recorded, so the history shrinks by one each
    // time.
    EXPECT_EQ(m.navigation.position(), (ReadingPosition{240, 0}));
    EXPECT_EQ(m.navigation.jumpSerial(), serial + 1);
    EXPECT_EQ(m.navigation.history().size(), ReaderNavigation::kHistoryLimit - 1);
    ASSERT_TRUE(m.page());
    EXPECT_LE(m.page()->start, m.navigation.position());
    // Takes the other nineteen places, newest first; the call that finds none returns false and
    // leaves the place at {50, 0}.
    while (m.navigation.returnBack()) {
    }
    EXPECT_EQ(m.navigation.position(), (ReadingPosition{50, 0}));
    EXPECT_FALSE(m.navigation.canReturn());
}

TEST(ReaderNavigationTest, TheEdgesAreTheBooksStartAndItsLastPage) {
    Moving m({200, 0});
    EXPECT_EQ(m.navigation.edge(false), ReadingPosition::start());
    EXPECT_EQ(m.navigation.edge(true), m.paginator().lastPage()->start);
    // An empty screen gives no pagination, so neither edge has a place, not even the start.
    Moving nothing({0, 0}, {0, 0});
    EXPECT_FALSE(nothing.navigation.edge(false));
    EXPECT_FALSE(nothing.navigation.edge(true));
}

TEST(ReaderNavigationTest, TheScrollViewsReportAfterTheWayToAnEdgeIsNoReading) {
    Moving m({20, 0});
    m.p.change(m.p.settings.copyWith({.pagedMode = false}));
    ASSERT_FALSE(m.page());
    // True means the report counts as reading. The place is taken over in either case, as the
    // report after the edge shows.
    EXPECT_TRUE(m.navigation.scrolledTo({30, 0}));
    EXPECT_EQ(m.navigation.position(), (ReadingPosition{30, 0}));
    m.navigation.toScrollEdge(true);
    EXPECT_FALSE(m.navigation.scrolledTo({599, 0}));
    EXPECT_EQ(m.navigation.position(), (ReadingPosition{599, 0}));
    // Only the one report after it.
    EXPECT_TRUE(m.navigation.scrolledTo({598, 0}));
    // In scroll mode a jump shows no page; nor does a report after paged mode.
    m.navigation.jump({100, 0});
    EXPECT_FALSE(m.page());
    m.p.change(m.p.settings.copyWith({.pagedMode = true}));
    ASSERT_TRUE(m.page());
    // A late report in paged mode still moves the place, but the page laid out for {100, 0} is
    // dropped, not swapped for another.
    m.navigation.scrolledTo({40, 0});
    EXPECT_FALSE(m.page());
}

}  // namespace
