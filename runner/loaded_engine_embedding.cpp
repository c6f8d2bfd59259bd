/*
 * Loads the program library at the first call that needs it and passes embedding calls on through
 * pointers looked up by name. createViewController and dpiForMonitor go through _functions, which
 * does the loading, and have an answer ready for a failed load. The other forwarding calls use
 * m_functions directly and so need an earlier successful load, while shutdown and
 * resyncOutputStreams accept a library that is not loaded and leave it so. m_tried, m_module and
 * m_functions hold the outcome of the one attempt each object makes.
 */
#include "runner/loaded_engine_embedding.h"

#include <cstdio>
#include <string>

#include "runner/utf8.h"
#include "runner/win32_api_binding.h"

// One pointer per exported function, named as exported.
struct LoadedEngineEmbedding::Functions {
    // Each type is taken from the function's own declaration, so a signature changed there is
    // checked against the calls below. The names given to _resolve are plain text that the
    // compiler does not check: a new function needs a field here and a matching line in
    // _functions.
    decltype(&LunokaEmbedCreateViewController) createViewController;
    decltype(&LunokaEmbedDestroyViewController) destroyViewController;
    decltype(&LunokaEmbedHandedOver) handedOver;
    decltype(&LunokaEmbedShutdown) shutdown;
    decltype(&LunokaEmbedGetEngine) getEngine;
    decltype(&LunokaEmbedGetView) getView;
    decltype(&LunokaEmbedGetViewWindow) getViewWindow;
    decltype(&LunokaEmbedForceRedraw) forceRedraw;
    decltype(&LunokaEmbedHandleTopLevelMessage) handleTopLevelMessage;
    decltype(&LunokaEmbedSetNextFrameCallback) setNextFrameCallback;
    decltype(&LunokaEmbedReloadSystemFonts) reloadSystemFonts;
    decltype(&LunokaEmbedGetRegistrar) getRegistrar;
    decltype(&LunokaEmbedGetDpiForMonitor) getDpiForMonitor;
    decltype(&LunokaEmbedResyncOutputStreams) resyncOutputStreams;
    decltype(&LunokaEmbedRegistrarAddMessageDelegate) addMessageDelegate;
    decltype(&LunokaEmbedRegistrarSetMethodHandler) setMethodHandler;
    decltype(&LunokaEmbedRegistrarSendEvent) sendEvent;
    decltype(&LunokaEmbedReplySuccess) replySuccess;
    decltype(&LunokaEmbedReplyError) replyError;
    decltype(&LunokaEmbedReplyNotImplemented) replyNotImplemented;
};

namespace {

// Stores the address in the given field, whose type F supplies the signature. A missing name
// leaves the field null and is reported, and the caller can go on to the next one.
template <typename F>
bool _resolve(HMODULE module, const char* name, F& function) {
    function = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    if (!function) std::fprintf(stderr, "The program library lacks %s.\n", name);
    return function != nullptr;
}

}  // namespace

LoadedEngineEmbedding::LoadedEngineEmbedding(w32::WString libraryPath)
    : m_libraryPath(std::move(libraryPath)) {}

// m_module is null when nothing was loaded or the load was given up; after a call to shutdown the
// handle is left to the end of the process.
LoadedEngineEmbedding::~LoadedEngineEmbedding() {
    if (m_module && !m_keepLoaded) ::FreeLibrary(m_module);
}

// Empty when the path cannot be read, is too long or holds no separator, which _functions takes as
// a failed load. For C:\App\host.exe the last separator is at index 6, so the result is C:\App.
w32::WString LoadedEngineEmbedding::executableFolder() {
    w32::WString path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        // A path that fits gives its length without the terminating null, which is less than the
        // buffer; a cut one gives the buffer size itself. A path of 260 units in the first buffer
        // of 260 thus counts as cut and is read again with 520.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        // Cut: try a larger buffer (long paths reach 32,767 units).
        if (path.size() >= 32768) return {};
        // MAX_PATH is 260, so the sizes run 260, 520, 1040 and so on up to 33,280, the first to
        // reach 32,768; a path cut even there gives an empty result.
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == w32::WString::npos ? w32::WString() : path.substr(0, slash);
}

