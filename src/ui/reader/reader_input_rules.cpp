#include "ui/reader/reader_input_rules.h"

#include <algorithm>
#include <cmath>

#include "base/detached_task.h"
#include "core/model/block.h"
#include "reader/reading_timer.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/settings/text_tab.h"

ReaderInputRules::ReaderInputRules(ReaderScreenState& state) : m_state(state) {}

bool ReaderInputRules::acting() const {
    return m_state.document() && !m_state.error() && !m_state.isClosed();
}

void ReaderInputRules::activity() {
    if (ReadingTimer* timer = m_state.readingTimer()) timer->activity();
}

bool ReaderInputRules::onKey(int key, Qt::KeyboardModifiers modifiers, bool repeat) {
    if (!acting()) return false;
    m_state.hideTapHint();
    const bool paged = m_state.pagedMode();
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_F:
                if (!repeat) Q_EMIT m_state.searchRequested();
                return true;
            // Ctrl+= is Ctrl+Plus without Shift on most layouts.
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                stepFontSize(1);
                return true;
            case Qt::Key_Minus:
                stepFontSize(-1);
                return true;
            default:
                break;
        }
    }
    switch (key) {
        case Qt::Key_Left:
            if (modifiers & Qt::AltModifier) {
                if (!repeat) m_state.returnBack();
                return true;
            }
            m_state.turn(-1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            m_state.turn(1);
            return true;
        case Qt::Key_PageUp:
            m_state.turn(-1);
            return true;
        case Qt::Key_Down:
            if (paged) return false;
            m_state.turn(1);
            return true;
        case Qt::Key_Up:
            if (paged) return false;
            m_state.turn(-1);
            return true;
        case Qt::Key_Home:
            m_state.toEdge(false);
            return true;
        case Qt::Key_End:
            m_state.toEdge(true);
            return true;
        case Qt::Key_F11:
            if (repeat) return false;
            m_state.toggleWindowFullscreen();
            return true;
        case Qt::Key_Escape:
            if (repeat) return false;
            if (m_state.menuOpen()) {
                m_state.hideMenu();
                return true;
            }
            if (m_state.settings().fullscreen()) {
                m_state.toggleWindowFullscreen(false);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void ReaderInputRules::stepFontSize(int step) {
    if (!m_state.hasSettingsStore() || m_state.isClosed()) return;
    // The text tab's steps and bounds.
    startDetached(m_state.updateSettings([step](const ReaderSettings& s) {
        return s.copyWith(
            {.fontSize = std::clamp(s.fontSize() + step, TextTab::kMinSize, TextTab::kMaxSize)});
    }),
                  QStringLiteral("reader: type size"));
}

void ReaderInputRules::onTapUp(double x, double width, const std::optional<ReaderHit>& hit) {
    if (!acting()) return;
    activity();
    if (m_state.menuOpen()) {
        m_state.hideMenu();
        return;
    }
    if (hit && hit->image) {
        const BookDocument& document = *m_state.document();
        const auto picture = document.images().constFind(*hit->image);
        if (picture != document.images().constEnd()) {
            Q_EMIT m_state.pictureRequested(*picture);
            return;
        }
    }
    if (hit && hit->link) {
        Q_EMIT m_state.linkRequested(*hit->link);
        return;
    }
    if (x < width / 3)
        m_state.turn(-1);
    else if (x > 2 * width / 3)
        m_state.turn(1);
    else
        m_state.openMenu();
}

void ReaderInputRules::onWheel(double dy) {
    if (!acting() || !m_state.pagedMode()) return;
    if (!(std::abs(dy) >= 1)) return;
    const std::chrono::milliseconds now = m_state.scheduler().now();
    if (m_lastWheel && now - *m_lastWheel < kWheelInterval) return;
    m_lastWheel = now;
    m_state.turn(dy > 0 ? 1 : -1);
}

void ReaderInputRules::onSwipe(double velocity) {
    if (!acting() || !m_state.pagedMode()) return;
    if (!(std::abs(velocity) >= kSwipeVelocity)) return;
    // A finger moving rightwards pulls the previous page in.
    m_state.turn(velocity >= 0 ? -1 : 1);
}

void ReaderInputRules::onLongPress(const std::optional<ReaderHit>& hit) {
    if (!acting() || !hit || hit->image || hit->block < 0) return;
    const QList<BlockPtr>& blocks = m_state.document()->blocks();
    if (hit->block >= blocks.size() || blockAs<ImageBlock>(blocks[hit->block])) return;
    Q_EMIT m_state.paragraphRequested(hit->block);
}
