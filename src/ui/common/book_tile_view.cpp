/*
 * Joins a QListView to a book model and a painting delegate, and turns pointer events into signals
 * about books. The gesture recogniser on the viewport reports positions; each is mapped to an
 * index and then to a record, and _onInfo decides whether it fell on the painted information
 * button. Pressed and hovered states are pushed into the delegate, followed by a repaint of the
 * viewport. In list mode the delegate has to know the viewport's width before rows are laid out
 * again.
 */
#include "ui/common/book_tile_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "ui/shell/app_theme.h"
#include "l10n/app_messages.h"
#include "l10n/l10n.h"
#include "ui/common/book_list_model.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/gesture_recognizer.h"
#include "ui/common/kit/plain_list_view.h"

BookTileView::BookTileView(BookTileDelegate::Mode mode, QWidget* parent, CoverCache* cache)
    : QListView(parent), m_mode(mode) {
    m_model = new BookListModel(this);
    m_delegate = new BookTileDelegate(mode, this, cache);
    setModel(m_model);
    setItemDelegate(m_delegate);
    makePlainListView(*this);
    if (mode == BookTileDelegate::Mode::grid) {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        // Icon mode lets the user drag items about by default; Static keeps the cells in their
        // places.
        setMovement(QListView::Static);
        setUniformItemSizes(true);
        setCellSize(QSize(120, 216));
    } else {
        setViewMode(QListView::ListMode);
        setUniformItemSizes(false);
        // Rows may differ in height and have to be measured one by one; batches of 200 let events
        // run in between for a long list.
        setLayoutMode(QListView::Batched);
        setBatchSize(200);
    }
    m_gestures = new GestureRecognizer(viewport());
    m_gestures->setContextClickAsLongPress(true);
    connect(m_gestures, &GestureRecognizer::pressedChanged, this,
            [this](bool pressed, QPointF position) {
                const QModelIndex index = pressed ? indexAt(position.toPoint()) : QModelIndex();
                m_delegate->setPressed(index, index.isValid() && _onInfo(index, position));
                viewport()->update();
            });
    connect(m_gestures, &GestureRecognizer::tapped, this, [this](QPointF position) {
        const QModelIndex index = indexAt(position.toPoint());
        const BookRecord* book = BookListModel::bookAt(index);
        if (!book) return;
        if (_onInfo(index, position)) {
            // With info disabled a tap on the button's area is swallowed and does not turn into
            // bookTapped.
            if (m_infoEnabled) Q_EMIT bookInfoRequested(*book);
            return;
        }
        Q_EMIT bookTapped(*book);
    });
    connect(m_gestures, &GestureRecognizer::longPressed, this, [this](QPointF position) {
        const QModelIndex index = indexAt(position.toPoint());
        if (const BookRecord* book = BookListModel::bookAt(index)) Q_EMIT bookLongPressed(*book);
    });
    connect(&m_delegate->cache(), &CoverCache::coverReady, viewport(),
            qOverload<>(&QWidget::update));
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, [this] {
        m_delegate->clearLayouts();
        scheduleDelayedItemsLayout();
    });
}

// The grid step includes the gap: a 120 x 216 cell with spacing 12 gives a 132 x 228 grid. The
// delegate must exist by now, so the constructor creates it before calling this.
void BookTileView::setCellSize(QSize cell, int spacing) {
    m_delegate->setCellSize(cell);
    setSpacing(spacing / 2);
    setGridSize(cell + QSize(spacing, spacing));
}

void BookTileView::setInfoEnabled(bool enabled) {
    m_infoEnabled = enabled;
    m_delegate->setInfoEnabled(enabled);
    viewport()->update();
}

// infoRect is relative to the row, so it is moved to the row's place in the viewport before the
// test. In grid mode the answer is false for every point.
bool BookTileView::_onInfo(const QModelIndex& index, QPointF position) const {
    if (m_mode != BookTileDelegate::Mode::list) return false;
    const QRect row = visualRect(index);
    return m_delegate->infoRect(index, row.width()).translated(row.topLeft()).contains(position);
}

void BookTileView::resizeEvent(QResizeEvent* event) {
    // The delegate gets the new width before the base class handles the resize, so that rows are
    // not measured against the old one.
    if (m_mode == BookTileDelegate::Mode::list) m_delegate->setListWidth(viewport()->width());
    QListView::resizeEvent(event);
    if (m_mode == BookTileDelegate::Mode::list) scheduleDelayedItemsLayout();
}

void BookTileView::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    m_delegate->setHovered(index, index.isValid() && _onInfo(index, event->position()));
    viewport()->update();
}

void BookTileView::leaveEvent(QEvent* event) {
    QListView::leaveEvent(event);
    m_delegate->setHovered({}, false);
    viewport()->update();
}

bool BookTileView::viewportEvent(QEvent* event) {
    const bool tooltip = handleInfoButtonTooltip(event, viewport(), [this](QPoint at) {
        const QModelIndex index = indexAt(at);
        return index.isValid() && _onInfo(index, at);
    });
    return tooltip || QListView::viewportEvent(event);
}

// Gives true for a tooltip event even away from the button, so viewportEvent does not pass it on
// to QListView.
bool handleInfoButtonTooltip(QEvent* event, QWidget* viewport,
                             const std::function<bool(QPoint)>& onInfo) {
    if (event->type() != QEvent::ToolTip) return false;
    // The painted information button has the tooltip a real one would have.
    auto* help = static_cast<QHelpEvent*>(event);
    if (onInfo(help->pos()))
        QToolTip::showText(help->globalPos(), L10n::current().text(msg::tileBookCardTooltip),
                           viewport);
    else
        QToolTip::hideText();
    return true;
}
