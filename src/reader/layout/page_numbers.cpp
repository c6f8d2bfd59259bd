// Page numbers over the whole book: Paginator's counting and estimating members.
#include "reader/layout/page_numbers.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

#include "reader/layout/paginator.h"
#include "reader/layout/section_layout.h"

namespace {

// Characters per page before any section of two pages or more was counted.
constexpr double kDefaultCharsPerPage = 1500;
// A warm-up piece holds at least this much text and at most a section's worth.
constexpr qint64 kMinPieceWeight = 1000;
// A step faster than the pace remembered lowers it by at most this factor.
constexpr double kPaceForgetting = 0.9;

int estimate(qint64 chars, double charsPerPage) {
    return int(std::max<qint64>(1, std::llround(double(chars) / charsPerPage)));
}

}  // namespace

qint64 Paginator::_sectionChars(int section) const {
    return _weightBefore(_sectionEndPosition(section)) - _weightBefore(_sectionStart(section));
}

double Paginator::_charsPerPage() const {
    qint64 chars = 0, pages = 0;
    for (auto it = m_pageCounts.cbegin(); it != m_pageCounts.cend(); ++it) {
        // A section on one page says little of how much a page holds.
        if (it.value() < 2) continue;
        chars += _sectionChars(it.key());
        pages += it.value();
    }
    return chars != 0 && pages != 0 ? double(chars) / double(pages) : kDefaultCharsPerPage;
}

int Paginator::_countOrEstimate(int section) const {
    const auto it = m_pageCounts.constFind(section);
    return it != m_pageCounts.cend() ? it.value()
                                     : estimate(_sectionChars(section), _charsPerPage());
}

bool Paginator::bookCounted() const { return m_pageCounts.size() >= m_sectionStarts.size(); }

BookPage Paginator::bookPage(const PageSlice& page) {
    const int section = std::clamp(page.section, 0, sectionCount() - 1);
    if (!m_pageCounts.contains(section)) _sectionPages(section);
    const double cpp = _charsPerPage();
    BookPage out;
    out.exactPage = true;
    int before = 0, total = 0;
    for (int i = 0; i < sectionCount(); ++i) {
        const auto it = m_pageCounts.constFind(i);
        const bool exact = it != m_pageCounts.cend();
        const int count = exact ? it.value() : estimate(_sectionChars(i), cpp);
        total += count;
        if (i < section) {
            before += count;
            if (!exact) out.exactPage = false;
        }
    }
    out.page = before + std::max(0, page.index) + 1;
    out.total = std::max(total, out.page);
    out.exactTotal = bookCounted();
    return out;
}

int Paginator::pagesBetween(const PageSlice& from, const PageSlice& to) const {
    if (from.section == to.section) return to.index - from.index;
    if (to.section < from.section) return -pagesBetween(to, from);
    int pages = m_pageCounts.value(from.section, from.index + 1) - from.index;
    for (int s = from.section + 1; s < to.section; ++s) pages += m_pageCounts.value(s, 1);
    return pages + to.index;
}

void Paginator::setWarmPieceWeight(qint64 weight) {
    m_warmPieceWeight = std::max<qint64>(1, weight);
    m_warmMeasured = false;
}

int Paginator::_nextToCount(const PageSlice* current) const {
    const int n = sectionCount();
    const int centre = current ? std::clamp(current->section, 0, n - 1) : 0;
    for (int d = 0; d < n; ++d) {
        for (const int s : {centre + d, centre - d}) {
            if (s >= 0 && s < n && !m_pageCounts.contains(s)) return s;
            if (d == 0) break;
        }
    }
    return -1;
}

