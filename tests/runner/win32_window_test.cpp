/*
 * Follows Win32Window through its whole life on the fake API: registering the class, creating the
 * window, answering messages, and destroying both. A test creates a TestWindow, sends messages to
 * its handle through the fake system, and compares the calls logged and the state of the fake's
 * windows. The class registration and the count of live objects are static and shared by all
 * windows, so the order in which objects end decides when the class goes. TestWindow only replaces
 * the two hooks, which makes a failed creation and the number of destroy calls visible.
 */
#include "runner/win32_window.h"

#include <gtest/gtest.h>

#include "fake_win32.h"

namespace {

// A Win32Window whose creation hook can fail and that counts its destroy calls.
class TestWindow : public Win32Window {
public:
    using Win32Window::Win32Window;
    // Has to be set before createNativeWindow, which asks for it through the hook.
    bool created = true;
    int destroyedCalls = 0;
    using Win32Window::handleWindowMessage;

protected:
    // What the base class learns about the derived window's setup: false makes the creation fail.
    bool onWindowCreated() override { return created; }
    void onWindowDestroyed() override { ++destroyedCalls; }
};

class Win32WindowTest : public ::testing::Test {
protected:
    FakeWin32Api api;
    FakeEmbedding embedding{api};

    // Walks the log from its end, so repeated calls give the newest. If there is none, the test is
    // marked as failed but goes on with an empty call. The reference leads into the log and is
    // read before further calls are made.
    const FakeWin32Api::Call& lastCall(const std::string& name) {
        for (auto it = api.calls.rbegin(); it != api.calls.rend(); ++it)
            if (it->name == name) return *it;
        static FakeWin32Api::Call none;
        ADD_FAILURE() << "no call " << name;
        return none;
    }
};

// The DPI and the physical rectangle expected for the logical one at 10, 10 with 1280 by 720.
struct DpiCase {
    unsigned dpi;
    int x, y, width, height;
};

class Win32WindowDpiTest : public Win32WindowTest, public ::testing::WithParamInterface<DpiCase> {};

// Origin and size are scaled by the DPI of the monitor at the origin and cut, not rounded.
TEST_P(Win32WindowDpiTest, ScalesTheLogicalRectangleByTheMonitorsDpi) {
    const DpiCase c = GetParam();
    embedding.dpi = c.dpi;
    TestWindow window(api, embedding);
    // At 144 DPI the scale is 1.5: 10 becomes 15, 1280 becomes 1920 and 720 becomes 1080.
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("[Lunoka]Reader"), {10, 10}, {1280, 720}));
    const FakeWin32Api::Window& w = api.windows.at(window.nativeHandle());
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.title, LUNOKA_W("[Lunoka]Reader"));
    EXPECT_EQ(w.style, w32::kWsOverlappedWindow);
    EXPECT_FALSE(w.visible);
    // The monitor is looked up with the unscaled origin, since the scale is known only once the
    // monitor is.
    const auto& monitor = lastCall("MonitorFromPoint");
    EXPECT_EQ(monitor.values, (std::vector<long long>{10, 10}));
}

// The row for 120 DPI tells cutting from rounding: 10 * 1.25 is 12.5, which would round to 13.
INSTANTIATE_TEST_SUITE_P(Dpi, Win32WindowDpiTest,
                         ::testing::Values(DpiCase{96, 10, 10, 1280, 720},
                                           DpiCase{120, 12, 12, 1600, 900},
                                           DpiCase{144, 15, 15, 1920, 1080}));

