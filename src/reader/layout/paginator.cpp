/*
 * Cuts a book into sections, lays a section out only when one of its pages is asked for, and
 * converts between reading positions and shares of the book's weight. The constructor derives
 * three tables from the document in turn: cumulative weights, section starts, and chapters ordered
 * by block. A requested position is clamped into the book, mapped to a section by binary search
 * and answered from a small cache of laid-out sections. This relies on at least one section
 * existing and on the layouter giving at least one page for each.
 */
#include "reader/layout/paginator.h"

#include <algorithm>
#include <cmath>

#include "base/utf16.h"
#include "reader/layout/section_layout.h"

namespace {

// Every entry of the tree in pre-order: each entry followed by all its descendants. Walked
// with a stack of its own, so a deep tree cannot exhaust the call stack.
QList<TocEntry> preOrder(const QList<TocEntry>& toc) {
    QList<TocEntry> out;
    QList<std::pair<const QList<TocEntry>*, qsizetype>> stack{{&toc, 0}};
    while (!stack.isEmpty()) {
        auto& [list, next] = stack.last();
        if (next >= list->size()) {
            stack.removeLast();
            continue;
        }
        // next refers to the counter kept on the stack, so it has to advance before the append
        // below, which may move the stack's storage and leave list and next dangling. entry points
        // into the tree and is not affected.
        const TocEntry& entry = list->at(next++);
        out.append(entry);
        if (!entry.children.isEmpty()) stack.append({&entry.children, 0});
    }
    return out;
}

}  // namespace

// Both arguments take a copy: the order in which arguments are evaluated is not fixed, so moving
// the document into one could leave the other with an empty book.
Paginator::Paginator(BookDocument document, PageSpec spec)
    : Paginator(document, spec, std::make_unique<SectionLayout>(document, spec)) {}

// m_styler is built from the members m_document and m_spec, so it has to stay declared after them
// in the class.
Paginator::Paginator(BookDocument document, PageSpec spec,
                     std::unique_ptr<SectionLayouter> layouter)
    : m_document(std::move(document)),
      m_spec(std::move(spec)),
      m_styler(m_document, m_spec.settings(), m_spec.textScale()),
      m_layouter(std::move(layouter)) {
    // The weights come first because _buildSections reads them from m_cum.
    _buildWeights();
    _buildSections();
    _buildChapters();
}

Paginator::~Paginator() = default;

int Paginator::_textLength(int block) const {
    const Block& b = *m_document.blocks().at(block);
    return runsOf(b) ? int(b.text().size()) : 0;
}

// The floor of 1 gives an empty paragraph a weight too, so m_cum rises strictly and a share of the
// weight falls in exactly one block.
int blockWeight(const Block& block) {
    if (blockAs<BreakBlock>(block)) return 1;
    if (blockAs<ImageBlock>(block)) return 300;
    return std::max(1, runsOf(block) ? int(block.text().size()) : 0);
}

int Paginator::_weight(int block) const { return blockWeight(*m_document.blocks().at(block)); }

// A break, a picture and 500 characters of text give m_cum = 0, 1, 301, 801: neighbours differ by
// one block's weight, and the last entry is the book's total.
void Paginator::_buildWeights() {
    const int n = int(m_document.blocks().size());
    m_cum.resize(n + 1);
    m_cum[0] = 0;
    for (int i = 0; i < n; ++i) m_cum[i + 1] = m_cum[i] + _weight(i);
}

// The starts come out in ascending order, which the binary search in _sectionOf needs. An empty
// book still gets one section, at block 0.
void Paginator::_buildSections() {
    const QList<BlockPtr>& blocks = m_document.blocks();
    const int n = int(blocks.size());
    QList<int> candidates{0};
    for (const TocEntry& entry : preOrder(m_document.toc()))
        if (entry.blockIndex > 0 && entry.blockIndex < n) candidates.append(entry.blockIndex);
    for (int i = 1; i < n; ++i) {
        const auto* h = blockAs<HeadingBlock>(blocks[i]);
        // A heading right after another heading opens no section, so a title and its subtitle stay
        // together unless the table of contents points at the second one.
        if (h && (h->level() == 1 || h->level() == 2) && !blockAs<HeadingBlock>(blocks[i - 1]))
            candidates.append(i);
    }
    // A chapter's entry and its heading often name the same block. unique drops only neighbouring
    // duplicates, hence the sort before it; a duplicate left in would make an empty section.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    const auto start = [&](int block, int offset) {
        m_sectionStarts.append(block);
        m_sectionOffsets.append(offset);
    };
    for (qsizetype c = 0; c < candidates.size(); ++c) {
        const int s = candidates[c];
        const int e = c + 1 < candidates.size() ? candidates[c + 1] : n;
        start(s, 0);
        qint64 sum = 0;
        for (int j = s; j < e; ++j) {
            const qint64 weight = m_cum[j + 1] - m_cum[j];
            // Only text weighs more than a few hundred: this is its length.
            if (weight > longBlockLength) {
                // A long block has sections of its own, one per piece.
                if (sum > 0) start(j, 0);
                const QList<int> pieces = _pieceStarts(m_document.blocks()[j]->text());
                // pieces[0] is 0, the start the block already has.
                for (qsizetype k = 1; k < pieces.size(); ++k) start(j, pieces[k]);
                if (j + 1 < e) start(j + 1, 0);
                sum = 0;
                continue;
            }
            sum += weight;
            // Three blocks of 15000 bring the sum to 45000, so the section ends after the third.
            // The last block before e opens nothing, since the next candidate or the end of the
            // book closes the section there.
            if (sum >= sectionWeight && j + 1 < e) {
                start(j + 1, 0);
                sum = 0;
            }
        }
    }
}

