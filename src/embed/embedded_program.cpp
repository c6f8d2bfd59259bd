/*
 * Runs the reader inside a host's window and carries messages, frames and plugin events between
 * the two. A host message goes to the plugins' delegates, then to the close handling, then to the
 * platform code, and stops at the first that answers. Closing takes two passes: the first close
 * starts the reader's exit, whose end sets m_exited and asks the host to close again, and that
 * second close is left to the host. Frames are painted from the event loop, one for however many
 * requests came before it.
 */
#include "embed/embedded_program.h"

#include <QApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

#include "app/reader_program.h"
#include "app/shown_report.h"
#include "app/window_placement.h"
#include "base/detached_task.h"
#include "settings/preferences_store.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shelf/shelf_screen_state.h"

namespace {

Q_LOGGING_CATEGORY(lcEmbed, "lunoka.embed")

constexpr uint32_t kWmClose = 0x0010;

}  // namespace

// Releases run in the order of registration, including those of handlers that were replaced since.
EmbeddedPlugin::~EmbeddedPlugin() {
    for (const auto& [release, data] : m_releases)
        if (release) release(data);
}

void EmbeddedPlugin::addDelegate(LunokaEmbedMessageDelegate delegate, void* userData,
                                 LunokaEmbedRelease release) {
    m_delegates.emplace_back(delegate, userData);
    m_releases.emplace_back(release, userData);
}

void EmbeddedPlugin::setHandler(LunokaEmbedMethodHandler handler, void* userData,
                                LunokaEmbedRelease release) {
    m_handler = handler;
    m_handlerData = userData;
    // The release is added, not replaced: the user data of an earlier handler stays alive until
    // the plugin is destroyed.
    m_releases.emplace_back(release, userData);
}

std::optional<intptr_t> EmbeddedPlugin::offer(void* window, uint32_t message, uintptr_t wparam,
                                              intptr_t lparam) const {
    for (const auto& [delegate, data] : m_delegates) {
        // A delegate that takes the message without setting a result answers 0, which still counts
        // as handled.
        intptr_t result = 0;
        if (delegate && delegate(window, message, wparam, lparam, &result, data)) return result;
    }
    return std::nullopt;
}

EmbeddedProgram::EmbeddedProgram(QSize physicalSize, Setup setup)
    : m_window(std::make_unique<QWidget>()) {
    m_started.start();
    const qreal ratio = m_window->devicePixelRatioF() > 0 ? m_window->devicePixelRatioF() : 1.0;
    // The host gives physical pixels and Qt sizes widgets in logical ones: 1200 x 900 at ratio 1.5
    // becomes 800 x 600.
    m_window->resize((QSizeF(physicalSize) / ratio).toSize());
    m_desktop = makeEmbeddedDesktopWindow(m_window.get());
    std::shared_ptr<PreferencesStore> preferences = setup.preferences;
    if (!preferences) preferences = std::make_shared<QSettingsPreferencesStore>();
    // The program gets bare pointers to the window and the desktop, so both must outlive it.
    m_program = std::make_unique<ReaderProgram>(
        m_window.get(), m_desktop.get(), std::move(preferences), std::move(setup.environment));
    closeHost = [](void* hostWindow) {
        if (hostWindow) postHostClose(hostWindow);
    };
    connect(m_program->reader, &ReaderApp::exitFinished, this, [this] {
        // Set before the host is asked to close, so that the close this brings finds the exit done
        // and is passed on.
        m_exited = true;
        if (closeHost) closeHost(m_hostWindow);
    });
    // The same diagnostic lines as the Linux program's, timed from the program's creation.
    if (qEnvironmentVariableIsSet(kShownReportVariable)) {
        reportWhenShown(m_window.get(), reader()->shelf(), m_started);
        reportScreens(reader());
    }
}

// Plugins go first, while the program their events lead to still exists; then the program, before
// the desktop and window it points to.
EmbeddedProgram::~EmbeddedProgram() {
    m_plugins.clear();
    if (!m_program->end()) qCWarning(lcEmbed, "background work still running at exit, left behind");
    m_program.reset();
    m_desktop.reset();
    m_window.reset();
}

