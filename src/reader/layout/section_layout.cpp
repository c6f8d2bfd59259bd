/*
 * Lays a run of blocks out into pages, splitting text between lines and keeping pictures whole.
 * layBlock measures one block into line tops, line bottoms and model offsets; _paginate stacks the
 * blocks down the page and closes it when the next line or picture does not fit. paginate,
 * paginateFrom and paginatePiece differ only in where the run starts and ends and in how much of
 * the first block is laid out. Each page starts where the one before it ended, so the run is
 * covered without gaps.
 */
#include "reader/layout/section_layout.h"

#include <algorithm>
#include <map>

#include "reader/layout/block_layout.h"
#include "reader/layout/block_text.h"
#include "reader/layout/image_size.h"

namespace {

// A line whose bottom is this close below the page still fits.
constexpr double kFitTolerance = 0.01;

}  // namespace

double LaidBlock::height() const {
    if (isImage) return imageSize.height();
    return lineBottoms.isEmpty() ? 0 : lineBottoms.last();
}

// The least of this block that can follow a keep-with-next block on its page: one line, or a
// picture in full.
double LaidBlock::firstLineHeight() const {
    if (isImage) return imageSize.height();
    return lineBottoms.isEmpty() ? 0 : lineBottoms.first();
}

SectionLayout::SectionLayout(BookDocument document, PageSpec spec)
    : m_document(std::move(document)),
      m_spec(std::move(spec)),
      m_styler(m_document, m_spec.settings(), m_spec.textScale()) {}

// The offsets are ignored here and the pages cover the whole block; a layouter that can lay out
// part of a block overrides this, as SectionLayout does.
QList<PagePtr> SectionLayouter::paginatePiece(int section, int block, int, int) {
    return paginate(section, block, block + 1);
}

LaidBlock SectionLayout::layBlock(int index, double width, double maxHeight, int from,
                                  int to) const {
    const Block& block = *m_document.blocks().at(index);
    LaidBlock laid;
    const std::optional<BlockStyle> style = m_styler.styleOf(block, width);
    if (!style) return laid;  // a kind the styler does not know takes no room
    laid.style = *style;

    if (const auto* image = blockAs<ImageBlock>(block)) {
        laid.isImage = true;
        laid.imageKey = image->imageKey();
        laid.lineStarts = {0};
        const double avail = std::max(0.0, width - style->left - style->right);
        const auto found = m_document.images().constFind(image->imageKey());
        // A picture missing from the document gets no height but is still placed as a fragment.
        if (found == m_document.images().cend()) {
            laid.imageSize = QSizeF(avail, 0);
            return laid;
        }
        QSizeF size = picturePlace(*found, avail);
        // Both sides shrink by the same factor: 600 by 1200 with a maxHeight of 800 becomes 400 by
        // 800.
        if (size.height() > maxHeight)
            size = QSizeF(size.width() * maxHeight / size.height(), maxHeight);
        laid.imageSize = size;
        return laid;
    }

    auto text = std::make_shared<const BlockText>(m_styler.textOf(block, width, from, to));
    const double layoutWidth = BlockLayout::widthFor(*style, width);
    auto painter = std::make_shared<const BlockLayout>(*text, layoutWidth, m_spec.textScale());
    const int n = painter->lineCount();
    laid.lineTops.reserve(n);
    laid.lineBottoms.reserve(n);
    laid.lineStarts.reserve(n);
    double top = 0;
    for (int k = 0; k < n; ++k) {
        laid.lineTops.append(top);
        top += painter->pitch();
        laid.lineBottoms.append(top);
        const int start = k == 0 ? text->base() : text->toModel(painter->lineStart(k));
        // Starts never decrease from line to line, which the search for the first line in
        // _paginate and the page bounds rely on.
        laid.lineStarts.append(k == 0 ? start : std::max(start, laid.lineStarts.last()));
    }
    // The text can be taller than its lines at even pitch: three lines of 20 with a height of 63
    // get the bottoms 20, 40 and 63.
    if (n > 0 && painter->height() > laid.lineBottoms.last())
        laid.lineBottoms.last() = painter->height();
    laid.length = text->end();
    laid.text = std::move(text);
    laid.painter = std::move(painter);
    return laid;
}

QList<PagePtr> SectionLayout::paginate(int section, int start, int end) {
    return paginateFrom(section, ReadingPosition{start, 0}, end);
}

// The first block is laid out in full and the lines before from.offset are skipped afterwards, so
// line breaks stay those of the whole block.
QList<PagePtr> SectionLayout::paginateFrom(int section, ReadingPosition from, int end) {
    return _paginate(section, from, end, 0, std::numeric_limits<int>::max(), {end, 0});
}

QList<PagePtr> SectionLayout::paginatePiece(int section, int block, int from, int to) {
    const int length = int(m_document.blocks().at(block)->text().size());
    // A piece that reaches the end of the text ends at the start of the next block, matching the
    // start of the section after it.
    const ReadingPosition last =
        to < length ? ReadingPosition{block, to} : ReadingPosition{block + 1, 0};
    return _paginate(section, {block, from}, block + 1, from, to, last);
}

