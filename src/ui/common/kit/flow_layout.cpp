#include "ui/common/kit/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_hSpacing(horizontalSpacing), m_vSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::setRowAlignment(Qt::Alignment alignment) {
    m_rowAlignment = alignment;
    invalidate();
}

void FlowLayout::setSpacings(int horizontal, int vertical) {
    m_hSpacing = horizontal;
    m_vSpacing = vertical;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return _layout(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const {
    // One row of everything.
    int w = 0, h = 0, n = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        w += s.width() + (n++ > 0 ? m_hSpacing : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _layout(rect, true);
}

int FlowLayout::_layout(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int width = std::max(0, area.width());
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    QList<QList<Placed>> rows(1);
    int rowWidth = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        QSize s = item->sizeHint();
        if (item->hasHeightForWidth())
            s.setHeight(item->heightForWidth(std::min(s.width(), width)));
        s.setWidth(std::min(s.width(), width));
        const int needed = rows.back().isEmpty() ? s.width() : rowWidth + m_hSpacing + s.width();
        if (!rows.back().isEmpty() && needed > width) {
            rows.append(QList<Placed>());
            rowWidth = s.width();
        } else {
            rowWidth = needed;
        }
        rows.back().append(Placed{item, s});
    }
    int y = area.top();
    bool first = true;
    for (const auto& row : rows) {
        if (row.isEmpty()) continue;
        if (!first) y += m_vSpacing;
        first = false;
        int used = 0, height = 0;
        for (const Placed& p : row) {
            used += p.size.width();
            height = std::max(height, p.size.height());
        }
        used += m_hSpacing * (static_cast<int>(row.size()) - 1);
        int x = area.left();
        if (m_rowAlignment & Qt::AlignHCenter)
            x += (width - used) / 2;
        else if (m_rowAlignment & Qt::AlignRight)
            x += width - used;
        for (const Placed& p : row) {
            if (apply)
                p.item->setGeometry(QRect(QPoint(x, y + (height - p.size.height()) / 2), p.size));
            x += p.size.width() + m_hSpacing;
        }
        y += height;
    }
    const QMargins m = contentsMargins();
    return y - area.top() + m.top() + m.bottom();
}
