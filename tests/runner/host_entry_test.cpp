/*
 * Runs the host program from start to exit code, and its command-line conversion on its own,
 * against a fake Win32 API and a fake embedding. A test sets flags on the two fakes, makes the
 * call, and then reads counts and positions from the call log that both fakes write to. A run
 * meant to reach the message loop needs something to end it: closeWhenShown hooks into the log and
 * posts the close. The window class and the count of live windows are static state of Win32Window,
 * so several tests also check that a run leaves neither behind.
 */
#include "runner/host_entry.h"

#include <gtest/gtest.h>

#include "fake_win32.h"
#include "runner/utf8.h"
#include "runner/win32_window.h"

namespace {

class HostEntryTest : public ::testing::Test {
protected:
    // Declared before embedding because embedding is built from it: members are initialised in
    // this order and destroyed in the reverse one.
    FakeWin32Api api;
    FakeEmbedding embedding{api};

    // Closes the main window from inside the loop, as the user would, once it has shown.
    void closeWhenShown() {
        // Posted rather than sent, so the close waits in the queue for the message loop instead of
        // destroying the window inside the ShowWindow call.
        api.onCall = [this](const FakeWin32Api::Call& call) {
            if (call.name == "ShowWindow") api.post(call.window, w32::kWmClose);
        };
    }
};

TEST_F(HostEntryTest, RunsUntilTheWindowIsClosedAndEndsWithZero) {
    api.argv = std::vector<w32::WString>{LUNOKA_W("C:\\LunokaReader\\lunoka_reader.exe"),
                                         LUNOKA_W("one"), LUNOKA_W("two words")};
    // Goes together with closeWhenShown: the close is posted on ShowWindow only, so a run that
    // never showed its window would leave the loop with nothing to end it.
    embedding.frameOnRedraw = true;
    closeWhenShown();
    EXPECT_EQ(runHostProgram(api, embedding), 0);
    api.onCall = nullptr;
    // The program's path is not among the arguments; the second keeps its blank.
    EXPECT_EQ(embedding.arguments, (std::vector<std::string>{"one", "two words"}));
    // Starting and ending COM are paired, and the split argument list is freed exactly once.
    EXPECT_EQ(api.count("CoInitializeEx"), 1);
    EXPECT_EQ(api.count("CoUninitialize"), 1);
    EXPECT_EQ(api.count("LocalFree"), 1);
    EXPECT_EQ(embedding.destroyed, 1);
    // COM is up before the window exists and goes down only after the loop has been told to quit.
    EXPECT_LT(api.indexOf("CoInitializeEx"), api.indexOf("CreateWindowExW"));
    EXPECT_LT(api.indexOf("PostQuitMessage"), api.indexOf("CoUninitialize"));
    // The library's own end comes after its view controller's and before COM's.
    EXPECT_EQ(embedding.shutdowns, 1);
    EXPECT_EQ(embedding.destroyedBeforeShutdown, 1);
    EXPECT_LT(api.indexOf("LunokaEmbedShutdown"), api.indexOf("CoUninitialize"));
    // The window object went before the end: the class is gone too.
    EXPECT_FALSE(api.classes.count(Win32Window::className()));
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
}

TEST_F(HostEntryTest, TheWindowIsTheProgramsOwnTitledHiddenAtTenTen) {
    // 120 DPI is 120 / 96 = 1.25 times the logical size: 10 becomes 12.5 and is cut to 12, 1280
    // becomes 1600 and 720 becomes 900.
    embedding.dpi = 120;
    closeWhenShown();
    embedding.frameOnRedraw = true;
    std::vector<long long> created;
    w32::WString title;
    // The new hook wraps the one set by closeWhenShown. Without the call to previous nobody would
    // post the close and the run would not end.
    auto previous = api.onCall;
    api.onCall = [&](const FakeWin32Api::Call& call) {
        if (call.name == "CreateWindowExW") created = call.values;
        // The title has to be read while the window exists, since the run destroys it before
        // returning. SetParent is a call that falls within its life.
        if (call.name == "SetParent") title = api.windows.begin()->second.title;
        previous(call);
    };
    EXPECT_EQ(runHostProgram(api, embedding), 0);
    // The hook holds references to locals of this test, while api lives on until the fixture is
    // destroyed, so it must not be called after this body ends.
    api.onCall = nullptr;
    // The style is exactly the overlapped one, without the visible bit: the window is created
    // hidden and shown later.
    EXPECT_EQ(created, (std::vector<long long>{0, w32::kWsOverlappedWindow, 12, 12, 1600, 900}));
    EXPECT_EQ(title, LUNOKA_W("[Lunoka]Reader"));
}

// What the library manages to make. Each case below switches off one of the three, so each failure
// is met with the other two in order.
struct FailCase {
    bool controller, engine, view;
};

// HostEntryTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HostEntryFailTest : public HostEntryTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HostEntryFailTest, NoEngineOrViewEndsWithOneWithoutShowingOrLooping) {
    embedding.controllerMade = GetParam().controller;
    embedding.engineMade = GetParam().engine;
    embedding.viewMade = GetParam().view;
    // No close is hooked in here: the run has to return by itself, before the loop.
    EXPECT_EQ(runHostProgram(api, embedding), 1);
    EXPECT_EQ(api.count("ShowWindow"), 0);
    EXPECT_EQ(api.count("GetMessageW"), 0);
    EXPECT_FALSE(api.classes.count(Win32Window::className()));
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    // The library may have made its application all the same: it is ended too.
    EXPECT_EQ(embedding.shutdowns, 1);
    EXPECT_EQ(api.count("CoUninitialize"), 1);
}

