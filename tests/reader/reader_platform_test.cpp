/*
 * Drives ReaderPlatform through a wake lock that records its calls and a function that hands out
 * the window. Screen-on wishes are tasks, run to their end with awaitTask and then read back from
 * the fake. Full screen is asked and set on the window the function gives, so with a null window
 * it reads as off. The phone's switches are called to show they have no effect here, and
 * systemBarsStyle is checked as a plain function of the dark flag.
 */
#include "reader/reader_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/await_task.h"
#include "reader/wake_lock.h"

namespace {

// Records every wish; fails when told to.
class FakeWakeLock final : public WakeLock {
public:
    QCoro::Task<> setHeld(bool held) override {
        // Recorded before the failure, so a test can tell a call that failed from one not made.
        calls.push_back(held);
        // Because the body is a coroutine, the exception is kept in the task and thrown where the
        // task is awaited, not at the call.
        if (fail) throw std::runtime_error("no screen saver");
        this->held = held;
        co_return;
    }
    std::vector<bool> calls;
    bool held = false;
    bool fail = false;
};

TEST(ReaderPlatform, KeepScreenOnHoldsAndReleasesTheWakeLock) {
    auto lock = std::make_shared<FakeWakeLock>();
    ReaderPlatform platform(lock, [] { return nullptr; });
    awaitTask(platform.keepScreenOn(true));
    EXPECT_TRUE(lock->held);
    awaitTask(platform.keepScreenOn(false));
    EXPECT_FALSE(lock->held);
    EXPECT_EQ(lock->calls, (std::vector<bool>{true, false}));
}

TEST(ReaderPlatform, KeepScreenOnIgnoresFailures) {
    auto lock = std::make_shared<FakeWakeLock>();
    lock->fail = true;
    ReaderPlatform platform(lock, [] { return nullptr; });
    EXPECT_NO_THROW(awaitTask(platform.keepScreenOn(true)));
    // One entry: the wish was passed on, and its failure was swallowed without a second try.
    EXPECT_EQ(lock->calls, std::vector<bool>{true});
}

TEST(ReaderPlatform, KeepScreenOnOutlivesThePlatform) {
    auto lock = std::make_shared<FakeWakeLock>();
    auto platform = std::make_unique<ReaderPlatform>(lock, [] { return nullptr; });
    auto pending = platform->keepScreenOn(true);
    // The task outlives its platform here, so anything it does after this point must not go
    // through the platform; the lock lives on in its shared pointer.
    platform.reset();
    awaitTask(std::move(pending));
    EXPECT_TRUE(lock->held);
}

TEST(ReaderPlatform, WithoutAWindowFullScreenIsOffAndSettingItDoesNothing) {
    ReaderPlatform platform(std::make_shared<FakeWakeLock>(), [] { return nullptr; });
    EXPECT_FALSE(platform.isWindowFullscreen());
    platform.setWindowFullscreen(true);
    EXPECT_FALSE(platform.isWindowFullscreen());
}

TEST(ReaderPlatform, SetsAndLeavesTheWindowsFullScreen) {
    QWidget window;
    window.resize(300, 200);
    // Set first, so that leaving full screen has a state to come back to: the full-screen flag
    // must be added to and taken from the window's state, not replace it.
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    ReaderPlatform platform(std::make_shared<FakeWakeLock>(), [&] { return &window; });
    EXPECT_FALSE(platform.isWindowFullscreen());
    platform.setWindowFullscreen(true);
    EXPECT_TRUE(platform.isWindowFullscreen());
    EXPECT_TRUE(window.isFullScreen());
    platform.setWindowFullscreen(false);
    EXPECT_FALSE(platform.isWindowFullscreen());
    // Leaving full screen keeps the window's other state.
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
}

TEST(ReaderPlatform, ApplicationWindowIsTheVisibleMainWindow) {
    // A visible window left over from another test would spoil the result, so the test stops here
    // if there is one.
    ASSERT_EQ(ReaderPlatform::applicationWindow(), nullptr);
    QWidget main;
    main.show();
    // A popup with a parent is still a window of its own, and a visible one, so being visible is
    // not enough to be chosen.
    QWidget popup(&main, Qt::Popup);
    popup.show();
    EXPECT_EQ(ReaderPlatform::applicationWindow(), &main);
    main.hide();
    popup.hide();
    EXPECT_EQ(ReaderPlatform::applicationWindow(), nullptr);
}

TEST(ReaderPlatform, PhoneSwitchesDoNothing) {
    ReaderPlatform platform(std::make_shared<FakeWakeLock>(), [] { return nullptr; });
    EXPECT_EQ(awaitTask(platform.batteryLevel()), std::nullopt);
    int turns = 0;
    platform.setVolumeKeys(true, [&](int) { ++turns; });
    platform.setOrientationLock(true);
    platform.setOrientationLock(std::nullopt);
    EXPECT_NO_THROW(awaitTask(platform.setSystemFullscreen(true)));
    EXPECT_EQ(turns, 0);
}

TEST(ReaderPlatform, SharedInstanceHasNoBatteryAndNoWindow) {
    ReaderPlatform& shared = ReaderPlatform::instance();
    EXPECT_EQ(&shared, &ReaderPlatform::instance());
    EXPECT_EQ(awaitTask(shared.batteryLevel()), std::nullopt);
    EXPECT_FALSE(shared.isWindowFullscreen());
}

TEST(SystemBarsStyle, FollowsTheThemesBrightness) {
    struct Case {
        bool dark;
        BarBrightness icons;
        BarBrightness background;
    };
    // The status bar's icons and its background must come out opposite, or the icons would not
    // show.
    for (const Case& c : {Case{true, BarBrightness::light, BarBrightness::dark},
                          Case{false, BarBrightness::dark, BarBrightness::light}}) {
        const SystemBarsStyle style = systemBarsStyle(c.dark);
        EXPECT_EQ(style.statusBarColor, 0u);
        EXPECT_EQ(style.navigationBarColor, 0u);
        EXPECT_EQ(style.navigationBarDividerColor, 0u);
        EXPECT_FALSE(style.statusBarContrastEnforced);
        EXPECT_FALSE(style.navigationBarContrastEnforced);
        EXPECT_EQ(style.statusBarIconBrightness, c.icons);
        EXPECT_EQ(style.navigationBarIconBrightness, c.icons);
        EXPECT_EQ(style.statusBarBrightness, c.background);
    }
    EXPECT_NE(systemBarsStyle(true), systemBarsStyle(false));
}

}  // namespace
