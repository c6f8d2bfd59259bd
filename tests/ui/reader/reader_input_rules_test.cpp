/*
 * Calls the reader's input rules directly with wheel signals, swipe speeds, tap positions and
 * keys, and checks the page turn or menu change that follows. An OpenBook supplies a loaded book
 * open in its middle, so that a turn is possible both ways, and its turned method expresses the
 * outcome as -1, 0 or 1 relative to a page taken beforehand. No widgets take part: the rules act
 * on the screen state.
 */
#include "ui/reader/reader_input_rules.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "reader/layout/paginator.h"
#include "reader_screen_support.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using reader_screen_test::Fixture;
using reader_screen_test::linesBook;

// A book of 600 lines open at its 200th block in a state of 600 x 800, and the state's input rules.
struct OpenBook {
    // Members are destroyed in reverse order, so the state goes before the fixture whose services
    // it was started with.
    Fixture f;
    std::unique_ptr<ReaderScreenState> state;
    // Points into the state, which owns the rules.
    ReaderInputRules* rules = nullptr;

    OpenBook() {
        const BookRecord record =
            f.add(f.write(QStringLiteral("b.txt"), linesBook(600)), BookFormat::txt);
        state = std::make_unique<ReaderScreenState>(record.id, ReadingPosition{200, 0});
        state->layoutScreen({600, 800});
        state->start(f.services());
        EXPECT_TRUE(testing_support::waitUntil([&] { return !state->isLoading(); },
                                               testing_support::kWorkLimit));
        rules = &state->input();
    }
    // -1: the page before the one shown first, 1: the one after, 0: that one.
    int turned(const PagePtr& from) const {
        const PagePtr now = state->paging().page();
        if (now == from) return 0;
        // The page passed in must not be null, since it is dereferenced once the current page
        // differs from it. The 99 below stands for a jump further than one page.
        if (now == state->paginator()->next(*from)) return 1;
        if (now == state->paginator()->previous(*from)) return -1;
        return 99;
    }
};

TEST(ReaderInputRulesTest, TheWheelTurnsAtMostOncePerInterval) {
    OpenBook b;
    ASSERT_TRUE(b.state->paging().page());
    PagePtr from = b.state->paging().page();
    b.rules->onWheel(0.5);
    EXPECT_EQ(b.turned(from), 0) << "a signal below 1 turns nothing";
    // A signal of 3 still turns a single page, and the ignored 0.5 before it has not started the
    // interval.
    b.rules->onWheel(3);
    EXPECT_EQ(b.turned(from), 1);
    from = b.state->paging().page();
    b.rules->onWheel(3);
    b.f.time.advance(ReaderInputRules::kWheelInterval - 1ms);
    b.rules->onWheel(3);
    EXPECT_EQ(b.turned(from), 0);
    b.f.time.advance(1ms);
    // A whole interval has now passed since the last turn. The two refused signals did not restart
    // the wait, or this one would be refused as well.
    b.rules->onWheel(-2);
    EXPECT_EQ(b.turned(from), -1);
}

TEST(ReaderInputRulesTest, OnlyFastSwipesTurnAndARightwardSwipeGoesBack) {
    struct Case {
        double velocity;
        int turn;
    };
    // The limit of 200 counts as fast enough in both directions: 199.9 does nothing, 200 goes
    // back, -200 goes forward.
    for (const Case& c : {Case{-199, 0}, Case{199.9, 0}, Case{-200, 1}, Case{200, -1},
                          Case{-1500, 1}, Case{900, -1}}) {
        // A fresh book for each case keeps turns from adding up.
        OpenBook b;
        ASSERT_TRUE(b.state->paging().page());
        const PagePtr from = b.state->paging().page();
        b.rules->onSwipe(c.velocity);
        EXPECT_EQ(b.turned(from), c.turn) << c.velocity;
    }
}

TEST(ReaderInputRulesTest, ATapTurnsInTheOuterThirdsAndOpensTheMenuBetween) {
    struct Case {
        double x;
        int turn;
        bool menu;
    };
    // At a width of 600 the thirds meet at 200 and 400, so the cases sit 1 to either side of both
    // borders.
    for (const Case& c : {Case{10, -1, false}, Case{199, -1, false}, Case{201, 0, true},
                          Case{399, 0, true}, Case{401, 1, false}, Case{590, 1, false}}) {
        OpenBook b;
        ASSERT_TRUE(b.state->paging().page());
        const PagePtr from = b.state->paging().page();
        b.rules->onTapUp(c.x, 600, std::nullopt);
        EXPECT_EQ(b.turned(from), c.turn) << c.x;
        EXPECT_EQ(b.state->menuOpen(), c.menu) << c.x;
        // With the menu open, a tap anywhere only closes it.
        if (c.menu) {
            b.rules->onTapUp(590, 600, std::nullopt);
            EXPECT_FALSE(b.state->menuOpen());
            EXPECT_EQ(b.turned(from), 0) << c.x;
        }
    }
}

TEST(ReaderInputRulesTest, NothingActsOnAClosedScreen) {
    OpenBook b;
    ASSERT_TRUE(b.state->paging().page());
    const PagePtr from = b.state->paging().page();
    QSignalSpy searches(b.rules, &ReaderInputRules::searchRequested);
    // Shows that the key works while the screen is open, so that its refusal below can only come
    // from closing.
    EXPECT_TRUE(b.rules->onKey(Qt::Key_F, Qt::ControlModifier, false));
    EXPECT_EQ(searches.count(), 1);
    b.state->close();
    EXPECT_FALSE(b.rules->onKey(Qt::Key_Right, Qt::NoModifier, false));
    EXPECT_FALSE(b.rules->onKey(Qt::Key_F, Qt::ControlModifier, false));
    b.rules->onTapUp(590, 600, std::nullopt);
    b.rules->onSwipe(-900);
    b.rules->onWheel(5);
    EXPECT_EQ(b.turned(from), 0);
    EXPECT_EQ(searches.count(), 1);
}

}  // namespace
