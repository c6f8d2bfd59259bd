/*
 * Ties the engine's life to the native window's. Creation builds a ViewController, registers the
 * plugins on its engine, embeds the view and leaves showing the window to the next-frame callback.
 * Window messages pass through that controller while it exists, and those it leaves unanswered
 * fall through to Win32Window. A null m_viewController therefore means there is no engine to ask,
 * both before creation and during teardown.
 */
#include "runner/engine_host_window.h"

#include "runner/plugins/battery_plugin.h"
#include "runner/plugins/dropped_files_plugin.h"
#include "runner/plugins/permissions_plugin.h"
#include "runner/plugins/plugin_registrar.h"
#include "runner/plugins/url_launcher_plugin.h"
#include "runner/view_controller.h"

void registerNativePlugins(Engine& engine, Win32Api& api) {
    const auto registrar = [&](const char* name) {
        return PluginRegistrar(engine.embedding(), api, engine.registrarForPlugin(name));
    };
    registerBatteryPlugin(registrar(kBatteryPluginName));
    registerDroppedFilesPlugin(registrar(kDroppedFilesPluginName));
    registerPermissionsPlugin(registrar(kPermissionsPluginName));
    registerUrlLauncherPlugin(registrar(kUrlLauncherPluginName));
}

EngineHostWindow::EngineHostWindow(Win32Api& api, EngineEmbedding& embedding,
                                   const EngineProject& project)
    : Win32Window(api, embedding), m_project(project) {}

// The body runs before the base is destroyed, so the controller ends while the Win32Window part is
// still whole.
EngineHostWindow::~EngineHostWindow() { m_viewController.reset(); }

bool EngineHostWindow::onWindowCreated() {
    if (!Win32Window::onWindowCreated()) return false;

    const w32::Rect frame = clientArea();
    // The earlier controller (and its engine) goes before the new one is made.
    m_viewController.reset();
    m_viewController = std::make_unique<ViewController>(embedding(), frame.right - frame.left,
                                                        frame.bottom - frame.top, m_project);
    // Stored before the engine check, because a handed-over controller has no engine and returns
    // false below; runHostProgram then reads the flag to choose exit code 0 over 1.
    m_handedOver = m_viewController->handedOver();
    Engine* engine = m_viewController->engine();
    if (!engine || !m_viewController->hasView()) return false;

    registerNativePlugins(*engine, api());
    embedChildWindow(m_viewController->viewWindow());

    engine->setNextFrameCallback([this] {
        if (!api().isWindowVisible(nativeHandle())) showNormal();
    });
    // A frame is then pending even when the first one was finished before the callback.
    m_viewController->forceRedraw();
    return true;
}

w32::Lresult EngineHostWindow::handleWindowMessage(w32::Hwnd window, w32::Uint message,
                                                   w32::Wparam wparam, w32::Lparam lparam) {
    if (m_viewController) {
        const std::optional<w32::Lresult> handled =
            m_viewController->handleTopLevelWindowProc(window, message, wparam, lparam);
        // The optional is tested, not its value, so a handled message with result 0 also stops
        // here.
        if (handled) return *handled;
    }
    if (message == w32::kWmFontChange && m_viewController) {
        if (Engine* engine = m_viewController->engine()) engine->reloadSystemFonts();
    }
    return Win32Window::handleWindowMessage(window, message, wparam, lparam);
}

void EngineHostWindow::onWindowDestroyed() {
    if (m_viewController) {
        // Cleared first: destroying the engine may send this window messages.
        std::unique_ptr<ViewController> controller = std::move(m_viewController);
        // Messages arriving during this call find m_viewController null and go straight to
        // Win32Window.
        controller.reset();
    }
}
