#include "reader/layout/block_text.h"

#include <algorithm>

BlockText::BlockText(TextSpan span, BlockStyle style, int prefix, QList<int> softHyphens,
                     int length, bool synthetic, int base, int marker)
    : m_span(std::move(span)),
      m_style(std::move(style)),
      m_prefix(prefix),
      m_softHyphens(std::move(softHyphens)),
      m_length(length),
      m_synthetic(synthetic),
      m_base(base),
      m_marker(marker) {}

BlockText BlockText::withSpan(TextSpan span) const {
    BlockText out = *this;
    out.m_span = std::move(span);
    return out;
}

int BlockText::toDisplay(int modelOffset) const {
    if (m_synthetic) return 0;
    const int m = int(std::clamp<qint64>(qint64(modelOffset) - m_base, 0, m_length));
    // The k-th soft hyphen stands in front of the model character at softHyphens[k] - prefix - k;
    // those model offsets ascend, so the ones at or before m form a prefix of the list.
    int lo = 0, hi = int(m_softHyphens.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_softHyphens[mid] - m_prefix - mid <= m) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return m_prefix + m + lo;
}

int BlockText::toModel(int displayOffset) const {
    if (m_synthetic) return m_base;
    if (displayOffset - m_prefix <= 0) return m_base;
    const int m = displayOffset - m_prefix - _lowerBound(m_softHyphens, displayOffset);
    return m_base + std::clamp(m, 0, m_length);
}

int BlockText::_lowerBound(const QList<int>& list, int value) {
    return int(std::lower_bound(list.begin(), list.end(), value) - list.begin());
}