INSTANTIATE_TEST_SUITE_P(Fail, HostEntryFailTest,
                         ::testing::Values(FailCase{false, true, true}, FailCase{true, false, true},
                                           FailCase{true, true, false}));

TEST_F(HostEntryTest, AFailedClassRegistrationEndsWithOne) {
    // Without a class no window can be created, so the run stops before the library is asked for a
    // view controller.
    api.registerFails = true;
    EXPECT_EQ(runHostProgram(api, embedding), 1);
    EXPECT_EQ(embedding.created, 0);
}

TEST_F(HostEntryTest, ALibraryWhoseWorkHasNotEndedStillEndsTheProgramWithZero) {
    embedding.frameOnRedraw = true;
    // Work that goes on past the shutdown changes neither the exit code nor the closing of COM
    // after it.
    embedding.shutdownEnds = false;
    closeWhenShown();
    EXPECT_EQ(runHostProgram(api, embedding), 0);
    EXPECT_EQ(embedding.shutdowns, 1);
    EXPECT_EQ(api.count("CoUninitialize"), 1);
}

struct ShutdownCase {
    bool ends;
    bool reported;  // the line that the library's work had not ended
};

class HostShutdownTest : public HostEntryTest,
                         public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(HostShutdownTest, OnlyWorkThatDidNotEndInTimeIsReported) {
    embedding.frameOnRedraw = true;
    embedding.shutdownEnds = GetParam().ends;
    closeWhenShown();
    ::testing::internal::CaptureStderr();
    // The capture spans just the run, so the text holds what the host wrote to stderr and nothing
    // of the test's own.
    const int code = runHostProgram(api, embedding);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(embedding.shutdowns, 1);
    // Both sides are booleans: a report that is missing and one that is not wanted fail alike. The
    // captured text is added to the failure message.
    EXPECT_EQ(said.find("had not ended") != std::string::npos, GetParam().reported) << said;
}

INSTANTIATE_TEST_SUITE_P(Shutdown, HostShutdownTest,
                         ::testing::Values(ShutdownCase{true, false}, ShutdownCase{false, true}));

