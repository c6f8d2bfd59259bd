#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <deque>
#include <optional>

#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/text_highlight.h"
#include "ui/reader/handle/reader_hit.h"
#include "ui/reader/scroll/scroll_block.h"

// The continuous scroll of one book, without painting: the blocks laid out around the view, the
// scroll offset, the position at the top margin and what lies under a point.
//
// Offsets are logical pixels down a list that starts at the anchor block: the list is the
// blocks in order, the top margin above the anchor block and the bottom margin below the last
// one; offset 0 puts the anchor block's top just below the top margin. Only the blocks near the
// view are laid out (a contiguous run of them), each placed against its neighbour, so what is
// on screen never moves when far blocks are laid out or dropped. The ends of the list are
// exact once their blocks are laid out; the height of the rest is estimated from block weights
// and corrected by every block laid out. UI thread only.
class ScrollReaderState {
public:
    // One laid-out block and the top of its box in list coordinates.
    struct Built {
        ScrollBlock block;
        double top = 0;
        double bottom() const { return top + block.height; }
    };

    // Laid out around `anchor` (see reanchor).
    ScrollReaderState(BookDocument document, BlockStyler styler, double contentWidth,
                      QMarginsF margins, ReadingPosition anchor = {},
                      std::optional<TextHighlight> highlight = std::nullopt,
                      QColor highlightColor = {});

    double contentWidth() const { return m_contentWidth; }
    int blockCount() const { return int(m_document.blocks().size()); }
    // Items of the list: one per block, the pieces of a very long block each one of their
    // own (laid out alone, as on pages).
    int itemCount() const { return int(m_items.size()); }

    // New styles, width or margins: the blocks are laid out again and the offset stays (the
    // block at the top keeps its place, its content reflows).
    void setLayout(BlockStyler styler, double contentWidth, QMarginsF margins);
    // The blocks the old or the new mark touch are laid out again.
    void setHighlight(std::optional<TextHighlight> highlight, QColor color);
    // Height of the view; 0 until it is known. The offset stays.
    void setViewportHeight(double height);
    double viewportHeight() const { return m_viewportHeight; }

    // Starts the list again around the anchor (its block clamped into the book) at offset 0;
    // forgets the last report.
    void reanchor(ReadingPosition anchor);
    const ReadingPosition& anchor() const { return m_anchor; }
    // The anchor's block after clamping; 0 for a book without blocks.
    int anchorBlock() const { return m_anchorBlock; }

    // Brings the line of the anchor's offset to the top margin and forgets the last report;
    // false (nothing done) for offset 0, a view of no height or an anchor block without text.
    bool _lineJump();

    // Where the top margin stands in list coordinates.
    double _viewportTop() const { return m_offset + m_margins.top(); }
    // The block at the top margin and the first character of the line there, with no report.
    std::optional<ReadingPosition> topPosition() const;
    // The position to report, or none: none while the top block is the one last reported,
    // unless forced; otherwise the top position when it differs from the last one reported,
    // which it then becomes.
    std::optional<ReadingPosition> _report(bool forced);
    const std::optional<ReadingPosition>& lastReported() const { return m_lastReported; }

    double offset() const { return m_offset; }
    // Moves to the offset, held at the ends of the list where they are laid out; lays out the
    // blocks coming into reach and drops those far from the view.
    void scrollTo(double offset);
    // The offset a page step goes to: 0.9 of the view's height on, held at the ends.
    double pageTarget(int direction);
    // To the very start (false) or end (true) of the book.
    void jumpToEdge(bool end);
    // The ends of the list; exact once the first or last block is laid out, else none.
    std::optional<double> minExtent() const;
    std::optional<double> maxExtent() const;

    // Where the view stands in the book, 0 at its start and 1 at its end: the weight above the
    // view over the weight not shown. It follows the blocks on screen only, so corrected
    // estimates never move it.
    double progress() const;
    // The share of the book's height the view shows, estimated; 1 when all of it fits.
    double visibleShare() const;
    // Moves the view to a progress, laying out afresh there when it is not near.
    void scrollToProgress(double progress);
    // The list's estimated height: laid-out blocks exact, the others from their weights.
    double estimatedHeight() const;

    // What lies under a point of the view (x from its left edge, y from its top); a link
    // within reach wins over the picture under the point.
    std::optional<ReaderHit> hitAt(QPointF point) const;

    // The laid-out blocks in index order.
    const std::deque<Built>& blocks() const { return m_built; }
    // Left edge of the blocks' column in the view.
    double columnLeft() const { return m_margins.left(); }

private:
    // One item: block `block`, model text [from, to).
    struct Item {
        int block = 0;
        int from = 0;
        int to = 0;
    };

    void _buildItems();
    // The item that shows a position of the book (clamped).
    int _itemOf(ReadingPosition position) const;
    void _reset();
    void _estimate();
    ScrollBlock _lay(int item);
    void _measured(const ScrollBlock& block);
    // Extra room of an item: the top margin above the anchor's, the bottom one below the
    // last.
    double _above(int item) const;
    double _below(int item) const;
    // Lays an item alone with its box top at `top`.
    void _rebuild(int item, double top);
    void _fill();
    void _clamp();
    // A laid-out item.
    const Built* _find(int item) const;
    // Block weight from the book's start to a list coordinate among the laid-out blocks.
    double _weightAt(double y) const;
    int _lineOffsetAt(const Built& built, double top) const;
    double _slack() const;

    BookDocument m_document;
    BlockStyler m_styler;
    double m_contentWidth;
    QMarginsF m_margins;
    std::optional<TextHighlight> m_highlight;
    QColor m_highlightColor;
    double m_viewportHeight = 0;

    ReadingPosition m_anchor;
    int m_anchorBlock = 0;
    int m_anchorItem = 0;
    QList<Item> m_items;
    double m_offset = 0;
    std::deque<Built> m_built;
    std::optional<ReadingPosition> m_lastReported;

    // cum[i] = weight of items 0 .. i - 1 (a piece weighs its characters).
    QList<qint64> m_cum;
    // Per item: estimated height, and the height measured at the current layout (< 0 unknown).
    QList<float> m_estimates;
    QList<float> m_heights;
    double m_estimatedSum = 0;
    double m_measuredSum = 0;
    double m_measuredEstimates = 0;
};
