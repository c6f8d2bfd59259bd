#include "ui/reader/reader_screen.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/app_context.h"
#include "app/detached_task.h"
#include "app/navigation_stack.h"
#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "library/library_repository.h"
#include "library/shelf_auto_save.h"
#include "reader/layout/paginator.h"
#include "settings/preferences_store.h"
#include "settings/reading_theme.h"
#include "settings/settings_store.h"
#include "ui/common/error_details.h"
#include "ui/reader/book_actions.h"
#include "ui/reader/book_page_view.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_screen_views.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reader_tap_hint.h"

namespace {

// The status bar's text while page numbers are not shown: the whole per cent read.
QString _percentText(double progress) {
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    return QString::number(static_cast<int>(std::floor(p * 100))) + QLatin1Char('%');
}

}  // namespace

ReaderScreen::ReaderScreen(std::int64_t bookId, std::optional<ReadingPosition> initialPosition,
                           QWidget* parent, Environment environment)
    : QWidget(parent),
      m_environment(environment),
      m_state(new ReaderScreenState(bookId, initialPosition, this)) {
    setObjectName(QStringLiteral("reader-screen"));
    m_views = new QStackedLayout(this);
    m_views->setContentsMargins(0, 0, 0, 0);
    m_loading = new ReaderLoadingView(this);
    m_views->addWidget(m_loading);

    m_reading = new QWidget(this);
    m_reading->setObjectName(QStringLiteral("reader-page"));
    m_reading->setAutoFillBackground(true);
    m_pageView = new BookPageView(m_reading);
    m_statusBar = new ReaderStatusBar(m_reading);
    m_views->addWidget(m_reading);
    m_views->setCurrentWidget(m_loading);

    connect(m_state, &ReaderScreenState::changed, this, &ReaderScreen::_refresh);
    connect(m_state, &ReaderScreenState::finishedOfferDue, this, &ReaderScreen::_offerFinished);
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &ReaderScreen::_retranslate);
}

ReaderScreen::~ReaderScreen() { _close(); }

std::int64_t ReaderScreen::bookId() const { return m_state->bookId(); }

const std::optional<ReadingPosition>& ReaderScreen::initialPosition() const {
    return m_state->initialPosition();
}

QWidget* ReaderScreen::currentView() const { return m_views->currentWidget(); }

QCoro::Task<bool> ReaderScreen::onExitRequested() { return m_state->exitRequested(); }

void ReaderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_state->isStarted() && !m_state->isClosed()) _start();
}

void ReaderScreen::_start() {
    ReaderScreenState::Services services;
    services.clock = m_environment.clock;
    services.scheduler = m_environment.scheduler;
    services.platform = m_environment.platform;
    try {
        const AppContext& context = AppContext::of(this);
        services.repository = &context.get<LibraryRepository>();
        services.store = &context.get<SettingsStore>();
        services.shelfSave = context.find<ShelfAutoSave>();
        services.preferences = context.find<PreferencesStore>();
    } catch (const ServiceNotFoundError& e) {
        m_state->_fail(L10n::current().text(msg::readerBookDamaged), std::current_exception(),
                       captureStackTrace());
        return;
    }
    if (QWidget* top = window(); top != this) {
        m_watchedWindow = top;
        m_minimized = top->isMinimized();
        top->installEventFilter(this);
    }
    if (NavigationStack* stack = NavigationStack::of(this)) {
        connect(stack, &NavigationStack::screenClosed, this, [this](QWidget* screen) {
            if (screen == this) _close();
        });
    }
    m_state->layoutReadingArea(QSizeF(size()));
    m_state->start(services);
}

void ReaderScreen::_close() {
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = nullptr;
    }
    m_state->close();
}

bool ReaderScreen::eventFilter(QObject* watched, QEvent* event) {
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
    if (m_tapHint) m_tapHint->setGeometry(rect());
    m_state->layoutReadingArea(QSizeF(event->size()));
    if (m_views->currentWidget() == m_reading) _placePage();
}

void ReaderScreen::_refresh() {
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
        m_views->setCurrentWidget(m_reading);
        _placePage();
    }

    const bool hint = m_state->tapHint() && m_views->currentWidget() == m_reading;
    if (hint && !m_tapHint) {
        QPointer<ReaderScreenState> state(m_state);
        m_tapHint = new ReaderTapHint(
            [state] {
                if (state) state->_hideTapHint();
            },
            this);
        m_tapHint->setGeometry(rect());
        m_tapHint->show();
        m_tapHint->raise();
    } else if (!hint && m_tapHint) {
        // Dismissal comes from inside the hint's own press handling.
        m_tapHint->hide();
        m_tapHint->deleteLater();
        m_tapHint = nullptr;
    }
}

void ReaderScreen::_placePage() {
    const ReaderSettings& settings = m_state->settings();
    const ReadingTheme theme = resolveReadingTheme(settings);
    QPalette palette = m_reading->palette();
    palette.setColor(QPalette::Window, theme.background);
    m_reading->setPalette(palette);

    Paginator* paginator = m_state->paginator();
    if (!paginator || !m_state->document()) {
        m_pageView->hide();
        m_statusBar->hide();
        return;
    }
    // The pages keep the size they were laid out for while the area's size is still settling.
    const PageSpec& spec = paginator->spec();
    const QSizeF page = spec.size();
    const int x = static_cast<int>(std::round((width() - page.width()) / 2));
    const int pageWidth = static_cast<int>(std::round(page.width()));
    const int pageHeight = static_cast<int>(std::round(page.height()));
    const QMarginsF padding = spec.padding();
    m_pageView->setGeometry(x, 0, pageWidth, pageHeight);
    m_pageView->setContentsMargins(static_cast<int>(std::round(padding.left())),
                                   static_cast<int>(std::round(padding.top())),
                                   static_cast<int>(std::round(padding.right())),
                                   static_cast<int>(std::round(padding.bottom())));
    m_pageView->setPage(m_state->page(), *m_state->document());
    m_pageView->show();

    QColor barColor = theme.textColor;
    barColor.setAlphaF(0.62f);
    const double marginH = LayoutMetrics::of(settings, std::nullopt, 1.0).marginH;
    m_statusBar->setGeometry(x, pageHeight, pageWidth,
                             static_cast<int>(ReaderScreenState::kStatusBarHeight));
    m_statusBar->setValues({_percentText(m_state->_progress()), m_state->clock(),
                            m_state->battery(), barColor, std::clamp(marginH, 12.0, 64.0)});
    m_statusBar->show();
}

void ReaderScreen::_leave() {
    QPointer<ReaderScreen> self(this);
    Q_EMIT leaveRequested();
    if (!self) return;
    if (NavigationStack* stack = NavigationStack::of(this)) stack->remove(this);
}

void ReaderScreen::_offerFinished() {
    // After the next frame, and only while the screen is still shown.
    QTimer::singleShot(0, this, [this] {
        if (m_state->isClosed() || !m_state->book()) return;
        startDetached(offerFinished(this, *m_state->book()),
                      QStringLiteral("reader: finished offer"));
    });
}

void ReaderScreen::_retranslate() {
    m_loading->retranslate();
    if (m_error) m_error->retranslate();
}
