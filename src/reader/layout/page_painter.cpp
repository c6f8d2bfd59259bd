/*
 * Draws a page from pieces already laid out, text and pictures in separate calls. A piece knows
 * where it sits on the page and where its first line lies in the block's layout: the difference
 * moves layout coordinates onto the page, and the piece's height from that line picks the lines to
 * draw. Image bytes come from the document and go through the caller's function, which gets the
 * box in device pixels.
 */
#include "reader/layout/page_painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <limits>

#include "core/model/book_document.h"
#include "reader/layout/block_layout.h"

namespace {

// Room beside a piece for glyphs that overhang the column (italic ends).
constexpr double kOverhang = 40;

}  // namespace

// fromRgba keeps the alpha of the default colour, so the mark is translucent; QColor's plain QRgb
// constructor would make it opaque.
PagePainter::PagePainter(PagePtr slice, std::optional<TextHighlight> highlight,
                         std::optional<QColor> highlightColor)
    : m_slice(std::move(slice)),
      m_highlight(std::move(highlight)),
      m_color(highlightColor.value_or(QColor::fromRgba(kDefaultHighlightColor))) {}

bool PagePainter::shouldRepaint(const PagePainter& old) const {
    return m_slice != old.m_slice || m_highlight != old.m_highlight || m_color != old.m_color;
}

void PagePainter::paint(QPainter& painter, QSizeF) const {
    if (!m_slice) return;
    if (m_highlight && m_highlight->length > 0) {
        const int from = m_highlight->position.offset;
        // Summed in 64 bits and capped, so a very large length reaches to the block's end instead
        // of overflowing an int.
        const int to = int(
            std::min<qint64>(qint64(from) + m_highlight->length, std::numeric_limits<int>::max()));
        // The marks of the whole page go down before the first text, so no box covers glyphs of a
        // neighbouring piece.
        for (const PositionedFragment& piece : m_slice->fragments) {
            if (piece.block != m_highlight->position.block) continue;
            for (const QRectF& box : piece.boxesFor(from, to)) painter.fillRect(box, m_color);
        }
    }
    for (const PositionedFragment& piece : m_slice->fragments) {
        if (!piece.painter) continue;
        // Only the piece's own lines are drawn, so the block's lines on the page before or
        // after leave no ink here; the clip keeps a pitch above and below for glyphs taller
        // than their line (ascent and descent above the line height) and 40 px at the sides.
        const BlockLayout& layout = *piece.painter;
        const auto [first, end] =
            layout.linesIn(piece.lineTop, piece.lineTop + piece.rect.height());
        const QRectF clip =
            piece.rect.adjusted(-kOverhang, -layout.pitch(), kOverhang, layout.pitch());
        // The clip is intersected with the one already set; without the restore the next piece
        // would be cut to the overlap of both.
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        layout.drawLines(&painter, QPointF(piece.rect.left(), piece.rect.top() - piece.lineTop),
                         first, end);
        painter.restore();
    }
}

QSize pictureBox(const QPainter& painter, const QRectF& rect) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so the box is not smaller than the rect: 33.5 wide at a ratio of 1.5 is 50.25,
    // giving 51.
    return QSize(int(std::ceil(rect.width() * dpr)), int(std::ceil(rect.height() * dpr)));
}

void paintPicture(QPainter& painter, const BookDocument& document, const QString& key,
                  const QRectF& rect, const PictureSource& picture) {
    if (rect.height() <= 0 || rect.width() <= 0) return;
    const auto bytes = document.images().constFind(key);
    if (bytes == document.images().cend() || bytes->isEmpty()) return;
    const QImage image = picture(*bytes, pictureBox(painter, rect));
    if (image.isNull()) return;
    // An image of 200 x 100 in a 100 x 100 rect becomes 100 x 50 with 25 free above and below;
    // smaller images are enlarged.
    QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(rect.center() - QPointF(size.width(), size.height()) / 2, size),
                      image);
}

void paintPagePictures(QPainter& painter, const PageSlice& slice, const BookDocument& document,
                       const PictureSource& picture) {
    for (const PositionedFragment& piece : slice.fragments) {
        if (piece.imageKey) {
            paintPicture(painter, document, *piece.imageKey, piece.rect, picture);
            continue;
        }
        if (!piece.painter || piece.painter->pictures().isEmpty()) continue;
        // The pictures in the piece's own lines, where the text leaves their room.
        const BlockLayout& layout = *piece.painter;
        const auto [first, end] =
            layout.linesIn(piece.lineTop, piece.lineTop + piece.rect.height());
        const QPointF shift(piece.rect.left(), piece.rect.top() - piece.lineTop);
        for (const BlockLayout::Picture& p : layout.pictures()) {
            // The layout lists the pictures of the whole block, so a block split over two pages
            // offers the same ones to both pieces; the line decides which piece paints them.
            const int line = layout.lineOf(p.offset);
            if (line < first || line >= end) continue;
            paintPicture(painter, document, p.key, layout.pictureRect(p).translated(shift),
                         picture);
        }
    }
}
