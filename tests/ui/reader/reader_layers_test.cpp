/*
 * Puts a whole reader screen into a window, feeds it mouse, wheel and key events, and checks the
 * pages, menu, tap hint, dimming, status bar and saved place that result. Most tests build an
 * Open, which stores a book in the fixture, shows the screen and waits for its pages; input then
 * travels through the widgets to the ReaderScreenState, and the tests read back both sides. Timers
 * follow the fixture's time, which the tests advance, while queued work needs the event loop to
 * run, so many checks come after one or both of these.
 */
#include "ui/reader/reader_layers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include "reader/layout/paginator.h"
#include "reader_screen_support.h"
#include "reader_test_support.h"
#include "settings/reading_theme.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/step_slider.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/page_info.h"
#include "ui/reader/reader_menu.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/reading_area.h"
#include "ui/shell/navigation_stack.h"

namespace {

using namespace std::chrono_literals;
using reader_screen_test::Fixture;
using reader_screen_test::linesBook;

// A reader screen of the book filling the window, shown but not yet waited for.
ReaderScreen* fillWithScreen(Fixture& f, reader_test::Window& window, std::int64_t bookId,
                             std::optional<ReadingPosition> at = std::nullopt) {
    f.provide(window.context);
    return reader_screen_test::shownScreen(f, window, bookId, at);
}

// A navigation stack without animation filling the window, over an empty home.
NavigationStack* fillWithStack(reader_test::Window& window) {
    auto* stack = new NavigationStack;
    // Without animation the depth of the stack can be checked right after a key or click.
    stack->setAnimated(false);
    auto* layout = new QVBoxLayout(window.screen);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the stack to the layout makes window.screen its parent, which then deletes it.
    layout->addWidget(stack);
    stack->setHome(new QWidget);
    return stack;
}

// A window of the given size with the fixture's services and an open reader screen filling it.
struct Open {
    reader_test::Window window;
    ReaderScreen* screen = nullptr;

