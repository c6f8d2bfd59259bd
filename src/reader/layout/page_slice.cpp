/*
 * Maps between model offsets and page coordinates for a piece of a block. A model range becomes
 * display offsets, then boxes in the block's layout, then page boxes; a point takes the reverse
 * path.
 */
#include "reader/layout/page_slice.h"

#include <algorithm>

#include "reader/layout/block_layout.h"
#include "reader/layout/block_text.h"

QList<QRectF> PositionedFragment::boxesFor(int from, int to) const {
    QList<QRectF> out;
    if (!painter || !text) return out;
    // Cut to the piece, since the layout holds the whole block and could give boxes for lines on
    // other pages.
    from = std::max(from, start);
    to = std::min(to, end);
    if (from >= to) return out;
    const QPointF shift(rect.left(), rect.top() - lineTop);
    for (const QRectF& box : painter->boxesFor(text->toDisplay(from), text->toDisplay(to)))
        out.append(box.translated(shift));
    return out;
}

std::optional<int> PositionedFragment::modelOffsetAt(QPointF point) const {
    if (!painter || !text) return std::nullopt;
    if (point.x() < rect.left() || point.x() >= rect.right() || point.y() < rect.top() ||
        point.y() >= rect.bottom())
        return std::nullopt;
    // Undoes the shift of boxesFor: 10 below the top of a piece with lineTop 300 is 310 in the
    // layout.
    const QPointF local(point.x() - rect.left(), point.y() - rect.top() + lineTop);
    return text->toModel(painter->positionAt(local));
}

QList<LinkBox> PositionedFragment::linkBoxes(const QList<LinkRange>& ranges) const {
    QList<LinkBox> out;
    // A link that wraps can give several boxes with one target; a range outside the piece gives
    // none.
    for (const LinkRange& range : ranges)
        for (const QRectF& box : boxesFor(range.start, range.end)) out.append({box, range.target});
    return out;
}

QString PageSlice::toString() const {
    return QStringLiteral("PageSlice(") + start.toString() + QStringLiteral("..") + end.toString() +
           QLatin1Char(')');
}