QList<PagePtr> SectionLayout::_paginate(int section, ReadingPosition from, int end, int pieceFrom,
                                        int pieceTo, ReadingPosition last) {
    const int start = from.block;
    const QSizeF content = m_spec.contentSize();
    const double W = content.width(), H = content.height();

    QList<PagePtr> pages;
    QList<PositionedFragment> fragments;
    std::optional<ReadingPosition> pageStart;
    double y = 0;  // used height of the page being filled

    // Closes the page being filled, if anything was placed on it, and resets the state for the
    // next one. The argument is both this page's end and the position the next page begins at.
    const auto flush = [&](ReadingPosition at) {
        if (pageStart) {
            auto page = std::make_shared<PageSlice>();
            page->start = *pageStart;
            page->end = at;
            page->fragments = std::move(fragments);
            page->section = section;
            page->index = int(pages.size());
            pages.append(std::move(page));
        }
        fragments = {};
        pageStart.reset();
        y = 0;
    };

    // Blocks of this run: the current one and the one keep-with-next looked at ahead.
    std::map<int, LaidBlock> laid;
    // References into a std::map survive later insertions, so the current block stays valid while
    // the look-ahead lays out the next one.
    const auto get = [&](int i) -> const LaidBlock& {
        auto it = laid.find(i);
        if (it == laid.end()) {
            LaidBlock block =
                i == start ? layBlock(i, W, H, pieceFrom, pieceTo) : layBlock(i, W, H);
            it = laid.emplace(i, std::move(block)).first;
        }
        return it->second;
    };

    for (int i = start; i < end; ++i) {
        // Blocks already placed are dropped; fragments share ownership of the text and painter
        // they need.
        laid.erase(laid.begin(), laid.lower_bound(i));
        const LaidBlock& b = get(i);
        double before = y > 0 ? b.style.before : 0;

        // With H = 800, y = 740, 20 before, a heading of 30, 10 after and a next line of 24, the
        // sum is 824, so the heading moves to a new page. When the pair would not fit on an empty
        // page either, moving it gains nothing and it stays.
        if (b.style.keepWithNext && y > 0 && i + 1 < end) {
            const double h = b.height(), a = b.style.after, f = get(i + 1).firstLineHeight();
            if (y + before + h + a + f > H && h + a + f <= H) {
                flush({i, 0});
                before = 0;
            }
        }

        if (b.isImage || b.lineTops.isEmpty()) {
            double d = b.height();
            if (y > 0 && y + before + d > H) {
                flush({i, 0});
                before = 0;
            }
            // A block with neither picture nor lines adds no fragment, yet it can still begin a
            // page.
            if (!pageStart) pageStart = ReadingPosition{i, 0};
            const double top = y + before;
            d = std::min(d, H - top);
            if (b.isImage) {
                const QSizeF size = b.imageSize;
                // A picture without height would otherwise divide by zero.
                const double f = size.height() == 0 ? 1 : std::min(1.0, d / size.height());
                const double w = size.width() * f, h = size.height() * f;
                PositionedFragment piece;
                piece.block = i;
                piece.rect =
                    QRectF(b.style.left + (W - b.style.left - b.style.right - w) / 2, top, w, h);
                piece.imageKey = b.imageKey;
                fragments.append(std::move(piece));
            }
            y = top + d + b.style.after;
            continue;
        }

        const int n = int(b.lineTops.size());
        // A run begun inside its first block starts with the line that starts there.
        int first = 0;
        // An offset inside a line starts the run at the following line, so callers pass the start
        // of a line.
        if (i == start)
            while (first < n && b.lineStarts[first] < from.offset) ++first;
        while (first < n) {
            const double val = y + before;
            int j = 0;
            // Counts the lines that fit, measured from the top of the first one. With H = 100, val
            // = 50 and lines of 20, the bottoms fall at 70, 90 and 110, so j becomes 2.
            while (first + j < n &&
                   b.lineBottoms[first + j] - b.lineTops[first] + val <= H + kFitTolerance)
                ++j;
            if (j == 0) {
                // Nothing fits below what is already there, so the same line is tried again on an
                // empty page, without the space before the block.
                if (y > 0) {
                    flush({i, b.lineStarts[first]});
                    before = 0;
                    continue;
                }
                // Taking one line regardless is also what lets the loop advance; with j = 0 on an
                // empty page it would never end.
                j = 1;  // a line taller than the page stands alone and is clipped when drawn
            }
            if (!pageStart) pageStart = ReadingPosition{i, b.lineStarts[first]};
            PositionedFragment piece;
            piece.block = i;
            const double bottom = val + b.lineBottoms[first + j - 1] - b.lineTops[first];
            piece.rect = QRectF(QPointF(b.style.left, val),
                                QPointF(b.style.left + b.painter->width(), bottom));
            piece.start = b.lineStarts[first];
            // Ending at the next line's start makes neighbouring fragments meet exactly.
            piece.end = first + j < n ? b.lineStarts[first + j] : b.length;
            piece.painter = b.painter;
            piece.text = b.text;
            piece.lineTop = b.lineTops[first];
            fragments.append(std::move(piece));
            y = bottom;
            first += j;
            before = 0;
            if (first < n) flush({i, b.lineStarts[first]});
        }
        // The space after may push y past H. That alone makes no page: the next block finds no
        // room and closes this one.
        y += b.style.after;
    }
    flush(last);

    // A run that placed nothing, such as an empty section, still gives one page without fragments,
    // because Paginator takes first() and last() of the list unchecked.
    if (pages.isEmpty()) {
        auto page = std::make_shared<PageSlice>();
        page->start = {start, std::max(from.offset, pieceFrom)};
        page->end = last;
        page->section = section;
        pages.append(std::move(page));
    }
    return pages;
}
