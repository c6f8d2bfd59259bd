#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/reader_app.h"
#include "embed/lunoka_embed.h"

class DesktopWindow;
class PreferencesStore;
class QWidget;
struct ReaderProgram;

// A plugin's answer to a call of the program.
struct LunokaEmbedReply {
    QString answer;
};

// A native plugin as the program sees it: the delegates it gave for the host's top-level
// messages, its handler of the program's calls, and what to release when the engine goes.
class EmbeddedPlugin {
public:
    explicit EmbeddedPlugin(QString name) : m_name(std::move(name)) {}
    ~EmbeddedPlugin();
    EmbeddedPlugin(const EmbeddedPlugin&) = delete;
    EmbeddedPlugin& operator=(const EmbeddedPlugin&) = delete;

    // Where the plugin's events go.
    std::function<void(const QString& event, const QStringList& values)> events;
    void addDelegate(LunokaEmbedMessageDelegate delegate, void* userData,
                     LunokaEmbedRelease release);
    void setHandler(LunokaEmbedMethodHandler handler, void* userData, LunokaEmbedRelease release);
    std::optional<intptr_t> offer(void* window, uint32_t message, uintptr_t wparam,
                                  intptr_t lparam) const;

private:
    QString m_name;
    std::vector<std::pair<LunokaEmbedMessageDelegate, void*>> m_delegates;
    LunokaEmbedMethodHandler m_handler = nullptr;
    void* m_handlerData = nullptr;
    std::vector<std::pair<LunokaEmbedRelease, void*>> m_releases;
};

// The program as the Windows host embeds it (the engine and the view of the embedding
// interface): the shelf and the reading screens in a window of their own whose native window
// the host makes its child. A frame is the window painted once; closing the host window runs
// the program's exit (the reading place and the shelf copy written, within their time limits)
// before the host may destroy its window; dropped files go to the shelf's drop handling.
// UI thread only.
class EmbeddedProgram : public QObject {
    Q_OBJECT
public:
    // What tests put in place of the real preferences, library folders and dialogs.
    struct Setup {
        std::shared_ptr<PreferencesStore> preferences;
        ReaderAppEnvironment environment;
    };

    EmbeddedProgram(QSize physicalSize, Setup setup);
    ~EmbeddedProgram() override;

    QWidget* window() const { return m_window.get(); }
    ReaderApp* reader() const;
    quintptr nativeWindow() const;

    // Paints the window once at the next turn of the event loop and reports that frame.
    void requestFrame();
    // Runs once after the next frame; a later call replaces a pending one.
    void setNextFrameCallback(std::function<void()> callback);
    int frames() const { return m_frames; }
    void reloadSystemFonts();
    // Restores, raises and focuses the window the program is placed in (on Windows the
    // host's): a later start of the program asked.
    void bringForward();

    // A message of the host's top-level window: the plugins' delegates first, then the
    // program's own handling; none when the host should handle it.
    std::optional<intptr_t> handleTopLevelMessage(void* window, uint32_t message, uintptr_t wparam,
                                                  intptr_t lparam);
    EmbeddedPlugin* plugin(const QString& name);
    // An event from a plugin (dropped paths).
    void receiveEvent(const QString& plugin, const QString& event, const QStringList& values);

    // Asks the host to close its window for real once the exit has finished, given the host's
    // top-level window as its messages name it (none before the first). On Windows that window
    // gets WM_CLOSE again; tests put their own.
    std::function<void(void* hostWindow)> closeHost;
    bool hasExited() const { return m_exited; }

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<DesktopWindow> m_desktop;
    std::unique_ptr<ReaderProgram> m_program;
    std::vector<std::unique_ptr<EmbeddedPlugin>> m_plugins;
    QElapsedTimer m_started;
    std::function<void()> m_nextFrame;
    bool m_framePending = false;
    bool m_exited = false;
    int m_frames = 0;
    // The view's own native window is gone once the exit closed it: the host is known by this.
    void* m_hostWindow = nullptr;
};

// The program behind a view controller of the embedding interface.
EmbeddedProgram* embeddedProgramOf(LunokaEmbedViewController* controller);

// The desktop window the program places: on Windows the host's top-level window around the
// view (embedded_view_win.cpp), elsewhere the view's own window.
std::unique_ptr<DesktopWindow> makeEmbeddedDesktopWindow(QWidget* view);
// What the platform does with the host's messages beyond the close (Windows: the minimum
// size through WM_GETMINMAXINFO, the placement's window events); none when not handled.
std::optional<intptr_t> handlePlatformMessage(DesktopWindow& desktop, void* window,
                                              uint32_t message, uintptr_t wparam, intptr_t lparam);
// Makes the view's window a child-capable native window (Windows: WS_CHILD) and gives its
// handle.
quintptr prepareEmbeddedView(QWidget* view);
// Asks the host's top-level window to close (Windows: WM_CLOSE posted to it).
void postHostClose(void* hostWindow);
// A frame was drawn: the window placed before it may be shown now (Windows: the host's window
// gets its placement, if it has not yet, and is shown or maximised as asked).
void presentEmbeddedWindow(DesktopWindow& desktop);
// Lets the running program take the foreground when this start asks it to come forward
// (Windows: AllowSetForegroundWindow; the start the user made may give it).
void allowForegroundHandOver();
// The DPI of a monitor (Windows: an HMONITOR) as the view scales for it; 96 elsewhere.
unsigned embeddedDpiForMonitor(void* monitor);
