/*
 * Puts the spinner, the bars, the page view and the error view on one widget and keeps them in
 * step with PdfScreenState. The first show queues the load; after that, the state's changed signal
 * runs _refresh, which builds or restyles what is shown and lays it out. Input from the bars and
 * the page view goes to the state, and page jumps come back from it as signals. Closing takes
 * effect once, from the navigation stack's signal or the destructor, and m_closed then stops
 * loading, refreshing and opening sheets.
 */
#include "ui/pdf/pdf_screen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

#include "l10n/l10n.h"
#include "library/db/library_repository.h"
#include "settings/settings_store.h"
#include "ui/common/error_details.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/spinner.h"
#include "ui/pdf/pdf_bookmarks_sheet.h"
#include "ui/pdf/pdf_bottom_bar.h"
#include "ui/pdf/pdf_error_view.h"
#include "ui/pdf/pdf_outline_sheet.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/pdf/pdf_top_bar.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

namespace {

const QColor kDayBackground(0xFFF4F7F8);
const QColor kNightBackground(Qt::black);
constexpr qreal kPageMargin = 8;
// fromRgba keeps the alpha, 0x33 or 51 of 255, a fifth opaque. The QColor constructor that takes a
// plain QRgb, used for the day background, ignores alpha and would make the shadow solid.
const PdfPageShadow kDayShadow{QColor::fromRgba(0x33182B3A), QPointF(0, 2), 6, 0};

}  // namespace

PdfScreen::PdfScreen(std::int64_t bookId, std::optional<int> initialPage, QWidget* parent)
    : QWidget(parent), m_state(new PdfScreenState(bookId, initialPage, nullptr, this)) {
    setObjectName(QStringLiteral("pdf-screen"));
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_spinner = new Spinner(this);
    m_spinner->setObjectName(QStringLiteral("pdf-loading"));

    m_topBar = new PdfTopBar(this);
    m_topBar->hide();
    connect(m_topBar, &PdfTopBar::backRequested, this, &PdfScreen::_leave);

    m_bottomBar = new PdfBottomBar(this);
    m_bottomBar->hide();
    connect(m_bottomBar, &PdfBottomBar::pageRequested, m_state, &PdfScreenState::goTo);
    connect(m_bottomBar, &PdfBottomBar::homeRequested, this, &PdfScreen::_goHome);
    connect(m_bottomBar, &PdfBottomBar::contentsRequested, this, &PdfScreen::showOutline);
    connect(m_bottomBar, &PdfBottomBar::bookmarksRequested, this, &PdfScreen::showBookmarks);
    connect(m_bottomBar, &PdfBottomBar::layoutToggled, m_state, &PdfScreenState::toggleLayout);
    connect(m_bottomBar, &PdfBottomBar::nightToggled, m_state, &PdfScreenState::toggleNight);

    connect(m_state, &PdfScreenState::changed, this, &PdfScreen::_refresh);
    // The bars retranslate themselves; the error view is made again in the new language.
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, [this] {
        if (!m_errorView || m_closed) return;
        // _showError asks the state for the message and details again, which is how the new view
        // gets the current language.
        m_errorView->deleteLater();
        m_errorView = nullptr;
        _showError();
        _place();
    });
    connect(m_state, &PdfScreenState::goToRequested, this, [this](int page) {
        if (m_viewer) m_viewer->goToPage(page);
    });
    connect(m_state, &PdfScreenState::fitWidthRequested, this, [this](int page) {
        if (m_viewer) m_viewer->goToTransform(m_viewer->fitWidthTransform(page));
    });
    // Active is the foreground; every other state (inactive, hidden, suspended) is not.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { m_state->setForeground(s == Qt::ApplicationActive); });
}

// m_state is a child object and is deleted only by the base class destructor, so _close can still
// use it here.
PdfScreen::~PdfScreen() { _close(); }

void PdfScreen::setScheduler(Scheduler* scheduler) { m_state->setScheduler(scheduler); }