// Text of 130000 characters without a break is cut near 40000 and 80000; the 50000 then left are
// under the limit of 60000 and stay one piece.
QList<int> Paginator::_pieceStarts(QStringView text) {
    // A break is looked for this far back from each mark; text without one is cut at the mark.
    constexpr qsizetype kLookBack = 2000;
    QList<int> out{0};
    const qsizetype n = text.size();
    qsizetype at = 0;
    // The last piece holds at least half a piece: no tiny piece at the end.
    while (n - at > sectionWeight + sectionWeight / 2) {
        const qsizetype mark = at + sectionWeight;
        qsizetype cut = -1;
        // The whole stretch is searched for a line break before any blank is considered, so a line
        // break 1900 characters back wins over a space right at the mark. i is one past the
        // character tested, which leaves the break at the end of the earlier piece.
        for (qsizetype i = mark; i > mark - kLookBack && cut < 0; --i)
            if (text[i - 1] == u'\n') cut = i;
        for (qsizetype i = mark; i > mark - kLookBack && cut < 0; --i) {
            const char16_t c = text[i - 1].unicode();
            if (c == u' ' || c == u'\t' || c == u'\u3000') cut = i;
        }
        if (cut < 0) cut = pairSafeCut(text, mark);
        out.append(int(cut));
        at = cut;
    }
    return out;
}

void Paginator::_buildChapters() {
    m_flatToc = preOrder(m_document.toc());
    // The sort is stable, so entries on the same block keep their pre-order. When a part and its
    // first chapter both point at block 10, the chapter comes last and is the one chapterOf gives.
    std::stable_sort(m_flatToc.begin(), m_flatToc.end(), [](const TocEntry& a, const TocEntry& b) {
        return a.blockIndex < b.blockIndex;
    });
}

ReadingPosition Paginator::_sectionStart(int section) const {
    return {m_sectionStarts[section], m_sectionOffsets[section]};
}

ReadingPosition Paginator::_sectionEndPosition(int section) const {
    if (section + 1 < m_sectionStarts.size()) return _sectionStart(section + 1);
    return {int(m_document.blocks().size()), 0};
}

