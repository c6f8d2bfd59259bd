// How the reader screen's state drives its pagination and navigation: the screen's size and
// side panel, the settings laid out once a frame, page turns, jumps and the scroll view's
// reports, each followed by `changed` and the delayed save.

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

}  // namespace

void ReaderScreenState::layoutScreen(QSizeF screen) {
    if (m_closed) return;
    m_paging.setScreenSize(screen);
    if (_relayoutGuarded()) Q_EMIT changed();
}

void ReaderScreenState::setSidePanelWidth(double width) {
    if (m_closed || !std::isfinite(width) || width == m_paging.sidePanelWidth()) return;
    m_paging.setSidePanelWidth(width);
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
    m_paging.placeArea();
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
    const ReaderPaging::Relayout done = m_paging.relayout();
    bool changed = done.changed;
    // New pages, or no pages at all, end a slide.
    if (done.newPages || !pagedMode()) changed = m_navigation.endSlide() || changed;
    return changed;
}

void ReaderScreenState::_resizeSettled() {
    if (m_closed) return;
    if (_relayoutGuarded()) Q_EMIT changed();
}

QColor ReaderScreenState::highlightColor() const {
    QColor color = resolveReadingTheme(settings()).linkColor.value_or(QColor::fromRgba(0xFF46E0CC));
    color.setAlphaF(0.28f);
    return color;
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
    // Only reading onto the end asks whether the book is finished, not a jump there.
    const bool before = !atEnd();
    // At the book's edge nothing moves and nothing is saved.
    if (!m_navigation.turn(direction, settings().animation() == PageAnimation::slide)) return;
    Q_EMIT changed();
    _moved();
    if (direction > 0 && before) _checkFinished();
}

void ReaderScreenState::jump(ReadingPosition position) {
    if (!m_document || m_closed) return;
    m_navigation.jump(position);
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::goTo(ReadingPosition position) {
    if (!m_document || m_closed) return;
    m_navigation.goTo(ReaderBookLoader::clampPosition(position, *m_document));
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::returnBack() {
    if (!m_document || m_closed || !m_navigation.returnBack()) return;
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::toEdge(bool end) {
    if (!m_paging.paginator() || m_closed) return;
    if (!pagedMode()) {
        // The place the view reports after going there is no reading move.
        m_navigation.edgeRequested();
        Q_EMIT scrollEdgeRequested(end);
        return;
    }
    if (const std::optional<ReadingPosition> edge = m_navigation.edge(end)) goTo(*edge);
}

void ReaderScreenState::scrollPositionReported(ReadingPosition position) {
    if (!m_document || m_closed || pagedMode()) return;
    const bool before = !atEnd();
    const bool reading = m_navigation.scrolledTo(position);
    Q_EMIT changed();
    _moved();
    if (reading && before) _checkFinished();
}
