/*
 * Reads laid-out lines back as plain text with their model ranges. The overload for a line range
 * does the work; the one for a block passes it the full range, and the one for a page asks the
 * layout which lines a piece covers and moves their tops into page coordinates.
 */
#include "reader/layout/page_lines.h"

#include <algorithm>

#include "reader/layout/block_layout.h"
#include "reader/layout/block_text.h"
#include "reader/layout/text_span.h"

QList<ShownLine> shownLines(int block, const BlockLayout& layout, const BlockText& text, int first,
                            int end) {
    QList<ShownLine> out;
    const QString& shown = layout.text();
    // The range is cut to the lines that exist, so one wholly outside them gives an empty list.
    for (int k = std::max(first, 0); k < std::min(end, layout.lineCount()); ++k) {
        const int from = layout.lineStart(k);
        const int to = k + 1 < layout.lineCount() ? layout.lineStart(k + 1) : int(shown.size());
        ShownLine line;
        line.block = block;
        line.start = text.synthetic() ? 0 : text.toModel(from);
        // The last line ends at the text's own model end instead of mapping the display end back.
        line.end = text.synthetic()             ? 0
                   : k + 1 < layout.lineCount() ? text.toModel(to)
                                                : text.end();
        line.top = layout.lineTop(k);
        for (int i = from; i < to; ++i) {
            const QChar c = shown[i];
            if (c == u'\u00AD' || c == QChar(kPlaceholderChar) || c == u'\u2028') continue;
            line.text += c == u'\t' ? QChar(u' ') : c;
        }
        // Spaces at a line's end are not seen.
        while (line.text.endsWith(u' ')) line.text.chop(1);
        // Qt draws a hyphen where it breaks a line at a soft hyphen.
        if (to > from && k + 1 < layout.lineCount() && shown[to - 1] == u'\u00AD')
            line.text += u'-';
        out.append(std::move(line));
    }
    return out;
}

QList<ShownLine> shownLines(int block, const BlockLayout& layout, const BlockText& text) {
    return shownLines(block, layout, text, 0, layout.lineCount());
}

QList<ShownLine> shownLines(const PageSlice& page) {
    QList<ShownLine> out;
    for (const PositionedFragment& piece : page.fragments) {
        if (!piece.painter || !piece.text) continue;
        const auto [first, end] =
            piece.painter->linesIn(piece.lineTop, piece.lineTop + piece.rect.height());
        for (ShownLine line : shownLines(piece.block, *piece.painter, *piece.text, first, end)) {
            // For a piece that starts at 300 in its block and is drawn at 0, the line at 320 gets
            // top 20.
            line.top += piece.rect.top() - piece.lineTop;
            out.append(std::move(line));
        }
    }
    return out;
}
