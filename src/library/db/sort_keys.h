#pragma once

#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The order of books by their stored sort keys, as SQLite orders "sort_key, id".
namespace library_rows {

// SQLite's order of two sort keys as stored, then of the ids.
inline bool sortsBefore(QByteArrayView a, std::int64_t aId, QByteArrayView b, std::int64_t bId) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    if (c != 0) return c < 0;
    if (a.size() != b.size()) return a.size() < b.size();
    return aId < bId;
}

// The sort keys of rows as they are stepped, their bytes in one buffer, and their order.
class SortKeys {
public:
    void add(QByteArrayView key, std::int64_t id) {
        m_keys.push_back(Key{qsizetype(m_bytes.size()), key.size(), id, qsizetype(m_keys.size())});
        m_bytes.append(key.data(), size_t(key.size()));
    }

    // The indexes of the rows in SQLite's order of "sort_key, id": the stored bytes compared
    // as unsigned, a shorter key before a longer one it begins, then the id.
    std::vector<qsizetype> order();

private:
    struct Key {
        qsizetype start = 0;
        qsizetype size = 0;
        std::int64_t id = 0;
        qsizetype index = 0;
    };
    // Eight bytes of a key from a depth on, big-endian with zeros past its end, and how many
    // of them the key has: ordered as the bytes themselves are.
    struct Chunk {
        std::uint64_t bytes = 0;
        qsizetype count = 0;
        auto operator<=>(const Chunk&) const = default;
    };
    static constexpr qsizetype kChunk = 8;
    static constexpr qsizetype kSmall = 12;

    Chunk _chunk(const Key& key, qsizetype depth) const;
    // Whole order of two keys whose first `depth` bytes are equal.
    bool _before(const Key& a, const Key& b, qsizetype depth) const;
    // Multikey quicksort: keys that share a long beginning (titles of one series, "The ...")
    // are compared eight bytes at a time from where they part, never from their first byte.
    // All keys of the range agree on their first `depth` bytes.
    void _sort(Key* keys, qsizetype n, qsizetype depth) const;

    std::string m_bytes;
    std::vector<Key> m_keys;
};

}  // namespace library_rows
