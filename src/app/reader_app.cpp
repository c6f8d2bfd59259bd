/*
 * Builds the root widget of the window and ties its life to the services: state first, then the
 * navigation stack, the context entries and the shelf as home screen. Settings changes lead back
 * into `_build`, which updates language and title. A window close or Ctrl+Q leads to
 * `requestExit`, whose coroutine waits for the reading screens and then for the shelf copy before
 * `_finishExit` really closes the window. `m_exiting` and `m_exited` mark the two ends of that
 * path and decide what a close event does.
 */
#include "app/reader_app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QShortcut>
#include <QVBoxLayout>
#include <exception>

#include "app/reader_app_state.h"
#include "app/window_placement.h"
#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/qt_translations.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"
#include "library/services/library_services.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "reader/reader_platform.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/reader/reader_screen.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace {

// Keeps the system's order of preference, the most wanted language first.
QList<QLocale> _systemLocales() {
    QList<QLocale> locales;
    for (const QString& name : QLocale::system().uiLanguages()) locales.append(QLocale(name));
    return locales;
}

QVBoxLayout* _fill(QWidget* parent, QWidget* child) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    return layout;
}

}  // namespace

ReaderApp::ReaderApp(std::unique_ptr<SettingsStore> store,
                     std::shared_ptr<PreferencesStore> preferences, QWidget* window,
                     ReaderAppEnvironment environment)
    : QWidget(window),
      m_preferences(std::move(preferences)),
      m_store(std::move(store)),
      m_environment(std::move(environment)),
      m_window(window) {
    setObjectName(QStringLiteral("reader-app"));
    if (window) {
        _fill(window, this);
        // The starting value for the event filter, which reports only changes against it.
        m_minimized = window->isMinimized();
        window->installEventFilter(this);
    }
    std::shared_ptr<LibraryEnvironment> library = m_environment.library;
    if (!library) library = systemLibraryEnvironment(m_preferences);
    m_state =
        std::make_unique<ReaderAppState>(*m_store, std::move(library), m_environment.scheduler);
    m_state->start();

    m_context = new AppContext(this);
    m_overlays = new OverlayHost(this);
    m_snacks = new SnackHost(this);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        AppTheme::light().apply(*app);
    // The language is chosen before the first screen takes its texts.
    _build();

    // The order matters: the stack must exist before `_provide` hands it out, and the services are
    // in the context before the shelf is made.
    m_stack = new NavigationStack(this);
    _fill(this, m_stack);
    _provide();
    if (!m_environment.shelf)
        m_systemShelf = std::make_unique<SystemShelfEnvironment>(m_preferences.get());
    // Made inside the stack, so that it is styled once.
    m_shelf = new ShelfScreen(m_environment.shelf ? *m_environment.shelf : *m_systemShelf, m_stack);
    m_stack->setHome(m_shelf);

    connect(m_store.get(), &SettingsStore::changed, this, &ReaderApp::_build);
    connect(m_state.get(), &ReaderAppState::shelfCopySetAside, this,
            [this](const QString& text) { m_snacks->show(text); });
    connect(m_stack, &NavigationStack::topChanged, this, &ReaderApp::_focusTop);
    // Spelt out: Windows has no standard quit key.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("quit-shortcut"));
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &ReaderApp::requestExit);
}

ReaderApp::~ReaderApp() {
    // `m_window` is a QPointer and is null when the window has already been destroyed.
    if (m_window) m_window->removeEventFilter(this);
    // The screens go before the services they use.
    delete m_stack;
    // The shelf was made inside the stack and goes with it, so both pointers are cleared.
    m_stack = nullptr;
    m_shelf = nullptr;
    // The state was built on a reference to `*m_store`, so it ends while the store is still alive.
    m_state.reset();
}

// Registers plain pointers to objects held by this widget, its state or the library services.
// `m_state` and its library must therefore exist before the call.
void ReaderApp::_provide() {
    LibraryServices& library = *m_state->library();
    AppContext& c = *m_context;
    c.provide<SettingsStore>(m_store.get());
    c.provide<PreferencesStore>(m_preferences.get());
    c.provide<LibraryPaths>(library.paths().get());
    c.provide<LibraryRepository>(library.repository().get());
    c.provide<ImportService>(library.importService().get());
    // The shelf's long library operations keep the services until they end.
    c.provide<LibraryServices>(&library);
    c.provide<ShelfAutoSave>(m_state->autoSave());
    c.provide<NavigationStack>(m_stack);
    c.provide<BookOpener>(&m_opener);
    c.provide<ReaderScreenEnvironment>(&m_environment.reader);
    c.provide<AddBooksRuns>(&m_addBooks);
}

