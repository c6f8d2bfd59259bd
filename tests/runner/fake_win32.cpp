/*
 * Simulates, in memory, the desktop system and the embedded view that a host program runs against,
 * so that its start, message loop and shutdown can be tested without real windows. Creating a
 * window stores it under a made-up handle and calls the procedure of its registered class; later
 * messages reach that procedure through send, either directly or from the queue by way of
 * getMessage and dispatchMessage. The embedding hands out opaque handles, places its view window
 * in the same window map and keeps plugin registrations until the controller or the embedding
 * itself is destroyed. Both halves write to one call log, so the order of host calls can be
 * checked across them. Tests set the answers beforehand and read the recorded state afterwards.
 */
#include "fake_win32.h"

#include <algorithm>
#include <cstring>

#include "runner/utf8.h"

namespace {

// Results of regGetValueCurrentUser: 2 when the key, the value name or the configured value is
// absent, 1630 when the value exists but its type does not fit the request.
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorUnsupportedType = 1630;

// Empty types whose objects serve only through their addresses: distinct, non-null pointers to
// hand out as controller, engine and view. Nothing here reads through them.
struct FakeController {};
struct FakeEngine {};
struct FakeView {};
FakeController g_controller;
FakeEngine g_engine;
FakeView g_view;

}  // namespace

w32::WString wide(const std::string& utf8) { return utf8ToWide(utf8); }

FakeWin32Api::FakeWin32Api() = default;
FakeWin32Api::~FakeWin32Api() = default;

// The entry is stored before onCall runs, so the callback already finds it with count and indexOf.
// The reference it receives points into the vector and may dangle once another call is logged.
void FakeWin32Api::_log(std::string name, w32::Hwnd window, std::vector<long long> values) {
    calls.push_back(Call{std::move(name), window, std::move(values)});
    if (onCall) onCall(calls.back());
}

w32::Hwnd FakeWin32Api::_newHandle() {
    // Counting starts at 0x1000, so the first handle is 0x1010 and the next 0x1020. Handles are
    // not reused after a window is destroyed, which keeps a stale one from matching a newer
    // window.
    m_nextHandle += 0x10;
    return reinterpret_cast<w32::Hwnd>(m_nextHandle);
}

int FakeWin32Api::count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
}

int FakeWin32Api::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name) return int(i);
    return -1;
}

void FakeWin32Api::post(w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                        w32::Lparam lparam) {
    // The two trailing fields, time and cursor position, stay zero.
    m_queue.push_back(w32::Msg{window, message, wparam, lparam, 0, {0, 0}});
}

// Looks the window up at the moment of delivery, so a message to a destroyed or null window yields
// 0. A window whose class is not registered, such as one from makeForeignWindow, falls back to
// defWindowProc.
w32::Lresult FakeWin32Api::send(w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                                w32::Lparam lparam) {
    auto it = windows.find(window);
    if (it == windows.end()) return 0;
    auto cls = classes.find(it->second.className);
    if (cls == classes.end()) return defWindowProc(window, message, wparam, lparam);
    return cls->second.lpfnWndProc(window, message, wparam, lparam);
}

// Leaves className empty, which has two effects: send finds no class procedure for the window, and
// getClientRect subtracts no frame from it. No creation message is sent and nothing is logged.
w32::Hwnd FakeWin32Api::makeForeignWindow(int width, int height) {
    const w32::Hwnd h = _newHandle();
    Window w;
    w.width = width;
    w.height = height;
    w.visible = true;
    windows[h] = w;
    return h;
}

bool FakeWin32Api::attachConsoleToParent() {
    _log("AttachConsole");
    return parentConsole;
}

bool FakeWin32Api::isDebuggerPresent() {
    _log("IsDebuggerPresent");
    return debugger;
}

bool FakeWin32Api::allocConsole() {
    _log("AllocConsole");
    return consoleOpens;
}

bool FakeWin32Api::reopenStdStream(StdStream stream, const char* device) {
    // Stream and device become part of the logged name, so count and indexOf can tell the two
    // streams apart without looking at values.
    _log(std::string(stream == StdStream::output ? "freopen stdout " : "freopen stderr ") + device);
    return streamsReopen;
}