TEST_F(HostEntryTest, ASecondStartEndsQuietlyWithZeroAndShowsNothing) {
    // The library takes the start over while the controller is being asked for: one was requested,
    // yet no plugin was registered. Unlike a controller that could not be made, this ends with 0
    // and leaves stderr empty.
    embedding.handsOver = true;
    embedding.frameOnRedraw = true;
    ::testing::internal::CaptureStderr();
    const int code = runHostProgram(api, embedding);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(said, "");
    EXPECT_EQ(embedding.created, 1);
    EXPECT_EQ(embedding.registrarNames.size(), 0u);
    EXPECT_EQ(api.count("ShowWindow"), 0);
    EXPECT_EQ(api.count("GetMessageW"), 0);
    // Its controller, its window and the library's own work are ended all the same.
    EXPECT_EQ(embedding.destroyed, 1);
    EXPECT_EQ(embedding.shutdowns, 1);
    EXPECT_EQ(api.count("CoUninitialize"), 1);
    EXPECT_FALSE(api.classes.count(Win32Window::className()));
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
}

// The flags answer, in order, whether attaching to the parent's console works, a debugger is
// present, a new console opens and the streams can be reopened on it. A flag behind a step that is
// not reached has no effect: in the first case debugger is true but is never asked for.
struct ConsoleCase {
    bool parent, debugger, opens, reopen;
    std::vector<std::string> expected;  // the console calls in order
};

