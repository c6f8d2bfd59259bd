/*
 * Shows one book as a stack of three views: loading, reading and, once something failed, error.
 * The constructor builds the views and connects them to ReaderScreenState; the first show looks up
 * the services and starts that state. From then on each changed() signal leads to _refresh(),
 * which picks the view to show. Input and menu requests run panel coroutines that hand the focus
 * back when they end. Closing happens through the navigation stack's signal or the destructor.
 */
#include "ui/reader/reader_screen.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "library/db/library_repository.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "ui/common/error_details.h"
#include "ui/reader/actions/book_actions.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/panels/default_reader_panels.h"
#include "ui/reader/reader_input.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_screen_views.h"
#include "ui/reader/reading_area.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

namespace {

// Runs `task`, then, while the screen is still there, gives the keys back to its page.
QCoro::Task<> _thenFocus(QCoro::Task<> task, QPointer<QWidget> page) {
    co_await std::move(task);
    // The page may be destroyed while the task runs, hence the QPointer. A page hidden behind the
    // error view or another screen must not take the focus.
    if (page && page->isVisible()) page->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// No service is looked up here: the AppContext is found through the widget, which may not yet
// stand in its window. That waits for the first show.
ReaderScreen::ReaderScreen(std::int64_t bookId, std::optional<ReadingPosition> initialPosition,
                           QWidget* parent, Environment environment)
    : QWidget(parent),
      m_environment(environment),
      m_panels(environment.panels.value_or(defaultReaderPanels())),
      m_state(new ReaderScreenState(bookId, initialPosition, this)) {
    setObjectName(QStringLiteral("reader-screen"));
    m_views = new QStackedLayout(this);
    m_views->setContentsMargins(0, 0, 0, 0);
    m_loading = new ReaderLoadingView(this);
    m_views->addWidget(m_loading);

    ReaderMenuActions actions;
    actions.back = [this] { _leave(); };
    actions.home = [this] { _goHome(); };
    actions.contents = [this] { _run(m_panels.openToc, "reader: contents"); };
    actions.bookmarks = [this] { _run(m_panels.openBookmarks, "reader: bookmarks"); };
    actions.search = [this] { _run(m_panels.openSearch, "reader: search"); };
    actions.settings = [this] { _run(m_panels.showSettingsPanel, "reader: settings"); };
    m_reading = new ReaderLayers(*m_state, std::move(actions), this, this, environment.scheduler);
    m_input = new ReaderInput(*m_state, m_reading, m_reading->readingArea(), environment.scheduler);
    m_views->addWidget(m_reading);
    m_views->setCurrentWidget(m_loading);

    connect(m_state, &ReaderScreenState::changed, this, &ReaderScreen::_refresh);
    connect(&m_state->navigation(), &ReaderNavigation::finishedOfferDue, this,
            &ReaderScreen::_offerFinished);
    ReaderInputRules& input = m_state->input();
    connect(&input, &ReaderInputRules::pictureRequested, this, [this](QByteArray bytes) {
        _runTask(showImageViewer(this, std::move(bytes)), "reader: picture");
    });
    connect(&input, &ReaderInputRules::linkRequested, this, [this](QString target) {
        // Without an entry for links, a link request does nothing.
        if (m_panels.openLink)
            _runTask(m_panels.openLink(this, *m_state, std::move(target)), "reader: link");
    });
    connect(&input, &ReaderInputRules::paragraphRequested, this, [this](int block) {
        if (m_panels.onParagraphLongPress)
            _runTask(m_panels.onParagraphLongPress(this, *m_state, block), "reader: paragraph");
    });
    connect(&input, &ReaderInputRules::searchRequested, this,
            [this] { _run(m_panels.openSearch, "reader: search"); });
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &ReaderScreen::_retranslate);
}

ReaderScreen::~ReaderScreen() {
    // The state is a child of this widget, so it still exists here and is destroyed later by the
    // QWidget base. The reading view holds a reference to it and must therefore be deleted
    // explicitly first.
    _close();
    // The views go before the state they show.
    delete m_reading;
    m_reading = nullptr;
}

std::int64_t ReaderScreen::bookId() const { return m_state->bookId(); }

const std::optional<ReadingPosition>& ReaderScreen::initialPosition() const {
    return m_state->initialPosition();
}

QWidget* ReaderScreen::currentView() const { return m_views->currentWidget(); }

ReadingArea* ReaderScreen::readingArea() const { return m_reading->readingArea(); }

ReaderStatusBar* ReaderScreen::statusBar() const { return readingArea()->statusBar(); }

ReaderTapHint* ReaderScreen::tapHint() const { return m_reading->tapHint(); }

// True lets the back request go on and leave the screen; false means that an open menu used it up.
bool ReaderScreen::allowBack() { return m_state->backRequested(); }

QCoro::Task<bool> ReaderScreen::onExitRequested() { return m_state->exitRequested(); }

void ReaderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the screen reappears, so m_started limits the start to one.
    // A screen that was closed is not started again.
    if (!m_started && !m_state->isClosed()) _start();
}

