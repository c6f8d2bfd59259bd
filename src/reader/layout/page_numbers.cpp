// Page numbers over the whole book: Paginator's counting and estimating members.
#include "reader/layout/page_numbers.h"

#include <algorithm>
#include <cmath>

#include "reader/layout/paginator.h"

namespace {

// Characters per page before any section was counted.
constexpr double kDefaultCharsPerPage = 1500;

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

bool Paginator::warmBook(const PageSlice* current) {
    // Counting goes in book order whatever page is shown.
    Q_UNUSED(current);
    for (int i = 0; i < sectionCount(); ++i) {
        if (m_pageCounts.contains(i)) continue;
        m_pageCounts[i] = int(_paginate(i).size());
        break;
    }
    return bookCounted();
}
