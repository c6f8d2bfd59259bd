/*
 * Scrolls through a book while laying out only a short run of it around the view. The text is
 * first cut into items, each with a weight and an estimated height, and one item is then laid out
 * as a seed. Moves go through scrollTo, which grows the run from its two ends, drops what is far
 * off and holds the offset at any end that has been reached. Each layout passes its real height
 * back to improve the estimate of the rest. Item list, estimates and seed have to be made in that
 * order, and once seeded the run keeps at least one block.
 */
#include "ui/reader/scroll/scroll_reader_state.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

#include "reader/layout/block_layout.h"
#include "reader/layout/block_text.h"
#include "reader/layout/link_hits.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/paginator.h"
#include "reader/layout/text_style.h"

namespace {

// Room laid out beyond each edge of the view, at least; blocks further away than this plus a
// view's height are dropped.
constexpr double kMinSlack = 250;
// A page step moves this share of the view's height.
constexpr double kPageShare = 0.9;
// A block whose bottom is this close below the top margin is not the top block.
constexpr double kTopTolerance = 1;
// Bounds of the correction that measured blocks apply to the estimates of the others.
constexpr double kMinCorrection = 0.25;
constexpr double kMaxCorrection = 4;

// What the estimate of a text block needs of its style.
struct TextGauge {
    double fixed = 0;  // space before and after
    // Height of one line, from the scaled font size and the style's line height; it stays 0 when
    // the block has no style.
    double pitch = 0;
    double charsPerLine = 1;
};

// Blocks of one kind share a style: paragraphs by their kind, headings by their level.
int gaugeKey(const Block& block) {
    // Blocks with the same key share the gauge made for the first of them. Headings take 101 to
    // 106 and the remaining blocks 200, so a paragraph kind must not reach those numbers.
    if (const auto* p = blockAs<ParagraphBlock>(block)) return int(p->kind());
    if (const auto* h = blockAs<HeadingBlock>(block)) return 100 + std::clamp(h->level(), 1, 6);
    return 200;
}

}  // namespace

ScrollReaderState::ScrollReaderState(BookDocument document, BlockStyler styler, double contentWidth,
                                     QMarginsF margins, ReadingPosition anchor,
                                     std::optional<TextHighlight> highlight, QColor highlightColor)
    : m_document(std::move(document)),
      m_styler(std::move(styler)),
      m_contentWidth(contentWidth),
      m_margins(margins),
      m_highlight(std::move(highlight)),
      m_highlightColor(highlightColor) {
    // The order matters: _estimate sizes its lists by the items, and reanchor lays out a block,
    // which writes into those lists. The view's height is still 0 here, so only the minimum slack
    // is filled.
    _buildItems();
    _estimate();
    reanchor(anchor);
}

void ScrollReaderState::_buildItems() {
    // m_cum gets one entry more than m_items, so item i weighs m_cum[i + 1] - m_cum[i]. Weights 10
    // and 20 give {0, 10, 30}.
    const int n = blockCount();
    m_items.reserve(n);
    m_cum = {0};
    for (int b = 0; b < n; ++b) {
        const Block& block = *m_document.blocks()[b];
        const int length = blockAs<ParagraphBlock>(block) || blockAs<HeadingBlock>(block)
                               ? int(block.text().size())
                               : 0;
        if (length <= Paginator::longBlockLength) {
            // The open end means "to the end of the block"; _estimate cuts it to the text's real
            // length before counting characters.
            m_items.append({b, 0, std::numeric_limits<int>::max()});
            m_cum.append(m_cum.last() + blockWeight(block));
            continue;
        }
        const QList<int> starts = Paginator::_pieceStarts(block.text());
        for (qsizetype k = 0; k < starts.size(); ++k) {
            const int to = k + 1 < starts.size() ? starts[k + 1] : length;
            m_items.append({b, starts[k], to});
            m_cum.append(m_cum.last() + (to - starts[k]));
        }
    }
}

