#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/navigation.h"
#include "l10n/app_localizations.h"
#include "reader/reader_platform.h"
#include "ui/reader/reader_screen.h"
#include "ui/shelf/add/add_books_runs.h"

class AppContext;
class LibraryEnvironment;
class NavigationStack;
class OverlayHost;
class PreferencesStore;
class ReaderAppState;
class Scheduler;
class SettingsStore;
class ShelfEnvironment;
class ShelfScreen;
class SnackHost;

// What the application object takes from its surroundings; each left empty means the real one.
struct ReaderAppEnvironment {
    // The folders of the library and the service files; none: the platform's, with the saved
    // root in the preferences.
    std::shared_ptr<LibraryEnvironment> library;
    // The shelf's platform operations; none: the native dialogs. Must outlive the application.
    ShelfEnvironment* shelf = nullptr;
    // The time limit of the exit's shelf copy; none: the system's. Must outlive the application.
    Scheduler* scheduler = nullptr;
    // The clocks, timers and platform switches of the reading screens.
    ReaderScreenEnvironment reader;
};

// The root of the window's screens: it owns the settings store, the library services and the
// shelf auto-save (ReaderAppState) for the whole run, provides them in the window's context
// with the navigation stack, the book opener and the preferences, and shows the shelf as the
// home screen. The interface language follows the settings from the next frame on.
//
// Closing the window is an exit request: the close is put off while an open reading screen
// writes its place (its own bound) and the shelf copy is written (at most 3 s), then the window
// closes and `exitFinished` is emitted. Ctrl+Q anywhere in the window starts the same exit.
// Minimising the window writes a pending shelf copy. UI thread only.
class ReaderApp : public QWidget {
    Q_OBJECT
public:
    // Fills `window` (which must have no layout yet) and watches its close and state events.
    // `preferences` is the store `store` was loaded from.
    ReaderApp(std::unique_ptr<SettingsStore> store, std::shared_ptr<PreferencesStore> preferences,
              QWidget* window, ReaderAppEnvironment environment = {});
    ~ReaderApp() override;

    ReaderAppState& state() const { return *m_state; }
    SettingsStore& settingsStore() const { return *m_store; }
    AppContext& context() const { return *m_context; }
    NavigationStack* stack() const { return m_stack; }
    ShelfScreen* shelf() const { return m_shelf; }
    OverlayHost* overlays() const { return m_overlays; }
    SnackHost* snacks() const { return m_snacks; }

    // Starts the exit as a close of the window does; later calls do nothing.
    void requestExit();
    bool isExiting() const { return m_exiting; }
    // The exit's writes are over and the window has closed.
    bool hasExited() const { return m_exited; }

Q_SIGNALS:
    // Once, when the window has closed after the exit's writes: the program may end.
    void exitFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _provide();
    // The frame for the current settings: the interface language, the title, the bars.
    void _build();
    // Gives the keyboard to the screen on top, else to the stack.
    void _focusTop(QWidget* top);
    QCoro::Task<> _exit();
    void _finishExit();

    std::shared_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<SettingsStore> m_store;
    ReaderAppEnvironment m_environment;
    std::unique_ptr<ShelfEnvironment> m_systemShelf;
    std::unique_ptr<ReaderAppState> m_state;
    NavigationBookOpener m_opener;
    AddBooksFlowRuns m_addBooks;
    QPointer<QWidget> m_window;
    AppContext* m_context = nullptr;
    OverlayHost* m_overlays = nullptr;
    SnackHost* m_snacks = nullptr;
    NavigationStack* m_stack = nullptr;
    ShelfScreen* m_shelf = nullptr;
    std::optional<Language> m_language;
    SystemBarsStyle m_systemBars;
    bool m_minimized = false;
    bool m_exiting = false;
    bool m_exited = false;
};
