/*
 * Tests the window that hosts the engine's view, using fakes for the Win32 calls and for the
 * engine embedding, so no real window or engine is needed. A test sets the fakes' switches, calls
 * create(), then drives the window by sending messages through the fake API or by finishing a
 * frame in the fake embedding. Results are read back from what the fakes recorded: calls,
 * counters, registrar names and window state. Switches that affect creation have to be set before
 * create().
 */
#include "runner/engine_host_window.h"

#include <gtest/gtest.h>

#include "fake_win32.h"
#include "runner/plugins/battery_plugin.h"
#include "runner/plugins/dropped_files_plugin.h"
#include "runner/plugins/permissions_plugin.h"
#include "runner/plugins/url_launcher_plugin.h"
#include "runner/view_controller.h"

namespace {

// Each test gets new fakes, so counters start afresh. The order of the members matters: embedding
// is built from api, and members are initialised in the order they are declared.
class EngineHostWindowTest : public ::testing::Test {
protected:
    FakeWin32Api api;
    FakeEmbedding embedding{api};
    EngineProject project = [] {
        EngineProject p = makeEngineProject(LUNOKA_W("data"));
        p.entrypointArguments = {"one", "two words"};
        return p;
    }();

    // 1280 by 720 is the outer size. The client area, and so the view, is smaller by the frame: a
    // frame 16 wide would leave 1264.
    bool create(EngineHostWindow& window) {
        return window.createNativeWindow(LUNOKA_W("[Lunoka]Reader"), {10, 10}, {1280, 720});
    }
    // at() throws for a handle the fake no longer knows, so asking about a destroyed window fails
    // the test instead of reading as hidden.
    bool visible(const EngineHostWindow& window) {
        return api.windows.at(window.nativeHandle()).visible;
    }
};

TEST_F(EngineHostWindowTest, CreatesTheViewAtTheClientSizeWithTheProject) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    EXPECT_EQ(embedding.created, 1);
    EXPECT_EQ(embedding.width, 1280 - api.frameWidth);
    EXPECT_EQ(embedding.height, 720 - api.frameHeight);
    EXPECT_EQ(embedding.arguments, (std::vector<std::string>{"one", "two words"}));
    EXPECT_EQ(embedding.appLibraryPath, LUNOKA_W("data\\app.so"));
    EXPECT_EQ(embedding.icuDataPath, LUNOKA_W("data\\icudtl.dat"));
    EXPECT_EQ(embedding.assetsPath, LUNOKA_W("data\\assets"));
    // The view is the only child, over the whole client area.
    const FakeWin32Api::Window& view = api.windows.at(embedding.viewHwnd);
    EXPECT_EQ(view.parent, window.nativeHandle());
    EXPECT_EQ(view.width, 1280 - api.frameWidth);
}

TEST_F(EngineHostWindowTest, RegistersTheFourPluginsInOrderBeforeEmbeddingTheView) {
    // The count is taken at the moment SetParent is called. Looking only after creation would show
    // that four plugins exist, not that they came before the view was embedded.
    api.onCall = [this](const FakeWin32Api::Call& call) {
        if (call.name == "SetParent") {
            EXPECT_EQ(embedding.registrarNames.size(), 4u);
        }
    };
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    api.onCall = nullptr;
    EXPECT_EQ(embedding.registrarNames,
              (std::vector<std::string>{kBatteryPluginName, kDroppedFilesPluginName,
                                        kPermissionsPluginName, kUrlLauncherPluginName}));
    // A registrar name alone does not prove that a plugin answers, so one call is sent through to
    // its handler.
    EXPECT_EQ(embedding.callMethod(kPermissionsPluginName, "requestPermission", "storage"),
              "ok:granted");
}

TEST_F(EngineHostWindowTest, ShowsOnlyAfterTheFirstFrame) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    EXPECT_FALSE(visible(window));
    EXPECT_EQ(api.count("ShowWindow"), 0);
    // Creation itself asks for one redraw, which makes sure a frame comes after the callback is
    // set.
    EXPECT_EQ(embedding.redraws, 1);
    ASSERT_TRUE(embedding.hasFrameCallback());
    embedding.finishFrame();
    EXPECT_TRUE(visible(window));
    EXPECT_EQ(api.count("ShowWindow"), 1);
}

// The view drew its first frame before the callback was there: the forced redraw gives another.
TEST_F(EngineHostWindowTest, ShowsWhenTheFirstFrameWasDoneBeforeTheCallback) {
    // Has to be set before create(), where the redraw is forced. finishFrame() is not called here,
    // so the window can only have become visible through that redraw.
    embedding.frameOnRedraw = true;
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    EXPECT_TRUE(visible(window));
}

TEST_F(EngineHostWindowTest, AFrameShowsTheWindowOnlyWhileItIsHidden) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    // Changes the fake's state directly and so adds no ShowWindow call. The count staying at 0
    // then shows that the frame callback looks at visibility first.
    api.windows.at(window.nativeHandle()).visible = true;  // shown by the program itself
    embedding.finishFrame();
    EXPECT_EQ(api.count("ShowWindow"), 0);
}

// A false flag makes the fake embedding fail to provide that part.
struct MissingCase {
    bool controller, engine, view;
};

class EngineHostWindowMissingTest : public EngineHostWindowTest,
                                    public ::testing::WithParamInterface<MissingCase> {};