    Open(Fixture& f, QSize size, std::function<ReaderSettings(const ReaderSettings&)> change = {},
         std::optional<ReadingPosition> at = std::nullopt)
        : window(size) {
        // Stored before the screen exists, so the first layout already uses the changed settings
        // and no second pagination disturbs the tests that count them.
        if (change) library_test::await(f.store->update(change));
        const BookRecord record =
            f.add(f.write(QStringLiteral("b.txt"), linesBook(400)), BookFormat::txt);
        screen = fillWithScreen(f, window, record.id, at);
        // Both conditions are needed: callers dereference the paginator without a check as soon as
        // the constructor is done.
        EXPECT_TRUE(reader_test::waitFor(
            [&] { return !screen->state().isLoading() && screen->state().paginator(); }));
        // Delivers the layout and paint events still queued, so that sizes and positions of the
        // widgets are settled before a test measures them.
        QCoreApplication::processEvents();
    }
    ReaderScreenState& state() { return screen->state(); }
    ReadingArea& area() { return *screen->readingArea(); }
    ReaderLayers& layers() { return *screen->readingView(); }
    void resize(int width, int height) {
        window.root.resize(width, height);
        QCoreApplication::processEvents();
    }
    // A press and release at a point of the window, found by the window as a user's click is.
    void click(QPointF inArea) {
        const QPoint p = area().mapTo(&window.root, inArea.toPoint());
        // Goes to the native window and not to the area, so that whatever lies on top, such as the
        // tap hint or the menu, gets the click first.
        QTest::mouseClick(window.root.windowHandle(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }
    void wheel(int angleY) {
        const QPointF at(area().width() / 2.0, area().height() / 2.0);
        // The angle is in Qt's eighths of a degree, so 120 is one notch of a common wheel.
        QWheelEvent event(at, area().mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Handed straight to the area, unlike a click, so anything lying above the area does not
        // take part.
        QApplication::sendEvent(&area(), &event);
    }
};

ReaderSettings spreadOn(const ReaderSettings& s) {
    return s.copyWith({.animation = PageAnimation::none, .twoPageSpread = true});
}

// With no animation a turn is complete when the input call returns, and the page can be compared
// at once.
ReaderSettings noAnimation(const ReaderSettings& s) {
    return s.copyWith({.animation = PageAnimation::none});
}

TEST(ReaderLayersTest, TwoPagesStandSideBySideFromAWidthOf1100) {
    const ReaderSettings settings = spreadOn(ReaderSettings::defaults());
    // The widest a single page gets: the longest column plus the margin on both sides. A window
    // wider than this leaves the page at that width, which is why every expected width below is a
    // minimum of two values.
    const double widest =
        maxColumnWidth(settings, 1) + 2 * LayoutMetrics::of(settings, std::nullopt, 1).marginH;
    struct Case {
        int width;
        bool spread;
        double pageWidth;
    };
    // In a spread each page gets half of what the gap of 24 leaves: (1100 - 24) / 2 = 538 and
    // (1600 - 24) / 2 = 788. At 1099 the single page may take the whole window.
    for (const Case& c :
         {Case{1099, false, std::min(1099.0, widest)}, Case{1100, true, std::min(538.0, widest)},
          Case{1600, true, std::min(788.0, widest)}}) {
        SCOPED_TRACE(c.width);
        Fixture f;
        Open open(f, QSize(c.width, 700), spreadOn);
        EXPECT_EQ(open.state().paging().spread(), c.spread);
        EXPECT_EQ(open.state().paginator()->spec().size().width(), c.pageWidth);
        ASSERT_TRUE(open.area().shownPage(0));
        EXPECT_EQ(open.area().shownPage(1) != nullptr, c.spread);
        EXPECT_EQ(open.area().pageBox(0).width(), c.pageWidth);
        if (c.spread) {
            // 24 apart, centred; the status bar spans the whole area.
            EXPECT_EQ(open.area().pageBox(1).left() - open.area().pageBox(0).right(), 24);
            // Half of the gap, 12, to the right of the first page lies the middle of the window;
            // the tolerance of 1 covers rounding to whole pixels.
            EXPECT_NEAR(open.area().pageBox(0).right() + 12, c.width / 2.0, 1);
            EXPECT_EQ(open.area().shownPage(1),
                      open.state().paginator()->next(*open.area().shownPage(0)));
            EXPECT_EQ(open.screen->statusBar()->width(), c.width);
        } else {
            // A single page narrower than the window has a status bar of its own width, cut to
            // whole pixels.
            EXPECT_EQ(open.screen->statusBar()->width(), int(c.pageWidth));
        }
    }
}

TEST(ReaderLayersTest, ANewSizeIsPaginatedOnceItStayed150msAndGoingBackCancels) {
    Fixture f;
    Open open(f, QSize(500, 700), noAnimation);
    ReaderScreenState& state = open.state();
    // Counts the paginations done so far. Later checks are relative to it, so the number needed to
    // open the book does not matter.
    const int first = state.paging().layoutGeneration();
    const ReadingPosition place = state.position();
    // A resize in steps 100 ms apart keeps the old pages.
    for (int width : {520, 540, 560}) {
        open.resize(width, 700);
        EXPECT_TRUE(state.paging().resizePending());
        f.time.advance(100ms);
        EXPECT_EQ(state.paging().layoutGeneration(), first);
        EXPECT_EQ(state.paginator()->spec().size().width(), 500);
    }
    // 160 ms have now passed since the last resize. In the loop 300 ms went by without a
    // pagination, because each new width restarted the wait; the three widths therefore cost one
    // pagination, at 560.
    f.time.advance(60ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(state.paging().layoutGeneration(), first + 1);
    EXPECT_EQ(state.paginator()->spec().size().width(), 560);
    EXPECT_FALSE(state.paging().resizePending());
    // The place read before the resize must not be lost: the new page starts at it or before it.
    EXPECT_LE(state.paging().page()->start, place);
    EXPECT_EQ(open.area().shownPage(0), state.paging().page());
    // Back to the size in use before the wait ends: nothing is paginated.
    open.resize(600, 700);
    EXPECT_TRUE(state.paging().resizePending());
    f.time.advance(100ms);
    open.resize(560, 700);
    EXPECT_FALSE(state.paging().resizePending());
    // Well past 150 ms, so a wait that had been left running would show up as another pagination.
    f.time.advance(1s);
    EXPECT_EQ(state.paging().layoutGeneration(), first + 1);
    // A layout setting paginates at once.
    library_test::await(
        f.store->update([](const ReaderSettings& s) { return s.copyWith({.fontSize = 24}); }));
    // Only the event loop runs here and no time is advanced, which tells a settings change from a
    // resize with its wait.
    QCoreApplication::processEvents();
    EXPECT_EQ(state.paging().layoutGeneration(), first + 2);
}

TEST(ReaderLayersTest, WheelSignalsTurnAtMostEvery180ms) {
    Fixture f;
    Open open(f, QSize(600, 700), noAnimation);
    ReaderScreenState& state = open.state();
    const PagePtr first = state.paging().page();
    // Qt's wheel turned towards the user is negative: the next page.
    open.wheel(-120);
    const PagePtr second = state.paging().page();
    EXPECT_EQ(second, state.paginator()->next(*first));
    f.time.advance(100ms);
    open.wheel(-120);
    EXPECT_EQ(state.paging().page(), second);
    // 200 ms after the first turn, though only 100 ms after the refused signal. The next turn
    // succeeds because a refused signal does not start the 180 ms again.
    f.time.advance(100ms);
    open.wheel(-120);
    EXPECT_EQ(state.paging().page(), state.paginator()->next(*second));
    // Puts the limit out of the way, so that the zero angle itself is the reason nothing turns. It
    // does not start a new interval either: the turn back below follows with no time in between.
    f.time.advance(200ms);
    open.wheel(0);
    EXPECT_EQ(state.paging().page(), state.paginator()->next(*second));
    // Turned away from the user: back.
    open.wheel(120);
    EXPECT_EQ(state.paging().page(), second);
    EXPECT_EQ(open.area().shownPage(0), second);
}

TEST(ReaderLayersTest, KeysTurnJumpAndLeaveTheRestToTheScreen) {
    Fixture f;
    Open open(f, QSize(600, 700), noAnimation);
    ReaderScreenState& state = open.state();
    Paginator& paginator = *state.paginator();
    const PagePtr first = state.paging().page();
    QWidget* keys = &open.layers();
    EXPECT_TRUE(keys->hasFocus());
    QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_EQ(state.paging().page(), paginator.next(*first));
    // Space goes on a second page, then Page Up and Left each go back one: +1 +1 -1 -1 ends at the
    // first page.
    QTest::keyClick(keys, Qt::Key_Space);
    QTest::keyClick(keys, Qt::Key_PageUp);
    QTest::keyClick(keys, Qt::Key_Left);
    EXPECT_EQ(state.paging().page(), first);
    // Up and Down belong to the scroll view; Escape without menu and full screen goes on.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape, Qt::Key_A}) {
        SCOPED_TRACE(key);
        // Asked directly because the return value matters: false means the key was not used and
        // may go on to others.
        EXPECT_FALSE(state.input().onKey(key, Qt::NoModifier, false));
        EXPECT_EQ(state.paging().page(), first);
    }
    // End and Home are remembered places; Alt+Left returns through them.
    QTest::keyClick(keys, Qt::Key_End);
    EXPECT_EQ(state.paging().page(), paginator.lastPage());
    EXPECT_EQ(state.navigation().history().size(), 1);
    // There is no page after the last, so this changes nothing. It also adds no remembered place,
    // and one Alt+Left is enough to get back to the start.
    QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_EQ(state.paging().page(), paginator.lastPage());
    QTest::keyClick(keys, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(state.paging().page(), first);
    // Returning takes the place out of the history, which is empty again.
    EXPECT_FALSE(state.canReturn());
}

TEST(ReaderLayersTest, ABackRequestClosesTheMenuThenLeavesAtThePlaceShown) {
    Fixture f;
    Open open(f, QSize(600, 700), noAnimation);
    ReaderScreenState& state = open.state();
    const ReadingPosition start = state.position();
    state.goTo({200, 0});
    state.goTo({300, 0});
    // The history holds the places left, oldest first. The current one, block 300, is not in it.
    EXPECT_EQ(state.navigation().history(), (QList<ReadingPosition>{start, {200, 0}}));
    state.openMenu();
    // The answer false means that the request was used up, here by closing the menu, and that the
    // screen must stay.
    EXPECT_FALSE(open.screen->allowBack());
    EXPECT_FALSE(state.menuOpen());
    EXPECT_EQ(state.position(), (ReadingPosition{300, 0}));
    // The jumps are not walked back: the screen may go, and the place stays.
    EXPECT_TRUE(open.screen->allowBack());
    EXPECT_EQ(state.position(), (ReadingPosition{300, 0}));
    EXPECT_EQ(state.navigation().history(), (QList<ReadingPosition>{start, {200, 0}}));
    EXPECT_EQ(open.area().shownPage(0), state.paging().page());
    // The 21st place drops the oldest.
    for (int i = 1; i <= 21; ++i) state.goTo({i, 0});
    // Each jump stores the place it leaves, so the loop adds block 300 and then blocks 1 to 20.
    // With the two from before that makes 23 places; the limit of 20 drops start, 200 and 300, and
    // block 1 is now the oldest.
    EXPECT_EQ(state.navigation().history().size(), 20);
    EXPECT_EQ(state.navigation().history().first(), (ReadingPosition{1, 0}));
}

TEST(ReaderLayersTest, TapsInTheThirdsTurnBackOpenTheMenuAndTurnForward) {
    Fixture f;
    // Opened well inside the book, so that there are pages on both sides to turn to.
    Open open(f, QSize(600, 700), noAnimation, ReadingPosition{100, 0});
    ReaderScreenState& state = open.state();
    const PagePtr first = state.paging().page();
    // The clicks below use w / 6, w / 2 and w * 5 / 6, the middles of the three thirds, far from
    // the borders between them.
    const double w = open.area().width();
    open.click({w * 5 / 6, 300});
    EXPECT_EQ(state.paging().page(), state.paginator()->next(*first));
    open.click({w / 6, 300});
    EXPECT_EQ(state.paging().page(), first);
    open.click({w / 2, 300});
    EXPECT_TRUE(state.menuOpen());
    EXPECT_TRUE(open.layers().topPanel()->isVisible());
    EXPECT_TRUE(open.layers().bottomPanel()->isVisible());
    // A tap on the page only closes the menu.
    open.click({w * 5 / 6, 300});
    EXPECT_FALSE(state.menuOpen());
    EXPECT_FALSE(open.layers().topPanel()->isVisible());
    EXPECT_EQ(state.paging().page(), first);
}

TEST(ReaderLayersTest, TheHintShowsOnceAndTheClickThatDismissesItDoesNothingElse) {
    for (const double third : {1.0 / 6, 3.0 / 6, 5.0 / 6}) {
        SCOPED_TRACE(third);
        Fixture f(/*tapHintSeen=*/false);
        Open open(f, QSize(600, 700), noAnimation);
        ReaderScreenState& state = open.state();
        ASSERT_TRUE(reader_test::waitFor([&] { return open.screen->tapHint() != nullptr; }));
        // Moves off the first page. There a click in the left third would have no page to go back
        // to, and the last check of this loop would fail.
        state.jump({100, 0});
        const PagePtr shown = state.paging().page();
        open.click({open.area().width() * third, 300});
        EXPECT_EQ(open.screen->tapHint(), nullptr);
        EXPECT_FALSE(state.clockAndHint().tapHint());
        // The page stays and the menu stays closed; the next click is the page's.
        EXPECT_EQ(state.paging().page(), shown);
        EXPECT_FALSE(state.menuOpen());
        open.click({open.area().width() * third, 300});
        // Which of the two happens depends on the third: the outer ones turn the page, the middle
        // one opens the menu.
        EXPECT_TRUE(state.paging().page() != shown || state.menuOpen());
    }
    // A new fixture, because the check of the stored preference needs one where the hint has not
    // been seen.
    Fixture f(/*tapHintSeen=*/false);
    Open open(f, QSize(600, 700), noAnimation);
    ReaderScreenState& state = open.state();
    ASSERT_TRUE(reader_test::waitFor([&] { return open.screen->tapHint() != nullptr; }));
    open.click({open.area().width() * 5.0 / 6, 300});
    EXPECT_FALSE(state.clockAndHint().tapHint());
    // Hiding the hint and storing that it was seen are separate steps, and the second completes
    // only after the event loop has run.
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return f.preferences.getBool(ReaderTapHint::preferenceKey()) == true; }));
    // Dismissed for good: the menu opening and closing brings nothing back.
    state.openMenu();
    state.hideMenu();
    EXPECT_EQ(open.screen->tapHint(), nullptr);
}

TEST(ReaderLayersTest, AKeyDismissesTheHint) {
    Fixture f(/*tapHintSeen=*/false);
    Open open(f, QSize(600, 700), noAnimation);
    ASSERT_TRUE(reader_test::waitFor([&] { return open.screen->tapHint() != nullptr; }));
    // The reader has no use for this key, so the hint goes because of the key press as such and
    // not because of a page turn.
    QTest::keyClick(&open.layers(), Qt::Key_A);
    EXPECT_EQ(open.screen->tapHint(), nullptr);
}

TEST(ReaderLayersTest, TheKeyThatDismissesTheHintStillTurnsAndTheWheelTurnsUnderIt) {
    Fixture f(/*tapHintSeen=*/false);
    Open open(f, QSize(600, 700), noAnimation);
    ReaderScreenState& state = open.state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.screen->tapHint() != nullptr; }, 10000));
    // The wheel turns the page beneath and leaves the hint.
    const PagePtr first = state.paging().page();
    open.wheel(-120);
    EXPECT_NE(state.paging().page(), first);
    EXPECT_NE(open.screen->tapHint(), nullptr);
    // A key closes it and does its work as well.
    const PagePtr second = state.paging().page();
    QTest::keyClick(&open.layers(), Qt::Key_Right);
    EXPECT_EQ(open.screen->tapHint(), nullptr);
    EXPECT_NE(state.paging().page(), second);
    EXPECT_EQ(state.paging().page(), state.paginator()->next(*second));
}

