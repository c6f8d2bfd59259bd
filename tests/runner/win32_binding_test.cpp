// The host against the real Win32 calls: built and run only on Windows (under wine in the
// cross build, scripts/windows.sh).
#ifdef _WIN32

#include <gtest/gtest.h>

#include "fake_win32.h"
#include "runner/host_entry.h"
#include "runner/loaded_engine_embedding.h"
#include "runner/utf8.h"
#include "runner/win32_api_binding.h"
#include "runner/win32_window.h"

namespace {

// The real calls with a command line of the test's choice.
class CommandLineApi : public SystemWin32Api {
public:
    explicit CommandLineApi(std::wstring line) : m_line(std::move(line)) {}
    // The pointer leads into m_line, so it is good only as long as this object lives.
    const w32::WChar* getCommandLine() override { return m_line.c_str(); }

private:
    std::wstring m_line;
};

TEST(Win32BindingTest, QuotedArgumentsArriveWithoutQuotesAndWithoutTheProgram) {
    // Quotes hold the blanks in the program's path and in the second argument together. The
    // escapes spell the Cyrillic word expected below.
    CommandLineApi api(
        L"\"C:\\Program Files\\LunokaReader\\lunoka_reader.exe\" one "
        L"\"two words\" \x041A\x043D\x0438\x0433\x0430");
    EXPECT_EQ(commandLineArgumentsUtf8(api),
              (std::vector<std::string>{"one", "two words", "Книга"}));
}

TEST(Win32BindingTest, TheSystemsConversionRefusesAnUnpairedSurrogate) {
    SystemWin32Api api;
    // Ends with a zero because wideToUtf8 takes no length. The high surrogate is followed by a
    // letter, and the whole text is refused, not just that unit.
    const wchar_t broken[] = {L'a', wchar_t(0xD83D), L'b', 0};
    EXPECT_EQ(wideToUtf8(api, broken), "");
    const wchar_t pair[] = {wchar_t(0xD83D), wchar_t(0xDE00), 0};
    EXPECT_EQ(wideToUtf8(api, pair), "\xF0\x9F\x98\x80");
    const std::wstring longText(40000, L'x');
    // The same cut as with the fake: 40,000 units become 32,767, one byte each.
    EXPECT_EQ(wideToUtf8(api, longText.c_str()).size(), 32767u);
}

// A window of the host's class under the real system, with a view that reports 96 DPI.
class RealWindow : public Win32Window {
public:
    using Win32Window::Win32Window;
};

TEST(Win32BindingTest, TheWindowIsCreatedHiddenAtItsScaledPlaceAndItsClassGoesWithIt) {
    SystemWin32Api api;
    // Needed only to build the embedding, which supplies the DPI. The window itself works with the
    // real calls in api.
    FakeWin32Api fakeSystem;
    FakeEmbedding dpi(fakeSystem);
    dpi.dpi = 120;
    // Lives outside the block so that the class can be looked up again once the window object is
    // gone.
    WNDCLASSW info{};
    {
        RealWindow window(api, dpi);
        ASSERT_TRUE(window.createNativeWindow(L"[Lunoka]Reader", {10, 10}, {800, 600}));
        const HWND h = window.nativeHandle();
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(::IsWindowVisible(h));
        RECT rect{};
        ::GetWindowRect(h, &rect);
        // The scale is 120 / 96 = 1.25: 10 becomes 12.5 and is cut to 12, 800 becomes 1000 and 600
        // becomes 750. The rectangle is that of the whole window, frame included.
        EXPECT_EQ(rect.left, 12);
        EXPECT_EQ(rect.top, 12);
        EXPECT_EQ(rect.right - rect.left, 1000);
        EXPECT_EQ(rect.bottom - rect.top, 750);
        wchar_t title[64] = {};
        ::GetWindowTextW(h, title, 64);
        EXPECT_STREQ(title, L"[Lunoka]Reader");
        EXPECT_TRUE(::GetClassInfoW(::GetModuleHandleW(nullptr), Win32Window::className(), &info));

        // A child fills the client area, also after a resize.
        const HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5,
                                             h, nullptr, nullptr, nullptr);
        // The child starts at 5 by 5, so matching sizes below can only come from the host's own
        // layout.
        window.embedChildWindow(child);
        ::SetWindowPos(h, nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{}, childRect{};
        ::GetClientRect(h, &client);
        ::GetClientRect(child, &childRect);
        // Client rectangles start at 0, 0, so right and bottom are the width and the height.
        EXPECT_EQ(childRect.right, client.right);
        EXPECT_EQ(childRect.bottom, client.bottom);

        // The result tells whether the window was visible before the call, hence false here
        // although it is visible right after.
        EXPECT_FALSE(window.showNormal());
        EXPECT_TRUE(::IsWindowVisible(h));
        ::SendMessageW(h, WM_CLOSE, 0, 0);
        // SendMessageW returns only after the close has been handled, so the window is gone by now
        // and the object has let go of its handle.
        EXPECT_FALSE(::IsWindow(h));
        EXPECT_EQ(window.nativeHandle(), nullptr);
    }
    EXPECT_FALSE(::GetClassInfoW(::GetModuleHandleW(nullptr), Win32Window::className(), &info));
}

TEST(Win32BindingTest, AMissingProgramLibraryGivesNoViewControllerAndTheDefaultDpi) {
    // A library that cannot be loaded shows only in what the calls return: no controller, and 96
    // DPI, which leaves sizes unscaled.
    LoadedEngineEmbedding embedding(L"data\\no_such_library.so");
    LunokaEmbedProject project{};
    EXPECT_EQ(embedding.createViewController(100, 100, project), nullptr);
    EXPECT_EQ(embedding.dpiForMonitor(nullptr), 96u);
}

// A library of that name in the current directory is not the program's: the path is the
// executable's folder's.
TEST(Win32BindingTest, TheProgramLibraryIsNotTakenFromTheCurrentDirectory) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    // GetTempPathW returns a path that ends in a backslash, so the folder's name follows directly.
    const std::wstring planted = std::wstring(temp) + L"lunoka_planted";
    ::CreateDirectoryW(planted.c_str(), nullptr);
    ::CreateDirectoryW((planted + L"\\data").c_str(), nullptr);
    // Any DLL does as the planted one: a copy of the system's own.
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    // Asserted before the current directory is changed, so a failed copy leaves the process where
    // it was.
    ASSERT_TRUE(::CopyFileW((std::wstring(system) + L"\\version.dll").c_str(),
                            (planted + L"\\data\\planted.so").c_str(), FALSE));
    ::SetCurrentDirectoryW(planted.c_str());
    LoadedEngineEmbedding embedding(L"data\\planted.so");
    LunokaEmbedProject project{};
    EXPECT_EQ(embedding.createViewController(100, 100, project), nullptr);
    // No controller could also mean that the planted file was loaded and was of no use; this shows
    // that no module of that name is loaded. The directory is restored before the cleanup because
    // Windows does not remove a folder that is a process's current one.
    EXPECT_EQ(::GetModuleHandleW(L"planted.so"), nullptr);
    ::SetCurrentDirectoryW(previous);
    ::DeleteFileW((planted + L"\\data\\planted.so").c_str());
    ::RemoveDirectoryW((planted + L"\\data").c_str());
    ::RemoveDirectoryW(planted.c_str());
}

TEST(Win32BindingTest, TheExecutablesFolderHoldsTheTestProgram) {
    const std::wstring folder = LoadedEngineEmbedding::executableFolder();
    ASSERT_FALSE(folder.empty());
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The folder comes without a closing backslash, so one is added before it is compared with the
    // start of the program's own path.
    EXPECT_EQ(std::wstring(self).rfind(folder + L"\\", 0), 0u);
}

TEST(Win32BindingTest, ThePowerStatusIsReadable) {
    SystemWin32Api api;
    w32::PowerStatus status{};
    // Only the call's success is checked, since the values depend on the machine.
    EXPECT_TRUE(api.getSystemPowerStatus(&status));
}

}  // namespace

#endif  // _WIN32