QCoro::Task<bool> PdfScreen::onExitRequested() { return m_state->exitRequested(); }

void PdfScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started) return;
    m_started = true;
    // The signal names the screen that closed, so it is compared with this one before anything is
    // ended.
    if (NavigationStack* stack = NavigationStack::of(this))
        connect(stack, &NavigationStack::screenClosed, this, [this](QWidget* screen) {
            if (screen == this) _close();
        });
    _place();
    // After the first frame.
    QTimer::singleShot(0, this, &PdfScreen::_load);
}

void PdfScreen::_load() {
    if (m_closed) return;
    LibraryRepository* repository = nullptr;
    bool pagedMode = true;
    try {
        repository = &AppContext::service<LibraryRepository>(this);
        pagedMode = AppContext::service<SettingsStore>(this).settings().pagedMode();
    } catch (...) {
        // A service that can't be had ends in the same error view as a failed load: fail keeps the
        // exception and emits changed, which runs _refresh. The exception has to be taken inside
        // the handler.
        m_state->fail(std::current_exception(), captureStackTrace());
        return;
    }
    runPdfTaskDetached(m_state->load(repository, pagedMode), "Opening a PDF book");
}

// Runs on each changed signal, so it has to bear repeating. The page view is made again only when
// there is none or the layout mode differs from the one it was built for, and the error view only
// when there is none. An error takes precedence over a ready book.
void PdfScreen::_refresh() {
    if (m_closed) return;
    m_spinner->setVisible(m_state->loading());
    if (m_state->error()) {
        if (!m_errorView) _showError();
    } else if (m_state->ready()) {
        if (!m_viewer || m_viewerByPage != m_state->byPage()) _makeViewer();
        _styleViewer();
        if (const auto& book = m_state->book()) m_topBar->setTitle(book->title);
        m_topBar->setSession(m_state->session());
        m_bottomBar->setSession(m_state->session());
        m_bottomBar->setModes(m_state->byPage(), m_state->night());
        m_topBar->setVisible(m_state->barsVisible());
        m_bottomBar->setVisible(m_state->barsVisible());
        m_topBar->raise();
        m_bottomBar->raise();
    }
    _place();
    update();
}

void PdfScreen::_makeViewer() {
    // The old view is cut off from this screen first, so a late signal from it can't move the
    // session's page. Deferred deletion lets a handler of the old view that is still running
    // finish.
    if (PdfPageView* old = std::exchange(m_viewer, nullptr)) {
        disconnect(old, nullptr, this, nullptr);
        old->hide();
        old->deleteLater();
    }
    m_viewerByPage = m_state->byPage();
    auto* viewer = new PdfPageView(this);
    viewer->setObjectName(QStringLiteral("pdf-viewer"));
    viewer->setScheduler(&m_state->scheduler());
    viewer->setPageMargin(kPageMargin);
    if (m_viewerByPage) {
        viewer->setLayoutFunction(horizontalPdfLayout);
        viewer->setInitialFit(PdfFit::page);
        viewer->setCentredSpreads(true);
    }
    // The first fit depends on the view's size, so the size is set before the document.
    viewer->setGeometry(rect());
    // A new viewer starts at the page being read: switching the layout keeps the page.
    viewer->setDocument(m_state->document(), m_state->session()->page());
    // Connected after setDocument, so a page change told while the start page is being set up does
    // not reach the session.
    connect(viewer, &PdfPageView::pageChanged, this, [this](int page) {
        if (const auto& session = m_state->session()) session->pageChanged(page);
    });
    // The receiver answers by writing into the sender's event, so this has to stay a direct call;
    // a queued one would write too late.
    connect(viewer, &PdfPageView::tapped, this, [this, viewer](PdfTapEvent* tap) {
        tap->handled = m_state->tap(tap->kind, tap->position.x(), viewer->viewSize().width());
    });
    // Keys the state does not take leave handled false, and the view's own keys then get their
    // turn.
    connect(viewer, &PdfPageView::keyPressed, this,
            [this](PdfKeyEvent* key) { key->handled = m_state->key(key->key); });
    m_viewer = viewer;
    viewer->lower();
    viewer->show();
}