void FakeWin32Api::duplicateStdOutputDescriptor(int fd) { _log("dup2", nullptr, {fd}); }

void FakeWin32Api::syncStdStreams() { _log("sync_with_stdio"); }

void FakeWin32Api::coInitializeApartmentThreaded() { _log("CoInitializeEx"); }

void FakeWin32Api::coUninitialize() { _log("CoUninitialize"); }

const w32::WChar* FakeWin32Api::getCommandLine() {
    _log("GetCommandLineW");
    // The copy gives the returned pointer a stable home, and commandLineToArgv later compares
    // against that very address.
    m_commandLine = commandLine;
    return m_commandLine.c_str();
}

w32::WChar** FakeWin32Api::commandLineToArgv(const w32::WChar* line, int* count) {
    _log("CommandLineToArgvW");
    // The comparison is by pointer, not by text: the caller must pass on what getCommandLine
    // returned, and an equal string held elsewhere is refused. On refusal count is left untouched.
    if (!argv || line != m_commandLine.c_str()) return nullptr;
    *count = int(argv->size());
    // One slot more than there are arguments, for the null that ends the array. With two arguments
    // there are three slots, and localFree stops at the third.
    auto** array = new w32::WChar*[argv->size() + 1];
    for (std::size_t i = 0; i < argv->size(); ++i) {
        array[i] = new w32::WChar[(*argv)[i].size() + 1];
        std::copy((*argv)[i].begin(), (*argv)[i].end(), array[i]);
        array[i][(*argv)[i].size()] = 0;
    }
    array[argv->size()] = nullptr;
    return array;
}

// Takes only an array made by commandLineToArgv: it walks to the closing null, frees each string
// with delete[] and then the array. The pointer must not be null, since the first slot is read at
// once.
void FakeWin32Api::localFree(void* memory) {
    _log("LocalFree");
    auto** array = static_cast<w32::WChar**>(memory);
    for (w32::WChar** p = array; *p; ++p) delete[] * p;
    delete[] array;
}

// Meant for two calls: with outSize 0 it returns the bytes needed, with a buffer it converts again
// and copies. The count includes no terminator and none is written. Malformed UTF-16, a buffer
// that is too small and empty text all give 0.
int FakeWin32Api::wideToUtf8(const w32::WChar* text, int length, char* out, int outSize) {
    _log("WideCharToMultiByte", nullptr, {length, outSize});
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        // Narrowing to 16 unsigned bits first keeps a signed unit from turning into a huge value
        // that would miss the surrogate ranges.
        std::uint32_t c = std::uint16_t(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= length) return 0;
            const std::uint32_t low = std::uint16_t(text[i + 1]);
            if (low < 0xDC00 || low > 0xDFFF) return 0;
            // Joins a surrogate pair. For D83D DE00 the high half gives 0x3D << 10 = 0xF400 and
            // the low half 0x200, so c becomes 0x1F600, which the last branch below writes as F0
            // 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Steps over the low half; otherwise the next round would take it for a lone surrogate
            // and fail the whole text.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return 0;
        }
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            // Two bytes, for example U+00E9: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29
            // give A9.
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes, for example U+20AC, which becomes E2 82 AC.
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xF0 | (c >> 18));
            utf8 += char(0x80 | ((c >> 12) & 0x3F));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    if (outSize == 0) return int(utf8.size());
    // All or nothing: a buffer one byte short receives no partial text.
    if (outSize < int(utf8.size())) return 0;
    std::memcpy(out, utf8.data(), utf8.size());
    return int(utf8.size());
}

w32::Bool FakeWin32Api::getMessage(w32::Msg* msg) {
    _log("GetMessageW");
    // An empty queue would block for ever: the test forgot to close the window.
    if (m_queue.empty()) {
        *msg = w32::Msg{nullptr, 0x0012 /* WM_QUIT */, 99, 0, 0, {0, 0}};
        // Zero ends the message loop just as a real quit does. The 99 in wParam, where
        // postQuitMessage puts its exit code, lets a test recognise this ending, while quitCode
        // keeps its earlier value.
        return 0;
    }
    *msg = m_queue.front();
    m_queue.erase(m_queue.begin());
    // The queue is strictly first in, first out, WM_QUIT included: messages posted before the quit
    // are delivered first, and those posted after it stay queued.
    return msg->message == 0x0012 ? 0 : 1;
}