int Paginator::_sectionOf(ReadingPosition position) const {
    int lo = 0, hi = sectionCount() - 1;  // the last section starting at or before it
    while (lo < hi) {
        // Rounding up is what ends the loop: with lo = 0 and hi = 1, rounding down would give mid
        // = 0, and lo = mid would change nothing.
        const int mid = (lo + hi + 1) / 2;
        if (_sectionStart(mid) <= position) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

qint64 Paginator::_weightBefore(ReadingPosition p) const {
    const int n = int(m_document.blocks().size());
    if (p.block >= n) return m_cum[n];
    if (p.block < 0) return 0;
    return m_cum[p.block] + std::clamp<qint64>(p.offset, 0, _weight(p.block));
}

// For a piece followed by another piece of the same block this is that block's own index, an empty
// range, so _paginate tests _isPiece first.
int Paginator::_sectionEnd(int section) const {
    return section + 1 < m_sectionStarts.size() ? m_sectionStarts[section + 1]
                                                : int(m_document.blocks().size());
}

ReadingPosition Paginator::_clamp(ReadingPosition p) const {
    const int n = int(m_document.blocks().size());
    if (n == 0 || p.block < 0) return {0, 0};
    if (p.block >= n) return {n - 1, _textLength(n - 1)};
    return {p.block, std::clamp(p.offset, 0, _textLength(p.block))};
}

bool Paginator::_isPiece(int section) const {
    const ReadingPosition from = _sectionStart(section), to = _sectionEndPosition(section);
    // The section starts inside a block, or the next one starts inside its block.
    return from.offset > 0 || (to.block == from.block && to.offset > 0);
}

QList<PagePtr> Paginator::_paginate(int section) {
    const ReadingPosition from = _sectionStart(section), to = _sectionEndPosition(section);
    if (_isPiece(section)) {
        // After the last piece the next section starts in another block at offset 0, so the end is
        // taken from the text's length instead.
        const int end = to.block == from.block ? to.offset : _textLength(from.block);
        return m_layouter->paginatePiece(section, from.block, from.offset, end);
    }
    return m_layouter->paginate(section, from.block, _sectionEnd(section));
}

QList<PagePtr> Paginator::_sectionPages(int section) {
    for (qsizetype i = 0; i < m_pageCache.size(); ++i) {
        if (m_pageCache[i].first != section) continue;
        auto entry = m_pageCache.takeAt(i);
        // A hit moves to the end, which keeps the list in order of use and the entry to drop at
        // the front.
        m_pageCache.append(std::move(entry));
        return m_pageCache.last().second;
    }
    QList<PagePtr> pages = _paginate(section);
    m_pageCache.append({section, pages});
    // The count stays when the pages are dropped from the cache.
    m_pageCounts[section] = int(pages.size());
    // Pages that are still shown somewhere live on through their own references.
    while (m_pageCache.size() > cacheLimit) m_pageCache.removeFirst();
    return pages;
}

QList<int> Paginator::cachedSections() const {
    QList<int> out;
    for (const auto& entry : m_pageCache) out.append(entry.first);
    return out;
}

PagePtr Paginator::pageAt(ReadingPosition position) {
    const ReadingPosition q = _clamp(position);
    const QList<PagePtr> pages = _sectionPages(_sectionOf(q));
    PagePtr found = pages.first();
    for (const PagePtr& page : pages) {
        if (q < page->start) break;
        found = page;
    }
    return found;
}

PagePtr Paginator::next(const PageSlice& page) {
    if (page.section < 0 || page.section >= sectionCount()) return nullptr;
    const QList<PagePtr> pages = _sectionPages(page.section);
    const int at = page.index + 1;
    if (at >= 0 && at < pages.size()) return pages[at];
    if (page.section + 1 < sectionCount()) return _sectionPages(page.section + 1).first();
    return nullptr;
}

PagePtr Paginator::previous(const PageSlice& page) {
    if (page.section < 0 || page.section >= sectionCount()) return nullptr;
    if (page.index >= 1) {
        const QList<PagePtr> pages = _sectionPages(page.section);
        // Index 3 gives pages[2]; an index past the list, say 12 with 10 pages, gives the last
        // page.
        return pages[std::min<qsizetype>(page.index, pages.size()) - 1];
    }
    if (page.section >= 1) return _sectionPages(page.section - 1).last();
    return nullptr;
}

PagePtr Paginator::lastPage() { return _sectionPages(sectionCount() - 1).last(); }

double Paginator::progressOf(ReadingPosition p) const {
    const int n = int(m_document.blocks().size());
    // The total is 0 only for a book without blocks, and returning here avoids dividing by it.
    const qint64 total = m_cum[n];
    if (total == 0) return 0;
    if (p.block >= n) return 1;
    if (p.block < 0) return 0;
    return std::clamp(double(_weightBefore(p)) / double(total), 0.0, 1.0);
}

ReadingPosition Paginator::positionAtProgress(double fraction) const {
    const int n = int(m_document.blocks().size());
    if (n == 0) return {0, 0};
    const double x = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    const qint64 target = std::llround(x * double(m_cum[n]));
    // The search leaves out the total in m_cum[n], so a share of 1 lands at the end of the last
    // block, not past it. With m_cum = 0, 1, 301, 801 a share of 0.5 gives target 401, block 2 and
    // offset 100.
    const int b =
        int(std::upper_bound(m_cum.begin(), m_cum.begin() + n, target) - m_cum.begin()) - 1;
    const Block& block = *m_document.blocks().at(b);
    // A block without text has no offsets to point at, so a share that falls inside a picture
    // gives the picture's start.
    if (!runsOf(block)) return {b, 0};
    return {b, int(std::clamp<qint64>(target - m_cum[b], 0, _textLength(b)))};
}

std::optional<TocEntry> Paginator::chapterOf(ReadingPosition position) const {
    const int block = std::max(0, position.block);
    const TocEntry* found = nullptr;
    // m_flatToc is sorted by block, so the first entry beyond the position ends the scan. A
    // position before the first entry has no chapter.
    for (const TocEntry& entry : m_flatToc) {
        if (entry.blockIndex > block) break;
        found = &entry;
    }
    if (!found) return std::nullopt;
    return *found;
}
