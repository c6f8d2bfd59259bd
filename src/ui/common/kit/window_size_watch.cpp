/*
 * Calls onChange when the watched widget is shown and when its window is resized, moving the event
 * filter to the current window at each show.
 */
#include "ui/common/kit/window_size_watch.h"

#include <QEvent>
#include <QWidget>

WindowSizeWatch::WindowSizeWatch(QWidget* widget, std::function<void()> onChange)
    : QObject(widget), m_widget(widget), m_onChange(std::move(onChange)) {
    widget->installEventFilter(this);
}

WindowSizeWatch::~WindowSizeWatch() {
    if (m_window) m_window->removeEventFilter(this);
}

bool WindowSizeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget && event->type() == QEvent::Show) {
        QWidget* window = m_widget->window();
        // The widget may have been moved to another window since it was last shown, so the old
        // filter is removed first.
        if (window != m_widget && window != m_window) {
            if (m_window) m_window->removeEventFilter(this);
            m_window = window;
            window->installEventFilter(this);
        }
        m_onChange();
    } else if (watched == m_window && event->type() == QEvent::Resize) {
        m_onChange();
    }
    // Events are only observed, never consumed.
    return false;
}
