/*
 * Maps input values to moves on the Reader interface, changes of the settings, or signals the
 * screen answers. Handlers start from shownBook(), and a null there ends them without effect;
 * wheel and swipe also need paged mode. The order of the tests inside a handler is its priority:
 * an open menu comes before what lies under a tap, and that before the tap zones. The one thing
 * remembered between calls is the time of the last wheel turn.
 */
#include "ui/reader/reader_input_rules.h"

#include <cmath>

#include "core/model/block.h"
#include "core/model/book_document.h"
#include "ui/reader/reader_clock_and_hint.h"
#include "ui/reader/reader_persistence.h"
#include "ui/reader/reader_shown_settings.h"

ReaderInputRules::ReaderInputRules(Reader& reader, ReaderShownSettings& settings,
                                   ReaderClockAndHint& hint, ReaderPersistence& persistence,
                                   QObject* parent)
    : QObject(parent),
      m_reader(reader),
      m_settings(settings),
      m_hint(hint),
      m_persistence(persistence) {}

bool ReaderInputRules::pagedMode() const { return m_settings.settings().pagedMode(); }

bool ReaderInputRules::onKey(int key, Qt::KeyboardModifiers modifiers, bool repeat) {
    if (!m_reader.shownBook()) return false;
    // Runs before the key is looked at, so even a key answered with false hides the hint.
    m_hint.hideTapHint();
    const bool paged = pagedMode();
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_F:
                // A held Ctrl+F asks once, yet its repeats still count as used and go no further.
                if (!repeat) Q_EMIT searchRequested();
                return true;
            // Ctrl+= is Ctrl+Plus without Shift on most layouts.
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                m_settings.stepFontSize(1);
                return true;
            case Qt::Key_Minus:
                m_settings.stepFontSize(-1);
                return true;
            // Other Ctrl combinations fall through to the plain keys, so Ctrl+Right turns like
            // Right.
            default:
                break;
        }
    }
    switch (key) {
        case Qt::Key_Left:
            if (modifiers & Qt::AltModifier) {
                if (!repeat) m_reader.returnBack();
                return true;
            }
            m_reader.turn(-1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            m_reader.turn(1);
            return true;
        case Qt::Key_PageUp:
            m_reader.turn(-1);
            return true;
        case Qt::Key_Down:
            // Answering false leaves the key to whoever handles it next.
            if (paged) return false;
            m_reader.turn(1);
            return true;
        case Qt::Key_Up:
            if (paged) return false;
            m_reader.turn(-1);
            return true;
        case Qt::Key_Home:
            m_reader.toEdge(false);
            return true;
        case Qt::Key_End:
            m_reader.toEdge(true);
            return true;
        case Qt::Key_F11:
            if (repeat) return false;
            m_settings.setFullscreen();
            return true;
        case Qt::Key_Escape:
            if (repeat) return false;
            // The menu goes first: with both menu and full screen, leaving both takes two presses.
            if (m_reader.menuOpen()) {
                m_reader.hideMenu();
                return true;
            }
            if (m_settings.settings().fullscreen()) {
                m_settings.setFullscreen(false);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void ReaderInputRules::onTapUp(double x, double width, const std::optional<ReaderHit>& hit) {
    const BookDocument* document = m_reader.shownBook();
    if (!document) return;
    m_persistence.activity();
    if (m_reader.menuOpen()) {
        m_reader.hideMenu();
        return;
    }
    if (hit && hit->image) {
        const auto picture = document->images().constFind(*hit->image);
        // A picture missing from the document's images does not end the tap; a link and then the
        // zones are still tried.
        if (picture != document->images().constEnd()) {
            Q_EMIT pictureRequested(*picture);
            return;
        }
    }
    if (hit && hit->link) {
        Q_EMIT linkRequested(*hit->link);
        return;
    }
    // With width 900, x = 299 turns back, 300 to 600 open the menu and 601 turns forward.
    if (x < width / 3)
        m_reader.turn(-1);
    else if (x > 2 * width / 3)
        m_reader.turn(1);
    else
        m_reader.openMenu();
}

void ReaderInputRules::onWheel(double dy) {
    if (!m_reader.shownBook() || !pagedMode()) return;
    // Written as a negated comparison so that NaN is rejected too.
    if (!(std::abs(dy) >= 1)) return;
    const std::chrono::milliseconds now = m_reader.now();
    // After a turn at 1000 ms a signal at 1179 is dropped and one at 1180 turns. Dropped signals
    // leave m_lastWheel alone, so steady scrolling keeps turning.
    if (m_lastWheel && now - *m_lastWheel < kWheelInterval) return;
    m_lastWheel = now;
    m_reader.turn(dy > 0 ? 1 : -1);
}

void ReaderInputRules::onSwipe(double velocity) {
    if (!m_reader.shownBook() || !pagedMode()) return;
    if (!(std::abs(velocity) >= kSwipeVelocity)) return;
    // A finger moving rightwards pulls the previous page in.
    m_reader.turn(velocity >= 0 ? -1 : 1);
}

void ReaderInputRules::onLongPress(const std::optional<ReaderHit>& hit) {
    const BookDocument* document = m_reader.shownBook();
    // Without a hit, over a picture, or with a negative block index there is no paragraph to ask
    // for.
    if (!document || !hit || hit->image || hit->block < 0) return;
    const QList<BlockPtr>& blocks = document->blocks();
    // The index is checked before blocks[] is read; an image block has no paragraph menu either.
    if (hit->block >= blocks.size() || blockAs<ImageBlock>(blocks[hit->block])) return;
    Q_EMIT paragraphRequested(hit->block);
}

#include "moc_reader_input_rules.cpp"