class HostConsoleTest : public HostEntryTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(HostConsoleTest, AttachesToTheParentsConsoleOrOpensOneUnderADebugger) {
    const ConsoleCase& c = GetParam();
    api.parentConsole = c.parent;
    api.debugger = c.debugger;
    api.consoleOpens = c.opens;
    api.streamsReopen = c.reopen;
    // The console is dealt with before the controller, so a failed controller ends the run early
    // with the console calls already in the log. The exit code does not matter here.
    embedding.controllerMade = false;
    runHostProgram(api, embedding);
    std::vector<std::string> seen;
    for (const auto& call : api.calls) {
        // The log holds calls of the whole run, so only those about the console are kept. The fake
        // puts stream and target into the name, as in "freopen stdout CONOUT$", hence the test for
        // a prefix.
        if (call.name == "AttachConsole" || call.name == "IsDebuggerPresent" ||
            call.name == "AllocConsole" || call.name.rfind("freopen", 0) == 0 ||
            call.name == "sync_with_stdio") {
            seen.push_back(call.name);
        } else if (call.name == "dup2") {
            // The number logged with dup2 is the descriptor being replaced: 1 for stdout, 2 for
            // stderr.
            seen.push_back("dup2 1 " + std::to_string(call.values[0]));
        }
    }
    EXPECT_EQ(seen, c.expected);
    // The library is told to take up the streams again only when a new console was opened. Whether
    // they were reopened or duplicated makes no difference, so c.reopen is not part of this.
    const bool resynced = c.debugger && !c.parent && c.opens;
    EXPECT_EQ(embedding.resyncs, resynced ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Console, HostConsoleTest,
    ::testing::Values(
        // Started from a console: it writes there.
        ConsoleCase{true, true, true, true, {"AttachConsole"}},
        // From the desktop without a debugger: no console.
        ConsoleCase{false, false, true, true, {"AttachConsole", "IsDebuggerPresent"}},
        // Under a debugger: a console of its own.
        ConsoleCase{false,
                    true,
                    true,
                    true,
                    {"AttachConsole", "IsDebuggerPresent", "AllocConsole", "freopen stdout CONOUT$",
                     "freopen stderr CONOUT$", "sync_with_stdio"}},
        // Streams that cannot be reopened fall back to the standard output's descriptor.
        ConsoleCase{false,
                    true,
                    true,
                    false,
                    {"AttachConsole", "IsDebuggerPresent", "AllocConsole", "freopen stdout CONOUT$",
                     "dup2 1 1", "freopen stderr CONOUT$", "dup2 1 2", "sync_with_stdio"}},
        // No console could be opened: nothing more.
        ConsoleCase{
            false, true, false, true, {"AttachConsole", "IsDebuggerPresent", "AllocConsole"}}));

class HostArgumentsTest : public HostEntryTest {
protected:
    // The list must start with the program's name, as the system's does: the first entry is
    // dropped whatever it holds.
    std::vector<std::string> arguments(std::vector<w32::WString> argv) {
        api.argv = std::move(argv);
        return commandLineArgumentsUtf8(api);
    }
};

TEST_F(HostArgumentsTest, TheProgramsPathIsDroppedAndTheRestConvertedInOrder) {
    EXPECT_EQ(arguments({LUNOKA_W("lunoka_reader.exe"), wide("книга.fb2"), wide("书 1.epub")}),
              (std::vector<std::string>{"книга.fb2", "书 1.epub"}));
    EXPECT_EQ(arguments({LUNOKA_W("lunoka_reader.exe")}), std::vector<std::string>{});
    // One for each of the two conversions above, also for the one that had no arguments to return.
    EXPECT_EQ(api.count("LocalFree"), 2);
}

TEST_F(HostArgumentsTest, ASplitThatFailsGivesNoArguments) {
    // An empty optional makes the fake's split fail. There is then no list, so nothing may be
    // freed.
    api.argv.reset();
    EXPECT_TRUE(commandLineArgumentsUtf8(api).empty());
    EXPECT_EQ(api.count("LocalFree"), 0);
}

TEST_F(HostArgumentsTest, AnUnpairedSurrogateBecomesEmptyAndKeepsItsPlace) {
    w32::WString broken = LUNOKA_W("ab");
    broken.push_back(w32::WChar(0xD83D));  // a high surrogate without its pair
    broken += LUNOKA_W("c");
    w32::WString lone(1, w32::WChar(0xDC00));
    // Both broken arguments turn into empty strings instead of vanishing, so "last" is still the
    // fourth and positions keep their meaning.
    EXPECT_EQ(arguments({LUNOKA_W("p.exe"), LUNOKA_W("first"), broken, lone, LUNOKA_W("last")}),
              (std::vector<std::string>{"first", "", "", "last"}));
}

TEST_F(HostArgumentsTest, AnArgumentIsCutAt32767Units) {
    const w32::WString longArgument(40000, LUNOKA_W('x'));
    const std::vector<std::string> args = arguments({LUNOKA_W("p.exe"), longArgument});
    ASSERT_EQ(args.size(), 1u);
    // The limit applies to UTF-16 units before the conversion: 40,000 become 32,767, and each x is
    // one byte.
    EXPECT_EQ(args[0], std::string(32767, 'x'));

    // A cut through a surrogate pair leaves an unpaired half: the argument becomes empty.
    w32::WString split(32766, LUNOKA_W('y'));
    split += wide("😀");  // units 32,767 and 32,768
    split += LUNOKA_W("zz");
    EXPECT_EQ(arguments({LUNOKA_W("p.exe"), split}), std::vector<std::string>{""});

    // Ending exactly at the cut keeps the pair whole.
    w32::WString whole(32765, LUNOKA_W('y'));
    whole += wide("😀");
    // 32,765 units and the pair make 32,767, just within the limit. The result has 32,769 bytes,
    // as the pair takes four in UTF-8: the limit does not count bytes.
    EXPECT_EQ(arguments({LUNOKA_W("p.exe"), whole}),
              std::vector<std::string>{std::string(32765, 'y') + "😀"});
}

TEST_F(HostArgumentsTest, NoneAndEmptyTextsGiveEmptyStrings) {
    // A null pointer is accepted and treated like an empty text. An empty argument still keeps its
    // place in the list.
    EXPECT_EQ(wideToUtf8(api, nullptr), "");
    EXPECT_EQ(wideToUtf8(api, LUNOKA_W("")), "");
    EXPECT_EQ(arguments({LUNOKA_W("p.exe"), LUNOKA_W("")}), std::vector<std::string>{""});
}

}  // namespace