TEST(ReaderLayersTest, DimmingDarkensThePageButNotTheMenu) {
    Fixture f;
    Open open(f, QSize(600, 700), [](const ReaderSettings& s) {
        return s.copyWith({.animation = PageAnimation::none, .dim = 0.5});
    });
    ReaderLayers& layers = open.layers();
    // A dim setting of 0.5 appears as a layer with an opacity of 0.4. The tolerance is one step of
    // an 8-bit channel.
    EXPECT_NEAR(layers.dimLayer()->color().alphaF(), 0.4, 1.0 / 255);
    EXPECT_EQ(layers.dimLayer()->geometry(), layers.rect());
    const QColor background =
        resolveReadingTheme(open.state().shownSettings().settings()).background;
    // A corner of the page's margin: the background under 40 % black.
    const QImage dimmed = layers.grab().toImage();
    const QColor corner = dimmed.pixelColor(2, 2);
    // Black at 40 % leaves 1 - 0.4 = 0.6 of each channel: a value of 250 would become 150. The
    // tolerance of 2 takes up the rounding in blending and in the stored opacity.
    EXPECT_NEAR(corner.red(), background.red() * 0.6, 2);
    EXPECT_NEAR(corner.green(), background.green() * 0.6, 2);
    EXPECT_NEAR(corner.blue(), background.blue() * 0.6, 2);
    // The menu lies above it in its own colour.
    open.state().openMenu();
    QCoreApplication::processEvents();
    const QImage menu = layers.grab().toImage();
    // Looks 2 pixels inside the right-hand corners, one under the top panel and one under the
    // bottom panel. An exact match is possible because nothing is blended over the panels; rgb()
    // leaves the alpha out of the comparison.
    EXPECT_EQ(menu.pixelColor(layers.width() - 2, 2).rgb(),
              QColor::fromRgba(kReaderMenuColor).rgb());
    EXPECT_EQ(menu.pixelColor(layers.width() - 2, layers.height() - 2).rgb(),
              QColor::fromRgba(kReaderMenuColor).rgb());
    // Without dimming the page keeps its colour.
    library_test::await(
        f.store->update([](const ReaderSettings& s) { return s.copyWith({.dim = 0.0}); }));
    open.state().hideMenu();
    QCoreApplication::processEvents();
    EXPECT_EQ(layers.grab().toImage().pixelColor(2, 2).rgb(), background.rgb());
}