bool Paginator::warmBook(const PageSlice* current) {
    // A section begun is finished first, unless the reader laid it out meanwhile.
    if (m_counting.section >= 0 && m_pageCounts.contains(m_counting.section)) m_counting = {};
    if (m_counting.section < 0) {
        const int section = _nextToCount(current);
        if (section < 0) return true;
        m_counting = {section, m_sectionStarts[section], 0, 0, 0};
    }
    QElapsedTimer timer;
    timer.start();
    const qint64 laid = _warmPiece();
    // The next pieces take as much text as fits in a step's time at the pace measured.
    if (m_warmMeasured && laid > 0) {
        const double pace = double(std::max<qint64>(1, timer.nsecsElapsed())) / double(laid);
        m_warmPace = std::max(pace, m_warmPace * kPaceForgetting);
        m_warmPieceWeight = std::clamp<qint64>(qint64(double(kWarmStepTargetNs) / m_warmPace),
                                               kMinPieceWeight, sectionWeight);
    }
    return bookCounted();
}

qint64 Paginator::_warmPiece() {
    Counting& c = m_counting;
    // A piece of a long block is a section of about a piece's weight: counted in one step.
    if (_isPiece(c.section)) {
        const int section = c.section;
        m_pageCounts[section] = int(_paginate(section).size());
        c = {};
        return _sectionChars(section);
    }
    const int end = _sectionEnd(c.section);
    // Blocks up to about the piece's weight, and enough of them for a page to start before the
    // last one: two where a run may begin inside a block, three where it begins at one.
    const bool insideBlocks = m_layouter->resumesInsideBlocks();
    const int fewest = insideBlocks ? 2 : 3;
    const qint64 weight = std::max(m_warmPieceWeight, c.grown);
    const qint64 from = m_cum[c.next] + std::min<qint64>(c.offset, _weight(c.next));
    int pieceEnd = c.next + 1;
    while (pieceEnd < end && (m_cum[pieceEnd] - from < weight || pieceEnd - c.next < fewest))
        ++pieceEnd;
    const QList<PagePtr> pages =
        m_layouter->paginateFrom(c.section, ReadingPosition{c.next, c.offset}, pieceEnd);
    const qint64 laid = m_cum[pieceEnd] - from;
    if (pieceEnd >= end) {
        m_pageCounts[c.section] = c.pages + int(pages.size());
        c = {};
        return laid;
    }
    // The last page that starts before the piece's last block (whose pages may depend on the
    // block after it) and where a run can begin: a run from there gives the same pages as the
    // run through it would. A page at a block's start needs the page before to hold nothing of
    // that block.
    const ReadingPosition begun{c.next, c.offset};
    for (qsizetype j = pages.size() - 1; j >= 1; --j) {
        const ReadingPosition start = pages[j]->start;
        if (!(begun < start) || start.block >= pieceEnd - 1) continue;
        if (start.offset != 0 && !insideBlocks) continue;
        const QList<PositionedFragment>& before = pages[j - 1]->fragments;
        if (start.offset == 0 &&
            std::any_of(before.cbegin(), before.cend(),
                        [&](const PositionedFragment& f) { return f.block >= start.block; }))
            continue;
        c.pages += int(j);
        c.next = start.block;
        c.offset = start.offset;
        c.grown = 0;
        return laid;
    }
    // No such page yet (a very long paragraph): a larger piece next time.
    c.grown = std::min<qint64>(2 * weight, m_cum.last());
    return laid;
}

BookPage ShownPageNumber::show(const PageSlice& page, const BookPage& fresh,
                               const Paginator& paginator, std::optional<int> pagesToEnd) {
    BookPage out = fresh;
    if (!fresh.exactPage && m_last) {
        PageSlice last;
        last.section = m_last->section;
        last.index = m_last->index;
        out.page = std::max(1, m_last->page + paginator.pagesBetween(last, page));
        out.total = std::max(out.total, out.page);
    }
    if (pagesToEnd) {
        // The last page is the total: an exact total as it is, an estimate no lower than the
        // pages turned to.
        const int after = std::max(0, *pagesToEnd);
        if (!out.exactTotal) out.total = std::max(out.total, out.page + after);
        out.page = std::max(1, out.total - after);
        out.exactPage = out.exactTotal;
    }
    m_last = Shown{page.section, page.index, out.page};
    return out;
}
