/*
 * Sorts key entries by their bytes, then length, then id, and returns the positions at which they
 * were added. Large ranges are split three ways on an eight-byte chunk, and only the part equal to
 * the pivot moves on to deeper bytes. Small ranges finish by insertion with full comparisons.
 * Entries move, while the byte buffer they index stays unchanged.
 */
#include "library/db/sort_keys.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace library_rows {

std::vector<qsizetype> SortKeys::order() {
    _sort(m_keys.data(), qsizetype(m_keys.size()), 0);
    std::vector<qsizetype> order;
    order.reserve(m_keys.size());
    for (const Key& key : m_keys) order.push_back(key.index);
    return order;
}

SortKeys::Chunk SortKeys::_chunk(const Key& key, qsizetype depth) const {
    Chunk c;
    c.count = std::clamp<qsizetype>(key.size - depth, 0, kChunk);
    const auto* at = reinterpret_cast<const std::uint8_t*>(m_bytes.data() + key.start + depth);
    if (c.count == kChunk) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        c.bytes = qFromBigEndian(word);
        return c;
    }
    // Short tails are padded with zeros: "ab" gives 0x6162000000000000 with count 2. The count
    // keeps "a" before "a" plus a zero byte, whose padded words are equal.
    for (qsizetype i = 0; i < kChunk; ++i) c.bytes = (c.bytes << 8) | (i < c.count ? at[i] : 0);
    return c;
}

bool SortKeys::_before(const Key& a, const Key& b, qsizetype depth) const {
    const qsizetype n = std::min(a.size, b.size) - depth;
    const char* data = m_bytes.data();
    const int c =
        n > 0 ? std::memcmp(data + a.start + depth, data + b.start + depth, size_t(n)) : 0;
    if (c != 0) return c < 0;
    if (a.size != b.size) return a.size < b.size;
    return a.id < b.id;
}

void SortKeys::_sort(Key* keys, qsizetype n, qsizetype depth) const {
    while (n > kSmall) {
        const Chunk a = _chunk(keys[0], depth);
        const Chunk b = _chunk(keys[n / 2], depth);
        const Chunk c = _chunk(keys[n - 1], depth);
        const Chunk pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        // Three parts: [0, lt) below the pivot, [lt, gt) equal, [gt, n) above.
        qsizetype lt = 0, i = 0, gt = n;
        while (i < gt) {
            const Chunk k = _chunk(keys[i], depth);
            if (k < pivot) {
                std::swap(keys[lt++], keys[i++]);
            } else if (pivot < k) {
                // The key swapped in from the end has not been examined yet, so i must stay.
                std::swap(keys[i], keys[--gt]);
            } else {
                ++i;
            }
        }
        _sort(keys, lt, depth);
        _sort(keys + gt, n - gt, depth);
        Key* const equal = keys + lt;
        const qsizetype equalCount = gt - lt;
        if (pivot.count < kChunk) {
            // Those keys end here and hold the same bytes: the id decides.
            std::sort(equal, equal + equalCount,
                      [](const Key& x, const Key& y) { return x.id < y.id; });
            return;
        }
        // A full equal chunk proves eight more shared bytes; looping here keeps long common
        // beginnings from deepening the recursion.
        keys = equal;
        n = equalCount;
        depth += kChunk;
    }
    // Strict comparison from depth on, valid because the range already agrees on the bytes before
    // it.
    for (qsizetype i = 1; i < n; ++i) {
        const Key key = keys[i];
        qsizetype j = i;
        for (; j > 0 && _before(key, keys[j - 1], depth); --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
}

}  // namespace library_rows
