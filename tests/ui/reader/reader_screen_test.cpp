/*
 * Drives a whole reader screen through opening, failing, leaving, minimising and exiting, on a
 * real library and fake time. A test sets up a Fixture, usually adds a book record, shows the
 * screen in a window or pushes it on a navigation stack, and then checks the widgets and often the
 * stored record. Two kinds of time are in play: f.time.advance moves the clock and timers given to
 * the screen, while waitFor and qWait let real events and database answers arrive. The fixture is
 * declared before the window, so it is destroyed after the screen that points at its clock,
 * scheduler and platform.
 */
#include "ui/reader/reader_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "reader/layout/paginator.h"
#include "reader_screen_support.h"
#include "reader_test_support.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/mascot_message.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_screen_views.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reading_area.h"
#include "ui/shell/navigation_stack.h"

namespace {

using namespace std::chrono_literals;
using reader_screen_test::Fixture;
using reader_screen_test::linesBook;
using reader_screen_test::StalledDatabase;
using reader_screen_test::startTask;

// A window with the fixture's services, and a reader screen filling it.
struct Shown {
    reader_test::Window window{QSize(700, 800)};
    ReaderScreen* screen = nullptr;

    Shown(Fixture& f, std::int64_t bookId, std::optional<ReadingPosition> at = std::nullopt) {
        // The context must hold the services before the screen is built into the window, so this
        // comes ahead of shownScreen.
        f.provide(window.context);
        screen = reader_screen_test::shownScreen(f, window, bookId, at);
    }
    // Waits for the end of loading, which a failed opening reaches too. A test that needs the book
    // or the error view has to check for it afterwards.
    testing::AssertionResult loaded() {
        return reader_test::waitFor([&] { return !screen->state().isLoading(); });
    }
};

// Rounds down, so 0.999 gives 99% and 100% appears only once progress reaches 1.
QString percentOf(double progress) {
    return QString::number(static_cast<int>(std::floor(progress * 100))) + QLatin1Char('%');
}

TEST(ReaderScreenTest, ShowsTheLoadingViewThenThePageWithItsStatusBar) {
    Fixture f;
    const BookRecord record = f.add(f.write(QStringLiteral("b.txt"), linesBook(300)),
                                    BookFormat::txt, ReadingPosition{150, 0});
    // Held in the database until the loading view has been seen.
    auto stall = std::make_unique<StalledDatabase>(f.library.databaseFile());
    // Built after the stall. With the worker free, the record could arrive before the loading view
    // had been looked at.
    Shown shown(f, record.id);
    ReaderScreen& screen = *shown.screen;
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.currentView(), screen.loadingView());
    EXPECT_EQ(screen.loadingView()->label()->text(), QStringLiteral("Opening the book…"));
    EXPECT_TRUE(screen.loadingView()->spinner()->isSpinning());
    // From here the opening can go on. The later destruction of the stall releases again, which
    // does nothing the second time.
    stall->release();
    ASSERT_TRUE(shown.loaded());
    EXPECT_EQ(screen.currentView(), static_cast<QWidget*>(screen.readingView()));
    EXPECT_FALSE(screen.loadingView()->spinner()->isSpinning());
    ASSERT_TRUE(screen.state().paging().page());
    ReadingArea& area = *screen.readingArea();
    EXPECT_EQ(area.shownPage(0), screen.state().paging().page());
    // The window is 700 wide and shows a single page, so the second slot stays empty.
    EXPECT_EQ(area.shownPage(1), nullptr);
    // Page breaks follow the layout, not the saved place, so the page holding paragraph 150 may
    // begin before it.
    EXPECT_LE(area.shownPage(0)->start, (ReadingPosition{150, 0}));
    // One page, centred, above the status bar.
    const QRectF page = area.pageBox(0);
    // The reading area covers the whole screen, status bar included; it is the page box inside it
    // that stops short by the bar's height.
    EXPECT_EQ(area.geometry(), screen.rect());
    EXPECT_EQ(page.top(), 0);
    EXPECT_NEAR(page.center().x(), screen.width() / 2.0, 1.0);
    EXPECT_EQ(page.height(), screen.height() - ReaderStatusBar::kHeight);
    // The page box is a QRectF, whose bottom is top plus height. It therefore equals the bar's
    // first row exactly, without the one-pixel difference a QRect would have.
    EXPECT_EQ(screen.statusBar()->geometry().top(), page.bottom());
    // The page of the book (the short book is counted at once) and the whole per cent read.
    const QString info = screen.statusBar()->values().pageText;
    EXPECT_TRUE(info.startsWith(QStringLiteral("p. "))) << info.toStdString();
    EXPECT_TRUE(
        info.endsWith(QStringLiteral(" · ") + percentOf(screen.state().paging().progress())))
        << info.toStdString();
    EXPECT_EQ(screen.statusBar()->values().clock, f.time.clock().localNow());
    // The clock is refreshed every 20 s.
    f.time.advance(20s);
    // Advancing makes the refresh due, and the wait lets it reach the bar.
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return screen.statusBar()->values().clock == f.time.clock().localNow(); }));
    // A move shows its page.
    screen.state().jump({290, 0});
    // Checked without a wait: a jump has to update the page and the bar before it returns. The
    // page reached from paragraph 290 of 300 runs to the end of the book, hence 100%.
    EXPECT_EQ(area.shownPage(0), screen.state().paging().page());
    EXPECT_TRUE(screen.statusBar()->values().pageText.endsWith(QStringLiteral(" · 100%")));
}

