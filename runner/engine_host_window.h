#pragma once

#include <memory>

#include "runner/engine_project.h"
#include "runner/win32_window.h"

class Engine;
class ViewController;

// Registers the four native plugins with the engine, in this order: battery status, files
// dropped on the window, permissions, opening links. Their results are not examined.
void registerNativePlugins(Engine& engine, Win32Api& api);

// The host program's main window: once its native window exists it creates the engine with the
// program library and the engine's view at the client area's size, registers the native
// plugins, embeds the view as its only child and shows itself after the engine's first frame.
// Every message goes to the engine first; a change of the system's fonts makes the engine
// reload them. Destroying the window shuts the engine down.
class EngineHostWindow : public Win32Window {
public:
    EngineHostWindow(Win32Api& api, EngineEmbedding& embedding, const EngineProject& project);
    ~EngineHostWindow() override;

    ViewController* viewController() const { return m_viewController.get(); }
    // The window was not made because the program runs already and brought its own window
    // forward.
    bool handedOver() const { return m_handedOver; }

protected:
    w32::Lresult handleWindowMessage(w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                                     w32::Lparam lparam) override;
    bool onWindowCreated() override;
    void onWindowDestroyed() override;

private:
    EngineProject m_project;
    std::unique_ptr<ViewController> m_viewController;
    bool m_handedOver = false;
};
