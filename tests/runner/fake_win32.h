#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/engine_embedding.h"
#include "runner/win32_api.h"

// The Win32 calls of the host over windows, classes and a message queue kept in memory. Window
// creation sends WM_NCCREATE to the class's procedure and DestroyWindow sends WM_DESTROY, as
// the system does; DefWindowProc of WM_CLOSE destroys the window. Every call is logged by name.
class FakeWin32Api : public Win32Api {
public:
    struct Window {
        w32::WString className;
        w32::WString title;
        w32::Dword style = 0;
        int x = 0, y = 0, width = 0, height = 0;
        w32::Hwnd parent = nullptr;
        bool visible = false;
        std::intptr_t userData = 0;
        bool acceptsFiles = false;
    };
    struct Call {
        std::string name;
        w32::Hwnd window = nullptr;
        std::vector<long long> values;
    };

    FakeWin32Api();
    ~FakeWin32Api() override;

    // What the fake answers.
    bool registerFails = false;
    bool parentConsole = false;
    bool debugger = false;
    bool consoleOpens = true;
    bool streamsReopen = true;
    w32::WString commandLine = LUNOKA_W("lunoka_reader.exe");
    std::optional<std::vector<w32::WString>> argv;  // none: the split fails
    std::optional<w32::Dword> appsUseLightTheme;    // none: no such value
    bool registryValueIsDword = true;
    // The frame around the client area (width and height the frame takes).
    int frameWidth = 16;
    int frameHeight = 39;
    std::map<w32::Wparam, std::vector<w32::WString>> drops;
    std::optional<w32::PowerStatus> powerStatus;
    std::intptr_t shellExecuteResult = 42;

    // What the fake saw.
    std::vector<Call> calls;
    std::map<w32::Hwnd, Window> windows;
    std::map<w32::WString, w32::WndClass> classes;
    std::vector<w32::WString> shellExecuted;
    std::vector<w32::Wparam> finishedDrops;
    int registerCount = 0;
    int quitCode = -1;

    // Puts a message in the queue of the loop; the message posted to a window.
    void post(w32::Hwnd window, w32::Uint message, w32::Wparam wparam = 0, w32::Lparam lparam = 0);
    // Sends a message to a window's procedure now, as the system would.
    w32::Lresult send(w32::Hwnd window, w32::Uint message, w32::Wparam wparam = 0,
                      w32::Lparam lparam = 0);
    // A window the fake knows that no class owns (the engine's view).
    w32::Hwnd makeForeignWindow(int width, int height);
    bool exists(w32::Hwnd window) const { return windows.count(window) != 0; }
    int count(const std::string& name) const;
    // The index of the first call of that name, or -1.
    int indexOf(const std::string& name) const;
    // Runs on every logged call.
    std::function<void(const Call&)> onCall;

    bool attachConsoleToParent() override;
    bool isDebuggerPresent() override;
    bool allocConsole() override;
    bool reopenStdStream(StdStream stream, const char* device) override;
    void duplicateStdOutputDescriptor(int fd) override;
    void syncStdStreams() override;
    void coInitializeApartmentThreaded() override;
    void coUninitialize() override;
    const w32::WChar* getCommandLine() override;
    w32::WChar** commandLineToArgv(const w32::WChar* commandLine, int* count) override;
    void localFree(void* memory) override;
    int wideToUtf8(const w32::WChar* text, int length, char* out, int outSize) override;
    w32::Bool getMessage(w32::Msg* msg) override;
    void translateMessage(const w32::Msg* msg) override;
    w32::Lresult dispatchMessage(const w32::Msg* msg) override;
    void postQuitMessage(int code) override;
    w32::Hinstance getModuleHandle() override;
    w32::Hicon loadIcon(w32::Hinstance instance, int resource) override;
    w32::Hcursor loadArrowCursor() override;
    w32::Atom registerClass(const w32::WndClass* windowClass) override;
    w32::Bool unregisterClass(const w32::WChar* name, w32::Hinstance instance) override;
    w32::Hmonitor monitorFromPointNearest(w32::Point point) override;
    w32::Hwnd createWindowEx(w32::Dword exStyle, const w32::WChar* className,
                             const w32::WChar* title, w32::Dword style, int x, int y, int width,
                             int height, w32::Hwnd parent, void* menu, w32::Hinstance instance,
                             void* param) override;
    w32::Bool destroyWindow(w32::Hwnd window) override;
    w32::Lresult defWindowProc(w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                               w32::Lparam lparam) override;
    std::intptr_t setWindowLongPtr(w32::Hwnd window, int index, std::intptr_t value) override;
    std::intptr_t getWindowLongPtr(w32::Hwnd window, int index) override;
    void enableNonClientDpiScaling(w32::Hwnd window) override;
    w32::Bool getClientRect(w32::Hwnd window, w32::Rect* rect) override;
    w32::Bool setWindowPos(w32::Hwnd window, w32::Hwnd insertAfter, int x, int y, int width,
                           int height, w32::Uint flags) override;
    w32::Bool moveWindow(w32::Hwnd window, int x, int y, int width, int height,
                         w32::Bool repaint) override;
    w32::Hwnd setFocus(w32::Hwnd window) override;
    w32::Hwnd setParent(w32::Hwnd child, w32::Hwnd parent) override;
    w32::Bool showWindow(w32::Hwnd window, int command) override;
    w32::Bool isWindowVisible(w32::Hwnd window) override;
    long regGetValueCurrentUser(const w32::WChar* key, const w32::WChar* value, w32::Dword flags,
                                w32::Dword* type, void* data, w32::Dword* size) override;
    w32::Hresult dwmSetWindowAttribute(w32::Hwnd window, w32::Dword attribute, const void* value,
                                       w32::Dword size) override;
    void dragAcceptFiles(w32::Hwnd window, w32::Bool accept) override;
    w32::Uint dragQueryFile(w32::Wparam drop, w32::Uint index, w32::WChar* buffer,
                            w32::Uint size) override;
    void dragFinish(w32::Wparam drop) override;
    w32::Bool getSystemPowerStatus(w32::PowerStatus* status) override;
    std::intptr_t shellExecuteOpen(const w32::WChar* target) override;

private:
    void _log(std::string name, w32::Hwnd window = nullptr, std::vector<long long> values = {});
    w32::Hwnd _newHandle();