// Runs once during construction and again on every settings change, so it has to be repeatable.
void ReaderApp::_build() {
    const QLocale locale = L10n::localeInForce(m_store->settings().language(), _systemLocales());
    L10n::use(locale);
    // A locale that matches no language of the program falls back to English.
    const Language language = languageOf(locale).value_or(Language::en);
    // `m_language` is empty at first, so the first call always installs the translations; later
    // ones do so only when the language really changed, not for other settings.
    if (language != m_language) {
        m_language = language;
        installQtTranslations(locale);
        setLocale(locale);
    }
    if (m_window) m_window->setWindowTitle(QString::fromLatin1(window_placement::kTitle));
    // Asked for around every screen: a light page. This desktop has no such bars.
    m_systemBars = systemBarsStyle(false);
}

void ReaderApp::_focusTop(QWidget* top) {
    if (!top || !m_window) return;
    const QWidget* focus = m_window->focusWidget();
    // A visible widget inside the new top screen that already has the focus keeps it, for instance
    // a field the screen chose itself. Focus left on a hidden or covered screen is moved.
    if (focus && focus->isVisible() && (focus == top || top->isAncestorOf(focus))) return;
    // Keys reach the top screen, and what it leaves (Escape) reaches the stack.
    if (top->focusPolicy() != Qt::NoFocus)
        top->setFocus(Qt::OtherFocusReason);
    else
        m_stack->setFocus(Qt::OtherFocusReason);
}

bool ReaderApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
            case QEvent::Close:
                // Set by `_finishExit` just before it closes the window: that close passes. Any
                // earlier one is ignored, and repeated ones start nothing new, since `requestExit`
                // returns when an exit is under way.
                if (m_exited) break;
                // Put off until the writes are done.
                event->ignore();
                requestExit();
                return true;
            case QEvent::WindowStateChange: {
                const bool minimized = m_window->isMinimized();
                // This event also comes for maximising or full screen, where `minimized` stays the
                // same and the state is told nothing.
                if (minimized != m_minimized) {
                    m_minimized = minimized;
                    m_state->applicationStateChanged(minimized ? Qt::ApplicationHidden
                                                               : Qt::ApplicationActive);
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReaderApp::requestExit() {
    if (m_exiting) return;
    // Set before `_exit` starts, because the coroutine runs at once up to its first real wait.
    m_exiting = true;
    startDetached(_exit(), QStringLiteral("Exit"));
}

QCoro::Task<> ReaderApp::_exit() {
    // The widget may be destroyed during any `co_await`; `self` is checked after each one, before
    // a member is touched again.
    QPointer<ReaderApp> self(this);
    // Open reading screens (text and PDF) write their place first; each answers within its
    // own bound.
    QList<QPointer<QWidget>> readers;
    // The screens are gathered before the first wait, as the stack may change meanwhile. One that
    // is deleted by its turn leaves a null pointer, and the loop below skips it.
    for (int i = 0; i < m_stack->depth(); ++i)
        if (QWidget* screen = m_stack->screenAt(i); dynamic_cast<ExitHandler*>(screen))
            readers.append(screen);
    for (const QPointer<QWidget>& reader : readers) {
        auto* handler = dynamic_cast<ExitHandler*>(reader.data());
        if (!handler) continue;
        // A screen that fails is logged and passed over, so that it can't keep the window from
        // closing.
        try {
            auto answer = handler->onExitRequested();
            co_await answer;
        } catch (...) {
            logCurrentFailure(QStringLiteral("A reading screen's exit writes failed"));
        }
        if (!self) co_return;
    }
    // Comes after the reading screens, so the copy is requested only when their writes have ended
    // or failed.
    try {
        auto answer = m_state->exitRequested();
        co_await answer;
    } catch (...) {
        logCurrentFailure(QStringLiteral("The exit's shelf copy failed"));
    }
    if (!self) co_return;
    _finishExit();
}

void ReaderApp::_finishExit() {
    // Must come before `close`: otherwise the event filter would ignore this close as well,
    // `requestExit` would return at once, and the window would stay open.
    m_exited = true;
    m_state->end();
    if (m_window) m_window->close();
    Q_EMIT exitFinished();
}

#include "moc_reader_app.cpp"