void FakeWin32Api::translateMessage(const w32::Msg*) { _log("TranslateMessage"); }

w32::Lresult FakeWin32Api::dispatchMessage(const w32::Msg* msg) {
    _log("DispatchMessageW", msg->hwnd, {msg->message});
    return send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void FakeWin32Api::postQuitMessage(int code) {
    _log("PostQuitMessage", nullptr, {code});
    quitCode = code;
    // The quit carries its code in wParam and belongs to no window, so the loop sees it only after
    // the messages already waiting.
    post(nullptr, 0x0012 /* WM_QUIT */, w32::Wparam(code));
}

w32::Hinstance FakeWin32Api::getModuleHandle() {
    return reinterpret_cast<w32::Hinstance>(std::uintptr_t(0x400000));
}

w32::Hicon FakeWin32Api::loadIcon(w32::Hinstance, int resource) {
    _log("LoadIconW", nullptr, {resource});
    // The handle encodes the resource number, so a test can tell which icon a class received:
    // resource 101 gives 0x165.
    return reinterpret_cast<w32::Hicon>(std::uintptr_t(0x100 + resource));
}

w32::Hcursor FakeWin32Api::loadArrowCursor() {
    return reinterpret_cast<w32::Hcursor>(std::uintptr_t(0x7F00));
}

w32::Atom FakeWin32Api::registerClass(const w32::WndClass* windowClass) {
    _log("RegisterClassW");
    // Counts attempts, failed ones included, and doubles as the atom, so a successful registration
    // returns a non-zero value.
    ++registerCount;
    if (registerFails) return 0;
    const w32::WString name = windowClass->lpszClassName;
    // A name can be registered once until unregisterClass removes it; a second attempt returns 0
    // and keeps the first procedure.
    if (classes.count(name)) return 0;
    classes[name] = *windowClass;
    return w32::Atom(registerCount);
}

// Succeeds only after the last window of the class has left the map. While WM_DESTROY is being
// handled the window is still there, so unregistering from inside that handler returns 0.
w32::Bool FakeWin32Api::unregisterClass(const w32::WChar* name, w32::Hinstance) {
    _log("UnregisterClassW");
    const w32::WString n = name;
    for (const auto& [h, w] : windows)
        if (w.className == n) return 0;  // a window of the class still exists
    return classes.erase(n) ? 1 : 0;
}

w32::Hmonitor FakeWin32Api::monitorFromPointNearest(w32::Point point) {
    _log("MonitorFromPoint", nullptr, {point.x, point.y});
    return reinterpret_cast<w32::Hmonitor>(std::uintptr_t(0x5000));
}

w32::Hwnd FakeWin32Api::createWindowEx(w32::Dword exStyle, const w32::WChar* className,
                                       const w32::WChar* title, w32::Dword style, int x, int y,
                                       int width, int height, w32::Hwnd parent, void*,
                                       w32::Hinstance, void* param) {
    // Logged with a null window because no handle exists yet; the values record the request even
    // when creation then fails.
    _log("CreateWindowExW", nullptr, {exStyle, style, x, y, width, height});
    auto cls = classes.find(className);
    if (cls == classes.end()) return nullptr;
    const w32::Hwnd h = _newHandle();
    Window w;
    w.className = className;
    w.title = title;
    w.style = style;
    w.x = x, w.y = y, w.width = width, w.height = height;
    w.parent = parent;
    w.visible = (style & w32::kWsVisible) != 0;
    // The window must be in the map before its procedure runs, because a handler of WM_NCCREATE
    // may call setWindowLongPtr, which would find nothing and drop the value.
    windows[h] = w;
    w32::CreateStruct create{};
    // The caller's param reaches the procedure through lParam of WM_NCCREATE, the usual way to tie
    // an object to its window.
    create.lpCreateParams = param;
    // A zero answer refuses the creation: the entry is removed without a WM_DESTROY and the caller
    // gets null.
    if (!cls->second.lpfnWndProc(h, w32::kWmNcCreate, 0, reinterpret_cast<w32::Lparam>(&create))) {
        windows.erase(h);
        return nullptr;
    }
    return h;
}

w32::Bool FakeWin32Api::destroyWindow(w32::Hwnd window) {
    _log("DestroyWindow", window);
    if (!exists(window)) return 0;
    // WM_DESTROY goes out while the entry still exists, so the handler can read its user data and
    // size. The entry is erased only afterwards; a later destroyWindow on the same handle returns
    // 0.
    send(window, w32::kWmDestroy);
    windows.erase(window);
    return 1;
}

w32::Lresult FakeWin32Api::defWindowProc(w32::Hwnd window, w32::Uint message, w32::Wparam,
                                         w32::Lparam) {
    _log("DefWindowProcW", window, {message});
    // Creation depends on this 1: a procedure that passes WM_NCCREATE on to the default would
    // otherwise have its window refused.
    if (message == w32::kWmNcCreate) return 1;
    if (message == w32::kWmClose) destroyWindow(window);
    return 0;
}

std::intptr_t FakeWin32Api::setWindowLongPtr(w32::Hwnd window, int index, std::intptr_t value) {
    _log("SetWindowLongPtrW", window, {index});
    auto it = windows.find(window);
    // Only the user data slot is kept. Zero therefore means an unknown window, another index or a
    // previous value that was itself zero.
    if (it == windows.end() || index != w32::kGwlpUserData) return 0;
    const std::intptr_t old = it->second.userData;
    it->second.userData = value;
    return old;
}

std::intptr_t FakeWin32Api::getWindowLongPtr(w32::Hwnd window, int index) {
    auto it = windows.find(window);
    if (it == windows.end() || index != w32::kGwlpUserData) return 0;
    return it->second.userData;
}

void FakeWin32Api::enableNonClientDpiScaling(w32::Hwnd window) {
    _log("EnableNonClientDpiScaling", window);
}

w32::Bool FakeWin32Api::getClientRect(w32::Hwnd window, w32::Rect* rect) {
    auto it = windows.find(window);
    if (it == windows.end()) return 0;
    // An empty class name marks a window from makeForeignWindow, which has no frame. With the
    // default frame of 16 by 39, a registered window of 816 by 639 has a client area of 800 by
    // 600, while a foreign one reports its full size.
    const bool child = it->second.className.empty();
    *rect = w32::Rect{0, 0, it->second.width - (child ? 0 : frameWidth),
                      it->second.height - (child ? 0 : frameHeight)};
    return 1;
}

w32::Bool FakeWin32Api::setWindowPos(w32::Hwnd window, w32::Hwnd, int x, int y, int width,
                                     int height, w32::Uint flags) {
    _log("SetWindowPos", window, {x, y, width, height, flags});
    auto it = windows.find(window);
    if (it == windows.end()) return 0;
    // Only the stored rectangle changes. No size message reaches the procedure, so a test that
    // needs one sends it itself.
    it->second.x = x, it->second.y = y, it->second.width = width, it->second.height = height;
    return 1;
}

w32::Bool FakeWin32Api::moveWindow(w32::Hwnd window, int x, int y, int width, int height,
                                   w32::Bool repaint) {
    _log("MoveWindow", window, {x, y, width, height, repaint});
    auto it = windows.find(window);
    if (it == windows.end()) return 0;
    it->second.x = x, it->second.y = y, it->second.width = width, it->second.height = height;
    return 1;
}

w32::Hwnd FakeWin32Api::setFocus(w32::Hwnd window) {
    _log("SetFocus", window);
    // Focus is not tracked; a test checks the logged call instead.
    return nullptr;
}

w32::Hwnd FakeWin32Api::setParent(w32::Hwnd child, w32::Hwnd parent) {
    // The new parent is logged as a number, since the window field of the entry already holds the
    // child.
    _log("SetParent", child, {static_cast<long long>(reinterpret_cast<std::uintptr_t>(parent))});
    auto it = windows.find(child);
    if (it == windows.end()) return nullptr;
    const w32::Hwnd old = it->second.parent;
    it->second.parent = parent;
    return old;
}

w32::Bool FakeWin32Api::showWindow(w32::Hwnd window, int command) {
    _log("ShowWindow", window, {command});
    auto it = windows.find(window);
    if (it == windows.end()) return 0;
    // Read before it is overwritten, because the result tells whether the window was visible
    // earlier, not whether the call worked.
    const bool was = it->second.visible;
    it->second.visible = true;
    return was ? 1 : 0;
}

w32::Bool FakeWin32Api::isWindowVisible(w32::Hwnd window) {
    _log("IsWindowVisible", window);
    auto it = windows.find(window);
    return it != windows.end() && it->second.visible;
}

long FakeWin32Api::regGetValueCurrentUser(const w32::WChar* key, const w32::WChar* value,
                                          w32::Dword flags, w32::Dword*, void* data,
                                          w32::Dword* size) {
    // Logs the size as it came in, before any check can reject the request.
    _log("RegGetValueW", nullptr, {flags, size ? *size : -1});
    if (w32::WString(key) !=
            LUNOKA_W("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize") ||
        w32::WString(value) != LUNOKA_W("AppsUseLightTheme") || !appsUseLightTheme) {
        return kErrorFileNotFound;
    }
    // Absence is reported ahead of a wrong type, and a wrong type ahead of a small buffer. The
    // flags must equal the DWORD restriction exactly; further bits set beside it count as a
    // mismatch.
    if (!registryValueIsDword || flags != w32::kRrfRtRegDword) return kErrorUnsupportedType;
    if (!size || *size < 4) return 234;  // more data
    // Copies the four bytes of the stored number; the caller's size is not updated.
    std::memcpy(data, &*appsUseLightTheme, 4);
    return w32::kErrorSuccess;
}

w32::Hresult FakeWin32Api::dwmSetWindowAttribute(w32::Hwnd window, w32::Dword attribute,
                                                 const void* value, w32::Dword size) {
    // The attribute's value is copied out so that the log keeps the number rather than a pointer
    // that may soon be invalid. A size other than 4 is logged with -1 as its value.
    std::int32_t v = -1;
    if (size == 4) std::memcpy(&v, value, 4);
    _log("DwmSetWindowAttribute", window, {attribute, v, size});
    return 0;
}

void FakeWin32Api::dragAcceptFiles(w32::Hwnd window, w32::Bool accept) {
    _log("DragAcceptFiles", window, {accept});
    auto it = windows.find(window);
    if (it != windows.end()) it->second.acceptsFiles = accept != 0;
}

// Answers three questions: index 0xFFFFFFFF gives the number of files, a null buffer gives the
// length of one path, and otherwise the path is copied. An unknown drop or an index past the end
// gives 0.
w32::Uint FakeWin32Api::dragQueryFile(w32::Wparam drop, w32::Uint index, w32::WChar* buffer,
                                      w32::Uint size) {
    auto it = drops.find(drop);
    if (it == drops.end()) return 0;
    if (index == 0xFFFFFFFF) return w32::Uint(it->second.size());
    if (index >= it->second.size()) return 0;
    const w32::WString& path = it->second[index];
    if (!buffer) return w32::Uint(path.size());
    // The size counts the terminator and must be at least 1. A path of 10 units with size 5 is cut
    // to 4 units plus the null, and 4 is returned; since the length query leaves the terminator
    // out, callers add one to it.
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::copy(path.begin(), path.begin() + std::ptrdiff_t(n), buffer);
    buffer[n] = 0;
    return w32::Uint(n);
}

void FakeWin32Api::dragFinish(w32::Wparam drop) {
    _log("DragFinish");
    // The drop's entry in drops stays, so a repeated finish shows up as a second handle in this
    // list.
    finishedDrops.push_back(drop);
}

w32::Bool FakeWin32Api::getSystemPowerStatus(w32::PowerStatus* status) {
    _log("GetSystemPowerStatus");
    // Without a configured status the call fails and the caller's structure is left as it was.
    if (!powerStatus) return 0;
    *status = *powerStatus;
    return 1;
}

std::intptr_t FakeWin32Api::shellExecuteOpen(const w32::WChar* target) {
    _log("ShellExecuteW");
    shellExecuted.push_back(target);
    return shellExecuteResult;
}

// The embedding.

FakeEmbedding::FakeEmbedding(FakeWin32Api& api) : m_api(api) {}

// Covers a controller that was never destroyed. After destroyViewController the list is already
// empty, so no release runs twice unless new plugins were registered since.
FakeEmbedding::~FakeEmbedding() { _releasePlugins(); }

// Runs the releases plugin by plugin in the order of registration, skipping null ones, and then
// drops the plugins. Registrar handles given out earlier are invalid from here on.
void FakeEmbedding::_releasePlugins() {
    for (auto& plugin : m_plugins)
        for (auto& [release, data] : plugin->releases)
            if (release) release(data);
    m_plugins.clear();
}

void FakeEmbedding::finishFrame() {
    // The callback is taken out and cleared before it runs, so it fires once and may itself set
    // the next one without that being wiped.
    LunokaEmbedCallback callback = m_frameCallback;
    void* data = m_frameData;
    m_frameCallback = nullptr;
    m_frameData = nullptr;
    if (callback) callback(data);
}

// Finds the first plugin of that name that has a handler and runs it at once. The reply handle is
// the address of the local answer, so the handler must reply before it returns; if it does not,
// the result is "no reply".
std::string FakeEmbedding::callMethod(const std::string& plugin, const std::string& method,
                                      const std::string& argument) {
    for (auto& p : m_plugins) {
        if (p->name != plugin || !p->handler) continue;
        std::string answer = "no reply";
        p->handler(method.c_str(), argument.c_str(), reinterpret_cast<LunokaEmbedReply*>(&answer),
                   p->handlerData);
        return answer;
    }
    return "none";
}

LunokaEmbedViewController* FakeEmbedding::createViewController(int w, int h,
                                                               const LunokaEmbedProject& project) {
    ++created;
    width = w;
    height = h;
    // The project's data is copied before any failure is simulated, so a test can inspect it even
    // when no controller is returned.
    arguments.assign(project.arguments, project.arguments + project.argument_count);
    const auto text = [](const wchar_t* p) {
        // Reads the wchar_t text as w32::WChar units, which requires both types to have the same
        // width, and copies it up to its null.
        return w32::WString(reinterpret_cast<const w32::WChar*>(p));
    };
    appLibraryPath = text(project.app_library_path);
    assetsPath = text(project.assets_path);
    icuDataPath = text(project.icu_data_path);
    if (!controllerMade) return nullptr;
    m_live = true;
    // The view's window goes into the fake system's own map, so the host can reparent, move and
    // show it like its other windows. With no view, or on a handover, viewHwnd keeps its earlier
    // value.
    if (viewMade && !handsOver) viewHwnd = m_api.makeForeignWindow(w, h);
    return reinterpret_cast<LunokaEmbedViewController*>(&g_controller);
}

void FakeEmbedding::destroyViewController(LunokaEmbedViewController*) {
    ++destroyed;
    m_live = false;
    // The pending frame callback goes first, so a later finishFrame cannot call into state that
    // the releases below give up. onDestroy runs last, when the plugins are already gone.
    m_frameCallback = nullptr;
    _releasePlugins();
    if (onDestroy) onDestroy();
}

bool FakeEmbedding::handedOver(LunokaEmbedViewController*) { return handsOver; }

LunokaEmbedEngine* FakeEmbedding::engine(LunokaEmbedViewController*) {
    return engineMade && !handsOver ? reinterpret_cast<LunokaEmbedEngine*>(&g_engine) : nullptr;
}

LunokaEmbedView* FakeEmbedding::view(LunokaEmbedViewController*) {
    return viewMade && !handsOver ? reinterpret_cast<LunokaEmbedView*>(&g_view) : nullptr;
}

void* FakeEmbedding::viewWindow(LunokaEmbedView*) { return viewHwnd; }

void FakeEmbedding::forceRedraw(LunokaEmbedViewController*) {
    ++redraws;
    // Only a callback set before the redraw runs here; one set afterwards waits for finishFrame.
    if (frameOnRedraw) finishFrame();
}

bool FakeEmbedding::handleTopLevelMessage(LunokaEmbedViewController*, void* window,
                                          uint32_t message, uintptr_t wparam, intptr_t lparam,
                                          intptr_t* result) {
    // Plugin delegates come before the engine, in the order of registration, and the first to
    // return true ends the search with its own result. Each message adds one entry to offered,
    // whoever handled it.
    for (auto& plugin : m_plugins) {
        for (auto& [delegate, data] : plugin->delegates) {
            if (delegate(window, message, wparam, lparam, result, data)) {
                offered.emplace_back(message, true);
                return true;
            }
        }
    }
    auto it = engineHandles.find(message);
    offered.emplace_back(message, it != engineHandles.end());
    if (it == engineHandles.end()) return false;
    *result = it->second;
    return true;
}

void FakeEmbedding::setNextFrameCallback(LunokaEmbedEngine*, LunokaEmbedCallback callback,
                                         void* userData) {
    m_frameCallback = callback;
    m_frameData = userData;
}

void FakeEmbedding::reloadSystemFonts(LunokaEmbedEngine*) { ++fontReloads; }

LunokaEmbedRegistrar* FakeEmbedding::registrar(LunokaEmbedEngine*, const char* pluginName) {
    // The name is recorded even when the engine is not running and the caller gets null.
    registrarNames.emplace_back(pluginName);
    if (!engineRunning) return nullptr;
    auto plugin = std::make_unique<Plugin>();
    plugin->name = pluginName;
    m_plugins.push_back(std::move(plugin));
    // The handle is the address of the plugin object itself. Holding plugins by unique_ptr keeps
    // that address fixed while the vector grows.
    return reinterpret_cast<LunokaEmbedRegistrar*>(m_plugins.back().get());
}

unsigned FakeEmbedding::dpiForMonitor(void*) { return dpi; }

void FakeEmbedding::resyncOutputStreams() { ++resyncs; }

bool FakeEmbedding::shutdown() {
    ++shutdowns;
    // Keeps the count of destroyed controllers at this moment, so a test can prove that
    // destruction came before shutdown.
    destroyedBeforeShutdown = destroyed;
    // In the order of the host's calls.
    m_api.calls.push_back(FakeWin32Api::Call{"LunokaEmbedShutdown"});
    return shutdownEnds;
}

void FakeEmbedding::addMessageDelegate(LunokaEmbedRegistrar* registrar,
                                       LunokaEmbedMessageDelegate delegate, void* userData,
                                       LunokaEmbedRelease release) {
    auto* plugin = reinterpret_cast<Plugin*>(registrar);
    plugin->delegates.emplace_back(delegate, userData);
    // Kept apart from the delegate, because the release belongs to userData and runs later, in
    // _releasePlugins.
    plugin->releases.emplace_back(release, userData);
}

void FakeEmbedding::setMethodHandler(LunokaEmbedRegistrar* registrar,
                                     LunokaEmbedMethodHandler handler, void* userData,
                                     LunokaEmbedRelease release) {
    auto* plugin = reinterpret_cast<Plugin*>(registrar);
    // A second handler replaces the first, but the release of the first stays in the list, so its
    // data is still given back.
    plugin->handler = handler;
    plugin->handlerData = userData;
    plugin->releases.emplace_back(release, userData);
}

void FakeEmbedding::sendEvent(LunokaEmbedRegistrar* registrar, const char* event,
                              const char* const* values, int count) {
    auto* plugin = reinterpret_cast<Plugin*>(registrar);
    // Copies the strings, so the sender's array may go away after the call; a count of 0 gives an
    // event without values.
    events.push_back(Event{plugin->name, event, std::vector<std::string>(values, values + count)});
}

// The reply must be the handle that callMethod passed to the handler, as it is cast back to that
// string. Each reply overwrites the whole text, so the last one wins.
void FakeEmbedding::replySuccess(LunokaEmbedReply* reply, const char* value) {
    *reinterpret_cast<std::string*>(reply) = std::string("ok:") + value;
}

void FakeEmbedding::replyError(LunokaEmbedReply* reply, const char* code, const char* message) {
    *reinterpret_cast<std::string*>(reply) = std::string("error:") + code + ":" + message;
}

void FakeEmbedding::replyNotImplemented(LunokaEmbedReply* reply) {
    *reinterpret_cast<std::string*>(reply) = "notImplemented";
}
