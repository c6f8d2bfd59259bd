#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

// Reports every pointer going down (mouse button, touch, pen) inside the visible `area`,
// whichever widget of its window it lands on, without taking it: the press still goes to the
// widget under the pointer. Meant for layers that show over a screen and let input through
// (make them transparent for mouse events). A press that Qt hands on from a child to its
// parent, or a touch that Qt turns into a mouse press, is reported once.
//
// A taking observer keeps the presses it reports, with their moves and release while it lives:
// they reach no widget, so a layer that goes at a press (a hint over a page) is not also a
// press on what lies beneath. Wheel turns still pass.
class PressObserver : public QObject {
    Q_OBJECT
public:
    explicit PressObserver(QWidget* area);
    ~PressObserver() override;

    void setTakesPresses(bool takes) { m_takes = takes; }

Q_SIGNALS:
    // The press position in global coordinates.
    void pressed(QPointF globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_area;
    bool m_takes = false;
    // A press was taken; its moves and release are too.
    bool m_taking = false;
    // The last press reported, to tell a press handed on to a parent from a new one.
    bool m_reported = false;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastPosition;
};
