#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <limits>
#include <memory>
#include <optional>

#include "core/model/book_document.h"
#include "reader/layout/block_style.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/page_slice.h"

class BlockLayout;
class BlockText;

// What the paginator needs of section layout: blocks [start, end) of section `section` laid
// out into pages, at least one, in ascending order of their starts. A page starts afresh: a
// run that begins where a page starts gives the same pages from there as the run through it,
// so pages can be counted in pieces (the page-number warm-up). A layouter that can begin a run
// inside a block (`resumesInsideBlocks`) lets pieces begin at any page; otherwise only at a
// page that starts a block the page before holds nothing of.
class SectionLayouter {
public:
    virtual ~SectionLayouter() = default;
    virtual QList<PagePtr> paginate(int section, int start, int end) = 0;
    // The same, beginning at the top of a page with the line of block `from.block` that starts
    // at model offset `from.offset` (the first line starting there or later).
    virtual QList<PagePtr> paginateFrom(int section, ReadingPosition from, int end) {
        return paginate(section, from.block, end);
    }
    virtual bool resumesInsideBlocks() const { return false; }
    // A section that is the model range [from, to) of one very long block: its pages, the
    // last one ending at (block, to), or at (block + 1, 0) when `to` is the block's end. By
    // default the block is laid out whole.
    virtual QList<PagePtr> paginatePiece(int section, int block, int from, int to);
};

// One block laid out for one pagination run.
struct LaidBlock {
    std::shared_ptr<const BlockText> text;
    BlockStyle style;
    bool isImage = false;
    // Pictures only: the display size.
    QSizeF imageSize;
    std::optional<QString> imageKey;
    // Text blocks only.
    std::shared_ptr<const BlockLayout> painter;
    // Top and bottom of each line inside the layout, and the model offset each line starts at
    // (never decreasing).
    QList<double> lineTops;
    QList<double> lineBottoms;
    QList<int> lineStarts;
    // One past the last model offset shown: the text length of a whole block.
    int length = 0;

    double height() const;
    double firstLineHeight() const;
};

// Lays sections of one book out into pages of the PageSpec's content box: blocks from the top,
// space above a block dropped at the top of a page, keep-with-next blocks moved on with the
// first line after them, paragraphs continued on the next page at a line boundary, pictures
// scaled into the page. Each block is laid out once per run.
class SectionLayout final : public SectionLayouter {
public:
    SectionLayout(BookDocument document, PageSpec spec);

    QList<PagePtr> paginate(int section, int start, int end) override;
    QList<PagePtr> paginateFrom(int section, ReadingPosition from, int end) override;
    bool resumesInsideBlocks() const override { return true; }
    QList<PagePtr> paginatePiece(int section, int block, int from, int to) override;

    // One block at content width `width`; pictures are kept within `maxHeight`. With a range,
    // only the model text [from, to) of a heading or paragraph, laid out on its own.
    LaidBlock layBlock(int index, double width, double maxHeight, int from = 0,
                       int to = std::numeric_limits<int>::max()) const;

private:
    // Blocks [from.block, end) into pages, beginning with the line of the first block that
    // starts at from.offset; the first block laid out only from model offset `pieceFrom` to
    // `pieceTo` (a piece of a long block); the last page ends at `last`.
    QList<PagePtr> _paginate(int section, ReadingPosition from, int end, int pieceFrom, int pieceTo,
                             ReadingPosition last);

    BookDocument m_document;
    PageSpec m_spec;
    BlockStyler m_styler;
};