// Relies on the items being in book order. With pieces of one block starting at 0 and 5000, offset
// 6000 finds the item after the second piece and steps back to that piece. An empty list gives 0,
// which is not a valid index.
int ScrollReaderState::_itemOf(ReadingPosition position) const {
    // The last item starting at or before the position.
    const auto after = std::upper_bound(m_items.cbegin(), m_items.cend(), position,
                                        [](ReadingPosition p, const Item& item) {
                                            return p < ReadingPosition{item.block, item.from};
                                        });
    return std::clamp(int(after - m_items.cbegin()) - 1, 0, std::max(0, itemCount() - 1));
}

// Forgets every measured height, since those belong to the previous width and style. Whoever calls
// this must then lay out the run again, as the blocks in it are no longer counted as measured.
void ScrollReaderState::_estimate() {
    const int n = itemCount();
    m_estimates.resize(n);
    m_heights.fill(-1, n);
    m_estimatedSum = m_measuredSum = m_measuredEstimates = 0;
    const double scale = effectiveTextScale(m_styler.textScale());
    QHash<int, TextGauge> gauges;
    for (int i = 0; i < n; ++i) {
        const Item& item = m_items[i];
        const Block& block = *m_document.blocks()[item.block];
        double estimate = 0;
        if (blockAs<ImageBlock>(block)) {
            // Exact, from the picture's header.
            estimate =
                layScrollBlock(m_document, m_styler, item.block, m_contentWidth, {}, {}).height;
        } else {
            // One style lookup and one font measurement serve all blocks of a key, which keeps
            // this pass over the entire book cheap.
            const int key = gaugeKey(block);
            auto gauge = gauges.constFind(key);
            if (gauge == gauges.cend()) {
                TextGauge g;
                if (const std::optional<BlockStyle> style =
                        m_styler.styleOf(block, m_contentWidth)) {
                    const TextStyle& text = style->textStyle;
                    g.fixed = style->before + style->after;
                    g.pitch = text.fontSize.value_or(18) * scale * text.lineHeight.value_or(1);
                    const QFontMetricsF metrics(QFont(text.font(scale), textLayoutDevice()),
                                                textLayoutDevice());
                    g.charsPerLine = std::max(1.0, BlockLayout::widthFor(*style, m_contentWidth) /
                                                       std::max(1.0, metrics.averageCharWidth()));
                }
                gauge = gauges.insert(key, g);
            }
            const int length = blockAs<BreakBlock>(block)
                                   ? 0
                                   : std::min(item.to, int(block.text().size())) - item.from;
            // An empty text still takes one line. For 100 characters at 40 per line, a pitch of 27
            // and 10 of fixed space: 2.5 rounds up to 3 lines, so 10 + 81 = 91.
            estimate = gauge->fixed +
                       gauge->pitch * std::max(1.0, std::ceil(length / gauge->charsPerLine));
        }
        m_estimates[i] = float(estimate);
        m_estimatedSum += estimate;
    }
}

// The run's blocks all come from here, so that none enters it without its height being recorded.
// Needs the lists sized by _estimate.
ScrollBlock ScrollReaderState::_lay(int item) {
    const Item& at = m_items[item];
    ScrollBlock block = layScrollBlock(m_document, m_styler, at.block, m_contentWidth, m_highlight,
                                       m_highlightColor, at.from, at.to);
    block.item = item;
    _measured(block);
    return block;
}

void ScrollReaderState::_measured(const ScrollBlock& block) {
    float& known = m_heights[block.item];
    // A block that was dropped and is laid out again must not be added to the sums twice, so only
    // its first height since _estimate counts.
    if (known >= 0) return;
    known = float(block.height);
    m_measuredSum += block.height;
    m_measuredEstimates += m_estimates[block.item];
}