TEST_F(Win32WindowTest, RegistersItsClassOnceWithTheProgramsIconAndArrow) {
    {
        TestWindow first(api, embedding);
        TestWindow second(api, embedding);
        ASSERT_TRUE(first.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
        ASSERT_TRUE(second.createNativeWindow(LUNOKA_W("b"), {0, 0}, {100, 100}));
        // The second creation finds the class registered and uses it as it is.
        EXPECT_EQ(api.registerCount, 1);
        EXPECT_TRUE(Win32Window::isClassRegistered());
        const w32::WndClass& cls = api.classes.at(Win32Window::className());
        EXPECT_EQ(cls.style, w32::kCsHRedraw | w32::kCsVRedraw);
        // Messages for every window of the class enter through this one static procedure, which
        // has to find the object that belongs to the handle.
        EXPECT_EQ(cls.lpfnWndProc, &Win32Window::staticWindowProc);
        // Without a background brush the system does not paint the client area before the content
        // does.
        EXPECT_EQ(cls.hbrBackground, nullptr);
        EXPECT_EQ(cls.lpszMenuName, nullptr);
        EXPECT_EQ(lastCall("LoadIconW").values, (std::vector<long long>{101}));
        // The first window's end leaves the class to the second.
        first.destroyNativeWindow();
        EXPECT_TRUE(api.classes.count(Win32Window::className()));
    }
    // Both objects have ended with the block, and the second one took the class with it.
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(Win32Window::isClassRegistered());
    EXPECT_FALSE(api.classes.count(Win32Window::className()));
    EXPECT_TRUE(api.windows.empty());
}

// The last object is counted out before its window is destroyed, so the class goes with it.
TEST_F(Win32WindowTest, TheLastWindowsDestructionUnregistersTheClass) {
    {
        TestWindow window(api, embedding);
        ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
    }
    EXPECT_FALSE(api.classes.count(Win32Window::className()));
    EXPECT_FALSE(Win32Window::isClassRegistered());
    // A new window registers the class again.
    TestWindow again(api, embedding);
    ASSERT_TRUE(again.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
    // Two registrations in all: one for the window in the block, whose end removed the class, and
    // one for this window.
    EXPECT_EQ(api.registerCount, 2);
}

TEST_F(Win32WindowTest, AFailedCreationHookFailsTheCreation) {
    TestWindow window(api, embedding);
    // The native window can be created here; it is the hook's answer alone that makes
    // createNativeWindow return false.
    window.created = false;
    EXPECT_FALSE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
}

TEST_F(Win32WindowTest, AFailedClassRegistrationShowsAsAFailedCreation) {
    api.registerFails = true;
    TestWindow window(api, embedding);
    EXPECT_FALSE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
    // The failed registration does not stop the attempt: the window is still asked for once, and
    // it is this call's failure that is reported.
    EXPECT_EQ(api.count("CreateWindowExW"), 1);
}

TEST_F(Win32WindowTest, TheCreationParameterBindsTheWindowToItsObject) {
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
    const w32::Hwnd h = window.nativeHandle();
    // The object's address is kept with the native window, so that the static procedure can get
    // from a handle to its object.
    EXPECT_EQ(api.windows.at(h).userData, reinterpret_cast<std::intptr_t>(&window));
    EXPECT_EQ(api.count("EnableNonClientDpiScaling"), 1);
    // The binding comes first, so the object can already be found when the calls that follow cause
    // further messages.
    EXPECT_LT(api.indexOf("SetWindowLongPtrW"), api.indexOf("EnableNonClientDpiScaling"));
}

// The registry's state and what should come of it. No value means that the entry is missing, and
// dword set to false that it has another type.
struct ThemeCase {
    std::optional<w32::Dword> value;
    bool dword;
    int expectedDark;  // -1: nothing set
};

class Win32WindowThemeTest : public Win32WindowTest,
                             public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(Win32WindowThemeTest, TheTitleBarFollowsAppsUseLightTheme) {
    const ThemeCase c = GetParam();
    api.appsUseLightTheme = c.value;
    api.registryValueIsDword = c.dword;
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
    // Returns here because lastCall would report a failure when there is no such call. A setting
    // that cannot be read leaves the title bar untouched.
    if (c.expectedDark < 0) {
        EXPECT_EQ(api.count("DwmSetWindowAttribute"), 0);
        return;
    }
    const auto& set = lastCall("DwmSetWindowAttribute");
    EXPECT_EQ(set.window, window.nativeHandle());
    // The middle number is the reverse of the registry's: 0 for AppsUseLightTheme asks for a dark
    // bar with 1, and 1 for a light one with 0.
    EXPECT_EQ(set.values, (std::vector<long long>{20, c.expectedDark, 4}));
}

INSTANTIATE_TEST_SUITE_P(Theme, Win32WindowThemeTest,
                         ::testing::Values(ThemeCase{0u, true, 1},  // dark
                                           ThemeCase{1u, true, 0},  // light, set explicitly
                                           ThemeCase{std::nullopt, true, -1},
                                           ThemeCase{0u, false, -1}));  // another type

TEST_F(Win32WindowTest, AChangedThemeAppliesAtOnce) {
    api.appsUseLightTheme = 1;
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {100, 100}));
    // Changing the value alone does nothing; the message makes the window read it again. It goes
    // from light to dark, so the newest call carries 1.
    api.appsUseLightTheme = 0;
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmDwmColorizationColorChanged), 0);
    EXPECT_EQ(lastCall("DwmSetWindowAttribute").values, (std::vector<long long>{20, 1, 4}));
}

TEST_F(Win32WindowTest, TheChildFillsTheClientAreaAndTakesTheFocus) {
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {800, 600}));
    // A window not made by Win32Window, as the view's is. It starts at 10 by 10, so its later size
    // must come from being embedded.
    const w32::Hwnd child = api.makeForeignWindow(10, 10);
    window.embedChildWindow(child);
    EXPECT_EQ(api.windows.at(child).parent, window.nativeHandle());
    // The client area is the window's size less the frame, here 800 and 600 minus the fake's
    // frame.
    EXPECT_EQ(api.windows.at(child).width, 800 - api.frameWidth);
    EXPECT_EQ(api.windows.at(child).height, 600 - api.frameHeight);
    EXPECT_EQ(lastCall("SetFocus").window, child);

    // Resized: the child follows, repainted.
    api.windows.at(window.nativeHandle()).width = 1000;
    // Writing to the fake's fields sends no message, so WM_SIZE has to be sent by hand.
    api.windows.at(window.nativeHandle()).height = 700;
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmSize), 0);
    EXPECT_EQ(lastCall("MoveWindow").values,
              (std::vector<long long>{0, 0, 1000 - api.frameWidth, 700 - api.frameHeight, 1}));

    // Activated: the child gets the keyboard.
    const int focusBefore = api.count("SetFocus");
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmActivate, 1), 0);
    // Embedding has already set the focus once, so only the increase shows that activation does it
    // too.
    EXPECT_EQ(api.count("SetFocus"), focusBefore + 1);
    EXPECT_EQ(lastCall("SetFocus").window, child);
}

