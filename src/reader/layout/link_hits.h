#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class Block;

// The model range [start, end) of a run that carries a link, and its target.
struct LinkRange {
    int start = 0;
    int end = 0;
    QString target;

    bool operator==(const LinkRange&) const = default;
};

// A box of link text in page or view coordinates, and the link's target.
struct LinkBox {
    QRectF rect;
    QString target;

    bool operator==(const LinkBox&) const = default;
};

// Every non-empty run of a heading or paragraph that has a link, in run order; none for other
// blocks.
QList<LinkRange> linkRangesOf(const Block& block);

// Each box is hit within an area of at least 48 x 48 around its centre (left and top edges
// inside, right and bottom outside); of the areas that hold the point, the box nearest to it
// wins, the earlier one on a tie.
std::optional<QString> linkAtPoint(QPointF point, const QList<LinkBox>& boxes);

// Distance from the point to the rectangle; 0 inside it.
double distanceToRect(const QRectF& rect, QPointF point);