double ScrollReaderState::estimatedHeight() const {
    // With 300 measured where 200 was estimated, the correction is 1.5; if the estimates total
    // 1200, the other 1000 count as 1500 and the result is 1800 plus margins. Before anything is
    // measured the estimates stand as they are. The floor of 0 below absorbs rounding, as the
    // single estimates are kept as floats.
    const double correction =
        m_measuredEstimates > 0
            ? std::clamp(m_measuredSum / m_measuredEstimates, kMinCorrection, kMaxCorrection)
            : 1.0;
    return m_measuredSum + correction * std::max(0.0, m_estimatedSum - m_measuredEstimates) +
           m_margins.top() + m_margins.bottom();
}

void ScrollReaderState::setLayout(BlockStyler styler, double contentWidth, QMarginsF margins) {
    // The block at the top keeps its box where it is.
    const double top = _viewportTop();
    // Ends on the first block reaching below the top margin, or on the last block if none does.
    const Built* pivot = nullptr;
    for (const Built& b : m_built) {
        pivot = &b;
        if (b.bottom() > top) break;
    }
    // Copied out now because pivot points into m_built, which _rebuild clears.
    const int item = pivot ? pivot->block.item : m_anchorItem;
    const double boxTop = pivot ? pivot->top : m_margins.top();
    m_styler = std::move(styler);
    m_contentWidth = contentWidth;
    m_margins = margins;
    // Has to come before _rebuild, whose layout is the first to be measured under the new style.
    _estimate();
    if (itemCount() == 0) return;
    _rebuild(item, boxTop);
    scrollTo(m_offset);
}

void ScrollReaderState::setHighlight(std::optional<TextHighlight> highlight, QColor color) {
    const std::optional<TextHighlight> old = std::exchange(m_highlight, std::move(highlight));
    m_highlightColor = color;
    for (Built& b : m_built) {
        const int i = b.block.index;
        // Each block is replaced in its place and the neighbours' tops are not recomputed, so this
        // depends on a mark leaving the height unchanged. For a split block, each laid-out piece
        // of it is redone.
        if ((old && old->position.block == i) || (m_highlight && m_highlight->position.block == i))
            b.block = _lay(b.block.item);
    }
}

void ScrollReaderState::setViewportHeight(double height) {
    m_viewportHeight = std::max(0.0, height);
    scrollTo(m_offset);
}

void ScrollReaderState::reanchor(ReadingPosition anchor) {
    m_anchor = anchor;
    const int n = blockCount();
    // m_anchor keeps the position as it was given; only the block and item derived from it are
    // clamped.
    m_anchorBlock = n == 0 ? 0 : std::clamp(anchor.block, 0, n - 1);
    m_anchorItem = n == 0 ? 0 : _itemOf({m_anchorBlock, std::max(0, anchor.offset)});
    m_lastReported.reset();
    m_offset = 0;
    m_built.clear();
    if (n == 0) return;
    _rebuild(m_anchorItem, m_margins.top());
    scrollTo(0);
}

// The run keeps one rule: the top of an item is the bottom of the item before it plus _above of
// the item itself. _fill uses it in both directions.
double ScrollReaderState::_above(int item) const {
    return item == m_anchorItem ? m_margins.top() : 0;
}

double ScrollReaderState::_below(int item) const {
    return item == itemCount() - 1 ? m_margins.bottom() : 0;
}

// Leaves a run of a single block, so a scrollTo has to follow to fill the view around it.
void ScrollReaderState::_rebuild(int item, double top) {
    m_built.clear();
    m_built.push_back({_lay(item), top});
}

double ScrollReaderState::_slack() const { return std::max(kMinSlack, m_viewportHeight / 2); }

