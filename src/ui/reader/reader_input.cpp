#include "ui/reader/reader_input.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include "ui/common/kit/gesture_recognizer.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reading_area.h"

ReaderInput::ReaderInput(ReaderScreenState& state, QWidget* keys, ReadingArea* area,
                         Scheduler* scheduler)
    : QObject(area),
      m_state(state),
      m_keys(keys),
      m_area(area),
      m_gestures(new GestureRecognizer(area, scheduler)) {
    // Vertical moves belong to the scroll view; they only cancel a tap here.
    m_gestures->setDragAxes(Qt::Horizontal);
    // A right click on a paragraph opens the same menu as the long press.
    m_gestures->setContextClickAsLongPress(true);
    connect(m_gestures, &GestureRecognizer::tapped, this, [this](QPointF position) {
        m_state.input().onTapUp(position.x(), m_area->width(),
                                m_area->hit(m_area->mapToGlobal(position)));
    });
    connect(m_gestures, &GestureRecognizer::longPressed, this, [this](QPointF position) {
        m_state.input().onLongPress(m_area->hit(m_area->mapToGlobal(position)));
    });
    connect(m_gestures, &GestureRecognizer::swiped, this,
            [this](qreal velocity) { m_state.input().onSwipe(velocity); });
    m_keys->installEventFilter(this);
    m_area->installEventFilter(this);
}

bool ReaderInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_keys && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_state.input().onKey(key->key(), key->modifiers(), key->isAutoRepeat())) {
            key->accept();
            return true;
        }
        return false;
    }
    if (watched == m_area && event->type() == QEvent::Wheel &&
        m_state.shownSettings().settings().pagedMode()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt's wheel turned away from the user is positive; here positive scrolls down.
        const QPoint pixels = wheel->pixelDelta();
        const double dy = pixels.y() != 0 ? -pixels.y() : -wheel->angleDelta().y();
        m_state.input().onWheel(dy);
        wheel->accept();
        return true;
    }
    return false;
}

#include "moc_reader_input.cpp"
