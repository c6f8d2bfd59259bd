/*
 * Ties the lifetime of the embedded engine and its view to one C++ object and wraps the
 * embedding's C-style handles. Construction turns the project into a plain record, creates the
 * controller and then fetches engine and view from it. Each later call goes through the
 * EngineEmbedding reference, which must outlive both classes.
 */
#include "runner/view_controller.h"

#include <cstdio>

Engine::Engine(EngineEmbedding& embedding, LunokaEmbedEngine* engine)
    : m_embedding(embedding), m_engine(engine) {}

LunokaEmbedRegistrar* Engine::registrarForPlugin(const std::string& pluginName) {
    LunokaEmbedRegistrar* registrar = m_embedding.registrar(m_engine, pluginName.c_str());
    if (!registrar) {
        std::fprintf(stderr,
                     "Cannot get plugin registrar on an engine that isn't running; call Run "
                     "first.\n");
    }
    return registrar;
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    m_nextFrame = std::move(callback);
    // The embedding gets a raw `this`, so the Engine must still exist at this address when the
    // frame arrives.
    m_embedding.setNextFrameCallback(m_engine, &Engine::_frameDone, this);
}

void Engine::reloadSystemFonts() { m_embedding.reloadSystemFonts(m_engine); }

void Engine::_frameDone(void* self) {
    auto* engine = static_cast<Engine*>(self);
    // Taken out first: the callback may install the next one.
    std::function<void()> callback = std::move(engine->m_nextFrame);
    // A moved-from std::function has an unspecified value, so it is emptied here. Doing this after
    // the call would erase a callback installed meanwhile.
    engine->m_nextFrame = nullptr;
    if (callback) callback();
}

namespace {

// The record's strings stay owned by `project`; the view copies what it keeps.
struct CProject {
    // These arrays back the pointers in `record`, so the struct must live until the create call
    // has returned.
    std::vector<const char*> arguments;
    std::vector<const char*> switches;
    LunokaEmbedProject record{};
};

void _fill(const EngineProject& project, CProject& c) {
    for (const std::string& a : project.entrypointArguments) c.arguments.push_back(a.c_str());
    for (const std::string& s : project.switches) c.switches.push_back(s.c_str());
    // wchar_t is the system's UTF-16 unit on Windows; the other builds only hand the record to
    // fakes, which do not read the paths.
    c.record.assets_path = reinterpret_cast<const wchar_t*>(project.assetsPath.c_str());
    c.record.icu_data_path = reinterpret_cast<const wchar_t*>(project.icuDataPath.c_str());
    c.record.app_library_path = reinterpret_cast<const wchar_t*>(project.appLibraryPath.c_str());
    // Taken only after the last push_back, since growth moves the array. No arguments give a null
    // pointer with count 0.
    c.record.arguments = c.arguments.empty() ? nullptr : c.arguments.data();
    c.record.argument_count = int(c.arguments.size());
    c.record.entrypoint = project.entrypoint.empty() ? nullptr : project.entrypoint.c_str();
    c.record.switches = c.switches.empty() ? nullptr : c.switches.data();
    c.record.switch_count = int(c.switches.size());
}

}  // namespace

ViewController::ViewController(EngineEmbedding& embedding, int width, int height,
                               const EngineProject& project)
    : m_embedding(embedding) {
    CProject c;
    _fill(project, c);
    m_controller = m_embedding.createViewController(width, height, c.record);
    if (!m_controller) {
        std::fprintf(stderr, "Failed to create view controller.\n");
        return;
    }
    // The controller is kept, so the destructor still destroys it, while engine and view stay
    // null.
    if (m_embedding.handedOver(m_controller)) {
        m_handedOver = true;
        return;
    }
    if (LunokaEmbedEngine* engine = m_embedding.engine(m_controller))
        m_engine = std::make_unique<Engine>(m_embedding, engine);
    m_view = m_embedding.view(m_controller);
}

ViewController::~ViewController() {
    // The body runs before the members are destroyed, so the Engine object that the embedding may
    // point to still exists during the shutdown.
    if (m_controller) m_embedding.destroyViewController(m_controller);
}

w32::Hwnd ViewController::viewWindow() const {
    return m_view ? static_cast<w32::Hwnd>(m_embedding.viewWindow(m_view)) : nullptr;
}

void ViewController::forceRedraw() {
    if (m_controller) m_embedding.forceRedraw(m_controller);
}

std::optional<w32::Lresult> ViewController::handleTopLevelWindowProc(w32::Hwnd window,
                                                                     w32::Uint message,
                                                                     w32::Wparam wparam,
                                                                     w32::Lparam lparam) {
    if (!m_controller) return std::nullopt;
    // The embedding reports separately whether it handled the message, because 0 is a valid
    // result: a handled 0 comes back as a value, an unhandled message as nullopt.
    intptr_t result = 0;
    if (!m_embedding.handleTopLevelMessage(m_controller, window, message, wparam, lparam, &result))
        return std::nullopt;
    return w32::Lresult(result);
}