const LoadedEngineEmbedding::Functions* LoadedEngineEmbedding::_functions() {
    if (m_tried) return m_functions.get();
    // Set before the attempt, so a failure is final for this object: later calls return null at
    // once, without loading or reporting again.
    m_tried = true;
    const w32::WString folder = executableFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "Cannot find the program's own folder.\n");
        return nullptr;
    }
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR needs a full path, which the folder in front provides.
    const w32::WString path = folder + L"\\" + m_libraryPath;
    // The library's own folder and the system's only: not the current directory, not PATH.
    m_module = ::LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!m_module) {
        SystemWin32Api api;
        std::fprintf(stderr, "Cannot load the program library %s (error %lu).\n",
                     wideToUtf8(api, path.c_str()).c_str(), ::GetLastError());
        return nullptr;
    }
    auto f = std::make_unique<Functions>();
    // Joined with & and not &&, so every lookup runs even after one has failed and a single start
    // reports all the missing names. The order of evaluation does not matter, as each call writes
    // a field of its own.
    const bool complete =
        _resolve(m_module, "LunokaEmbedCreateViewController", f->createViewController) &
        _resolve(m_module, "LunokaEmbedDestroyViewController", f->destroyViewController) &
        _resolve(m_module, "LunokaEmbedHandedOver", f->handedOver) &
        _resolve(m_module, "LunokaEmbedShutdown", f->shutdown) &
        _resolve(m_module, "LunokaEmbedGetEngine", f->getEngine) &
        _resolve(m_module, "LunokaEmbedGetView", f->getView) &
        _resolve(m_module, "LunokaEmbedGetViewWindow", f->getViewWindow) &
        _resolve(m_module, "LunokaEmbedForceRedraw", f->forceRedraw) &
        _resolve(m_module, "LunokaEmbedHandleTopLevelMessage", f->handleTopLevelMessage) &
        _resolve(m_module, "LunokaEmbedSetNextFrameCallback", f->setNextFrameCallback) &
        _resolve(m_module, "LunokaEmbedReloadSystemFonts", f->reloadSystemFonts) &
        _resolve(m_module, "LunokaEmbedGetRegistrar", f->getRegistrar) &
        _resolve(m_module, "LunokaEmbedGetDpiForMonitor", f->getDpiForMonitor) &
        _resolve(m_module, "LunokaEmbedResyncOutputStreams", f->resyncOutputStreams) &
        _resolve(m_module, "LunokaEmbedRegistrarAddMessageDelegate", f->addMessageDelegate) &
        _resolve(m_module, "LunokaEmbedRegistrarSetMethodHandler", f->setMethodHandler) &
        _resolve(m_module, "LunokaEmbedRegistrarSendEvent", f->sendEvent) &
        _resolve(m_module, "LunokaEmbedReplySuccess", f->replySuccess) &
        _resolve(m_module, "LunokaEmbedReplyError", f->replyError) &
        _resolve(m_module, "LunokaEmbedReplyNotImplemented", f->replyNotImplemented);
    if (!complete) {
        ::FreeLibrary(m_module);
        // Cleared so that the destructor does not free the library a second time; m_functions
        // stays null.
        m_module = nullptr;
        return nullptr;
    }
    // Stored only when complete, so a non-null m_functions means that every pointer in it was
    // found.
    m_functions = std::move(f);
    return m_functions.get();
}

LunokaEmbedViewController* LoadedEngineEmbedding::createViewController(
    int width, int height, const LunokaEmbedProject& project) {
    // Null after a failed load, so a caller must check it before the calls that use m_functions
    // unchecked.
    const Functions* f = _functions();
    return f ? f->createViewController(width, height, &project) : nullptr;
}

// The calls below only follow a view controller, so the library is loaded.