void ReaderScreen::_start() {
    ReaderScreenState::Services services;
    services.clock = m_environment.clock;
    services.scheduler = m_environment.scheduler;
    services.platform = m_environment.platform;
    try {
        const AppContext& context = AppContext::of(this);
        // The two required services come from get(), whose ServiceNotFoundError turns into the
        // error view. The optional ones come from find() and may be absent.
        services.repository = &context.get<LibraryRepository>();
        services.store = &context.get<SettingsStore>();
        services.shelfSave = context.find<ShelfAutoSave>();
        services.preferences = context.find<PreferencesStore>();
    } catch (const ServiceNotFoundError& e) {
        m_state->fail(L10n::current().text(msg::readerBookDamaged), std::current_exception(),
                      captureStackTrace());
        return;
    }
    // A screen that is itself the top-level window gets no filter. The current minimised state is
    // noted so that the filter reacts to later changes.
    if (QWidget* top = window(); top != this) {
        m_watchedWindow = top;
        m_minimized = top->isMinimized();
        top->installEventFilter(this);
    }
    if (NavigationStack* stack = NavigationStack::of(this)) {
        connect(stack, &NavigationStack::screenClosed, this, [this](QWidget* screen) {
            // The stack announces the closing of any of its screens, so the pointer is compared.
            // The destructor calls _close() again later, which then does nothing.
            if (screen == this) _close();
        });
    }
    // The size goes in before the start, so that it is known when the loaded book gets its first
    // layout.
    m_state->layoutScreen(QSizeF(size()));
    m_started = true;
    m_state->start(services);
}

void ReaderScreen::_close() {
    // May run twice, from the stack's signal and from the destructor: the cleared pointer and the
    // state's own closed flag make the second run empty.
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = nullptr;
    }
    m_state->close();
}

bool ReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    // This event also comes when the window is maximised or goes full screen. Comparing with
    // m_minimized keeps those from being taken for a pause or a return. The event is passed on to
    // the base class, not swallowed.
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange) {
        const bool minimized = m_watchedWindow->isMinimized();
        if (minimized != m_minimized) {
            m_minimized = minimized;
            m_state->applicationStateChanged(minimized ? Qt::ApplicationHidden
                                                       : Qt::ApplicationActive);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReaderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_state->layoutScreen(QSizeF(event->size()));
    // layoutScreen() signals only when the layout changed, so the visible page is refreshed here
    // in either case.
    if (m_views->currentWidget() == m_reading) m_reading->refresh();
}

void ReaderScreen::_refresh() {
    // An error wins over loading, and loading over the book. The error view is made once; later
    // calls, such as after a language change, replace its message and leave the focus where it is.
    if (const std::optional<QString>& error = m_state->error()) {
        if (!m_error) {
            const QString details =
                m_state->errorObject() ? errorDetails(m_state->errorDetailsHeading(),
                                                      m_state->errorObject(), m_state->errorStack())
                                       : QString();
            m_error = new ReaderErrorView(
                *error, details, [this] { _leave(); }, this);
            m_views->addWidget(m_error);
            m_views->setCurrentWidget(m_error);
            // The main action, not the title bar's arrow, takes the keys.
            m_error->shelfButton()->setFocus();
        } else {
            m_error->setMessage(*error);
            m_views->setCurrentWidget(m_error);
        }
    } else if (m_state->isLoading()) {
        m_views->setCurrentWidget(m_loading);
    } else {
        // Has to be read before the switch below, after which it would be false each time. It
        // keeps later refreshes from taking the focus away from a panel.
        const bool first = m_views->currentWidget() != m_reading;
        m_views->setCurrentWidget(m_reading);
        m_reading->refresh();
        // The reader's focus takes the keys once the book shows.
        if (first) m_reading->setFocus(Qt::OtherFocusReason);
    }
}

void ReaderScreen::_leave() {
    // A slot connected to leaveRequested may delete the screen, so no member may be touched after
    // the signal until self has been checked.
    QPointer<ReaderScreen> self(this);
    Q_EMIT leaveRequested();
    if (!self) return;
    if (NavigationStack* stack = NavigationStack::of(this)) stack->remove(this);
}

void ReaderScreen::_goHome() {
    if (NavigationStack* stack = NavigationStack::of(this)) stack->goHome();
}

void ReaderScreen::_run(const ReaderPanels::Open& open, const char* what) {
    // Panels need a document, so a request made while the book is loading is dropped, as is one
    // for an entry that is not set.
    if (!open || m_state->isClosed() || !m_state->document()) return;
    _runTask(open(this, *m_state), what);
}

void ReaderScreen::_runTask(QCoro::Task<> task, const char* what) {
    // The page is held as a QPointer because the task may end after the screen is gone.
    startDetached(_thenFocus(std::move(task), QPointer<QWidget>(m_reading)),
                  QString::fromLatin1(what));
}

void ReaderScreen::_offerFinished() {
    // After the next frame, and only while the screen is still shown.
    QTimer::singleShot(0, this, [this] {
        // Using this as the timer's context drops the call if the screen is destroyed; a screen
        // merely closed in the meantime is caught here.
        if (m_state->isClosed() || !m_state->book()) return;
        startDetached(offerFinished(this, *m_state->book()),
                      QStringLiteral("reader: finished offer"));
    });
}

void ReaderScreen::_retranslate() {
    m_loading->retranslate();
    // This does not set the message itself: that is reworded by the state, whose changed() signal
    // brings it here through _refresh().
    if (m_error) m_error->retranslate();
}

#include "moc_reader_screen.cpp"
