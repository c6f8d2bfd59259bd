#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <limits>
#include <memory>
#include <optional>

#include "reader/layout/block_style.h"
#include "reader/layout/text_highlight.h"
#include "reader/layout/text_span.h"

class BlockLayout;
class BlockStyler;
class BlockText;
class BookDocument;

// One block of the scroll laid out at the column width: its displayed text and one-block
// layout, or its picture's box. Its box is the column's full width and `height` high; the text
// or picture sits inside it, inset by the style's side indents and its space before and after.
struct ScrollBlock {
    int index = -1;
    // The item of the scroll's list: the block, or one piece of a very long block.
    int item = -1;
    BlockStyle style;
    // Text blocks (paragraphs, headings, breaks).
    std::shared_ptr<const BlockText> text;
    std::shared_ptr<const BlockLayout> layout;
    // Image blocks: the key, whether the document holds its bytes, and the picture's size.
    std::optional<QString> imageKey;
    bool hasImageBytes = false;
    QSizeF imageSize{0, 0};
    // The whole box, insets included.
    double height = 0;

    bool isImage() const { return imageKey.has_value(); }
    // Where the text or picture starts, relative to the top-left of the box (the column's left
    // edge).
    QPointF contentOrigin(double columnWidth) const;
};

// Lays block `index` out for a column `contentWidth` wide. A highlight in this block with a
// length of at least 1 marks its characters on `highlightColor` (markSpan). With a range, only
// the model text [from, to) of a very long block: the space above the block stays with its
// first piece and the space below with its last.
ScrollBlock layScrollBlock(const BookDocument& document, const BlockStyler& styler, int index,
                           double contentWidth, const std::optional<TextHighlight>& highlight,
                           QColor highlightColor, int from = 0,
                           int to = std::numeric_limits<int>::max());

// A copy of the span with the displayed characters [start, end) on `color`: every text span's
// own text is split into plain pieces (before, marked, after) that inherit its style; the
// placeholder counts one character and stays as it is.
TextSpan markSpan(const TextSpan& span, int start, int end, QColor color);
