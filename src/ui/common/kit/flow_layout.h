#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows from left to right, starting a new row when the next item does
// not fit; each row is aligned left, centred or right as `alignment` says, items of a row are
// centred vertically. Height follows the width (heightForWidth). Items keep their size hints
// (an item wider than the layout gets the whole width).
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8,
                        int verticalSpacing = 8);
    ~FlowLayout() override;

    void setRowAlignment(Qt::Alignment alignment);
    Qt::Alignment rowAlignment() const { return m_rowAlignment; }
    void setSpacings(int horizontal, int vertical);
    int horizontalSpacing() const { return m_hSpacing; }
    int verticalSpacing() const { return m_vSpacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int _layout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
    Qt::Alignment m_rowAlignment = Qt::AlignLeft;
};
