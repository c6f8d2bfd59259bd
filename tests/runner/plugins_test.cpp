/*
 * Drives the battery, permissions, URL and dropped-files plugins through an EngineHostWindow that
 * stands on the fake Win32 API and embedding. Method calls go in by plugin name through the
 * embedding and come back as one text: "ok:" with a value, "error:" with a code and a message, or
 * "notImplemented". Drops travel the other way: a message sent to the top-level window comes out
 * as an event recorded by the embedding. Both ways need the window that SetUp creates.
 */
#include <gtest/gtest.h>

#include "fake_win32.h"
#include "runner/engine_host_window.h"
#include "runner/plugins/battery_plugin.h"
#include "runner/plugins/dropped_files_plugin.h"
#include "runner/plugins/permissions_plugin.h"
#include "runner/plugins/url_launcher_plugin.h"

namespace {

// The plugins as the host registers them, reached the way the view reaches them.
class PluginsTest : public ::testing::Test {
protected:
    FakeWin32Api api;
    FakeEmbedding embedding{api};
    // Comes after the two fakes it is given, so it is destroyed while they still exist.
    EngineHostWindow window{api, embedding, makeEngineProject(LUNOKA_W("data"))};

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can rely on host()
        // being a window.
        ASSERT_TRUE(window.createNativeWindow(LUNOKA_W("[Lunoka]Reader"), {10, 10}, {1280, 720}));
    }
    w32::Hwnd host() const { return window.nativeHandle(); }
};

struct BatteryCase {
    // Without a value the system call itself fails.
    std::optional<w32::PowerStatus> status;
    std::string expected;
};

class BatteryPluginTest : public PluginsTest, public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(BatteryPluginTest, ReportsTheChargeOrThatItIsUnavailable) {
    api.powerStatus = GetParam().status;
    EXPECT_EQ(embedding.callMethod(kBatteryPluginName, "batteryLevel", ""), GetParam().expected);
}

// The whole reply, with the code and the message in it: a change to either breaks what the view
// receives.
constexpr const char* kUnavailable = "error:UNAVAILABLE:Battery level not available.";

// The third number is the charge in percent, so 87 gives "ok:87". 255 stands for an unknown charge
// and gives the error with either battery flag, as does a failed call.
INSTANTIATE_TEST_SUITE_P(
    Battery, BatteryPluginTest,
    ::testing::Values(BatteryCase{w32::PowerStatus{0, 1, 87, 0, 0, 0}, "ok:87"},
                      BatteryCase{w32::PowerStatus{1, 8, 100, 0, 0, 0}, "ok:100"},
                      // A desktop: no system battery, charge unknown.
                      BatteryCase{w32::PowerStatus{1, 128, 255, 0, 0, 0}, kUnavailable},
                      BatteryCase{w32::PowerStatus{1, 0, 255, 0, 0, 0}, kUnavailable},
                      BatteryCase{std::nullopt, kUnavailable}));

TEST_F(PluginsTest, OtherCallsAreNotImplemented) {
    // A method that a plugin does not know still gets an answer, which differs from an error.
    EXPECT_EQ(embedding.callMethod(kBatteryPluginName, "chargingState", ""), "notImplemented");
    EXPECT_EQ(embedding.callMethod(kPermissionsPluginName, "openSettings", ""), "notImplemented");
    EXPECT_EQ(embedding.callMethod(kUrlLauncherPluginName, "closeWebView", ""), "notImplemented");
}

TEST_F(PluginsTest, EveryPermissionIsGranted) {
    EXPECT_EQ(embedding.callMethod(kPermissionsPluginName, "checkPermissionStatus", "storage"),
              "ok:granted");
    EXPECT_EQ(embedding.callMethod(kPermissionsPluginName, "requestPermission", "storage"),
              "ok:granted");
}

struct UrlCase {
    const char* url;
    bool allowed;
};