// Creation must stop early: besides returning false, it registers no plugin, embeds no view and
// never shows the window.
TEST_P(EngineHostWindowMissingTest, NoEngineOrNoViewFailsTheCreationWithoutShowing) {
    const MissingCase c = GetParam();
    embedding.controllerMade = c.controller;
    embedding.engineMade = c.engine;
    embedding.viewMade = c.view;
    EngineHostWindow window(api, embedding, project);
    EXPECT_FALSE(create(window));
    EXPECT_EQ(api.count("ShowWindow"), 0);
    EXPECT_TRUE(embedding.registrarNames.empty());
    EXPECT_EQ(api.count("SetParent"), 0);
}

// Each part is missing once on its own, and the last case lacks both engine and view.
INSTANTIATE_TEST_SUITE_P(Missing, EngineHostWindowMissingTest,
                         ::testing::Values(MissingCase{false, true, true},
                                           MissingCase{true, false, true},
                                           MissingCase{true, true, false},
                                           MissingCase{true, false, false}));

TEST_F(EngineHostWindowTest, AMessageTheEngineHandledGetsItsResultAndNothingElse) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    // 1234 only has to differ from the 0 that the window itself returns for this message, so the
    // result can have come from the engine alone.
    embedding.engineHandles[w32::kWmSize] = 1234;
    // Creation may already have made such calls, so the counts are compared with those from just
    // before the message.
    const int moves = api.count("MoveWindow");
    const int defaults = api.count("DefWindowProcW");
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmSize), 1234);
    EXPECT_EQ(api.count("MoveWindow"), moves);
    EXPECT_EQ(api.count("DefWindowProcW"), defaults);
}

TEST_F(EngineHostWindowTest, AMessageTheEngineLeftGoesToTheWindow) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    const int moves = api.count("MoveWindow");
    EXPECT_EQ(api.send(window.nativeHandle(), w32::kWmSize), 0);
    // The one extra MoveWindow is the window's own answer to a size message the engine did not
    // take.
    EXPECT_EQ(api.count("MoveWindow"), moves + 1);
    ASSERT_FALSE(embedding.offered.empty());
    EXPECT_EQ(embedding.offered.back(), std::make_pair(w32::kWmSize, false));
}

TEST_F(EngineHostWindowTest, AFontChangeReloadsTheSystemFontsAndReachesTheDefault) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    api.send(window.nativeHandle(), w32::kWmFontChange);
    EXPECT_EQ(embedding.fontReloads, 1);
    // The default procedure is the last call made, so reloading the fonts does not use the message
    // up.
    EXPECT_EQ(api.calls.back().name, "DefWindowProcW");
    EXPECT_EQ(api.calls.back().values, (std::vector<long long>{w32::kWmFontChange}));
}

// The engine may keep the close to itself (the program's exit writes first) and close later.
TEST_F(EngineHostWindowTest, TheEngineCanPutTheCloseOff) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    // A result of 0 still counts as handled: it is the entry in the map that keeps the close from
    // the window, not its value. Erasing the entry lets the second close through.
    embedding.engineHandles[w32::kWmClose] = 0;
    // Kept in a variable because it is still needed to ask about the window after it has been
    // destroyed.
    const w32::Hwnd h = window.nativeHandle();
    api.send(h, w32::kWmClose);
    EXPECT_TRUE(api.exists(h));
    EXPECT_EQ(embedding.destroyed, 0);
    embedding.engineHandles.erase(w32::kWmClose);
    api.send(h, w32::kWmClose);
    EXPECT_FALSE(api.exists(h));
    EXPECT_EQ(embedding.destroyed, 1);
}

TEST_F(EngineHostWindowTest, ClosingShutsTheEngineDownBeforeTheQuitMessage) {
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    window.setQuitWhenClosed(true);
    // Runs while the engine is being shut down, when no quit message may have been posted yet. The
    // count of 1 further down shows that it follows afterwards.
    embedding.onDestroy = [this] { EXPECT_EQ(api.count("PostQuitMessage"), 0); };
    api.send(window.nativeHandle(), w32::kWmClose);
    EXPECT_EQ(embedding.destroyed, 1);
    EXPECT_EQ(api.count("PostQuitMessage"), 1);
    EXPECT_EQ(window.viewController(), nullptr);
}

TEST_F(EngineHostWindowTest, DestroyingTheObjectShutsTheEngineDown) {
    {
        // The inner scope ends the window's life without any close message, so the destructor has
        // to do the shutdown and also unregister the window class.
        EngineHostWindow window(api, embedding, project);
        ASSERT_TRUE(create(window));
    }
    EXPECT_EQ(embedding.destroyed, 1);
    EXPECT_FALSE(api.classes.count(Win32Window::className()));
}

// Unlike a missing engine, one that is merely not running does not fail the creation. The four
// registrars are still asked for, but no handler gets installed, hence the "none" answer.
TEST_F(EngineHostWindowTest, AnEngineThatIsNotRunningGivesNoRegistrarsAndStillShows) {
    embedding.engineRunning = false;
    EngineHostWindow window(api, embedding, project);
    ASSERT_TRUE(create(window));
    EXPECT_EQ(embedding.registrarNames.size(), 4u);
    EXPECT_EQ(embedding.callMethod(kBatteryPluginName, "batteryLevel", ""), "none");
    embedding.finishFrame();
    EXPECT_TRUE(visible(window));
}

}  // namespace
