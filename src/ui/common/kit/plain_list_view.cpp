/*
 * Sets up a caller's list view in place and keeps no state of its own.
 */
#include "ui/common/kit/plain_list_view.h"

#include <QListView>
#include <QScrollBar>

void makePlainListView(QListView& view) {
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setFrameShape(QFrame::NoFrame);
    view.setMouseTracking(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The step counts pixels because scrolling is per pixel; per item it would count rows.
    view.verticalScrollBar()->setSingleStep(24);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.viewport()->setAutoFillBackground(false);
    view.setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}