TEST(ReaderLayersTest, TheClockReadsFivePastNine) {
    Fixture f;
    // Set before the screen opens, since the clock is read at that time. The date is built in
    // local time, as the label shows it, so the test does not depend on the time zone.
    f.time.setWallClock(std::chrono::system_clock::time_point(std::chrono::milliseconds(
        QDateTime(QDate(2024, 3, 1), QTime(9, 5, 40)).toMSecsSinceEpoch())));
    Open open(f, QSize(600, 700), noAnimation);
    // The seconds are cut off and not rounded: 09:05:40 still reads 09:05.
    EXPECT_EQ(open.screen->statusBar()->clockLabel()->text(), QStringLiteral("09:05"));
    // 20 seconds are one refresh interval of the clock, and 09:05:40 plus 20 s is exactly
    // 09:06:00.
    f.time.advance(20s);
    QCoreApplication::processEvents();
    EXPECT_EQ(open.screen->statusBar()->clockLabel()->text(), QStringLiteral("09:06"));
}

TEST(ReaderLayersTest, TheSliderMovesNothingUntilReleased) {
    Fixture f;
    Open open(f, QSize(600, 700), noAnimation);
    ReaderScreenState& state = open.state();
    state.openMenu();
    QCoreApplication::processEvents();
    ReaderBottomPanel& bottom = *open.layers().bottomPanel();
    ReaderTopPanel& top = *open.layers().topPanel();
    // With an empty history there is nowhere to return to, so neither panel offers it.
    EXPECT_FALSE(bottom.goBackButton()->isVisible());
    EXPECT_FALSE(top.returnButton()->isVisible());
    StepSlider& slider = *bottom.slider();
    const ReadingPosition before = state.position();
    const int y = slider.height() / 2;
    // Pressing already moves the slider's handle; positionOf gives the x at which a value lies on
    // it.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(int(slider.positionOf(0.2)), y));
    QTest::mouseMove(&slider, QPoint(int(slider.positionOf(0.5)), y));
    // Holds a value only while the slider is being dragged, so it may be dereferenced here,
    // between press and release, and is copied for the checks after the release.
    const double dragged = *bottom.dragValue();
    // Mouse positions are whole pixels, so the value read back is near 0.5 but seldom equal to it.
    // The later checks therefore use the dragged value and not 0.5.
    EXPECT_NEAR(dragged, 0.5, 0.02);
    EXPECT_EQ(bottom.percentLabel()->text(), pagePercentText(dragged));
    EXPECT_EQ(state.position(), before);
    EXPECT_TRUE(state.navigation().history().isEmpty());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(int(slider.positionOf(0.5)), y));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bottom.dragValue());
    // The release makes one jump, from the place before the press to the final value. Nothing
    // passed on the way is remembered.
    EXPECT_EQ(state.position(), state.paginator()->positionAtProgress(dragged));
    EXPECT_EQ(state.navigation().history(), QList<ReadingPosition>{before});
    // The place left can be gone back to from either panel.
    EXPECT_TRUE(state.menuOpen());
    EXPECT_TRUE(bottom.goBackButton()->isVisible());
    EXPECT_TRUE(top.returnButton()->isVisible());
    QTest::mouseClick(bottom.goBackButton(), Qt::LeftButton);
    EXPECT_EQ(state.position(), before);
}

