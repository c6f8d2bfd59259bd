/*
 * Turns the mouse and touch events of one widget into gesture signals through an event filter.
 * Both inputs feed _press, _move and _release, which drive a single state: a press becomes a long
 * press by timer, a drag or a cancelled press by movement, and release or _cancel returns it to
 * idle. Positions are sampled with scheduler times along the way, and _velocity reads them when a
 * drag ends.
 */
#include "ui/common/kit/gesture_recognizer.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWidget>
#include <cmath>

namespace {
constexpr std::chrono::milliseconds kVelocityWindow{100};
}

GestureRecognizer::GestureRecognizer(QWidget* target, Scheduler* scheduler)
    : QObject(target), m_target(target), m_longPress(scheduler) {
    target->setAttribute(Qt::WA_AcceptTouchEvents);
    target->installEventFilter(this);
}

bool GestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_target) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends this in place of the second press, so a quick double click still yields two
        // taps.
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            _press(e->position());
            // Mouse events are observed, not consumed: the target still handles them.
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (m_state != State::idle && (e->buttons() & Qt::LeftButton)) _move(e->position());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) _release(e->position());
            return false;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* e = static_cast<QTouchEvent*>(event);
            // A second finger ends the gesture. When one finger remains, its updates find the idle
            // state and emit nothing until a new touch begins.
            if (e->points().size() != 1) {
                _cancel();
                event->accept();
                return true;
            }
            const QEventPoint& point = e->points().first();
            if (event->type() == QEvent::TouchBegin)
                _press(point.position());
            else if (event->type() == QEvent::TouchUpdate)
                _move(point.position());
            else
                _release(point.position());
            // Consuming the touch keeps Qt from synthesizing mouse events, which would count the
            // gesture twice.
            event->accept();
            return true;
        }
        case QEvent::TouchCancel:
            _cancel();
            return true;
        case QEvent::ContextMenu: {
            if (!m_contextAsLongPress || !m_longPressEnabled) return false;
            auto* e = static_cast<QContextMenuEvent*>(event);
            // Stops a pending long-press timer, so the same press does not report twice.
            _cancel();
            e->accept();
            Q_EMIT longPressed(QPointF(e->pos()));
            return true;
        }
        case QEvent::Leave:
        case QEvent::Hide:
            // A drag or a recognized long press survives the pointer leaving the widget.
            if (m_state == State::pressed) _cancel();
            return false;
        default:
            return false;
    }
}

void GestureRecognizer::_press(QPointF position) {
    m_state = State::pressed;
    m_start = position;
    m_samples = {{m_longPress.scheduler().now(), position}};
    Q_EMIT pressedChanged(true, position);
    if (m_longPressEnabled) {
        m_longPress.start(kLongPressTime, [this] {
            if (m_state != State::pressed) return;
            m_state = State::longPressed;
            Q_EMIT longPressed(m_start);
        });
    }
}

void GestureRecognizer::_move(QPointF position) {
    const auto now = m_longPress.scheduler().now();
    m_samples.append({now, position});
    // Drops samples older than the velocity window but keeps at least two.
    while (m_samples.size() > 2 && now - m_samples.first().time > kVelocityWindow)
        m_samples.removeFirst();
    const QPointF offset = position - m_start;
    if (m_state == State::pressed) {
        if (std::hypot(offset.x(), offset.y()) <= kSlop) return;
        m_longPress.stop();
        // A tie goes to horizontal: an offset of (20, 20) is a horizontal drag.
        const Qt::Orientation axis =
            std::abs(offset.x()) >= std::abs(offset.y()) ? Qt::Horizontal : Qt::Vertical;
        if (!(m_axes & axis)) {
            // The press has been reported as over here, so the later release emits nothing more.
            m_state = State::cancelled;
            Q_EMIT pressedChanged(false, position);
            return;
        }
        m_state = State::dragging;
        m_dragAxis = axis;
        Q_EMIT pressedChanged(false, position);
        // Control continues to dragMoved below, so the first offset includes the slop distance.
        Q_EMIT dragStarted(axis, m_start);
    }
    if (m_state == State::dragging) Q_EMIT dragMoved(offset);
}

void GestureRecognizer::_release(QPointF position) {
    const State state = m_state;
    if (state == State::idle) return;
    // The release may be the first event at this position. Pressed at x 0 and released at x 30
    // without a move between, this step turns the press into a drag, hence the state is read again
    // afterwards.
    if (position != m_samples.last().position) _move(position);
    m_longPress.stop();
    const State now = m_state;
    // Idle before any signal, so a handler that hides the target does not trigger _cancel for the
    // same press.
    m_state = State::idle;
    if (now == State::pressed) {
        Q_EMIT pressedChanged(false, position);
        Q_EMIT tapped(position);
    } else if (now == State::longPressed) {
        Q_EMIT pressedChanged(false, position);
    } else if (now == State::dragging) {
        const QPointF v = _velocity();
        Q_EMIT dragEnded(v);
        if (m_dragAxis == Qt::Horizontal) Q_EMIT swiped(v.x());
    }
}

void GestureRecognizer::_cancel() {
    if (m_state == State::idle) return;
    m_longPress.stop();
    const bool wasPressed = m_state == State::pressed || m_state == State::longPressed;
    const bool dragging = m_state == State::dragging;
    m_state = State::idle;
    if (wasPressed) Q_EMIT pressedChanged(false, m_start);
    // A cancelled drag ends with zero velocity and gives no swipe.
    if (dragging) Q_EMIT dragEnded(QPointF());
}

QPointF GestureRecognizer::_velocity() const {
    if (m_samples.size() < 2) return {};
    const auto now = m_longPress.scheduler().now();
    // A pointer that rested before the release has no speed.
    if (now - m_samples.last().time > kVelocityWindow) return {};
    const Sample* first = nullptr;
    for (const Sample& s : m_samples)
        if (now - s.time <= kVelocityWindow) {
            first = &s;
            break;
        }
    const Sample& last = m_samples.last();
    if (!first || first == &last) return {};
    const double seconds = (last.time - first->time).count() / 1000.0;
    if (seconds <= 0) return {};
    // Pixels per second: from x 0 at 0 ms to x 60 at 80 ms, released then, gives 60 / 0.08 = 750.
    return (last.position - first->position) / seconds;
}

#include "moc_gesture_recognizer.cpp"