// Each address is put to the check itself, to canLaunch and to launch, and the three must agree.
class UrlLauncherTest : public PluginsTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlLauncherTest, OpensOnlyWebAndMailAddresses) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(isLaunchableUrl(c.url), c.allowed);
    EXPECT_EQ(embedding.callMethod(kUrlLauncherPluginName, "canLaunch", c.url),
              c.allowed ? "ok:true" : "ok:false");
    EXPECT_EQ(embedding.callMethod(kUrlLauncherPluginName, "launch", c.url),
              c.allowed ? "ok:true" : "ok:false");
    if (c.allowed) {
        // One entry after both calls means that canLaunch opened nothing. The size is asserted
        // first because the next line reads the entry.
        ASSERT_EQ(api.shellExecuted.size(), 1u);
        EXPECT_EQ(api.shellExecuted[0], wide(c.url));
    } else {
        EXPECT_TRUE(api.shellExecuted.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, UrlLauncherTest,
    ::testing::Values(
        // The three schemes, in any letter case, with any address after them.
        UrlCase{"https://lunoka.example/about", true}, UrlCase{"http://example.org", true},
        UrlCase{"HTTPS://EXAMPLE.ORG/Книги", true}, UrlCase{"mailto:author@example.org", true},
        UrlCase{"MailTo:author@example.org?subject=%D0%9F", true},
        // Everything else the shell would run or open is refused.
        UrlCase{"file:///C:/Windows/System32/calc.exe", false},
        UrlCase{"C:\\Windows\\System32\\calc.exe", false}, UrlCase{"calc.exe", false},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"ms-settings:", false},
        UrlCase{"https:example.org", false}, UrlCase{"httpx://example.org", false},
        UrlCase{" https://example.org", false}, UrlCase{"https://exa mple.org", false},
        UrlCase{"https://example.org\n", false}, UrlCase{"https://example.org\x7f", false},
        UrlCase{"mailto", false}, UrlCase{"", false},
        // Not UTF-8.
        UrlCase{"https://example.org/\xff", false}));

TEST_F(PluginsTest, ALaunchTheShellCouldNotDoGivesFalse) {
    // ShellExecute signals success with values above 32, so this is a failure, and launch has to
    // pass it on although the address itself is allowed.
    api.shellExecuteResult = 2;  // file not found
    EXPECT_EQ(embedding.callMethod(kUrlLauncherPluginName, "launch", "https://example.org"),
              "ok:false");
}

TEST_F(PluginsTest, ALongAddressIsRefused) {
    // The prefix has 20 characters: 32,020 in all are accepted and 32,787 are refused, so the
    // limit lies between them.
    EXPECT_TRUE(isLaunchableUrl("https://example.org/" + std::string(32000, 'a')));
    EXPECT_FALSE(isLaunchableUrl("https://example.org/" + std::string(32767, 'a')));
}

TEST_F(PluginsTest, TheTopLevelWindowTakesDroppedFilesFromItsFirstMessage) {
    // Creating the window does not switch dropping on yet. The first message afterwards does, and
    // a later one does not repeat the call.
    EXPECT_FALSE(api.windows.at(host()).acceptsFiles);
    api.send(host(), w32::kWmActivate, 1);
    EXPECT_TRUE(api.windows.at(host()).acceptsFiles);
    EXPECT_EQ(api.count("DragAcceptFiles"), 1);
    api.send(host(), w32::kWmSize);
    EXPECT_EQ(api.count("DragAcceptFiles"), 1);
}

TEST_F(PluginsTest, ADropReachesTheViewAsPathsInOrder) {
    // The drop's handle arrives as the message's first parameter, and the fake looks up the files
    // under the same value.
    const w32::Wparam drop = 0x7777;
    w32::WString broken = LUNOKA_W("C:\\bad");
    broken.push_back(w32::WChar(0xDC01));
    api.drops[drop] = {wide("C:\\Книги\\Война и мир.fb2"), broken, wide("D:\\书\\folder"),
                       wide("C:\\Книги\\Война и мир.fb2")};
    // Counted beforehand, since creating the window may already have used the default procedure.
    const int defaults = api.count("DefWindowProcW");
    EXPECT_EQ(api.send(host(), w32::kWmDropFiles, drop), 0);
    // Handled by the plugin: no default handling.
    EXPECT_EQ(api.count("DefWindowProcW"), defaults);
    // The drop is released once, even though one of its names could not be used.
    EXPECT_EQ(api.finishedDrops, std::vector<w32::Wparam>{drop});
    ASSERT_EQ(embedding.events.size(), 1u);
    EXPECT_EQ(embedding.events[0].plugin, kDroppedFilesPluginName);
    EXPECT_EQ(embedding.events[0].name, kDroppedFilesEvent);
    // The name that is not valid UTF-16 cannot be passed on; duplicates stay.
    EXPECT_EQ(embedding.events[0].values,
              (std::vector<std::string>{"C:\\Книги\\Война и мир.fb2", "D:\\书\\folder",
                                        "C:\\Книги\\Война и мир.fb2"}));
}

TEST_F(PluginsTest, AnEmptyDropSendsNothing) {
    api.drops[0x42] = {};
    // The message still counts as handled and the drop is still released; only the event is left
    // out.
    EXPECT_EQ(api.send(host(), w32::kWmDropFiles, 0x42), 0);
    EXPECT_TRUE(embedding.events.empty());
    EXPECT_EQ(api.finishedDrops.size(), 1u);
}

}  // namespace