TEST(ReaderLayersTest, ToTheShelfLeavesEvenWithAHistory) {
    Fixture f;
    Open open(f, QSize(600, 700), noAnimation);
    // Gives the history a place to return to, which the button to the shelf must ignore.
    open.state().goTo({200, 0});
    open.state().openMenu();
    QCoreApplication::processEvents();
    // The screen only asks to leave; it stands here without a navigation stack, so the signal is
    // what can be observed.
    QSignalSpy left(open.screen, &ReaderScreen::leaveRequested);
    open.layers().topPanel()->backButton()->click();
    EXPECT_EQ(left.count(), 1);
}

}  // namespace

namespace {

// An FB2 book of `sections` chapters of `paragraphs` paragraphs each.
QByteArray sectionsBook(int sections, int paragraphs) {
    QByteArray body;
    for (int s = 1; s <= sections; ++s) {
        body += "<section><title><p>Chapter " + QByteArray::number(s) + "</p></title>";
        for (int p = 1; p <= paragraphs; ++p)
            body += "<p>Paragraph " + QByteArray::number(p) +
                    " of this chapter, with enough words in it to fill a line or two.</p>";
        body += "</section>";
    }
    // Wraps the sections in a complete FB2 document with the title as its metadata.
    testing_support::Fb2File file;
    file.title = QStringLiteral("Sections");
    file.body = body;
    return file.bytes();
}

TEST(ReaderLayersTest, EstimatedPageNumbersBecomeExactWithoutInput) {
    Fixture f;
    library_test::await(f.store->update(noAnimation));
    // 6 chapters of 60 paragraphs are 360 paragraphs, enough that the pages of the whole book are
    // not yet counted when the first one is shown.
    const BookRecord record =
        f.add(f.write(QStringLiteral("s.fb2"), sectionsBook(6, 60)), BookFormat::fb2);
    reader_test::Window window(QSize(600, 700));
    ReaderScreen* screen = fillWithScreen(f, window, record.id);
    ASSERT_TRUE(reader_test::waitFor([&] { return screen->state().paging().page() != nullptr; }));
    QCoreApplication::processEvents();
    // Character 0x2248 is the "almost equal" sign, which marks a page number as estimated. It must
    // disappear once all sections are counted.
    const QString estimated = screen->statusBar()->values().pageText;
    EXPECT_TRUE(estimated.contains(QChar(0x2248))) << estimated.toStdString();
    EXPECT_FALSE(screen->state().paginator()->bookCounted());
    // One section per turn of the event loop.
    for (int step = 0; step < 20 && !screen->state().paginator()->bookCounted(); ++step) {
        // A step needs both: the advance makes the next piece of counting due, and the event loop
        // carries out what it queued. The limit of 20 steps makes counting that never finishes a
        // failed check and not an endless loop.
        f.time.advance(1ms);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(screen->state().paginator()->bookCounted());
    const QString exact = screen->statusBar()->values().pageText;
    EXPECT_FALSE(exact.contains(QChar(0x2248))) << exact.toStdString();
    // Only the total was estimated before; counting the rest of the book leaves the reader on page
    // 1.
    EXPECT_TRUE(exact.startsWith(QStringLiteral("p. 1 of "))) << exact.toStdString();
}

TEST(ReaderLayersTest, FullScreenFollowsTheSettingAfterTheNextFrame) {
    Fixture f;
    reader_test::Window* shownWindow = nullptr;
    // Replaced before the screen is opened, because the screen gets its services from the fixture
    // then. The window does not exist yet, so the function looks it up at each call and returns
    // null until shownWindow is set.
    f.platform = std::make_unique<ReaderPlatform>(
        f.wakeLock, [&]() -> QWidget* { return shownWindow ? &shownWindow->root : nullptr; });
    Open open(f, QSize(600, 700), noAnimation);
    shownWindow = &open.window;
    QWidget* keys = &open.layers();
    EXPECT_FALSE(open.window.root.isFullScreen());
    QTest::keyClick(keys, Qt::Key_F11);
    // The key changes the stored setting, and the window is adjusted afterwards from that setting.
    // Hence first the wait for the store, then the advance for the window.
    ASSERT_TRUE(reader_test::waitFor([&] { return f.store->settings().fullscreen(); }));
    // The window follows after the next frame.
    EXPECT_FALSE(open.window.root.isFullScreen());
    f.time.advance(1ms);
    EXPECT_TRUE(open.window.root.isFullScreen());
    // Escape leaves full screen; then it is the screen's again.
    EXPECT_TRUE(open.state().input().onKey(Qt::Key_Escape, Qt::NoModifier, false));
    ASSERT_TRUE(reader_test::waitFor([&] { return !f.store->settings().fullscreen(); }));
    f.time.advance(1ms);
    EXPECT_FALSE(open.window.root.isFullScreen());
    EXPECT_FALSE(open.state().input().onKey(Qt::Key_Escape, Qt::NoModifier, false));
}

TEST(ReaderLayersTest, InScrollModeTapsStillUseTheThirdsAndTheTextIsThePercent) {
    Fixture f;
    Open open(f, QSize(600, 700),
              [](const ReaderSettings& s) { return s.copyWith({.pagedMode = false}); });
    ReaderScreenState& state = open.state();
    // Scroll mode has a scroll view in place of pages, so the current page is null and code that
    // reads it must check the mode or the pointer first.
    ASSERT_TRUE(open.area().scrollView());
    EXPECT_EQ(state.paging().page(), nullptr);
    // Without pages there is no page number to show, and the status bar falls back to the progress
    // as a percentage.
    EXPECT_EQ(open.screen->statusBar()->values().pageText,
              pagePercentText(state.paging().progress()));
    open.click({open.area().width() / 2.0, 300});
    EXPECT_TRUE(state.menuOpen());
    open.click({open.area().width() / 2.0, 300});
    EXPECT_FALSE(state.menuOpen());
}

TEST(ReaderLayersTest, EscapeOnTheStackLeavesTheBookSavedAtThePlaceShown) {
    Fixture f;
    library_test::await(f.store->update(noAnimation));
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(400)), BookFormat::txt);
    reader_test::Window window(QSize(600, 700));
    f.provide(window.context);
    NavigationStack* stack = fillWithStack(window);
    QPointer<ReaderScreen> screen = reader_screen_test::newScreen(f, record.id);
    // The task is kept but not awaited, because the test has to go on while the screen is on the
    // stack.
    QCoro::Task<> pushed = stack->push(screen);
    ASSERT_TRUE(reader_test::waitFor([&] { return screen->state().paging().page() != nullptr; }));
    QCoreApplication::processEvents();
    ReaderScreenState& state = screen->state();
    // A reader who jumped twice (the contents, a search hit) and turned a few pages.
    state.goTo({120, 0});
    state.goTo({250, 0});
    for (int i = 0; i < 3; ++i) QTest::keyClick(screen->readingView(), Qt::Key_Right);
    // The three page turns added nothing to the two jumps. Two places to return to are needed
    // here, to show that Escape leaves without walking back through them.
    ASSERT_EQ(state.navigation().history().size(), 2);
    // Place and progress are copied now, since the screen and its state need not exist any more
    // once the stack has let them go.
    const ReadingPosition shown = state.position();
    const double progress = state.paging().progress();
    // The menu goes first, then the screen, once, at the place shown.
    state.openMenu();
    QTest::keyClick(screen->readingView(), Qt::Key_Escape);
    EXPECT_FALSE(state.menuOpen());
    // The home widget and the reader: the first Escape closed only the menu.
    EXPECT_EQ(stack->depth(), 2);
    QTest::keyClick(screen->readingView(), Qt::Key_Escape);
    EXPECT_EQ(stack->depth(), 1);
    // Saving goes on after the screen has left the stack, so the stored record is polled until the
    // place appears.
    ASSERT_TRUE(reader_test::waitFor([&] { return f.stored(record.id).position == shown; }));
    EXPECT_DOUBLE_EQ(f.stored(record.id).progress, progress);
    // Block 250 of 400 is already at about 62 %. The check makes sure that the comparison above
    // was not between two zeros.
    EXPECT_GT(progress, 0.5);
}

