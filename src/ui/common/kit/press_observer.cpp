#include "ui/common/kit/press_observer.h"

#include <QApplication>
#include <QPointerEvent>
#include <QWidget>

PressObserver::PressObserver(QWidget* area) : QObject(area), m_area(area) {
    qApp->installEventFilter(this);
}

PressObserver::~PressObserver() {
    if (qApp) qApp->removeEventFilter(this);
}

bool PressObserver::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool ends = type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd ||
                      type == QEvent::TouchCancel || type == QEvent::TabletRelease;
    // The rest of a pointer's press that was taken goes nowhere either.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (m_taking && widget && m_area && widget->window() == m_area->window() &&
        (ends || type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick ||
         type == QEvent::TouchUpdate || type == QEvent::TabletMove)) {
        if (ends) {
            m_taking = false;
            m_reported = false;
        }
        event->accept();
        return true;
    }
    if (ends) {
        m_reported = false;
        return false;
    }
    // A double click's second press comes as a press first, so the double-click event is no
    // press of its own.
    if (type != QEvent::MouseButtonPress && type != QEvent::TouchBegin &&
        type != QEvent::TabletPress)
        return false;
    // Widgets only: a window-level event reaches a widget afterwards.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !m_area || !m_area->isVisible() || target->window() != m_area->window())
        return false;
    auto* pointer = static_cast<QPointerEvent*>(event);
    if (pointer->pointCount() == 0) return false;
    const QPointF global = pointer->point(0).globalPosition();
    // Left and top inclusive, right and bottom exclusive, as widgets share their edges.
    const QPointF local = global - m_area->mapToGlobal(QPointF(0, 0));
    if (local.x() < 0 || local.y() < 0 || local.x() >= m_area->width() ||
        local.y() >= m_area->height())
        return false;
    // A press handed on to a parent, or a touch that comes again as a mouse press, keeps its
    // time and place.
    if (m_reported && pointer->timestamp() == m_lastTimestamp && global == m_lastPosition)
        return false;
    m_reported = true;
    m_lastTimestamp = pointer->timestamp();
    m_lastPosition = global;
    const bool takes = m_takes;
    Q_EMIT pressed(global);
    if (!takes) return false;
    m_taking = true;
    event->accept();
    return true;
}

#include "moc_press_observer.cpp"
