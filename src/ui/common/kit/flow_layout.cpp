/*
 * Arranges layout items in wrapped rows. Measuring and placing share one routine, _layout:
 * heightForWidth runs it dry, setGeometry runs it with apply set, so the reported height matches
 * the placed rows. It sizes the visible items, finds the row starts greedily, optionally lets
 * _balancedStarts move those starts, then walks the rows from the top down. Setters invalidate the
 * layout so that cached sizes are computed again.
 */
#include "ui/common/kit/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <limits>
#include <vector>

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

void FlowLayout::setBalanced(bool balanced) {
    m_balanced = balanced;
    invalidate();
}

// Finds the best split by dynamic programming, from the last item back. Four items of 50 with
// spacing 10 in width 170 fill greedily as 3 + 1; here the cut after two items gives a widest row
// of 110 instead of 170, so the starts are 0 and 2.
QList<int> FlowLayout::_balancedStarts(const QList<Placed>& placed, int width, int rowCount) const {
    const int n = int(placed.size());
    // Width of the items i .. j - 1 in one row.
    const auto span = [&](int i, int j) {
        int w = 0;
        for (int k = i; k < j; ++k) w += placed[k].size.width() + (k > i ? m_hSpacing : 0);
        return w;
    };
    constexpr int kNone = std::numeric_limits<int>::max();
    // best[r][i]: the narrowest widest row when the items from i on fill r rows; cut: where
    // the first of those rows ends.
    std::vector<std::vector<int>> best(rowCount + 1, std::vector<int>(n + 1, kNone));
    std::vector<std::vector<int>> cut(rowCount + 1, std::vector<int>(n + 1, n));
    best[0][n] = 0;
    for (int r = 1; r <= rowCount; ++r) {
        for (int i = n - 1; i >= 0; --i) {
            for (int j = i + 1; j <= n; ++j) {
                const int w = span(i, j);
                // A row of several items that is too wide ends the search, as adding more would
                // widen it; a single item is always allowed.
                if (w > width && j > i + 1) break;
                // The items from j on cannot fill the remaining rows.
                if (best[r - 1][j] == kNone) continue;
                const int widest = std::max(w, best[r - 1][j]);
                // Strictly less keeps the earliest cut among equals, which leaves the later rows
                // fuller: three items of 50 split 1 + 2.
                if (widest < best[r][i]) {
                    best[r][i] = widest;
                    cut[r][i] = j;
                }
            }
        }
    }
    QList<int> starts;
    if (best[rowCount][0] == kNone) return {0};
    // Follows the stored cuts from item 0, with one row fewer to fill at each step.
    for (int r = rowCount, i = 0; r > 0; --r) {
        starts.append(i);
        i = cut[r][i];
    }
    return starts;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

// The caller owns the returned item. The null result past the end also stops the destructor's
// loop.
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

// Room for the largest single item; the extra height of wrapped rows comes from heightForWidth.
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
    QList<Placed> placed;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        QSize s = item->sizeHint();
        if (item->hasHeightForWidth())
            s.setHeight(item->heightForWidth(std::min(s.width(), width)));
        s.setWidth(std::min(s.width(), width));
        placed.append(Placed{item, s});
    }
    // Row starts: greedy, a new row where the next item does not fit.
    QList<int> starts{0};
    int rowWidth = 0;
    for (int i = 0; i < placed.size(); ++i) {
        const int w = placed[i].size.width();
        // True just for item 0, whose start is already in the list; it must not open a second row.
        const bool fresh = starts.back() == i;
        // With width 100 and spacing 8, items of 40 reach 40, then 88; a third would need 136, so
        // it starts a new row.
        if (!fresh && rowWidth + m_hSpacing + w > width) {
            starts.append(i);
            rowWidth = w;
        } else {
            rowWidth = fresh ? w : rowWidth + m_hSpacing + w;
        }
    }
    if (m_balanced && starts.size() > 1) starts = _balancedStarts(placed, width, starts.size());
    QList<QList<Placed>> rows;
    for (int r = 0; r < starts.size(); ++r) {
        const int end = r + 1 < starts.size() ? starts[r + 1] : int(placed.size());
        rows.append(placed.mid(starts[r], end - starts[r]));
    }
    int y = area.top();
    bool first = true;
    for (const auto& row : rows) {
        // With no visible items the one row is empty, and the height is the margins alone.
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
    // Measured from the area's top, so the result does not depend on where the rectangle lies.
    return y - area.top() + m.top() + m.bottom();
}