TEST(ReaderLayersTest, ATurnClearsTheMarkedMatch) {
    Fixture f;
    Open open(f, QSize(600, 700), noAnimation);
    ReaderScreenState& state = open.state();
    state.setHighlight(state.paging().page()->start, 4);
    EXPECT_TRUE(state.navigation().highlight());
    QTest::keyClick(&open.layers(), Qt::Key_Right);
    EXPECT_FALSE(state.navigation().highlight());
    // Marked again because the turn removed the first mark; a jump is the second way to lose it.
    state.setHighlight(state.paging().page()->start, 4);
    state.goTo({5, 0});
    EXPECT_FALSE(state.navigation().highlight());
}

}  // namespace

namespace {

// A paragraph, a picture of 200 x 150, and more paragraphs.
QByteArray pictureBook() {
    QImage image(200, 150, QImage::Format_RGB32);
    // A new QImage has undefined contents until it is filled.
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray paragraphs;
    for (int i = 0; i < 12; ++i)
        paragraphs +=
            "<p>A paragraph after the picture, long enough to fill two lines of the page "
            "at least.</p>";
    testing_support::Fb2File file;
    file.title = QStringLiteral("Pictures");
    // The order fixes the block numbers: the first paragraph is block 0, the picture block 1 and
    // the long paragraphs start at 2. The test below picks its text by that.
    file.body = "<section><p>The first paragraph.</p><image l:href=\"#pic.png\"/>" + paragraphs +
                "</section>";
    // The name has to match the reference "#pic.png" in the body, or the picture would not be
    // found.
    file.binaries = {{"pic.png", "image/png", png}};
    return file.bytes();
}

TEST(ReaderLayersTest, ATapOnAPictureOpensTheViewerAndALongPressOnItDoesNothing) {
    Fixture f;
    library_test::await(f.store->update(noAnimation));
    const BookRecord record =
        f.add(f.write(QStringLiteral("p.fb2"), pictureBook()), BookFormat::fb2);
    reader_test::Window window(QSize(600, 800));
    ReaderScreen* screen = fillWithScreen(f, window, record.id);
    ASSERT_TRUE(reader_test::waitFor([&] { return screen->state().paging().page() != nullptr; }));
    QCoreApplication::processEvents();
    ReadingArea& area = *screen->readingArea();
    std::optional<QPointF> picture;
    std::optional<QPointF> text;
    for (const PositionedFragment& fragment : area.shownPage(0)->fragments) {
        // A fragment's rectangle is relative to the content box of its page, so the corner of the
        // box is added to get a point in the area, where the mouse events are sent.
        const QPointF centre = area.contentBox(0).topLeft() + fragment.rect.center();
        if (fragment.imageKey && !picture) picture = centre;
        // Blocks from 2 on are the long paragraphs after the picture. Only the first match of
        // either kind is kept.
        if (!fragment.imageKey && fragment.block >= 2 && !text) text = centre;
    }
    ASSERT_TRUE(picture && text);
    QSignalSpy paragraphs(&screen->state().input(), &ReaderInputRules::paragraphRequested);
    const auto longPress = [&](QPointF at) {
        QTest::mousePress(&area, Qt::LeftButton, {}, at.toPoint());
        // The button is held for 600 ms of the fixture's time, long enough to count as a long
        // press.
        f.time.advance(600ms);
        QTest::mouseRelease(&area, Qt::LeftButton, {}, at.toPoint());
    };
    longPress(*picture);
    EXPECT_EQ(paragraphs.count(), 0);
    // The long press on the picture must not open the viewer either, so no layer lies over the
    // window.
    EXPECT_EQ(window.overlays->topLayer(), nullptr);
    longPress(*text);
    ASSERT_EQ(paragraphs.count(), 1);
    // The signal's first argument is the block pressed, which has to be one of the paragraphs
    // after the picture.
    EXPECT_GE(paragraphs.first().first().toInt(), 2);
    EXPECT_FALSE(screen->state().menuOpen());
    // The picture sits in the middle third, yet a tap opens the viewer, not the menu.
    const PagePtr page = screen->state().paging().page();
    QTest::mouseClick(&area, Qt::LeftButton, {}, picture->toPoint());
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return qobject_cast<ImageViewer*>(window.overlays->topLayer()) != nullptr; }));
    EXPECT_FALSE(screen->state().menuOpen());
    EXPECT_EQ(screen->state().paging().page(), page);
}

}  // namespace

