#pragma once

#include <memory>

#include "runner/engine_embedding.h"
#include "runner/win32_types.h"

// The program library's embedding functions (Windows only), from the library at a path
// relative to the executable's folder, loaded at the first call. The path is resolved against
// the executable's own folder and the library's dependencies are searched in its folder and
// the system's, never in the current directory, so no planted library is loaded. A library
// that is missing or lacks a function is reported on the error stream; the host then gets no
// view controller and a DPI of 96. A library that was never shut down is unloaded with this
// object.
class LoadedEngineEmbedding : public EngineEmbedding {
public:
    explicit LoadedEngineEmbedding(w32::WString libraryPath);
    ~LoadedEngineEmbedding() override;

    // The executable's folder, without a final backslash.
    static w32::WString executableFolder();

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
    // Nothing to end when the library was never loaded. A library that was asked stays loaded
    // to the end of the process: its pools keep their threads, and work that has not ended
    // still runs its code.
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
    struct Functions;
    // The functions once loaded; null when the library cannot be used.
    const Functions* _functions();

    w32::WString m_libraryPath;
    bool m_tried = false;
    bool m_keepLoaded = false;
    HMODULE m_module = nullptr;
    std::unique_ptr<Functions> m_functions;
};