// Example with offset 1000, view 800 and slack 400: blocks are added until they cover 600 to 2200,
// but dropped only beyond -200 and 3000. The distance between the two ranges keeps small moves
// back and forth from laying out the same blocks again. The run only grows at its ends, so a far
// offset lays out everything on the way there.
void ScrollReaderState::_fill() {
    if (m_built.empty()) return;
    const int n = itemCount();
    const double slack = _slack();
    const double wantTop = m_offset - slack, wantBottom = m_offset + m_viewportHeight + slack;
    while (m_built.back().block.item < n - 1 &&
           m_built.back().bottom() + _below(m_built.back().block.item) < wantBottom) {
        const int i = m_built.back().block.item + 1;
        const double top = m_built.back().bottom() + _above(i);
        m_built.push_back({_lay(i), top});
    }
    while (m_built.front().block.item > 0 &&
           m_built.front().top - _above(m_built.front().block.item) > wantTop) {
        const int i = m_built.front().block.item - 1;
        const double bottom = m_built.front().top - _above(m_built.front().block.item);
        // Going up, the bottom is known and the top is not: the block must be laid out first to
        // learn its height.
        ScrollBlock block = _lay(i);
        const double top = bottom - block.height;
        m_built.push_front({std::move(block), top});
    }
    // Far items go; their neighbours keep their places.
    const double drop = slack + m_viewportHeight;
    while (m_built.size() > 1 &&
           m_built.front().bottom() + _below(m_built.front().block.item) < m_offset - drop)
        m_built.pop_front();
    while (m_built.size() > 1 && m_built.back().top - _above(m_built.back().block.item) >
                                     m_offset + m_viewportHeight + drop)
        m_built.pop_back();
}

// Usually negative when the anchor is not the first item. With a top margin of 20 and items of 100
// and 150 above the anchor, the first one's top is 20 - 20 - 150 - 100 = -250, and so is the
// extent.
std::optional<double> ScrollReaderState::minExtent() const {
    if (itemCount() == 0) return 0.0;
    if (m_built.empty() || m_built.front().block.item != 0) return std::nullopt;
    return m_built.front().top - _above(0);
}

std::optional<double> ScrollReaderState::maxExtent() const {
    const int n = itemCount();
    if (n == 0) return 0.0;
    if (m_built.empty() || m_built.back().block.item != n - 1) return std::nullopt;
    // If the text ends at 300 with a bottom margin of 20 in a view of 800, this gives -480. The
    // anchor then lifts it to 0, so that the anchor can still stand at the top margin with little
    // text after it.
    double extent = m_built.back().bottom() + m_margins.bottom() - m_viewportHeight;
    // The anchor block never goes below the top margin.
    if (const Built* anchor = _find(m_anchorItem))
        extent = std::max(extent, anchor->top - m_margins.top());
    // Keeps the upper end from falling below the lower one, so _clamp ends within both.
    if (const std::optional<double> min = minExtent()) extent = std::max(extent, *min);
    return extent;
}

void ScrollReaderState::_clamp() {
    if (const std::optional<double> min = minExtent(); min && m_offset < *min) m_offset = *min;
    if (const std::optional<double> max = maxExtent(); max && m_offset > *max) m_offset = *max;
}

void ScrollReaderState::scrollTo(double offset) {
    // An infinite offset would make _fill lay out the whole rest of the book, so such values leave
    // the view as it is.
    if (blockCount() == 0 || !std::isfinite(offset)) {
        if (blockCount() == 0) m_offset = 0;
        return;
    }
    m_offset = offset;
    // Laying out near an end makes it exact, which may hold the offset, which may bring other
    // blocks into reach: a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const double before = m_offset;
        _fill();
        _clamp();
        if (m_offset == before) break;
    }
}

// Really moves there, because the ends are only known once their blocks are laid out, then puts
// the offset back and refills around it. From 500 in a view of 1000, a step forward gives 1400, or
// less near the end.
double ScrollReaderState::pageTarget(int direction) {
    if (m_viewportHeight <= 0 || blockCount() == 0) return m_offset;
    const double from = m_offset;
    scrollTo(from + direction * m_viewportHeight * kPageShare);
    const double target = m_offset;
    m_offset = from;
    _fill();
    return target;
}

