/*
 * Turns one block of a book into a box for the scroll: its style, its text with a layout or its
 * picture's size, and the total height. An image block returns early with only a key, a byte flag
 * and a size, while a text block is marked first and laid out afterwards. The height adds the
 * style's space before and after, and contentOrigin uses the same style to place the content
 * inside the box.
 */
#include "ui/reader/scroll/scroll_block.h"

#include <algorithm>
#include <limits>

#include "core/model/book_document.h"
#include "reader/layout/block_layout.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/block_text.h"
#include "reader/layout/image_size.h"

namespace {

// Walks the tree depth first, a span's own text before its children. `count` is shared by the
// whole recursion and holds the displayed characters passed so far, which turns the global range
// into a local one. With count 10, range [12, 14) and text "hello", s is 2 and e is 4, giving
// "he", marked "ll" and "o".
TextSpan walk(const TextSpan& span, int start, int end, const QColor& color, int& count) {
    if (span.isPlaceholder()) {
        ++count;
        return span;
    }
    TextSpan out;
    out.style = span.style;
    if (!span.text.isEmpty()) {
        const int length = int(span.text.size());
        const int s = std::clamp(start - count, 0, length);
        const int e = std::clamp(end - count, 0, length);
        const auto piece = [](QString text) {
            TextSpan p;
            p.text = std::move(text);
            return p;
        };
        if (s < e) {
            if (s > 0) out.children.append(piece(span.text.left(s)));
            TextSpan marked = piece(span.text.mid(s, e - s));
            marked.style.background = color;
            out.children.append(std::move(marked));
            if (e < length) out.children.append(piece(span.text.mid(e)));
        } else {
            out.children.append(piece(span.text));
        }
        count += length;
    }
    for (const TextSpan& child : span.children)
        out.children.append(walk(child, start, end, color, count));
    return out;
}

}  // namespace

QPointF ScrollBlock::contentOrigin(double columnWidth) const {
    if (isImage()) {
        // Centres the picture between the indents: column 600, indents 20 and 20, picture 300 wide
        // gives avail 560 and x = 20 + 130 = 150.
        const double avail = std::max(0.0, columnWidth - style.left - style.right);
        return QPointF(style.left + (avail - imageSize.width()) / 2, style.before);
    }
    return QPointF(style.left, style.before);
}

ScrollBlock layScrollBlock(const BookDocument& document, const BlockStyler& styler, int index,
                           double contentWidth, const std::optional<TextHighlight>& highlight,
                           QColor highlightColor, int from, int to) {
    ScrollBlock out;
    out.index = index;
    const Block& block = *document.blocks().at(index);
    const std::optional<BlockStyle> style = styler.styleOf(block, contentWidth);
    if (!style) return out;  // a kind the styler does not know takes no room
    out.style = *style;

    if (const auto* image = blockAs<ImageBlock>(block)) {
        out.imageKey = image->imageKey();
        const auto bytes = document.images().constFind(image->imageKey());
        out.hasImageBytes = bytes != document.images().cend() && !bytes->isEmpty();
        if (!out.hasImageBytes) {
            out.height = style->before + style->after;
            return out;
        }
        // The place pages give it too, also when no size can be read.
        out.imageSize =
            picturePlace(*bytes, std::max(0.0, contentWidth - style->left - style->right));
        out.height = style->before + out.imageSize.height() + style->after;
        return out;
    }

    BlockText text = styler.textOf(block, contentWidth, from, to);
    // Changes the copy in `out`, because the height below and contentOrigin both read it; a middle
    // piece thus adds no gap on either side.
    if (text.base() > 0) out.style.before = 0;
    if (!text.synthetic() && text.end() < block.text().size()) out.style.after = 0;
    if (highlight && highlight->length >= 1 && highlight->position.block == index &&
        !text.synthetic()) {
        const int from = highlight->position.offset;
        // Summed in 64 bits and capped, since offset plus length may exceed an int.
        const int to = int(
            std::min<qint64>(qint64(from) + highlight->length, std::numeric_limits<int>::max()));
        // The highlight is in model offsets while markSpan counts displayed characters, so both
        // ends are converted. This has to come before the layout is built from the text.
        text = text.withSpan(
            markSpan(text.span(), text.toDisplay(from), text.toDisplay(to), highlightColor));
    }
    auto shared = std::make_shared<const BlockText>(std::move(text));
    auto layout = std::make_shared<const BlockLayout>(
        *shared, BlockLayout::widthFor(*style, contentWidth), styler.textScale(), true);
    out.height = out.style.before + layout->height() + out.style.after;
    out.text = std::move(shared);
    out.layout = std::move(layout);
    return out;
}

TextSpan markSpan(const TextSpan& span, int start, int end, QColor color) {
    int count = 0;
    return walk(span, start, end, color, count);
}