TEST(ReaderScreenTest, ErrorViewsOfferTheDetailsOnlyWithAnError) {
    // One way for an opening to fail. The make function prepares the given fixture and returns the
    // book id to open; textStart is only the beginning of the expected message, and details says
    // whether an error is there to copy.
    struct Case {
        const char* name;
        std::function<std::int64_t(Fixture&)> make;
        const char* textStart;
        bool details;
    };
    // A fresh library has no record 31. The second case adds a record without writing its file,
    // and the third writes FB2 whose tags are never closed, so only that one reaches the parser
    // and yields an exception to report.
    const Case cases[] = {
        {"no record", [](Fixture&) { return std::int64_t(31); },
         "This book is no longer in the library.", false},
        {"no file",
         [](Fixture& f) {
             return f.add(f.library.dir.path() + QStringLiteral("/Lost.epub"), BookFormat::epub).id;
         },
         "The file “Lost.epub” is not in the library folder.", false},
        {"a damaged file",
         [](Fixture& f) {
             return f
                 .add(f.write(QStringLiteral("bad.fb2"), "<FictionBook><body>"), BookFormat::fb2)
                 .id;
         },
         "The file is damaged", true},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the records of one from being found by the next.
        Fixture f;
        const std::int64_t id = c.make(f);
        Shown shown(f, id);
        ASSERT_TRUE(shown.loaded()) << c.name;
        ReaderScreen& screen = *shown.screen;
        ASSERT_TRUE(screen.errorView()) << c.name;
        EXPECT_EQ(screen.currentView(), screen.errorView()) << c.name;
        MascotMessage* message = screen.errorView()->message();
        EXPECT_EQ(message->pose(), MascotPose::error);
        EXPECT_EQ(message->titleLabel()->text(), QStringLiteral("Couldn't open the book"));
        // The expected texts contain curly quotes, so they are read as UTF-8.
        EXPECT_TRUE(message->messageLabel()->text().startsWith(QString::fromUtf8(c.textStart)))
            << c.name << ": " << message->messageLabel()->text().toStdString();
        EXPECT_EQ(screen.errorView()->shelfButton()->text(), QStringLiteral("Back to the shelf"));
        // The main action takes the keys.
        EXPECT_EQ(screen.window()->focusWidget(), screen.errorView()->shelfButton()) << c.name;
        EXPECT_EQ(bool(screen.errorView()->detailsButton()), c.details) << c.name;
        if (CopyDetailsButton* details = screen.errorView()->detailsButton()) {
            const QStringList lines = details->details().split(QLatin1Char('\n'));
            // Stops the test before the indexing below if the report is too short, since lines[2]
            // needs three lines.
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines[1], QStringLiteral("The book “%1” didn't open").arg(id));
            EXPECT_TRUE(lines[2].startsWith(QStringLiteral("BookParseException: "))) << c.name;
        }
    }
}

