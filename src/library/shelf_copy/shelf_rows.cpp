/*
 * Keeps the rows of one table packed in a single string, m_bytes, with m_starts holding the offset
 * at which each row begins. A Row reads its values straight from those bytes, walking from tag to
 * tag until kEnd. Book rows are also entered in m_index, an open-addressing hash table that leads
 * from a book's hash to its row number. A row is written first, then its start recorded, then
 * indexed, because looking up a hash reads the indexed rows back through m_starts. A column is
 * known everywhere by its place in the two tables below.
 */
#include "library/shelf_copy/shelf_rows.h"

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

using Kind = ShelfColumn::Kind;

// The place in this table is the column number in a row's tags and the order of the keys in JSON,
// and BookColumn has to agree with it. A tag has four bits for the column, so a table can't grow
// past 16; with 13 columns the highest is 12, so no tag can equal kEnd, whose low four bits are
// 15.
constexpr ShelfColumn kBookColumns[] = {
    {"hash", Kind::text},           {"title", Kind::text},
    {"author", Kind::text},         {"series", Kind::text},
    {"series_index", Kind::real},   {"status", Kind::text},
    {"added_at", Kind::integer},    {"last_opened_at", Kind::integer},
    {"progress", Kind::real},       {"position", Kind::position},
    {"pdf_page", Kind::integer},    {"reading_seconds", Kind::integer},
    {"start_progress", Kind::real},
};

constexpr ShelfColumn kBookmarkColumns[] = {
    {"hash", Kind::text},    {"position", Kind::position}, {"pdf_page", Kind::integer},
    {"excerpt", Kind::text}, {"note", Kind::text},         {"created_at", Kind::integer},
};

// A row in the buffer: for each value that is not null, one byte with its column (low four
// bits) and kind (high four), then its payload (a text's length as a base-128 number and its
// bytes; eight bytes of a number; one of a boolean; nothing of `other`); the byte kEnd last.
constexpr unsigned char kEnd = 0xFF;