TEST_F(Win32WindowTest, SizeAndActivationWithoutAChildDoNothing) {
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {800, 600}));
    // Such messages can arrive before a child has been embedded. They are still answered with 0,
    // but nothing is moved or focused.
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmSize), 0);
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmActivate), 0);
    EXPECT_EQ(api.count("MoveWindow"), 0);
    EXPECT_EQ(api.count("SetFocus"), 0);
}

TEST_F(Win32WindowTest, ANewDpiTakesTheSuggestedRectangle) {
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {800, 600}));
    // Given as left, top, right and bottom, while SetWindowPos takes a size: 1100 - 100 is 1000
    // wide and 800 - 50 is 750 high.
    w32::Rect suggested{100, 50, 1100, 800};
    // The first parameter carries the new DPI in both halves, 0x90 being 144. The rectangle
    // travels as a pointer in the second, so it must outlive the call.
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmDpiChanged, 0x00900090,
                       reinterpret_cast<w32::Lparam>(&suggested)),
              0);
    EXPECT_EQ(
        lastCall("SetWindowPos").values,
        (std::vector<long long>{100, 50, 1000, 750, w32::kSwpNoZOrder | w32::kSwpNoActivate}));
}

TEST_F(Win32WindowTest, OtherMessagesGoToTheDefaultProcedure) {
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {800, 600}));
    api.send(window.nativeHandle(), 0x000F /* WM_PAINT */);
    // Only the number of the message is compared: it must arrive unchanged.
    EXPECT_EQ(lastCall("DefWindowProcW").values, (std::vector<long long>{0x000F}));
}

TEST_F(Win32WindowTest, DestroyPostsTheQuitMessageOnlyWhenAsked) {
    for (const bool quit : {false, true}) {
        // Fresh fakes for each pass, so the counts and the quit code of the first do not reach
        // into the second.
        FakeWin32Api localApi;
        FakeEmbedding localEmbedding(localApi);
        TestWindow window(localApi, localEmbedding);
        ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {800, 600}));
        window.setQuitWhenClosed(quit);
        const w32::Hwnd h = window.nativeHandle();
        // Only the increase is checked, so calls made before the close do not matter.
        const int destroyedBefore = window.destroyedCalls;
        // The user closes it: the default handling destroys it.
        localApi.send(h, w32::kWmClose);
        EXPECT_FALSE(localApi.exists(h));
        EXPECT_EQ(window.nativeHandle(), nullptr);
        EXPECT_EQ(window.destroyedCalls, destroyedBefore + 1);
        // The hook runs in both passes, but only the window that was asked to quit ends the
        // message loop.
        EXPECT_EQ(localApi.count("PostQuitMessage"), quit ? 1 : 0);
        if (quit) {
            EXPECT_EQ(localApi.quitCode, 0);
        }
        // The object's own end does not destroy a window that is gone.
        const int destroys = localApi.count("DestroyWindow");
        // The handle was cleared when the window was destroyed, so this finds nothing to destroy
        // and the count stays.
        window.destroyNativeWindow();
        EXPECT_EQ(localApi.count("DestroyWindow"), destroys);
    }
}

TEST_F(Win32WindowTest, ShowNormalTellsWhetherTheWindowWasVisible) {
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {800, 600}));
    // The answer is the state before the call: false the first time, true the second, when the
    // window is already shown.
    EXPECT_FALSE(window.showNormal());
    EXPECT_EQ(lastCall("ShowWindow").values, (std::vector<long long>{w32::kSwShowNormal}));
    EXPECT_TRUE(window.showNormal());
}

TEST_F(Win32WindowTest, CreatingAgainDestroysTheEarlierWindowFirst) {
    TestWindow window(api, embedding);
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("a"), {0, 0}, {800, 600}));
    const w32::Hwnd first = window.nativeHandle();
    ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("b"), {0, 0}, {800, 600}));
    // One object holds one native window at a time, so the earlier one goes before its handle is
    // replaced.
    EXPECT_FALSE(api.exists(first));
    EXPECT_NE(window.nativeHandle(), first);
    // The object stays alive while its window is replaced, so the class is kept and not registered
    // again.
    EXPECT_EQ(api.registerCount, 1);
}

}  // namespace
