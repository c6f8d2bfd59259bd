#pragma once

#include <QList>
#include <QMap>
#include <memory>
#include <optional>

#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "core/model/toc_entry.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/page_numbers.h"
#include "reader/layout/page_slice.h"

class SectionLayouter;

// The weight of a block in progress and positions: a break 1, a picture 300, text its length
// (at least 1). It does not depend on the page geometry.
int blockWeight(const Block& block);

// The paged model of one book at one page geometry. The book is cut into sections at chapter
// boundaries and, inside long chapters, after about 40000 characters; a section is laid out
// only when one of its pages is needed, and the pages of the 12 most recently used sections
// are kept. Progress and positions are measured in block weights (characters of text, 300 per
// picture, 1 per break), which do not depend on the geometry. Positions read here are clamped
// into the book (a negative block or offset to the start). UI thread only.
class Paginator {
public:
    static constexpr int cacheLimit = 12;
    // A section ends after the block that brings its weight to this.
    static constexpr qint64 sectionWeight = 40000;
    // A block of more text than this is laid out in pieces of about sectionWeight characters,
    // each a section of its own, so that no layout takes more text at once.
    static constexpr int longBlockLength = 100000;

    // Lays sections out with SectionLayout. No layout happens here.
    Paginator(BookDocument document, PageSpec spec);
    // The same with another layouter (tests).
    Paginator(BookDocument document, PageSpec spec, std::unique_ptr<SectionLayouter> layouter);
    ~Paginator();
    Paginator(const Paginator&) = delete;
    Paginator& operator=(const Paginator&) = delete;

    const PageSpec& spec() const { return m_spec; }
    const BlockStyler& styler() const { return m_styler; }

    // The page that shows the position (the first page when every start lies after it).
    PagePtr pageAt(ReadingPosition position);
    // The next page, across sections; none after the last page.
    PagePtr next(const PageSlice& page);
    // The page before, across sections; none before the first page.
    PagePtr previous(const PageSlice& page);
    // The last page of the last section.
    PagePtr lastPage();

    // The share of the book's weight before the position, 0 ... 1; 1 at or past the end.
    double progressOf(ReadingPosition position) const;
    // The position at that share of the weight; NaN counts as 0, anything else is clamped to
    // 0 ... 1.
    ReadingPosition positionAtProgress(double fraction) const;
    // The last table-of-contents entry, of any depth, at or before the position's block.
    std::optional<TocEntry> chapterOf(ReadingPosition position) const;

    // The page's number in the book and the book's page count; lays out the page's section
    // when it was never counted. Sections without a count are estimated from the characters
    // per page of the counted sections of two pages or more (a title page of a few lines would
    // skew it), or 1500 before there is one.
    BookPage bookPage(const PageSlice& page);
    // One step of counting the sections that have no exact count yet, the section of `current`
    // first and then outward (the one after it, the one before, the second after, ...), from
    // section 0 without a page. A step lays out one piece of a section: blocks of about a piece
    // weight, set from the pace of the steps before, that end where a page starts, so it stays
    // short (kWarmStepTarget) on a book of any kind; a section is counted once its last piece
    // is, and a section begun is finished first. Nothing goes into the cache. Returns
    // bookCounted().
    bool warmBook(const PageSlice* current);
    // Every section has an exact page count.
    bool bookCounted() const;
    // The pages from `from` to `to` (negative when `to` comes first), counting 1 for a section
    // between them that has no count.
    int pagesBetween(const PageSlice& from, const PageSlice& to) const;

    // About this long is one warm-up step meant to take on the UI thread.
    static constexpr qint64 kWarmStepTargetNs = 2'500'000;
    // Fixes the piece weight (no more measuring), for tests.
    void setWarmPieceWeight(qint64 weight);

    // Section index -> exact page count of every section laid out so far.
    const QMap<int, int>& pageCounts() const { return m_pageCounts; }
    // First block of each section, ascending, starting with 0; the pieces of a long block
    // repeat its index.
    const QList<int>& sectionStarts() const { return m_sectionStarts; }
    int sectionCount() const { return int(m_sectionStarts.size()); }
    // Where a section begins: its first block, at offset 0 except in a piece of a long block.
    ReadingPosition _sectionStart(int section) const;
    // Where a section ends: the next one's start, or (number of blocks, 0).
    ReadingPosition _sectionEndPosition(int section) const;
    // The section that shows a position (clamped).
    int _sectionOf(ReadingPosition position) const;
    // The section is a piece of a long block.
    bool _isPiece(int section) const;
    // Model offsets at which the pieces of a long text begin, the first 0: about every
    // sectionWeight characters, just after a line break or a space near there.
    static QList<int> _pieceStarts(QStringView text);
    // Sections whose pages are held, oldest use first.
    QList<int> cachedSections() const;

    // The pages of a section through the cache.
    QList<PagePtr> _sectionPages(int section);
    // One past the last block of a section.
    int _sectionEnd(int section) const;
    // Into the book: a negative block or offset is the start, an offset past its block the
    // block's end, a block past the book the end of the last block.
    ReadingPosition _clamp(ReadingPosition position) const;
    // Weight of block i: break 1, picture 300, text max(1, length).
    int _weight(int block) const;
    // The weight of the book before a position.
    qint64 _weightBefore(ReadingPosition position) const;

private:
    void _buildWeights();
    void _buildSections();
    void _buildChapters();
    QList<PagePtr> _paginate(int section);
    int _textLength(int block) const;
    // Page numbers.
    qint64 _sectionChars(int section) const;
    double _charsPerPage() const;
    int _countOrEstimate(int section) const;
    int _nextToCount(const PageSlice* current) const;
    // Lays the next piece of the section being counted out; gives the weight laid out.
    qint64 _warmPiece();

    BookDocument m_document;
    PageSpec m_spec;
    BlockStyler m_styler;
    std::unique_ptr<SectionLayouter> m_layouter;
    // _cum[i] = weight of blocks 0 .. i - 1; one entry more than blocks.
    QList<qint64> m_cum;
    QList<int> m_sectionStarts;
    // Model offset of each section's start in its first block.
    QList<int> m_sectionOffsets;
    QList<TocEntry> m_flatToc;
    // Most recently used last.
    QList<std::pair<int, QList<PagePtr>>> m_pageCache;
    QMap<int, int> m_pageCounts;
    // The section being counted in pieces: where the next piece starts (a block, and the
    // offset of a line in it), the pages before it.
    struct Counting {
        int section = -1;
        int next = 0;
        int offset = 0;
        int pages = 0;
        // The weight of the next piece while pieces held no page that starts a block (one long
        // paragraph); 0 otherwise.
        qint64 grown = 0;
    };
    Counting m_counting;
    qint64 m_warmPieceWeight = 2500;
    // Nanoseconds a unit of weight takes to lay out: the slowest recent pace, forgotten
    // slowly, so a slow stretch shrinks the pieces at once and a fast one grows them gently.
    double m_warmPace = 1000;
    bool m_warmMeasured = true;
};
