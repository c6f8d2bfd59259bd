/*
 * Holds a scroll value in two stages: remembered until restore(), then pending until the bar's
 * maximum reaches it.
 */
#include "ui/common/kit/scroll_keeper.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

ScrollKeeper::ScrollKeeper(QAbstractScrollArea* area)
    : QObject(area), m_bar(area->verticalScrollBar()) {
    connect(m_bar, &QScrollBar::rangeChanged, this, [this] { _take(); });
    // Actions such as dragging or stepping raise this signal, while setValue() does not, so moves
    // made by code keep the wait.
    connect(m_bar, &QScrollBar::actionTriggered, this, [this] { m_pending.reset(); });
}

void ScrollKeeper::remember() { m_remembered = m_bar ? m_bar->value() : 0; }

void ScrollKeeper::restore() {
    m_pending.reset();
    if (m_remembered && *m_remembered > 0) m_pending = m_remembered;
    m_remembered.reset();
    _take();
}

void ScrollKeeper::_take() {
    if (!m_pending || !m_bar || m_bar->maximum() < *m_pending) return;
    const int value = *m_pending;
    m_pending.reset();
    m_bar->setValue(value);
}