// Runs on each refresh, so both modes set all three values: going back to day has to remove the
// filter and restore the shadow.
void PdfScreen::_styleViewer() {
    const bool night = m_state->night();
    m_viewer->setBackgroundColor(night ? kNightBackground : kDayBackground);
    m_viewer->setPageShadow(night ? std::nullopt : std::optional<PdfPageShadow>(kDayShadow));
    m_viewer->setColorFilter(night ? std::optional<PdfColorMatrix>(PdfColorMatrix::inversion())
                                   : std::nullopt);
}

void PdfScreen::_showError() {
    m_topBar->hide();
    m_bottomBar->hide();
    m_errorView = new PdfErrorView(m_state->errorMessage(), m_state->errorDetailsText(), this);
    connect(m_errorView, &PdfErrorView::backRequested, this, &PdfScreen::_leave);
    m_errorView->show();
}

// Places hidden children too, so that a bar is already in position when it is shown.
void PdfScreen::_place() {
    const QRect area = rect();
    m_spinner->resize(m_spinner->sizeHint());
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
    if (m_viewer) m_viewer->setGeometry(area);
    if (m_errorView) m_errorView->setGeometry(area);
    m_topBar->setGeometry(0, 0, area.width(), TopBar::kHeight);
    // The bar's height depends on the width, so it is asked for at each layout. In an area 800
    // high, a bar 120 high starts at y 680.
    const int bottom = m_bottomBar->heightForWidth(area.width());
    m_bottomBar->setGeometry(0, area.height() - bottom, area.width(), bottom);
}

void PdfScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void PdfScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_state->night() ? kNightBackground : kDayBackground);
}

void PdfScreen::showOutline() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host || !m_state->session() || m_closed) return;
    // The sheet lives on the overlay host and not in this screen, so its callback checks that the
    // screen still exists.
    QPointer<PdfScreen> self(this);
    _sheetOpened(PdfOutlineSheet::open(host, m_state->outline(), m_state->session()->page(),
                                       [self](int page) {
                                           if (self) self->m_state->goTo(page);
                                       }));
}

void PdfScreen::showBookmarks() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host || !m_state->session() || m_closed) return;
    QPointer<PdfScreen> self(this);
    _sheetOpened(PdfBookmarksSheet::open(host, m_state->session(), [self](int page) {
        if (self) self->m_state->goTo(page);
    }));
}

// Keeps one sheet open per screen. m_sheet is a QPointer and turns null when a sheet is deleted,
// so the test is enough before closing the previous one.
void PdfScreen::_sheetOpened(BottomSheet* sheet) {
    if (m_sheet) m_sheet->close();
    m_sheet = sheet;
    // Keys go back to the pages once the sheet is gone.
    connect(sheet, &OverlayLayer::closed, this, [this] {
        if (m_viewer && !m_closed) m_viewer->setFocus(Qt::OtherFocusReason);
    });
}

// Only asks the stack to remove the screen; _close follows from the stack's screenClosed signal or
// from the destructor.
void PdfScreen::_leave() {
    if (NavigationStack* stack = NavigationStack::of(this)) stack->remove(this);
}

void PdfScreen::_goHome() {
    if (NavigationStack* stack = NavigationStack::of(this)) stack->goHome();
}

void PdfScreen::_close() {
    if (m_closed) return;
    // Set before the sheet is closed, because the sheet's closed handler reads it and then leaves
    // the focus alone.
    m_closed = true;
    disconnect(qGuiApp, nullptr, this, nullptr);
    if (m_sheet) m_sheet->close();
    m_state->close();
}

#include "moc_pdf_screen.cpp"
