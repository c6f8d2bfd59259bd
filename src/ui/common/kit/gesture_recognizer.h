#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <chrono>

#include "base/scheduler.h"

class QWidget;

// Taps, long presses and drags on one widget, from the left mouse button or one touch point:
// - a press that ends within the slop before the long-press time is a tap (`tapped`);
// - a press held still for the long-press time gives `longPressed` at that moment; its release
//   is no tap;
// - a move past the slop starts a drag along its main axis (`dragStarted`), follows it
//   (`dragMoved`, the offset from the press) and ends with `dragEnded` and, for horizontal
//   drags, `swiped` with the velocity along x in pixels per second (positive: rightwards),
//   measured over the last 100 ms of the move (0 when the pointer rested that long).
// Time comes from the scheduler, so tests drive it with a ManualScheduler.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLongPressTime{500};
    static constexpr qreal kSlop = 18;

    explicit GestureRecognizer(QWidget* target, Scheduler* scheduler = nullptr);

    void setLongPressEnabled(bool enabled) { m_longPressEnabled = enabled; }
    // A context-menu request on the target (a right click, the menu key) counts as a long
    // press at its place; off by default.
    void setContextClickAsLongPress(bool enabled) { m_contextAsLongPress = enabled; }
    // The axes along which drags start; a move along another axis past the slop cancels the
    // press (no tap, no long press). Default: both.
    void setDragAxes(Qt::Orientations axes) { m_axes = axes; }

Q_SIGNALS:
    void pressedChanged(bool pressed, QPointF position);
    void tapped(QPointF position);
    void longPressed(QPointF position);
    void dragStarted(Qt::Orientation orientation, QPointF start);
    void dragMoved(QPointF offset);
    void dragEnded(QPointF velocity);
    void swiped(qreal velocityX);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { idle, pressed, longPressed, dragging, cancelled };
    struct Sample {
        std::chrono::milliseconds time;
        QPointF position;
    };

    void _press(QPointF position);
    void _move(QPointF position);
    void _release(QPointF position);
    void _cancel();
    QPointF _velocity() const;

    QPointer<QWidget> m_target;
    ScheduledCall m_longPress;
    bool m_longPressEnabled = true;
    bool m_contextAsLongPress = false;
    Qt::Orientations m_axes = Qt::Horizontal | Qt::Vertical;
    State m_state = State::idle;
    Qt::Orientation m_dragAxis = Qt::Horizontal;
    QPointF m_start;
    QList<Sample> m_samples;
};
