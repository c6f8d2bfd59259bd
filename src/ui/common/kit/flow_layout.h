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
    // Items that need more than one row are spread over as few rows as without it, as evenly
    // as their order allows (the widest row as narrow as it can be; of equal spreads, the one
    // whose later rows are fuller), so that no item is left alone on a row it could share: a
    // row of dialog buttons keeps the confirm button beside its neighbour. Off by default.
    void setBalanced(bool balanced);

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
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    int _layout(const QRect& rect, bool apply) const;
    // The first item of each of `rowCount` rows, the widest row as narrow as it can be.
    QList<int> _balancedStarts(const QList<Placed>& placed, int width, int rowCount) const;

    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
    Qt::Alignment m_rowAlignment = Qt::AlignLeft;
    bool m_balanced = false;
};
