/*
 * Builds the bytes of a shelf copy, either from the library's rows alone or with an earlier copy's
 * rows merged in. Both encoders drive a ShelfCopyWriter in one order (begin, book rows, bookmarks,
 * bookmark rows, finish) and give no bytes once a row is refused or the result passes the limit.
 * The merge writes the library's rows first, then the earlier rows that are neither deleted nor
 * already there. The settings come from the caller; those of the earlier copy are not consulted.
 */
#include "library/shelf_copy/shelf_copy_merge.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "library/shelf_copy/shelf_copy_writer.h"

using Json = nlohmann::ordered_json;
using Values = std::vector<ShelfRows::Value>;

namespace {

// The earlier copy's row knows more of a book than the library's: it was opened after
// anything the library knows of (the library has not taken the copy's state yet).
bool knowsMore(const ShelfRows::Row& earlier, const ShelfRows::Row& library) {
    const std::optional<std::int64_t> copied = earlier.integer(col(BookColumn::lastOpenedAt));
    if (!copied) return false;
    const std::optional<std::int64_t> here = library.integer(col(BookColumn::lastOpenedAt));
    // A tie goes to the library: 200 against 200 keeps its row, 201 against 200 takes the earlier
    // one. A time only the earlier row has also wins.
    return !here || *copied > *here;
}

// Texts compared by their bytes, found by views of them.
using TextSet = std::set<std::string, std::less<>>;

// Texts compared by their bytes, found by views of them.
using TextSet = std::set<std::string, std::less<>>;

// A set of bookmark rows of two tables (the library's, then the earlier copy's), told apart by
// their key (LibraryRepository::bookmarkKey: hash, creation time, excerpt) and kept as their
// places, so no key is copied.
class BookmarkKeys {
public:
    // Both tables are held by reference, so they must outlive the set and their rows must keep
    // their places.
    BookmarkKeys(const ShelfRows& first, const ShelfRows& second)
        : m_first(first), m_second(second) {}

    // False when a row of that key is in already.
    bool insert(std::size_t place) {
        // At most half the slots are filled, so a probe always meets an empty one and ends. The
        // empty table grows on the first insert; one of 64 slots grows when 32 are taken.
        if ((m_count + 1) * 2 > m_slots.size()) _grow();
        return _insert(place);
    }

private:
    struct Key {
        std::string_view hash;
        std::int64_t created;
        std::string_view excerpt;
        bool operator==(const Key&) const = default;
    };
    // Places run on from the first table into the second: with 3 rows in the first, place 5 is row
    // 2 of the second. A missing creation time counts as 0 and a missing text as empty, so such
    // rows can still match.
    Key _key(std::size_t place) const {
        const ShelfRows::Row row =
            place < m_first.size() ? m_first.row(place) : m_second.row(place - m_first.size());
        return {row.text(col(BookmarkColumn::hash)).value_or(std::string_view()),
                row.integer(col(BookmarkColumn::createdAt)).value_or(0),
                row.text(col(BookmarkColumn::excerpt)).value_or(std::string_view())};
    }
    // Only picks the starting slot; equality of the whole key decides. The factor 31 keeps equal
    // hash and excerpt texts from cancelling out in the XOR.
    static std::size_t _hash(const Key& key) {
        const std::hash<std::string_view> h;
        return h(key.hash) ^ (h(key.excerpt) * 31) ^ std::hash<std::int64_t>()(key.created);
    }
    bool _insert(std::size_t place) {
        const Key key = _key(place);
        // Works as a remainder because the slot count is a power of two: 64, then doubled.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = _hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == 0) {
                m_slots[i] = place + 1;
                ++m_count;
                return true;
            }
            if (_key(m_slots[i] - 1) == key) return false;
        }
    }
    void _grow() {
        std::vector<std::size_t> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(64, old.size() * 2), 0);
        // Reinserting counts every key again, so the count starts from zero.
        m_count = 0;
        for (const std::size_t slot : old)
            if (slot != 0) _insert(slot - 1);
    }

    const ShelfRows& m_first;
    const ShelfRows& m_second;
    std::vector<std::size_t> m_slots;  // each a place + 1, 0 empty
    std::size_t m_count = 0;
};

}  // namespace

LibraryCopyRows::LibraryCopyRows(const std::vector<Json>& bookRows,
                                 const std::vector<Json>& bookmarkRows) {
    for (const Json& row : bookRows) books.push_back(row);
    for (const Json& row : bookmarkRows) bookmarks.push_back(row);
}

