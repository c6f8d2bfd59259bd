/*
 * Lists the links of a block as text ranges and finds the link meant by a tap or click at a point.
 * Small link boxes count as larger than they are drawn, and where such areas overlap the box
 * nearest to the point wins.
 */
#include "reader/layout/link_hits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/block.h"

namespace {

constexpr double kMinHitSide = 48;

}  // namespace

QList<LinkRange> linkRangesOf(const Block& block) {
    QList<LinkRange> out;
    const QList<Inline>* runs = runsOf(block);
    if (!runs) return out;
    int offset = 0;
    for (const Inline& run : *runs) {
        const int length = int(run.text.size());
        if (run.link && length > 0) out.append({offset, offset + length, *run.link});
        // Runs without a link advance the offset too, so ranges count from the start of the
        // block's text.
        offset += length;
    }
    return out;
}

std::optional<QString> linkAtPoint(QPointF point, const QList<LinkBox>& boxes) {
    std::optional<QString> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const LinkBox& box : boxes) {
        const QRectF& r = box.rect;
        const double w = std::max(r.width(), kMinHitSide);
        const double h = std::max(r.height(), kMinHitSide);
        // The area grows evenly around the centre: a box of 20 by 16 is hit within 48 by 48.
        const double left = r.center().x() - w / 2, top = r.center().y() - h / 2;
        const bool inside =
            point.x() >= left && point.x() < left + w && point.y() >= top && point.y() < top + h;
        if (!inside) continue;
        const double d = distanceToRect(r, point);
        // Distance is measured to the drawn box, not the enlarged one; on a tie the earlier box
        // stays.
        if (d < bestDistance) {
            best = box.target;
            bestDistance = d;
        }
    }
    return best;
}

double distanceToRect(const QRectF& rect, QPointF point) {
    // At most one of the two differences is positive, and both are 0 or less within the
    // rectangle's span, which gives 0.
    const double dx = std::max({rect.left() - point.x(), point.x() - rect.right(), 0.0});
    const double dy = std::max({rect.top() - point.y(), point.y() - rect.bottom(), 0.0});
    return std::sqrt(dx * dx + dy * dy);
}