    std::vector<w32::Msg> m_queue;
    w32::WString m_commandLine;
    std::uintptr_t m_nextHandle = 0x1000;
};

// The program library's view as the host sees it: an engine, a view window in the fake
// system, plugins' registrars with their delegates and handlers, a frame finished on demand.
class FakeEmbedding : public EngineEmbedding {
public:
    explicit FakeEmbedding(FakeWin32Api& api);
    ~FakeEmbedding() override;

    // What the fake answers.
    bool controllerMade = true;
    bool engineMade = true;
    bool viewMade = true;
    // The program runs already: a controller without engine or view that says so.
    bool handsOver = false;
    bool engineRunning = true;
    unsigned dpi = 96;
    // A frame ends within forceRedraw (the view drew before the callback was there).
    bool frameOnRedraw = false;
    // Messages the engine itself handles, with their results.
    std::map<w32::Uint, w32::Lresult> engineHandles;

    // What the fake saw.
    int created = 0;
    int destroyed = 0;
    int redraws = 0;
    int fontReloads = 0;
    int resyncs = 0;
    int shutdowns = 0;
    int destroyedBeforeShutdown = -1;  // `destroyed` when shutdown was called
    bool shutdownEnds = true;
    int width = 0, height = 0;
    std::vector<std::string> arguments;
    w32::WString appLibraryPath, assetsPath, icuDataPath;
    std::vector<std::string> registrarNames;
    std::vector<std::pair<w32::Uint, bool>> offered;  // message, handled
    struct Event {
        std::string plugin;
        std::string name;
        std::vector<std::string> values;
    };
    std::vector<Event> events;
    w32::Hwnd viewHwnd = nullptr;
    // Runs when the controller is destroyed (the engine shutting down).
    std::function<void()> onDestroy;

    bool hasFrameCallback() const { return m_frameCallback != nullptr; }
    // Ends the engine's frame: runs the pending callback once.
    void finishFrame();
    // A call from the view to a plugin; the answer as "ok:VALUE", "error:CODE:MESSAGE" or
    // "notImplemented", "none" without a handler.
    std::string callMethod(const std::string& plugin, const std::string& method,
                           const std::string& argument);

    LunokaEmbedViewController* createViewController(int width, int height,
                                                    const LunokaEmbedProject& project) override;
    void destroyViewController(LunokaEmbedViewController* controller) override;
    bool handedOver(LunokaEmbedViewController* controller) override;
    LunokaEmbedEngine* engine(LunokaEmbedViewController* controller) override;
    LunokaEmbedView* view(LunokaEmbedViewController* controller) override;
    void* viewWindow(LunokaEmbedView* view) override;
    void forceRedraw(LunokaEmbedViewController* controller) override;
    bool handleTopLevelMessage(LunokaEmbedViewController* controller, void* window,
                               uint32_t message, uintptr_t wparam, intptr_t lparam,
                               intptr_t* result) override;
    void setNextFrameCallback(LunokaEmbedEngine* engine, LunokaEmbedCallback callback,
                              void* userData) override;
    void reloadSystemFonts(LunokaEmbedEngine* engine) override;
    LunokaEmbedRegistrar* registrar(LunokaEmbedEngine* engine, const char* pluginName) override;
    unsigned dpiForMonitor(void* monitor) override;
    void resyncOutputStreams() override;
    bool shutdown() override;
    void addMessageDelegate(LunokaEmbedRegistrar* registrar, LunokaEmbedMessageDelegate delegate,
                            void* userData, LunokaEmbedRelease release) override;
    void setMethodHandler(LunokaEmbedRegistrar* registrar, LunokaEmbedMethodHandler handler,
                          void* userData, LunokaEmbedRelease release) override;
    void sendEvent(LunokaEmbedRegistrar* registrar, const char* event, const char* const* values,
                   int count) override;
    void replySuccess(LunokaEmbedReply* reply, const char* value) override;
    void replyError(LunokaEmbedReply* reply, const char* code, const char* message) override;
    void replyNotImplemented(LunokaEmbedReply* reply) override;

private:
    struct Plugin {
        std::string name;
        std::vector<std::pair<LunokaEmbedMessageDelegate, void*>> delegates;
        LunokaEmbedMethodHandler handler = nullptr;
        void* handlerData = nullptr;
        std::vector<std::pair<LunokaEmbedRelease, void*>> releases;
    };
    void _releasePlugins();

    FakeWin32Api& m_api;
    bool m_live = false;
    LunokaEmbedCallback m_frameCallback = nullptr;
    void* m_frameData = nullptr;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

// UTF-16 of a UTF-8 literal, for fixtures (utf8ToWide, which its own test checks unit by unit).
w32::WString wide(const std::string& utf8);