void ScrollReaderState::jumpToEdge(bool end) {
    const int n = itemCount();
    if (n == 0) return;
    if (end) {
        // A distant edge is laid out afresh at the current offset instead of through all the
        // blocks between. List coordinates shift by this, so offsets taken earlier no longer mean
        // the same place.
        if (m_built.back().block.item != n - 1) _rebuild(n - 1, m_offset);
        scrollTo(m_built.back().bottom() + m_margins.bottom() - m_viewportHeight);
    } else {
        if (m_built.front().block.item != 0) _rebuild(0, m_offset + _above(0));
        scrollTo(m_built.front().top - _above(0));
    }
}

const ScrollReaderState::Built* ScrollReaderState::_find(int item) const {
    if (m_built.empty()) return nullptr;
    // Since the run has no holes, the distance from its first item is the index. The pointer holds
    // only until the run changes.
    const int at = item - m_built.front().block.item;
    if (at < 0 || at >= int(m_built.size())) return nullptr;
    return &m_built[at];
}

int ScrollReaderState::_lineOffsetAt(const Built& built, double top) const {
    const ScrollBlock& b = built.block;
    if (!b.layout) return 0;
    const double y = top - (built.top + b.style.before);
    if (y <= 0) return b.text->toModel(0);  // its first character: 0, or a piece's start
    // The extra pixel puts the probe inside the line: if the second line starts at 27 and y is 27,
    // it asks at 28 and does not land on the boundary.
    return b.text->toModel(b.layout->positionAt(QPointF(0, y + 1)));
}

std::optional<ReadingPosition> ScrollReaderState::topPosition() const {
    const double top = _viewportTop();
    for (const Built& b : m_built)
        if (b.bottom() > top + kTopTolerance)
            return ReadingPosition{b.block.index, _lineOffsetAt(b, top)};
    return std::nullopt;
}

std::optional<ReadingPosition> ScrollReaderState::_report(bool forced) {
    const double top = _viewportTop();
    const Built* first = nullptr;
    for (const Built& b : m_built)
        if (b.bottom() > top + kTopTolerance) {
            first = &b;
            break;
        }
    if (!first) return std::nullopt;
    // Compares blocks, not items, so moving between pieces of one long block reports nothing
    // unless forced. Checked first, it also spares the line lookup while scrolling inside a block.
    if (!forced && m_lastReported && m_lastReported->block == first->block.index)
        return std::nullopt;
    const ReadingPosition position{first->block.index, _lineOffsetAt(*first, top)};
    if (position == m_lastReported) return std::nullopt;
    m_lastReported = position;
    return position;
}

bool ScrollReaderState::_lineJump() {
    if (m_anchor.offset <= 0 || m_viewportHeight <= 0) return false;
    const Built* anchor = _find(m_anchorItem);
    if (!anchor || !anchor->block.layout) return false;
    const ScrollBlock& b = anchor->block;
    const int line = b.layout->lineOf(b.text->toDisplay(m_anchor.offset));
    const double lineY = anchor->top + b.style.before + b.layout->lineTop(line);
    scrollTo(m_offset + lineY - _viewportTop());
    m_lastReported.reset();
    return true;
}

// Spreads an item's weight evenly over its height: a quarter of the way into an item of weight 200
// that starts at 1000 gives 1050. The room above the anchor weighs nothing. Coordinates outside
// the run get the weight at its nearer end.
double ScrollReaderState::_weightAt(double y) const {
    for (const Built& b : m_built) {
        const int i = b.block.item;
        if (y < b.top) return double(m_cum[i]);
        if (y < b.bottom()) {
            const double share = (y - b.top) / b.block.height;
            return m_cum[i] + share * double(m_cum[i + 1] - m_cum[i]);
        }
    }
    return m_built.empty() ? 0.0 : double(m_cum[m_built.back().block.item + 1]);
}