namespace {

TEST(ReaderLayersTest, TheMenuButtonsOpenThePanelsWithTheReader) {
    Fixture f;
    library_test::await(f.store->update(noAnimation));
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(400)), BookFormat::txt);
    reader_test::Window window(QSize(700, 700));
    f.provide(window.context);
    QStringList opened;
    QList<ReaderHandle*> handles;
    const auto entry = [&](const char* name) -> ReaderPanels::Open {
        return [&opened, &handles, name](QWidget*, ReaderHandle& reader) -> QCoro::Task<> {
            opened << QString::fromLatin1(name);
            handles << &reader;
            co_return;
        };
    };
    ReaderScreen::Environment environment = f.environment();
    // The names are given in the order in which the environment expects the panels; a mix-up there
    // would show in the list of opened names.
    environment.panels = ReaderPanels{
        entry("contents"), entry("bookmarks"), entry("search"), entry("settings"), {}, {}};
    NavigationStack* stack = fillWithStack(window);
    auto* screen = reader_screen_test::newScreen(f, record.id, std::nullopt, environment);
    QCoro::Task<> pushed = stack->push(screen);
    ASSERT_TRUE(reader_test::waitFor([&] { return screen->state().paging().page() != nullptr; }));
    screen->state().openMenu();
    QCoreApplication::processEvents();
    const QList<QAbstractButton*> buttons = screen->readingView()->bottomPanel()->buttons();
    // Must hold before going on, because the buttons are used by index from here.
    ASSERT_EQ(buttons.size(), 5);
    QStringList labels;
    for (QAbstractButton* b : buttons) labels << b->text();
    EXPECT_EQ(labels, (QStringList{"Home", "Contents", "Bookmarks", "Search", "Settings"}));
    // Starts at 1 and leaves out "Home", which would take the screen off the stack before the
    // others were tried.
    for (int i = 1; i < 5; ++i) QTest::mouseClick(buttons[i], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, (QStringList{"contents", "bookmarks", "search", "settings"}));
    // Every panel has to work on the one live state. The cast compares the pointers as the same
    // base type.
    for (ReaderHandle* h : handles) EXPECT_EQ(h, static_cast<ReaderHandle*>(&screen->state()));
    // "Home" goes back to the first screen.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(stack->depth(), 1);
}

}  // namespace