// Seven bits per byte, the lowest first, with the high bit set while more follow: 300 becomes 0xAC
// 0x02, which getLength reads back as 44 + (2 << 7).
void putLength(std::string& out, std::size_t n) {
    while (n >= 0x80) {
        out.push_back(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(char(n));
}

// Moves `p` past the length, to the first byte of the text. There is no end to check against, so
// `p` must stand on a length that putLength wrote.
std::size_t getLength(const char*& p) {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= std::size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return n;
    }
}

// The bytes are in the machine's own order, good only for reading back in the same process.
template <class T>
void putRaw(std::string& out, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.append(raw, sizeof(T));
}

// A payload starts at whatever offset the row has reached, so it may be unaligned for T; memcpy
// reads it where a cast pointer could not.
template <class T>
T getRaw(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// Past the payload of a value of that kind.
const char* skipPayload(const char* p, ShelfRows::Kind kind) {
    using K = ShelfRows::Kind;
    // These sizes must match what _write puts down for each kind. A wrong one would make the walk
    // take payload bytes for the next tag.
    switch (kind) {
        case K::text: {
            const std::size_t n = getLength(p);
            return p + n;
        }
        case K::integer:
        case K::unsignedInteger:
        case K::real:
            return p + 8;
        case K::boolean:
            return p + 1;
        case K::null:
        case K::other:
            break;
    }
    return p;
}

Json jsonOf(ShelfRows::Kind kind, const char* p) {
    using K = ShelfRows::Kind;
    switch (kind) {
        case K::text: {
            const std::size_t n = getLength(p);
            return std::string(p, n);
        }
        case K::integer:
            return getRaw<std::int64_t>(p);
        case K::unsignedInteger:
            return getRaw<std::uint64_t>(p);
        case K::real:
            return getRaw<double>(p);
        case K::boolean:
            return *p != 0;
        case K::other:
            // Nothing of the original value was stored, so an empty array stands for it.
            return Json::array();
        case K::null:
            break;
    }
    return nullptr;
}

}  // namespace

std::size_t shelfColumnCount(ShelfTable table) {
    return table == ShelfTable::books ? std::size(kBookColumns) : std::size(kBookmarkColumns);
}

// The column is not checked against the table: it must be from 0 to shelfColumnCount - 1.
const ShelfColumn& shelfColumn(ShelfTable table, int column) {
    return table == ShelfTable::books ? kBookColumns[column] : kBookmarkColumns[column];
}

int shelfColumnOf(ShelfTable table, std::string_view name) {
    for (std::size_t i = 0; i < shelfColumnCount(table); ++i)
        if (name == shelfColumn(table, int(i)).name) return int(i);
    return -1;
}

// One number thus has one kind: up to 9223372036854775807 it is an integer, and only from
// 9223372036854775808 on is it unsignedInteger.
void ShelfRows::Value::setUnsigned(std::uint64_t v) {
    if (v <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        setInteger(std::int64_t(v));
    } else {
        kind = Kind::unsignedInteger;
        unsignedInteger = v;
    }
}

void ShelfRows::Value::set(const Json& value) {
    if (value.is_null()) {
        setNull();
    } else if (value.is_string()) {
        setText(value.get_ref<const std::string&>());
    } else if (value.is_number_unsigned()) {
        // Must come before is_number_integer, which is true for unsigned numbers as well: one past
        // the signed range would come out negative there.
        setUnsigned(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        setInteger(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        setReal(value.get<double>());
    } else if (value.is_boolean()) {
        setBoolean(value.get<bool>());
    } else {
        setOther();
    }
}

// Walks the row from its start, so the cost grows with the values before the column. Nulls are not
// stored, hence a column that is not met is null. `kind` is set on both ways out, and the pointer
// is null exactly when the column was not found.
const char* ShelfRows::Row::_find(int column, Kind& kind) const {
    const char* p = m_bytes;
    for (;;) {
        const auto tag = static_cast<unsigned char>(*p);
        if (tag == kEnd) break;
        ++p;
        const auto at = Kind(tag >> 4);
        if (int(tag & 0x0F) == column) {
            kind = at;
            return p;
        }
        p = skipPayload(p, at);
    }
    kind = Kind::null;
    return nullptr;
}

ShelfRows::Kind ShelfRows::Row::kind(int column) const {
    Kind kind;
    _find(column, kind);
    return kind;
}

// The view points into the row's own bytes and copies nothing, so it must not be used after those
// bytes move or go.
std::optional<std::string_view> ShelfRows::Row::text(int column) const {
    Kind kind;
    const char* p = _find(column, kind);
    if (kind != Kind::text) return std::nullopt;
    const std::size_t n = getLength(p);
    return std::string_view(p, n);
}

// Only the signed kind counts: a real such as 2.0, or a number past the signed range, gives none.
std::optional<std::int64_t> ShelfRows::Row::integer(int column) const {
    Kind kind;
    const char* p = _find(column, kind);
    if (kind != Kind::integer) return std::nullopt;
    return getRaw<std::int64_t>(p);
}

// Takes each of the three number kinds; whole numbers beyond 2^53 may be rounded on the way to a
// double.
std::optional<double> ShelfRows::Row::number(int column) const {
    Kind kind;
    const char* p = _find(column, kind);
    switch (kind) {
        case Kind::integer:
            return double(getRaw<std::int64_t>(p));
        case Kind::unsignedInteger:
            return double(getRaw<std::uint64_t>(p));
        case Kind::real:
            return getRaw<double>(p);
        default:
            return std::nullopt;
    }
}

Json ShelfRows::Row::json() const {
    const std::size_t count = shelfColumnCount(m_table);
    Json out = Json::object();
    // Every column once, in order: appended without look-ups.
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(
        out.get_ref<Json::object_t&>());
    members.reserve(count);
    // With all columns present as null first, the column number in a tag is also the member's
    // index, and columns the row did not store are already right.
    for (std::size_t i = 0; i < count; ++i)
        members.emplace_back(shelfColumn(m_table, int(i)).name, nullptr);
    const char* p = m_bytes;
    for (;;) {
        const auto tag = static_cast<unsigned char>(*p);
        if (tag == kEnd) break;
        ++p;
        const auto kind = Kind(tag >> 4);
        members[tag & 0x0F].second = jsonOf(kind, p);
        p = skipPayload(p, kind);
    }
    return out;
}

void ShelfRows::Row::values(std::vector<Value>& out) const {
    out.resize(shelfColumnCount(m_table));
    // The caller may pass the vector of the row before, as the copy writer does; without this, a
    // column that is null here would keep the earlier row's value.
    for (Value& value : out) value.setNull();
    const char* p = m_bytes;
    for (;;) {
        const auto tag = static_cast<unsigned char>(*p);
        if (tag == kEnd) break;
        ++p;
        const auto kind = Kind(tag >> 4);
        Value& value = out[tag & 0x0F];
        switch (kind) {
            case Kind::text: {
                // getLength moves the pointer it is given, so it gets a copy: skipPayload below
                // needs `p` still at the start of the payload.
                const char* text = p;
                const std::size_t n = getLength(text);
                value.setText(std::string_view(text, n));
                break;
            }
            case Kind::integer:
                value.setInteger(getRaw<std::int64_t>(p));
                break;
            case Kind::unsignedInteger:
                // Set directly, so the stored kind comes back as it was without setUnsigned's
                // range test.
                value.kind = Kind::unsignedInteger;
                value.unsignedInteger = getRaw<std::uint64_t>(p);
                break;
            case Kind::real:
                value.setReal(getRaw<double>(p));
                break;
            case Kind::boolean:
                value.setBoolean(*p != 0);
                break;
            case Kind::other:
                value.setOther();
                break;
            case Kind::null:
                break;
        }
        p = skipPayload(p, kind);
    }
}

Json ShelfRows::at(std::size_t at) const {
    if (at >= size()) throw std::out_of_range("no such shelf copy row");
    return (*this)[at];
}

// Appends the packed row and returns its offset, which the caller must put into m_starts for the
// row to be reachable. A wrong width is refused before any byte is added.
std::size_t ShelfRows::_write(const std::vector<Value>& values) {
    if (values.size() != shelfColumnCount(m_table))
        throw std::logic_error("a shelf copy row of the wrong width");
    const std::size_t start = m_bytes.size();
    for (std::size_t column = 0; column < values.size(); ++column) {
        const Value& value = values[column];
        if (value.kind == Kind::null) continue;
        // Kind number 2 in column 5 gives the tag 0x25.
        m_bytes.push_back(char((unsigned(value.kind) << 4) | unsigned(column)));
        switch (value.kind) {
            case Kind::text:
                putLength(m_bytes, value.text.size());
                m_bytes.append(value.text);
                break;
            case Kind::integer:
                putRaw(m_bytes, value.integer);
                break;
            case Kind::unsignedInteger:
                putRaw(m_bytes, value.unsignedInteger);
                break;
            case Kind::real:
                putRaw(m_bytes, value.real);
                break;
            case Kind::boolean:
                m_bytes.push_back(char(value.boolean ? 1 : 0));
                break;
            case Kind::null:
            case Kind::other:
                break;
        }
    }
    // A row of nulls alone is just this byte.
    m_bytes.push_back(char(kEnd));
    return start;
}

namespace {

// Cut to 32 bits so that it shares one 64-bit index entry with the row number.
std::uint32_t hashOfText(std::string_view text) {
    return std::uint32_t(std::hash<std::string_view>()(text));
}

}  // namespace

void ShelfRows::append(const std::vector<Value>& values) {
    // Keeps the row number plus one within the 32 bits an index entry has for it, so it can't wrap
    // to 0, the mark of an empty slot.
    if (m_starts.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw std::length_error("too many shelf copy rows");
    const std::size_t start = _write(values);
    m_starts.push_back(start);
    if (m_table != ShelfTable::books) return;
    const std::optional<std::string_view> hash = _hashOf(m_starts.size() - 1);
    // A book without a text hash is still kept as a row, but find cannot reach it.
    if (!hash) return;
    // Has to come before _probe: growing moves the entries, and a slot found earlier would no
    // longer be the right one.
    _grow();
    std::size_t slot = 0;
    const std::uint32_t h = hashOfText(*hash);
    // The first row of a hash is the one found.
    if (!_probe(*hash, h, slot)) _index(m_starts.size() - 1, h, slot);
}

// Returns the row's number and whether it was added. When the hash is already there nothing is
// written, and the number is that of the row found, which the caller may replace. Bookmarks and
// rows without a text hash are added every time.
std::pair<std::size_t, bool> ShelfRows::appendNew(const std::vector<Value>& values) {
    const Value& hash = values.at(std::size_t(BookColumn::hash));
    if (m_table != ShelfTable::books || hash.kind != Kind::text) {
        append(values);
        return {size() - 1, true};
    }
    _grow();
    std::size_t slot = 0;
    const std::uint32_t h = hashOfText(hash.text);
    if (const std::optional<std::size_t> at = _probe(hash.text, h, slot)) return {*at, false};
    if (m_starts.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw std::length_error("too many shelf copy rows");
    m_starts.push_back(_write(values));
    _index(m_starts.size() - 1, h, slot);
    return {size() - 1, true};
}

void ShelfRows::push_back(const Json& row) {
    std::vector<Value> values(shelfColumnCount(m_table));
    // Anything but an object becomes a row of nulls, so the row count still matches the pushes.
    // Missing keys are null too, and unknown keys are dropped.
    if (row.is_object()) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto it = row.find(shelfColumn(m_table, int(i)).name);
            if (it != row.end()) values[i].set(*it);
        }
    }
    append(values);
}

// The index holds row numbers, not offsets, so it needs no change as long as the new values carry
// the same hash as the row they replace.
void ShelfRows::replace(std::size_t at, const std::vector<Value>& values) {
    // The earlier bytes stay unused: a copy holds few books twice.
    m_starts[at] = _write(values);
}

std::optional<std::string_view> ShelfRows::_hashOf(std::size_t row) const {
    return this->row(row).text(int(BookColumn::hash));
}

std::optional<std::size_t> ShelfRows::_probe(std::string_view hash, std::uint32_t h,
                                             std::size_t& slot) const {
    // Works only for a size that is a power of two and not zero; _grow sees to both.
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const std::uint64_t entry = m_index[i];
        // An empty slot ends the search and is where this hash belongs. At least half the slots
        // are empty, so the loop comes to one.
        if (entry == 0) {
            slot = i;
            return std::nullopt;
        }
        // Comparing the upper half first spares reading the row for most other hashes. Equal
        // halves can still be a collision, so the full text decides.
        if (std::uint32_t(entry >> 32) != h) continue;
        const std::size_t row = std::size_t(std::uint32_t(entry)) - 1;
        if (*_hashOf(row) == hash) return row;
    }
}

void ShelfRows::_index(std::size_t row, std::uint32_t h, std::size_t slot) {
    // Row 0 with h = 5 is stored as 0x0000000500000001; the plus one keeps the first row from
    // looking like an empty slot.
    m_index[slot] = (std::uint64_t(h) << 32) | std::uint64_t(row + 1);
    ++m_indexed;
}

void ShelfRows::_grow() {
    // Kept at most half full, so that one more fits.
    if ((m_indexed + 1) * 2 <= m_index.size()) return;
    std::vector<std::uint64_t> old = std::move(m_index);
    // Starts at 64 and doubles, so the size stays a power of two. 32 books fit in 64 slots; the
    // 33rd needs 66 and makes it 128.
    m_index.assign(std::max<std::size_t>(64, old.size() * 2), 0);
    const std::size_t mask = m_index.size() - 1;
    for (const std::uint64_t entry : old) {
        if (entry == 0) continue;
        // The upper half of the entry gives the new place, so no row is read again. The entries
        // are known to be distinct, so the first free slot will do.
        std::size_t i = std::size_t(entry >> 32) & mask;
        while (m_index[i] != 0) i = (i + 1) & mask;
        m_index[i] = entry;
    }
}

std::optional<std::size_t> ShelfRows::find(std::string_view hash) const {
    // The index is empty until the first book with a hash is added, and stays so for bookmarks;
    // _probe cannot work on it then.
    if (m_index.empty()) return std::nullopt;
    std::size_t slot = 0;
    return _probe(hash, hashOfText(hash), slot);
}

// Counts what is reserved rather than what is used, including the bytes of rows that replace left
// behind.
std::size_t ShelfRows::memoryBytes() const {
    return m_bytes.capacity() + m_starts.capacity() * sizeof(std::size_t) +
           m_index.capacity() * sizeof(std::uint64_t);
}