double ScrollReaderState::progress() const {
    const int n = itemCount();
    if (n == 0) return 0;
    const double total = double(m_cum[n]);
    const double above = _weightAt(m_offset);
    const double below = total - _weightAt(m_offset + m_viewportHeight);
    // Of a weight of 1000 with 200 above the view and 600 below, the progress is 200 / 800 = 0.25.
    // Leaving out the shown part lets it reach 1 when nothing is left below.
    const double span = above + below;
    return span <= 0 ? 0 : std::clamp(above / span, 0.0, 1.0);
}

double ScrollReaderState::visibleShare() const {
    const double height = estimatedHeight();
    if (height <= m_viewportHeight || height <= 0) return 1;
    return m_viewportHeight / height;
}

void ScrollReaderState::scrollToProgress(double progress) {
    const int n = itemCount();
    if (n == 0 || m_viewportHeight <= 0 || std::isnan(progress)) return;
    if (progress <= 0) return jumpToEdge(false);
    if (progress >= 1) return jumpToEdge(true);
    const double total = double(m_cum[n]);
    // Reverses progress(): with 1000 in total and 200 shown, 0.25 gives 0.25 * 800 = 200 above the
    // view. The shown weight is that of the present view, so the result is approximate where the
    // target's text is denser or looser.
    const double shown = _weightAt(m_offset + m_viewportHeight) - _weightAt(m_offset);
    const double above = progress * std::max(0.0, total - shown);
    // The block holding that weight, and how far into it.
    const auto at = std::upper_bound(m_cum.cbegin(), m_cum.cend(), qint64(above));
    // For sums {0, 100, 300} and 200 above, the search stops at 300, index 2, so item 1 holds it,
    // with a share of 100 / 200 = 0.5.
    const int b = std::clamp(int(at - m_cum.cbegin()) - 1, 0, n - 1);
    const double weight = double(m_cum[b + 1] - m_cum[b]);
    const double share = weight > 0 ? std::clamp((above - m_cum[b]) / weight, 0.0, 1.0) : 0.0;
    if (!_find(b)) _rebuild(b, m_offset);
    const Built* target = _find(b);
    scrollTo(target->top + share * target->block.height);
}

std::optional<ReaderHit> ScrollReaderState::hitAt(QPointF point) const {
    std::optional<ReaderHit> hit;
    QList<LinkBox> boxes;
    const double width = m_contentWidth + 2 * m_margins.left();
    const double y = point.y() + m_offset;
    for (const Built& b : m_built) {
        const ScrollBlock& block = b.block;
        const bool inside = point.x() >= 0 && point.x() < width && y >= b.top && y < b.bottom();
        if (block.isImage()) {
            if (inside) hit = ReaderHit{block.index, block.imageKey, std::nullopt, std::nullopt};
        } else if (block.layout) {
            const QPointF origin =
                QPointF(columnLeft(), b.top - m_offset) + block.contentOrigin(m_contentWidth);
            const BlockText& text = *block.text;
            // Links are gathered from the whole run, not just the block under the point, because
            // one close by may count as hit. Their boxes are moved into view coordinates to match
            // the point.
            for (const LinkRange& range : linkRangesOf(*m_document.blocks()[block.index]))
                for (const QRectF& box :
                     block.layout->boxesFor(text.toDisplay(range.start), text.toDisplay(range.end)))
                    boxes.append({box.translated(origin), range.target});
            if (inside)
                hit = ReaderHit{block.index, std::nullopt, std::nullopt,
                                text.toModel(block.layout->positionAt(point - origin))};
        } else if (inside) {
            hit = ReaderHit{block.index};
        }
    }
    const std::optional<QString> link = linkAtPoint(point, boxes);
    if (!link) return hit;
    // A link may be hit with no block under the point; the block is then -1.
    return ReaderHit{hit ? hit->block : -1, std::nullopt, link, hit ? hit->offset : std::nullopt};
}