namespace {

TEST(ReaderLayersTest, FastSwipesTurnAndSlowOnesDoNot) {
    Fixture f;
    // Block 100 has pages on both sides, so a swipe that wrongly turned in either direction would
    // be noticed.
    Open open(f, QSize(600, 700), noAnimation, ReadingPosition{100, 0});
    ReaderScreenState& state = open.state();
    ReadingArea& area = open.area();
    // A drag of 120 px in `steps` moves 10 ms apart.
    const auto swipe = [&](int dx, int steps) {
        const QPoint start(300, 300);
        QTest::mousePress(&area, Qt::LeftButton, {}, start);
        for (int i = 1; i <= steps; ++i) {
            // Sets the speed: 120 px in 10 steps of 10 ms are 1,200 px/s, in 120 steps 100 px/s,
            // which is below the 200 needed for a turn.
            f.time.advance(10ms);
            // Multiplying before dividing makes the last move land exactly on dx, where the button
            // is released.
            QTest::mouseMove(&area, start + QPoint(dx * i / steps, 0));
        }
        QTest::mouseRelease(&area, Qt::LeftButton, {}, start + QPoint(dx, 0));
        QCoreApplication::processEvents();
    };
    const PagePtr first = state.paging().page();
    // Leftwards at 1,200 px/s: the next page.
    swipe(-120, 10);
    const PagePtr second = state.paginator()->next(*first);
    EXPECT_EQ(state.paging().page(), second);
    // Rightwards, fast: back.
    swipe(120, 10);
    EXPECT_EQ(state.paging().page(), first);
    // 120 px in 1.2 s: 100 px/s, too slow.
    swipe(-120, 120);
    EXPECT_EQ(state.paging().page(), first);
    EXPECT_FALSE(state.menuOpen());
    // The places saved during the swipes are written before the test ends.
    EXPECT_TRUE(f.stored(open.screen->bookId()).position.has_value());
    QCoreApplication::processEvents();
}

}  // namespace

namespace {

TEST(ReaderLayersTest, ThePagePictureIsSizedForTheColumnAndPadsTheReadingArea) {
    const ReaderSettings one = ReaderSettings::defaults();
    const ReaderSettings two = one.copyWith({.twoPageSpread = true});
    // The width one page needs: its longest column and both side margins. All sheet widths below
    // follow from it.
    const double column =
        maxColumnWidth(one, 1) + 2 * LayoutMetrics::of(one, std::nullopt, 1).marginH;
    ReadingTheme theme = readingThemeById(QStringLiteral("parchment_sheet"));
    ASSERT_TRUE(theme.pageImage);
    // Fractions of the sheet: 10 % at the left and right, 5 % at the top and bottom. The text gets
    // 1 - 2 * 0.1 = 0.8 of the width, hence the divisions by 0.8.
    theme.pageInsets = {0.1, 0.05};
    struct Case {
        const char* name;
        ReaderSettings settings;
        QSizeF screen;
        double side;
        double sheetWidth;
    };
    // The sheet is as wide as its content needs, but no wider than the space there is. With the
    // panel 1300 - 300 = 1000 remain, under 1,100, so one page is laid out despite the setting; at
    // 300 the sheet simply fills the screen.
    for (const Case& c : {
             Case{"one page", one, {1600, 800}, 0, column / 0.8},
             Case{"two pages", two, {2400, 800}, 0, (2 * column + 24) / 0.8},
             // Two pages need 1,100 beside the side panel.
             Case{"two pages, panel", two, {1300, 800}, 300, std::min(1000.0, column / 0.8)},
             Case{"narrow", one, {300, 800}, 0, 300},
         }) {
        SCOPED_TRACE(c.name);
        const std::optional<ReaderSheet> sheet =
            ReaderPaging::sheetFor(theme, c.settings, c.screen, c.side, 1);
        ASSERT_TRUE(sheet);
        const double avail = c.screen.width() - c.side;
        // What the sheet leaves free is split evenly, which centres it in the space beside the
        // panel.
        const double dx = (avail - c.sheetWidth) / 2;
        EXPECT_DOUBLE_EQ(sheet->rect.width(), c.sheetWidth);
        EXPECT_DOUBLE_EQ(sheet->rect.left(), dx);
        EXPECT_EQ(sheet->rect.height(), c.screen.height());
        EXPECT_DOUBLE_EQ(sheet->padding.left(), 0.1 * c.sheetWidth + dx);
        EXPECT_DOUBLE_EQ(sheet->padding.top(), 0.05 * 800);
        // The side panel takes its width from the right, so only this padding includes it. In the
        // narrow case dx and the panel are 0, both side paddings are 30 and the reading area keeps
        // 240 of 300.
        EXPECT_DOUBLE_EQ(sheet->padding.right(), dx + 0.1 * c.sheetWidth + c.side);
        EXPECT_DOUBLE_EQ(sheet->padding.bottom(), 0.05 * 800);
    }
    // Insets leaving less than 40 % count as 40 %.
    theme.pageInsets = {0.45, 0};
    // Insets of 0.45 on both sides would leave 0.1 of the sheet, which is raised to 0.4. The
    // screen is 3000 wide here to give the much wider sheet room, so that the space available does
    // not limit it.
    EXPECT_DOUBLE_EQ(ReaderPaging::sheetFor(theme, one, {3000, 800}, 0, 1)->rect.width(),
                     column / 0.4);
    // No page picture: no sheet.
    EXPECT_FALSE(
        ReaderPaging::sheetFor(readingThemeById(QStringLiteral("paper")), one, {1600, 800}, 0, 1));
}

}  // namespace
