#pragma once

#include "embed/lunoka_embed.h"

// The embedding interface of the program library as the host calls it: one virtual per
// exported function (embed/lunoka_embed.h), so tests put a fake view in its place.
// LoadedEngineEmbedding (loaded_engine_embedding.h) calls the library's functions.
class EngineEmbedding {
public:
    virtual ~EngineEmbedding() = default;

    virtual LunokaEmbedViewController* createViewController(int width, int height,
                                                            const LunokaEmbedProject& project) = 0;
    virtual void destroyViewController(LunokaEmbedViewController* controller) = 0;
    // The program runs already and brought its window forward: this controller has no engine.
    virtual bool handedOver(LunokaEmbedViewController* controller) = 0;
    virtual LunokaEmbedEngine* engine(LunokaEmbedViewController* controller) = 0;
    virtual LunokaEmbedView* view(LunokaEmbedViewController* controller) = 0;
    virtual void* viewWindow(LunokaEmbedView* view) = 0;
    virtual void forceRedraw(LunokaEmbedViewController* controller) = 0;
    virtual bool handleTopLevelMessage(LunokaEmbedViewController* controller, void* window,
                                       uint32_t message, uintptr_t wparam, intptr_t lparam,
                                       intptr_t* result) = 0;
    virtual void setNextFrameCallback(LunokaEmbedEngine* engine, LunokaEmbedCallback callback,
                                      void* userData) = 0;
    virtual void reloadSystemFonts(LunokaEmbedEngine* engine) = 0;
    virtual LunokaEmbedRegistrar* registrar(LunokaEmbedEngine* engine, const char* pluginName) = 0;
    virtual unsigned dpiForMonitor(void* monitor) = 0;
    virtual void resyncOutputStreams() = 0;
    // Ends the library's own work and application after the last view controller; the host
    // calls it before the end. False when work was still running in the library after its
    // wait.
    virtual bool shutdown() = 0;

    virtual void addMessageDelegate(LunokaEmbedRegistrar* registrar,
                                    LunokaEmbedMessageDelegate delegate, void* userData,
                                    LunokaEmbedRelease release) = 0;
    virtual void setMethodHandler(LunokaEmbedRegistrar* registrar, LunokaEmbedMethodHandler handler,
                                  void* userData, LunokaEmbedRelease release) = 0;
    virtual void sendEvent(LunokaEmbedRegistrar* registrar, const char* event,
                           const char* const* values, int count) = 0;
    virtual void replySuccess(LunokaEmbedReply* reply, const char* value) = 0;
    virtual void replyError(LunokaEmbedReply* reply, const char* code, const char* message) = 0;
    virtual void replyNotImplemented(LunokaEmbedReply* reply) = 0;
};
