#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>
#include <optional>

#include "ui/shelf/add/placement_row.h"

class GestureRecognizer;

// The rows of the placement list (headline, plan items, extra files) with each row's layout,
// made when the row is first measured or painted at a width and kept until its content or
// the width changes. So a plan of any length builds no widget per row.
class PlacementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PlacementListModel(QObject* parent = nullptr);

    // Replaces the rows, keeping the layouts of rows that did not change; gives whether any
    // row changed.
    bool setRows(QList<PlacementRowContent> rows);
    const PlacementRowContent& row(int index) const { return m_rows.at(index).content; }
    const PlacementRowLayout& layout(int index, qreal width) const;
    // The row of a plan item, or -1.
    int rowOfItem(int itemIndex) const;
    // Layouts are worded in the interface language: dropped on a language change.
    void clearLayouts();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Entry {
        PlacementRowContent content;
        mutable std::optional<PlacementRowLayout> layout;
    };
    QList<Entry> m_rows;
};

// Paints the rows of a PlacementListModel at the view's width.
class PlacementDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PlacementDelegate(PlacementListModel* model, QObject* parent = nullptr);

    void setWidth(qreal width) { m_width = width; }
    qreal width() const { return m_width; }
    void setHovered(int row, bool onButton);
    void setPressed(int row, bool onButton);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PlacementListModel* m_model;
    qreal m_width = 360;
    int m_hovered = -1;
    int m_pressed = -1;
    bool m_hoveredButton = false;
    bool m_pressedButton = false;
};

// The scrolling list of the placement screen. A tap on a plan item's row gives `itemTapped`,
// one on the button of its suggestion band `similarTapped`; the headline, the band around its
// button and the extra files do nothing.
class PlacementListView : public QListView {
    Q_OBJECT
public:
    explicit PlacementListView(QWidget* parent = nullptr);

    PlacementListModel* rows() const { return m_model; }
    // Measures the rows again (after contents changed).
    void relayout() { scheduleDelayedItemsLayout(); }
    // Where a tap lands: the plan item's index and whether it is on the band's button.
    struct Hit {
        int item = -1;
        bool onButton = false;
    };
    Hit hitAt(QPointF position) const;
    // The centre of a plan item's row, or of its band's button, in viewport coordinates.
    std::optional<QPoint> itemPoint(int itemIndex, bool button = false) const;

Q_SIGNALS:
    void itemTapped(int itemIndex);
    void similarTapped(int itemIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PlacementListModel* m_model;
    PlacementDelegate* m_delegate;
    GestureRecognizer* m_gestures;
};