TEST(ReaderScreenTest, BothBackControlsOfTheErrorViewLeaveTheScreen) {
    // The two names are the object names of the two buttons. Clicking either destroys the screen,
    // so each gets its own fixture, window and stack.
    for (const char* control : {"reader-error-back", "reader-error-shelf"}) {
        Fixture f;
        reader_test::Window window;
        f.provide(window.context);
        auto* stack = new NavigationStack(window.screen);
        // Without the transition, the screen's removal does not have to wait for a fade.
        stack->setAnimated(false);
        auto* layout = new QVBoxLayout(window.screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        // The home page stays underneath, which is why the depth is 1 after leaving.
        stack->setHome(new QWidget);
        // No book has the id 99, so the error view comes up. The QPointer turns null when the
        // screen is deleted, which the last check relies on; a plain pointer would dangle.
        QPointer<ReaderScreen> screen = reader_screen_test::newScreen(f, 99);
        QSignalSpy leaving(screen.data(), &ReaderScreen::leaveRequested);
        auto pushed = reader_test::start(stack->push(screen));
        ASSERT_TRUE(reader_test::waitFor([&] { return screen->errorView() != nullptr; }));
        auto* button = screen->findChild<QAbstractButton*>(QString::fromLatin1(control));
        ASSERT_TRUE(button) << control;
        QTest::mouseClick(button, Qt::LeftButton);
        // Counted right after the click, so the request must be emitted while the click is
        // handled, and just once.
        EXPECT_EQ(leaving.count(), 1) << control;
        ASSERT_TRUE(reader_test::waitFor([&] { return pushed->done; })) << control;
        EXPECT_EQ(stack->depth(), 1);
        // Lets pending deletions run before the pointer is tested.
        reader_test::settle();
        EXPECT_FALSE(screen) << control;
    }
}

TEST(ReaderScreenTest, TakenOffTheStackItClosesAndWritesThePlace) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    reader_test::Window window;
    f.provide(window.context);
    // Animation is left on here, unlike in the test above, so that the closing can be seen to come
    // before the end of the fade.
    auto* stack = new NavigationStack(window.screen);
    auto* layout = new QVBoxLayout(window.screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    stack->setHome(new QWidget);
    QPointer<ReaderScreen> screen = reader_screen_test::newScreen(f, record.id);
    auto pushed = reader_test::start(stack->push(screen));
    ASSERT_TRUE(reader_test::waitFor([&] { return screen->state().book().has_value(); }));
    screen->state().jump({200, 0});
    // Taken before the pop, as the value the database must end up with.
    const ReadingPosition place = screen->state().position();
    // Fake seconds spent with the book shown. They must come out as exactly 9 in the record.
    f.time.advance(9s);
    ASSERT_TRUE(stack->pop());
    // Closed at once, while its page still fades out.
    EXPECT_TRUE(screen->state().isClosed());
    // A closed screen must leave no timer behind, the 20-second clock refresh included.
    EXPECT_EQ(f.time.activeTimers(), 0);
    ASSERT_TRUE(reader_test::waitFor([&] { return f.stored(record.id).position == place; }));
    ASSERT_TRUE(reader_test::waitFor([&] { return f.stored(record.id).readingSeconds == 9; }));
    // Kept on once the book showed, released on closing.
    EXPECT_EQ(f.wakeLock->wishes, (QList<bool>{true, false}));
    ASSERT_TRUE(reader_test::waitFor([&] { return pushed->done; }));
}

TEST(ReaderScreenTest, MinimisingTheWindowWritesThePlaceAndTheTime) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    Shown shown(f, record.id);
    ASSERT_TRUE(shown.loaded());
    f.time.advance(4s);
    // Adding and opening the book may already have raised events, so the writes are counted from
    // here.
    const int before = f.library.events;
    shown.window.root.setWindowState(Qt::WindowMinimized);
    // Two events are expected, one for the place and one for the reading time.
    ASSERT_TRUE(reader_test::waitFor([&] { return f.library.events == before + 2; }));
    const BookRecord saved = f.stored(record.id);
    EXPECT_EQ(saved.readingSeconds, 4);
    EXPECT_EQ(saved.position, shown.screen->state().position());
    // Back from the task bar: counting starts again from there.
    f.time.advance(1h);
    // The hour spent minimised must not count: 4 seconds before and 3 after make 7, not 3607.
    shown.window.root.setWindowState(Qt::WindowNoState);
    f.time.advance(3s);
    shown.window.root.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(reader_test::waitFor([&] { return f.stored(record.id).readingSeconds == 7; }));
}