std::optional<QByteArray> encodeLibraryCopy(const QString& savedAt, const LibraryCopyRows& library,
                                            const std::optional<Json>& settings,
                                            std::size_t limit) {
    ShelfCopyWriter writer(limit);
    writer.begin(savedAt.toStdString());
    for (std::size_t i = 0; i < library.books.size(); ++i)
        if (!writer.row(library.books.row(i))) return std::nullopt;
    writer.bookmarks();
    for (std::size_t i = 0; i < library.bookmarks.size(); ++i)
        if (!writer.row(library.bookmarks.row(i))) return std::nullopt;
    QByteArray bytes = writer.finish(settings);
    // The settings are added after the last row was checked against the limit, so the whole is
    // measured again.
    if (std::size_t(bytes.size()) > limit) return std::nullopt;
    return bytes;
}

std::optional<QByteArray> encodeMergedCopy(const QString& savedAt, const LibraryCopyRows& library,
                                           const std::optional<Json>& settings,
                                           const ShelfBackupData& earlier,
                                           const DeletedSinceWrite& deleted, std::size_t limit) {
    TextSet deletedBooks;
    for (const QString& hash : deleted.books) deletedBooks.insert(hash.toStdString());
    TextSet deletedMarks;
    for (const QString& key : deleted.bookmarks) deletedMarks.insert(key.toStdString());
    const auto isDeleted = [&](std::string_view hash) {
        return !deletedBooks.empty() && deletedBooks.contains(hash);
    };

    ShelfCopyWriter writer(limit);
    writer.begin(savedAt.toStdString());
    Values values;
    Values libraryValues;
    for (std::size_t i = 0; i < library.books.size(); ++i) {
        const ShelfRows::Row row = library.books.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookColumn::hash));
        // A deleted book gets nothing from the earlier copy, even if the library holds it again.
        const std::optional<std::size_t> at =
            hash && !isDeleted(*hash) ? earlier.books.find(*hash) : std::nullopt;
        // The earlier row stands in for the library's, so the book is not written twice. If it was
        // opened at 500 but has no title, and the library's at 300 has one, the row written has
        // 500 and that title.
        if (at && knowsMore(earlier.books.row(*at), row)) {
            earlier.books.row(*at).values(values);
            row.values(libraryValues);
            // What the row does not say, the library does (a restore would keep it too).
            for (const BookColumn c : {BookColumn::title, BookColumn::author, BookColumn::addedAt})
                if (values[col(c)].isNull()) values[col(c)] = libraryValues[col(c)];
            if (!writer.values(ShelfTable::books, values)) return std::nullopt;
        } else if (!writer.row(row)) {
            return std::nullopt;
        }
    }
    // A book is carried once, by the first row of its hash.
    for (std::size_t i = 0; i < earlier.books.size(); ++i) {
        const ShelfRows::Row row = earlier.books.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookColumn::hash));
        if (!hash || isDeleted(*hash) || library.books.find(*hash) ||
            earlier.books.find(*hash) != i)
            continue;
        if (!writer.row(row)) return std::nullopt;
    }
    writer.bookmarks();
    BookmarkKeys have(library.bookmarks, earlier.bookmarks);
    for (std::size_t i = 0; i < library.bookmarks.size(); ++i) {
        // The result is ignored on purpose: the library's rows are all written, and their keys
        // only hold back earlier ones.
        have.insert(i);
        if (!writer.row(library.bookmarks.row(i))) return std::nullopt;
    }
    std::string key;
    for (std::size_t i = 0; i < earlier.bookmarks.size(); ++i) {
        const ShelfRows::Row row = earlier.bookmarks.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookmarkColumn::hash));
        if (!hash || isDeleted(*hash)) continue;
        // A bookmark is carried only if its book is in one of the two tables, so none is left
        // without a book.
        if (!library.books.find(*hash) && !earlier.books.find(*hash)) continue;
        if (!deletedMarks.empty()) {
            // The text must match the keys in deleted.bookmarks byte for byte: hash, creation time
            // and excerpt, parted by newlines.
            key.assign(*hash);
            key += '\n';
            key += std::to_string(row.integer(col(BookmarkColumn::createdAt)).value_or(0));
            key += '\n';
            key += row.text(col(BookmarkColumn::excerpt)).value_or(std::string_view());
            if (deletedMarks.contains(key)) continue;
        }
        // Earlier rows are numbered after the library's. This also drops a bookmark the earlier
        // copy holds twice.
        if (!have.insert(library.bookmarks.size() + i)) continue;
        if (!writer.row(row)) return std::nullopt;
    }
    QByteArray bytes = writer.finish(settings);
    if (std::size_t(bytes.size()) > limit) return std::nullopt;
    return bytes;
}
