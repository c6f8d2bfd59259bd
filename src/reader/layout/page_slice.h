#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

#include "core/model/reading_position.h"
#include "reader/layout/link_hits.h"

class BlockLayout;
class BlockText;

// One piece of one block on one page, in the page's coordinates (logical pixels from the
// top-left corner of its content box).
struct PositionedFragment {
    int block = 0;
    // Where the piece is drawn.
    QRectF rect;
    // Model offsets of the block's text the piece shows, end exclusive; both 0 for pictures.
    int start = 0;
    int end = 0;
    // The layout of the whole block, shared by all its pieces; none for pictures.
    std::shared_ptr<const BlockLayout> painter;
    // The block's displayed text; none for pictures.
    std::shared_ptr<const BlockText> text;
    // Top of the piece's first line inside the block's layout; 0 for pictures.
    double lineTop = 0;
    // The picture's key in the document's images; none for text.
    std::optional<QString> imageKey;

    // Boxes of the model range [start, end) inside this piece, in page coordinates.
    QList<QRectF> boxesFor(int start, int end) const;
    // The model offset under a page point inside the piece's rect (left and top edges inside,
    // right and bottom outside); none outside it and for pictures.
    std::optional<int> modelOffsetAt(QPointF point) const;
    // For each range in order, each of its boxes with the range's target.
    QList<LinkBox> linkBoxes(const QList<LinkRange>& ranges) const;
};

// One laid-out page: the model range it shows and what it draws. Pages are shared
// (PagePtr): a page on screen keeps itself and its blocks' layouts alive whatever the
// paginator's cache drops.
struct PageSlice {
    // The first model position shown.
    ReadingPosition start;
    // The first model position not shown: the next page's start inside the section, (section
    // end, 0) on its last page.
    ReadingPosition end;
    QList<PositionedFragment> fragments;
    // The section index, and the page's index within it.
    int section = 0;
    int index = 0;

    // "PageSlice(ReadingPosition(3, 0)..ReadingPosition(3, 812))"
    QString toString() const;
};

using PagePtr = std::shared_ptr<const PageSlice>;
