#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <functional>
#include <optional>

#include "reader/layout/page_slice.h"
#include "reader/layout/text_highlight.h"

class BookDocument;
class QPainter;

// The mark of a search match when no colour is given (ARGB).
inline constexpr QRgb kDefaultHighlightColor = 0x5546E0CC;

// Paints the text layer of a page in its content box: the highlight's boxes first, under the
// text, then each text piece from its block's layout: only the piece's own lines, their glyphs
// whole (within its rect widened by 40 px on each side and a line pitch above and below), so
// the block's lines of the page before or after leave no ink. Lays nothing out.
class PagePainter {
public:
    PagePainter(PagePtr slice, std::optional<TextHighlight> highlight,
                std::optional<QColor> highlightColor = std::nullopt);

    const PagePtr& slice() const { return m_slice; }
    QColor color() const { return m_color; }

    void paint(QPainter& painter, QSizeF size) const;
    // Another page object, another highlight (by value) or another colour.
    bool shouldRepaint(const PagePainter& old) const;

private:
    PagePtr m_slice;
    std::optional<TextHighlight> m_highlight;
    QColor m_color;
};

// The picture to draw for image bytes in a box of device pixels; a null image draws nothing.
using PictureSource = std::function<QImage(const QByteArray& bytes, QSize box)>;

// Paints the picture of every image piece that has bytes and a rect taller than 0, scaled to
// fit inside its rect with the aspect ratio kept and centred there, and the pictures standing
// in the lines of the text pieces.
void paintPagePictures(QPainter& painter, const PageSlice& slice, const BookDocument& document,
                       const PictureSource& picture);

// One picture of the document into `rect` the same way.
void paintPicture(QPainter& painter, const BookDocument& document, const QString& key,
                  const QRectF& rect, const PictureSource& picture);

// The box of device pixels a piece's picture is decoded for on this painter.
QSize pictureBox(const QPainter& painter, const QRectF& rect);
