#pragma once

#include <QRectF>

#include "library/book_record.h"
#include "ui/common/kit/elided_text.h"

class CoverCache;
class QPainter;

// What the pointer does to a tile, for its ripple and the info button.
struct TileState {
    bool hovered = false;
    bool pressed = false;
    bool infoEnabled = true;
    bool infoHovered = false;
    bool infoPressed = false;
    // Off where a real button stands over the painted one.
    bool drawInfo = true;
};

// A book's row in a list: a 44 x 66 cover, 12 px, a column with the title (title-medium, at
// most 2 lines), the series line (body-medium, 1 line) and the status line (body-small, 1
// line), and an information button at the end; 16 px inset at the sides and 8 above and below,
// at least 72 high. The layout depends only on the book's texts and the width, so a delegate
// keeps it per book; `paint` only draws. Shared by BookListTile and the list delegate.
class BookListTileLayout {
public:
    static constexpr qreal kMinHeight = 72;
    static constexpr qreal kPadH = 16;
    static constexpr qreal kPadV = 8;
    static constexpr qreal kCoverWidth = 44;
    static constexpr qreal kCoverHeight = 66;
    static constexpr qreal kGap = 12;
    static constexpr qreal kInfoSize = 48;

    BookListTileLayout() = default;
    // `withFormat`: the title is followed by the format (listTitle), where titles repeat.
    BookListTileLayout(const BookRecord& book, qreal width, bool withFormat = false);

    qreal height() const { return m_height; }
    qreal width() const { return m_width; }
    // Relative to the tile's top left.
    QRectF coverRect() const { return m_cover; }
    QRectF infoRect() const { return m_info; }
    const ElidedText& title() const { return m_title; }
    const ElidedText& seriesText() const { return m_series; }
    const ElidedText& statusText() const { return m_status; }

    void paint(QPainter& painter, QPointF topLeft, const BookRecord& book, const TileState& state,
               CoverCache& cache) const;

private:
    qreal m_width = 0;
    qreal m_height = 0;
    QRectF m_cover;
    QRectF m_info;
    QPointF m_column;
    ElidedText m_title;
    ElidedText m_series;
    ElidedText m_status;
};

// A book's cell in a grid: the cover fills the width and all the height the title leaves, then
// 4 px and the title (label-medium, at most 2 lines). The ripple has corners of 8.
class BookGridTileLayout {
public:
    static constexpr qreal kGap = 4;
    static constexpr qreal kRippleRadius = 8;

    BookGridTileLayout() = default;
    BookGridTileLayout(const BookRecord& book, QSizeF cell, bool withFormat = false);

    QSizeF size() const { return m_size; }
    QRectF coverRect() const { return m_cover; }
    const ElidedText& title() const { return m_title; }

    void paint(QPainter& painter, QPointF topLeft, const BookRecord& book, const TileState& state,
               CoverCache& cache) const;

private:
    QSizeF m_size;
    QRectF m_cover;
    ElidedText m_title;
};

// The ripple of a pressed or hovered tile over `box`.
void paintTileRipple(QPainter& painter, const QRectF& box, qreal radius, const TileState& state);