TEST(ReaderScreenTest, TheTapHintShowsOnTheFirstOpeningAndGoesWithAPress) {
    Fixture f(/*tapHintSeen=*/false);
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    Shown shown(f, record.id);
    ASSERT_TRUE(shown.loaded());
    ASSERT_TRUE(reader_test::waitFor([&] { return shown.screen->tapHint() != nullptr; }));
    EXPECT_TRUE(shown.screen->tapHint()->isVisible());
    EXPECT_EQ(shown.screen->tapHint()->geometry(), shown.screen->rect());
    // The press is sent to the reading area, although the hint covers the whole screen, and must
    // still dismiss it.
    QTest::mousePress(shown.screen->readingArea(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(shown.screen->readingArea(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(reader_test::waitFor([&] { return shown.screen->tapHint() == nullptr; }));
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return f.preferences.getBool(ReaderTapHint::preferenceKey()) == true; }));
    // The next opening shows no hint.
    Shown again(f, record.id);
    ASSERT_TRUE(again.loaded());
    // An absence cannot be waited for, so the hint gets 50 ms of real time in which it could
    // wrongly appear.
    QTest::qWait(50);
    EXPECT_EQ(again.screen->tapHint(), nullptr);
}

TEST(ReaderScreenTest, TheFinishedOfferOpensAfterTheNextFrameAndMarksTheBook) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("short.txt"), linesBook(60)), BookFormat::txt);
    Shown shown(f, record.id);
    ASSERT_TRUE(shown.loaded());
    ReaderScreenState& state = shown.screen->state();
    ASSERT_TRUE(state.paging().page());
    // The book must have more than one page, or there would be no turn onto the last page to test.
    ASSERT_NE(state.paging().page(), state.paginator()->lastPage());
    // Opening alone offers nothing; turning onto the last page does, after the next frame.
    QTest::qWait(30);
    EXPECT_EQ(shown.window.overlays->topLayer(), nullptr);
    // The check runs before every turn, so an offer made on any earlier page fails the test.
    while (state.paging().page() != state.paginator()->lastPage()) {
        EXPECT_EQ(shown.window.overlays->topLayer(), nullptr);
        state.turn(1);
    }
    // No events have run since the last turn, so the offer must not be open yet. The wait below
    // lets the next frame come.
    EXPECT_EQ(shown.window.overlays->topLayer(), nullptr);
    ASSERT_TRUE(reader_test::waitFor([&] { return shown.window.overlays->topLayer() != nullptr; }));
    auto* dialog = qobject_cast<DialogLayer*>(shown.window.overlays->topLayer());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("book-finished"));
    auto* mark = dialog->findChild<QAbstractButton*>(QStringLiteral("finished-mark"));
    ASSERT_TRUE(mark);
    QTest::mouseClick(mark, Qt::LeftButton);
    ASSERT_TRUE(
        reader_test::waitFor([&] { return f.stored(record.id).status == BookStatus::finished; }));
    // Once per opening.
    state.jump({0, 0});
    while (state.paging().page() != state.paginator()->lastPage()) state.turn(1);
    // The last page has been reached a second time; the wait gives a repeated offer the chance to
    // show itself.
    QTest::qWait(50);
    EXPECT_EQ(shown.window.overlays->topLayer(), nullptr);
}

TEST(ReaderScreenTest, TheExitAnswersEvenWhenTheScreenGoesAwayWhileTheDiskHangs) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    auto shown = std::make_unique<Shown>(f, record.id);
    ASSERT_TRUE(shown->loaded());
    shown->screen->state().jump({77, 0});
    // Stalled only after the book has loaded and the place has moved, so that what hangs is the
    // exit's own write. Its destructor releases the worker even if an assertion ends the test
    // early.
    StalledDatabase stall(f.library.databaseFile());
    // The outcome is shared with the running task, so it can still be read once the screen is
    // gone.
    auto answer = startTask(shown->screen->onExitRequested());
    // Destroys the window and its screen while the exit is still unanswered.
    shown.reset();
    // Moves fake time on so that the exit can stop waiting; the database is still held when the
    // answer is checked.
    f.time.advance(3s);
    ASSERT_TRUE(reader_test::waitFor([&] { return answer->value.has_value(); }));
    EXPECT_TRUE(*answer->value);
    stall.release();
    // Answering early must not drop the place: once the worker is free, paragraph 77 is still
    // written.
    ASSERT_TRUE(reader_test::waitFor([&] {
        return f.stored(record.id).position == ReadingPosition{77, 0};
    }));
}

}  // namespace
