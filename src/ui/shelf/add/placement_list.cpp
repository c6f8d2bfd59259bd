/*
 * Shows the placement rows through Qt's model and view classes. The model pairs each row's content
 * with a layout built on demand; the delegate measures and paints from that layout and the view's
 * hit test reads the same one, so a tap lands on what was drawn as long as they all use the
 * delegate's width. Pointer positions are turned into a plan item and a button flag, which leave
 * as signals or go back to the delegate as hover and press state.
 */
#include "ui/shelf/add/placement_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/common/kit/gesture_recognizer.h"
#include "ui/common/kit/plain_list_view.h"

PlacementListModel::PlacementListModel(QObject* parent) : QAbstractListModel(parent) {}

bool PlacementListModel::setRows(QList<PlacementRowContent> rows) {
    // Rows are compared by position, which needs equal counts; any other count resets the model
    // and drops every layout. Going from empty to empty counts as no change.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(rows.size());
        for (PlacementRowContent& row : rows) m_rows.append({std::move(row), std::nullopt});
        endResetModel();
        return true;
    }
    bool changed = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (m_rows[i].content == rows[i]) continue;
        m_rows[i].content = std::move(rows[i]);
        // `layout` checks only the width, so without this it would go on giving the layout of the
        // old content.
        m_rows[i].layout.reset();
        changed = true;
        const QModelIndex at = index(i);
        Q_EMIT dataChanged(at, at);
    }
    return changed;
}

// The reference points into the row's entry: it holds until the rows are set, the layouts are
// cleared or the same row is asked for at another width.
const PlacementRowLayout& PlacementListModel::layout(int row, qreal width) const {
    const Entry& entry = m_rows.at(row);
    if (!entry.layout || entry.layout->width() != width) entry.layout.emplace(entry.content, width);
    return *entry.layout;
}

// Relies on the plan items following the headline in index order: item 4 is looked for in row 5.
// The index -1 of a missed hit leads to row 0 and so gives -1, and the last check turns away the
// row of an extra file.
int PlacementListModel::rowOfItem(int itemIndex) const {
    const int row = itemIndex + 1;  // the headline comes first
    if (row < 1 || row >= m_rows.size()) return -1;
    const PlacementRowContent& content = m_rows[row].content;
    return content.kind == PlacementRowContent::Kind::item && content.index == itemIndex ? row : -1;
}

// Signals nothing: the view keeps its old row heights until it is laid out again.
void PlacementListModel::clearLayouts() {
    for (Entry& entry : m_rows) entry.layout.reset();
}

int PlacementListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PlacementListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows[index.row()].content.title;
    return {};
}

PlacementDelegate::PlacementDelegate(PlacementListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// Only stores the state, with row -1 for none; the caller has to update the viewport.
void PlacementDelegate::setHovered(int row, bool onButton) {
    m_hovered = row;
    m_hoveredButton = onButton;
}

void PlacementDelegate::setPressed(int row, bool onButton) {
    m_pressed = row;
    m_pressedButton = onButton;
}

void PlacementDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int row = index.row();
    PlacementRowLayout::PaintState state;
    state.hovered = row == m_hovered;
    state.pressed = row == m_pressed;
    state.buttonHovered = state.hovered && m_hoveredButton;
    state.buttonPressed = state.pressed && m_pressedButton;
    m_model->layout(row, m_width).paint(*painter, option.rect.topLeft(), m_model->row(row), state);
}

QSize PlacementDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const PlacementRowLayout& layout = m_model->layout(index.row(), m_width);
    // Rounded up so that the row is never shorter than its layout: 106.3 becomes 107.
    return {static_cast<int>(m_width), static_cast<int>(std::ceil(layout.height()))};
}

PlacementListView::PlacementListView(QWidget* parent) : QListView(parent) {
    m_model = new PlacementListModel(this);
    m_delegate = new PlacementDelegate(m_model, this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    makePlainListView(*this);
    // Heights depend on each row's texts and band, so one row's size cannot stand for the others.
    setUniformItemSizes(false);
    // Rows are measured in batches, so a long plan shows its first screen at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(100);

    m_gestures = new GestureRecognizer(viewport());
    m_gestures->setLongPressEnabled(false);
    connect(m_gestures, &GestureRecognizer::pressedChanged, this,
            [this](bool pressed, QPointF position) {
                // A release gives the empty hit, whose item -1 becomes row -1 and clears the
                // pressed state.
                const Hit hit = pressed ? hitAt(position) : Hit{};
                m_delegate->setPressed(m_model->rowOfItem(hit.item), hit.onButton);
                viewport()->update();
            });
    connect(m_gestures, &GestureRecognizer::tapped, this, [this](QPointF position) {
        const Hit hit = hitAt(position);
        if (hit.item < 0) return;
        if (hit.onButton)
            Q_EMIT similarTapped(hit.item);
        else
            Q_EMIT itemTapped(hit.item);
    });
}

// Takes viewport coordinates and moves them into the row's own, in which the layout keeps its
// rectangles. The button is tested first because it lies inside the band, and the band inside the
// card. The gap below a card belongs to the row but not to the card, so it hits nothing.
PlacementListView::Hit PlacementListView::hitAt(QPointF position) const {
    const QModelIndex index = indexAt(position.toPoint());
    if (!index.isValid()) return {};
    const PlacementRowContent& content = m_model->row(index.row());
    if (content.kind != PlacementRowContent::Kind::item) return {};
    const PlacementRowLayout& layout = m_model->layout(index.row(), m_delegate->width());
    const QPointF local = position - QPointF(visualRect(index).topLeft());
    if (layout.bandButtonRect().contains(local)) return {content.index, true};
    if (layout.cardRect().contains(local) && !layout.bandRect().contains(local))
        return {content.index, false};
    return {};
}

std::optional<QPoint> PlacementListView::itemPoint(int itemIndex, bool button) const {
    const int row = m_model->rowOfItem(itemIndex);
    if (row < 0) return std::nullopt;
    const QModelIndex index = m_model->index(row);
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return std::nullopt;
    const PlacementRowLayout& layout = m_model->layout(row, m_delegate->width());
    QRectF target = layout.cardRect();
    if (button) {
        target = layout.bandButtonRect();
        if (target.isEmpty()) return std::nullopt;
    } else if (!layout.bandRect().isEmpty()) {
        // The part that answers as the item ends where the band begins. In a card 200 high with
        // its band from 96, the centre is taken at 48, since 100 would fall on the band.
        target.setBottom(layout.bandRect().top());
    }
    return (target.center() + QPointF(rect.topLeft())).toPoint();
}

void PlacementListView::resizeEvent(QResizeEvent* event) {
    // Set before anything is measured again, as `sizeHint` and `hitAt` both ask for layouts at
    // this width. The layout scheduled below then picks up the heights of the newly wrapped texts.
    m_delegate->setWidth(viewport()->width());
    QListView::resizeEvent(event);
    scheduleDelayedItemsLayout();
}

void PlacementListView::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    const Hit hit = hitAt(event->position());
    m_delegate->setHovered(m_model->rowOfItem(hit.item), hit.onButton);
    viewport()->update();
}

void PlacementListView::leaveEvent(QEvent* event) {
    QListView::leaveEvent(event);
    // No move event follows once the pointer is outside, so the last hovered row would stay
    // highlighted.
    m_delegate->setHovered(-1, false);
    viewport()->update();
}

#include "moc_placement_list.cpp"
