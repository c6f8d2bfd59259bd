// The reading area of the reader screen's state: page geometry and pagination, page turns and
// their slide, and jumps with their history.

#include <QEasingCurve>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/paginator.h"
#include "settings/settings_store.h"
#include "ui/common/error_details.h"
#include "ui/reader/reader_screen_state.h"

namespace {

Q_LOGGING_CATEGORY(lcPages, "lunoka.reader.pages")

// The ease-out of the slide: (0, 0, 0.58, 1), as the scroll view's page steps.
double _easeOut(double t) {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

}  // namespace

ReadingAreaGeometry ReaderScreenState::readingAreaGeometry(QSizeF area,
                                                           const ReaderSettings& settings,
                                                           double textScale) {
    const double marginH = LayoutMetrics::of(settings, std::nullopt, textScale).marginH;
    const double widest = maxColumnWidth(settings, textScale) + 2 * marginH;
    const bool spread =
        settings.pagedMode() && settings.twoPageSpread() && area.width() >= kSpreadWidth;
    const double wanted = spread ? (area.width() - kSpreadGap) / 2 : area.width();
    // At least 100 even when the column limit is narrower.
    const double width = std::max(100.0, std::min(wanted, widest));
    const double height = std::max(100.0, area.height() - kStatusBarHeight);
    return {PageSpec::fromSettings(QSizeF(width, height), settings, textScale), spread};
}

std::optional<ReaderSheet> ReaderScreenState::sheetFor(const ReadingTheme& theme,
                                                       const ReaderSettings& settings,
                                                       QSizeF screen, double sidePanel,
                                                       double textScale) {
    if (!theme.pageImage) return std::nullopt;
    const double height = screen.height();
    const double avail = std::max(100.0, screen.width() - sidePanel);
    const double marginH = LayoutMetrics::of(settings, std::nullopt, textScale).marginH;
    double width = maxColumnWidth(settings, textScale) + 2 * marginH;
    if (settings.pagedMode() && settings.twoPageSpread() && avail >= kSpreadWidth)
        width = 2 * width + kSpreadGap;
    const double left = theme.pageInsets.horizontal;
    const double right = theme.pageInsets.horizontal;
    const double top = theme.pageInsets.vertical;
    const double bottom = theme.pageInsets.vertical;
    const double share = std::clamp(1 - left - right, 0.4, 1.0);
    const double sheetWidth = std::clamp(width / share, 100.0, avail);
    const double dx = (avail - sheetWidth) / 2;
    // This build has no system insets (status and navigation bars).
    const double insetTop = 0;
    const double insetBottom = 0;
    ReaderSheet sheet;
    sheet.rect = QRectF(dx, 0, sheetWidth, height);
    sheet.padding = QMarginsF(left * sheetWidth + dx, std::max(insetTop, top * height),
                              avail - dx - sheetWidth + right * sheetWidth + sidePanel,
                              std::max(insetBottom, bottom * height));
    return sheet;
}

void ReaderScreenState::layoutScreen(QSizeF screen) {
    if (m_closed) return;
    m_screenSize = screen;
    _placeArea();
    if (_relayoutGuarded()) Q_EMIT changed();
}

void ReaderScreenState::_placeArea() {
    const ReaderSettings& s = settings();
    m_sheet = sheetFor(resolveReadingTheme(s), s, m_screenSize, m_sidePanelWidth, 1.0);
    const QRectF screen(QPointF(0, 0), m_screenSize);
    QRectF area = m_sheet ? screen.marginsRemoved(m_sheet->padding)
                          : screen.marginsRemoved(QMarginsF(0, 0, m_sidePanelWidth, 0));
    area.setWidth(std::max(0.0, area.width()));
    area.setHeight(std::max(0.0, area.height()));
    m_areaRect = area;
}

void ReaderScreenState::setSidePanelWidth(double width) {
    if (m_closed || !std::isfinite(width) || width == m_sidePanelWidth) return;
    m_sidePanelWidth = std::max(0.0, width);
    _placeArea();
    _relayoutGuarded();
    if (!m_closed) Q_EMIT changed();
}

bool ReaderScreenState::_settingsNeedPages() const {
    return !m_shown ||
           !(PageSpec::layoutSettings(*m_shown) == PageSpec::layoutSettings(m_store->settings()));
}

void ReaderScreenState::_settingsChanged() {
    if (m_closed || !m_store) return;
    // A change already waiting takes the newest settings when its frame ends.
    if (m_timers.settings.isActive()) return;
    const std::chrono::milliseconds now = scheduler().now();
    if (m_document && m_lastSettingsLayout && now - *m_lastSettingsLayout < kSettingsFrame &&
        _settingsNeedPages()) {
        // A slider being dragged: one pagination per frame; the pages shown meanwhile keep
        // the settings they were laid out with.
        m_timers.settings.start(*m_lastSettingsLayout + kSettingsFrame - now,
                                [this] { _applySettings(); });
        return;
    }
    _applySettings();
}

void ReaderScreenState::_applySettings() {
    if (m_closed || !m_store) return;
    const bool newPages = _settingsNeedPages();
    m_shown = m_store->settings();
    // Whatever changed, the screen shows the new settings.
    _placeArea();
    _relayoutGuarded();
    if (m_closed) return;
    // The frame counts from the end of the layout, so the event loop gets its turn.
    if (newPages && m_document) m_lastSettingsLayout = scheduler().now();
    Q_EMIT changed();
    _schedulePlatform();
}

bool ReaderScreenState::_relayoutGuarded() {
    try {
        return _relayout();
    } catch (...) {
        qCWarning(lcPages, "book %lld could not be laid out", static_cast<long long>(m_bookId));
        fail(L10n::current().text(msg::readerBookDamaged), std::current_exception(),
             captureStackTrace());
        return false;
    }
}

bool ReaderScreenState::_relayout() {
    if (!m_document || m_error || m_closed) return false;
    const QSizeF area = m_areaRect.size();
    if (area.width() <= 0 || area.height() <= 0) return false;
    const ReadingAreaGeometry g = readingAreaGeometry(area, settings(), 1.0);
    bool changed = false;
    if (!m_paginator || !m_paginator->spec().sameLayoutExceptSize(g.spec)) {
        // A layout setting or the text scale changed: at once.
        _install(g.spec, g.spread);
        changed = true;
    } else if (g.spread != m_spread) {
        if (m_paginator->spec() == g.spec) {
            // One or two pages of the same size: the pagination stays.
            m_spread = g.spread;
            m_outgoing.reset();
            m_timers.flip.stop();
        } else {
            _install(g.spec, g.spread);
        }
        changed = true;
    } else if (m_paginator->spec() == g.spec) {
        // Back at the size in use: a pending repagination is dropped.
        m_timers.resize.stop();
        m_pendingSpec.reset();
        m_pendingStable = false;
    } else if (m_pendingStable && m_pendingSpec && *m_pendingSpec == g.spec) {
        _install(g.spec, g.spread);
        changed = true;
    } else if (!m_pendingSpec || !(*m_pendingSpec == g.spec)) {
        // Only the size changed: the old pages stay until the size has settled.
        m_pendingSpec = g.spec;
        m_pendingStable = false;
        m_timers.resize.start(kResizeDelay, [this] { _resizeSettled(); });
    }
    if (pagedMode() && !m_page) {
        m_page = m_paginator->pageAt(m_position);
        m_shownNumber.reset();
        changed = true;
    } else if (!pagedMode() && (m_page || m_outgoing)) {
        m_page.reset();
        m_outgoing.reset();
        m_timers.flip.stop();
        changed = true;
    }
    return changed;
}

void ReaderScreenState::_resizeSettled() {
    if (m_closed) return;
    m_pendingStable = true;
    if (_relayoutGuarded()) Q_EMIT changed();
}

void ReaderScreenState::_install(const PageSpec& spec, bool spread) {
    m_paginator = std::make_shared<Paginator>(*m_document, spec);
    ++m_layoutGeneration;
    m_sharedStyler.reset();
    m_spread = spread;
    m_outgoing.reset();
    m_timers.flip.stop();
    // Found again from the position.
    m_page.reset();
    m_timers.resize.stop();
    m_pendingSpec.reset();
    m_pendingStable = false;
    m_timers.warm.stop();
}

std::shared_ptr<const BlockStyler> ReaderScreenState::sharedStyler() const {
    if (!m_paginator) return {};
    // Shares the paginator's ownership, so the styler keeps the paginator it belongs to.
    if (!m_sharedStyler)
        m_sharedStyler = std::shared_ptr<const BlockStyler>(m_paginator, &m_paginator->styler());
    return m_sharedStyler;
}

PagePtr ReaderScreenState::rightPage() const {
    if (!m_spread || !m_page || !m_paginator) return {};
    return m_paginator->next(*m_page);
}

double ReaderScreenState::flipProgress() const {
    if (!m_outgoing) return 1;
    const double elapsed = double((scheduler().now() - m_flipStart).count());
    return _easeOut(elapsed / double(kFlipDuration.count()));
}

QColor ReaderScreenState::highlightColor() const {
    QColor color = resolveReadingTheme(settings()).linkColor.value_or(QColor::fromRgba(0xFF46E0CC));
    color.setAlphaF(0.28f);
    return color;
}

void ReaderScreenState::_flipDone() {
    if (m_closed || !m_outgoing) return;
    m_outgoing.reset();
    Q_EMIT changed();
}

void ReaderScreenState::turn(int direction) {
    if (!m_document || m_closed || m_error) return;
    m_persistence.activity();
    if (m_menu) {
        hideMenu();
        return;
    }
    if (!pagedMode()) {
        Q_EMIT scrollPageRequested(direction);
        return;
    }
    if (!m_paginator || !m_page) return;
    // Only reading onto the end asks whether the book is finished, not a jump there.
    const bool before = !atEnd();
    PagePtr reached = m_page;
    bool moved = false;
    for (int step = 0; step < (m_spread ? 2 : 1); ++step) {
        PagePtr next =
            direction > 0 ? m_paginator->next(*reached) : m_paginator->previous(*reached);
        if (!next) break;
        reached = std::move(next);
        moved = true;
    }
    // At the book's edge nothing moves and nothing is saved.
    if (!moved) return;
    const bool slide = settings().animation() == PageAnimation::slide;
    m_outgoing = slide ? m_page : nullptr;
    m_highlight.reset();
    m_turnDir = direction > 0 ? 1 : -1;
    m_page = reached;
    m_position = reached->start;
    if (slide) {
        m_flipStart = scheduler().now();
        m_timers.flip.start(kFlipDuration, [this] { _flipDone(); });
    } else {
        m_timers.flip.stop();
    }
    Q_EMIT changed();
    _moved();
    if (direction > 0 && before) _checkFinished();
}

void ReaderScreenState::jump(ReadingPosition position) {
    if (!m_document || m_closed) return;
    m_position = position;
    m_outgoing.reset();
    m_timers.flip.stop();
    m_highlight.reset();
    m_page = (pagedMode() && m_paginator) ? m_paginator->pageAt(position) : nullptr;
    m_shownNumber.reset();
    ++m_jumpSerial;
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::goTo(ReadingPosition position) {
    if (!m_document || m_closed) return;
    m_history.append(m_position);
    while (m_history.size() > kHistoryLimit) m_history.removeFirst();
    jump(ReaderBookLoader::clampPosition(position, *m_document));
}

void ReaderScreenState::returnBack() {
    if (m_history.isEmpty() || m_closed) return;
    jump(m_history.takeLast());
}

void ReaderScreenState::toEdge(bool end) {
    if (!m_paginator || m_closed) return;
    if (!pagedMode()) {
        // The place the view reports after going there is no reading move.
        m_edgeJump = true;
        Q_EMIT scrollEdgeRequested(end);
        return;
    }
    if (!end) {
        goTo(ReadingPosition::start());
    } else if (const PagePtr last = m_paginator->lastPage()) {
        goTo(last->start);
    }
}

void ReaderScreenState::scrollPositionReported(ReadingPosition position) {
    if (!m_document || m_closed || pagedMode()) return;
    // A jump sets the position before the view reports it, so only scrolling reaches the end
    // from before it; the way to an edge is the one jump the view reports alone.
    const bool reading = !std::exchange(m_edgeJump, false);
    const bool before = !atEnd();
    m_position = position;
    m_page.reset();
    Q_EMIT changed();
    _moved();
    if (reading && before) _checkFinished();
}