ReaderApp* EmbeddedProgram::reader() const { return m_program->reader; }

quintptr EmbeddedProgram::nativeWindow() const { return prepareEmbeddedView(m_window.get()); }

void EmbeddedProgram::requestFrame() {
    if (m_framePending) return;
    m_framePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before painting, so a request made during the paint or by the callback gets a
        // frame of its own.
        m_framePending = false;
        // The window may still be hidden inside the host: the frame is painted offscreen.
        QImage frame(m_window->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_window->render(&frame);
        ++m_frames;
        presentEmbeddedWindow(*m_desktop);
        // Taken out before it runs, so the callback can set the next one without it being lost.
        std::function<void()> callback = std::move(m_nextFrame);
        m_nextFrame = nullptr;
        if (callback) callback();
    });
}

// Schedules nothing itself: the callback waits until a requested frame has been painted.
void EmbeddedProgram::setNextFrameCallback(std::function<void()> callback) {
    m_nextFrame = std::move(callback);
}

void EmbeddedProgram::reloadSystemFonts() {
    // Qt's font database asks the system again when text is next laid out; the program's own
    // fonts (added as application fonts) stay. Repainting lays the texts out anew.
    if (m_window) m_window->update();
}

void EmbeddedProgram::bringForward() {
    if (m_desktop) m_desktop->bringForward();
}

std::optional<intptr_t> EmbeddedProgram::handleTopLevelMessage(void* window, uint32_t message,
                                                               uintptr_t wparam, intptr_t lparam) {
    // Kept for closeHost, which has no message to take the window from when the exit finishes.
    if (window) m_hostWindow = window;
    for (const auto& p : m_plugins)
        if (std::optional<intptr_t> handled = p->offer(window, message, wparam, lparam))
            return handled;
    if (message == kWmClose) {
        // The second close, after the exit: the host destroys the window.
        if (m_exited) return std::nullopt;
        // The exit only starts here; answering 0 rather than none keeps the host from destroying
        // its window meanwhile.
        reader()->requestExit();
        return 0;
    }
    return handlePlatformMessage(*m_desktop, window, message, wparam, lparam);
}

// Makes a new plugin at each call, even for a name already used. The program owns it, and the
// pointer stays valid as the list grows, since the list holds pointers.
EmbeddedPlugin* EmbeddedProgram::plugin(const QString& name) {
    auto p = std::make_unique<EmbeddedPlugin>(name);
    p->events = [this, name](const QString& event, const QStringList& values) {
        receiveEvent(name, event, values);
    };
    m_plugins.push_back(std::move(p));
    return m_plugins.back().get();
}

void EmbeddedProgram::receiveEvent(const QString& plugin, const QString& event,
                                   const QStringList& values) {
    if (plugin == QLatin1String(LUNOKA_EMBED_DROPPED_FILES_PLUGIN) &&
        event == QLatin1String(LUNOKA_EMBED_DROPPED_FILES_EVENT) && !values.isEmpty()) {
        // Without a shelf the drop is ignored.
        if (ShelfScreen* shelf = reader()->shelf())
            startDetached(shelf->state()->dropped(values), "Adding dropped books");
        return;
    }
    qCInfo(lcEmbed, "An event nobody takes: %s %s", qPrintable(plugin), qPrintable(event));
}

#ifndef _WIN32
// Elsewhere (the embedding's tests) the view is a window of its own.

std::unique_ptr<DesktopWindow> makeEmbeddedDesktopWindow(QWidget* view) {
    return std::make_unique<QtDesktopWindow>(view);
}

std::optional<intptr_t> handlePlatformMessage(DesktopWindow&, void*, uint32_t, uintptr_t,
                                              intptr_t) {
    return std::nullopt;
}

// Asking for winId makes Qt create the native window if there is none yet.
quintptr prepareEmbeddedView(QWidget* view) { return quintptr(view->winId()); }

void postHostClose(void*) {}

void presentEmbeddedWindow(DesktopWindow&) {}

void allowForegroundHandOver() {}

unsigned embeddedDpiForMonitor(void*) { return 96; }
#endif

#include "moc_embedded_program.cpp"
