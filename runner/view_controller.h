#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/engine_embedding.h"
#include "runner/engine_project.h"
#include "runner/win32_types.h"

// The engine of a view controller, as the host and the plugins' registration see it.
class Engine {
public:
    Engine(EngineEmbedding& embedding, LunokaEmbedEngine* engine);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    EngineEmbedding& embedding() const { return m_embedding; }
    // The registrar for a plugin; none, with a line on the error stream, when the engine is not
    // running.
    LunokaEmbedRegistrar* registrarForPlugin(const std::string& pluginName);
    // `callback` runs once after the engine's next frame; a later call replaces a pending one.
    void setNextFrameCallback(std::function<void()> callback);
    void reloadSystemFonts();

private:
    static void _frameDone(void* self);

    EngineEmbedding& m_embedding;
    LunokaEmbedEngine* m_engine;
    std::function<void()> m_nextFrame;
};

// The engine's view controller: creating it creates the engine from the project and a view of
// the given physical size; destroying it destroys the view and shuts the engine down. Either
// is missing when its creation failed.
class ViewController {
public:
    ViewController(EngineEmbedding& embedding, int width, int height, const EngineProject& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return m_engine.get(); }
    bool hasView() const { return m_view != nullptr; }
    // The program runs already and brought its window forward: no engine, no view.
    bool handedOver() const { return m_handedOver; }
    w32::Hwnd viewWindow() const;
    void forceRedraw();
    // The engine's result when it (or one of its plugins) handled the message.
    std::optional<w32::Lresult> handleTopLevelWindowProc(w32::Hwnd window, w32::Uint message,
                                                         w32::Wparam wparam, w32::Lparam lparam);

private:
    EngineEmbedding& m_embedding;
    LunokaEmbedViewController* m_controller = nullptr;
    std::unique_ptr<Engine> m_engine;
    LunokaEmbedView* m_view = nullptr;
    bool m_handedOver = false;
};