void LoadedEngineEmbedding::destroyViewController(LunokaEmbedViewController* controller) {
    m_functions->destroyViewController(controller);
}

bool LoadedEngineEmbedding::handedOver(LunokaEmbedViewController* controller) {
    // Any answer other than 0 counts as true, here as in handleTopLevelMessage and shutdown.
    return m_functions->handedOver(controller) != 0;
}

LunokaEmbedEngine* LoadedEngineEmbedding::engine(LunokaEmbedViewController* controller) {
    return m_functions->getEngine(controller);
}

LunokaEmbedView* LoadedEngineEmbedding::view(LunokaEmbedViewController* controller) {
    return m_functions->getView(controller);
}

void* LoadedEngineEmbedding::viewWindow(LunokaEmbedView* view) {
    return m_functions->getViewWindow(view);
}

void LoadedEngineEmbedding::forceRedraw(LunokaEmbedViewController* controller) {
    m_functions->forceRedraw(controller);
}

bool LoadedEngineEmbedding::handleTopLevelMessage(LunokaEmbedViewController* controller,
                                                  void* window, uint32_t message, uintptr_t wparam,
                                                  intptr_t lparam, intptr_t* result) {
    return m_functions->handleTopLevelMessage(controller, window, message, wparam, lparam,
                                              result) != 0;
}

void LoadedEngineEmbedding::setNextFrameCallback(LunokaEmbedEngine* engine,
                                                 LunokaEmbedCallback callback, void* userData) {
    m_functions->setNextFrameCallback(engine, callback, userData);
}

void LoadedEngineEmbedding::reloadSystemFonts(LunokaEmbedEngine* engine) {
    m_functions->reloadSystemFonts(engine);
}

LunokaEmbedRegistrar* LoadedEngineEmbedding::registrar(LunokaEmbedEngine* engine,
                                                       const char* pluginName) {
    return m_functions->getRegistrar(engine, pluginName);
}

unsigned LoadedEngineEmbedding::dpiForMonitor(void* monitor) {
    // Goes through _functions, so it works before there is a view controller and may itself load
    // the library. 96 is Windows' DPI at 100 percent scaling.
    const Functions* f = _functions();
    return f ? f->getDpiForMonitor(monitor) : 96;
}

void LoadedEngineEmbedding::resyncOutputStreams() {
    // A library not loaded yet takes the reopened streams when it loads.
    if (m_functions) m_functions->resyncOutputStreams();
}

bool LoadedEngineEmbedding::shutdown() {
    if (!m_functions) return true;
    // Set before the call and whatever it returns, so the destructor leaves the library in place
    // even when the answer is false.
    m_keepLoaded = true;
    return m_functions->shutdown() != 0;
}

void LoadedEngineEmbedding::addMessageDelegate(LunokaEmbedRegistrar* registrar,
                                               LunokaEmbedMessageDelegate delegate, void* userData,
                                               LunokaEmbedRelease release) {
    m_functions->addMessageDelegate(registrar, delegate, userData, release);
}

void LoadedEngineEmbedding::setMethodHandler(LunokaEmbedRegistrar* registrar,
                                             LunokaEmbedMethodHandler handler, void* userData,
                                             LunokaEmbedRelease release) {
    m_functions->setMethodHandler(registrar, handler, userData, release);
}

void LoadedEngineEmbedding::sendEvent(LunokaEmbedRegistrar* registrar, const char* event,
                                      const char* const* values, int count) {
    m_functions->sendEvent(registrar, event, values, count);
}

void LoadedEngineEmbedding::replySuccess(LunokaEmbedReply* reply, const char* value) {
    m_functions->replySuccess(reply, value);
}

void LoadedEngineEmbedding::replyError(LunokaEmbedReply* reply, const char* code,
                                       const char* message) {
    m_functions->replyError(reply, code, message);
}

void LoadedEngineEmbedding::replyNotImplemented(LunokaEmbedReply* reply) {
    m_functions->replyNotImplemented(reply);
}
