#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The two tables of a shelf copy.
enum class ShelfTable { books, bookmarks };

// The columns of a book row and of a bookmark row, in the copy's order.
enum class BookColumn : int {
    hash,
    title,
    author,
    series,
    seriesIndex,
    status,
    addedAt,
    lastOpenedAt,
    progress,
    position,
    pdfPage,
    readingSeconds,
    startProgress,
};
enum class BookmarkColumn : int { hash, position, pdfPage, excerpt, note, createdAt };
// A column's place in its row.
constexpr int col(BookColumn c) { return int(c); }
constexpr int col(BookmarkColumn c) { return int(c); }

// What a column holds: its key in the copy and the kind of value it takes.
struct ShelfColumn {
    enum class Kind { text, real, integer, position };
    const char* name;
    Kind kind;
};

// The columns of a table, in the copy's order; the hash is the first of both.
std::size_t shelfColumnCount(ShelfTable table);
const ShelfColumn& shelfColumn(ShelfTable table, int column);
// The column of that key, or -1.
int shelfColumnOf(ShelfTable table, std::string_view name);

// The rows of one table of a shelf copy, each kept in one buffer as the values it has (a row
// of a hash alone takes about 45 bytes, a whole row its text's size), never as an object per
// row. A row holds any JSON value in a column, so rows handed in by callers are kept as they
// came (an object or array as such, not its content) until they are checked. A row reads back
// as a JSON object with every column of its table in order, null where it has no value.
// Book rows are found by their hash (`find`).
class ShelfRows {
public:
    // What a value is, as kept.
    enum class Kind : std::uint8_t { null, text, integer, unsignedInteger, real, boolean, other };

    // A value of a row being put together (`append`); texts keep their buffer between rows.
    struct Value {
        Kind kind = Kind::null;
        std::int64_t integer = 0;
        std::uint64_t unsignedInteger = 0;
        double real = 0;
        bool boolean = false;
        std::string text;

        void setNull() { kind = Kind::null; }
        void setText(std::string_view t) {
            kind = Kind::text;
            text.assign(t);
        }
        void setInteger(std::int64_t v) {
            kind = Kind::integer;
            integer = v;
        }
        void setReal(double v) {
            kind = Kind::real;
            real = v;
        }
        // An integer where it fits one, else a value of its own kind.
        void setUnsigned(std::uint64_t v);
        void setBoolean(bool v) {
            kind = Kind::boolean;
            boolean = v;
        }
        void setOther() { kind = Kind::other; }
        // The value of a JSON value (objects, arrays and binaries are `other`).
        void set(const nlohmann::ordered_json& value);
        bool isNull() const { return kind == Kind::null; }
    };

    // One row, read in place; valid while its rows are neither changed nor gone.
    class Row {
    public:
        Kind kind(int column) const;
        bool isNull(int column) const { return kind(column) == Kind::null; }
        std::optional<std::string_view> text(int column) const;
        // A JSON integer that fits 64 signed bits; none for anything else.
        std::optional<std::int64_t> integer(int column) const;
        // Any JSON number as a real number.
        std::optional<double> number(int column) const;
        // The row as an object with every column of its table, in order.
        nlohmann::ordered_json json() const;
        // The row's values, column by column (null where it has none).
        void values(std::vector<Value>& out) const;
        ShelfTable table() const { return m_table; }

    private:
        friend class ShelfRows;
        Row(ShelfTable table, const char* bytes) : m_table(table), m_bytes(bytes) {}
        const char* _find(int column, Kind& kind) const;
        ShelfTable m_table;
        const char* m_bytes;
    };

    // Reads rows as JSON objects: for tests and callers that look at a few.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = nlohmann::ordered_json;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = nlohmann::ordered_json;
        const_iterator(const ShelfRows* rows, std::size_t at) : m_rows(rows), m_at(at) {}
        nlohmann::ordered_json operator*() const { return (*m_rows)[m_at]; }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const ShelfRows* m_rows;
        std::size_t m_at;
    };

    explicit ShelfRows(ShelfTable table = ShelfTable::books) : m_table(table) {}

    std::size_t size() const { return m_starts.size(); }
    bool empty() const { return m_starts.empty(); }
    Row row(std::size_t at) const { return Row(m_table, m_bytes.data() + m_starts[at]); }
    // The row as an object with every column of its table.
    nlohmann::ordered_json operator[](std::size_t at) const { return row(at).json(); }
    nlohmann::ordered_json at(std::size_t at) const;
    nlohmann::ordered_json front() const { return at(0); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Appends a row of one value per column (`shelfColumnCount` of them).
    void append(const std::vector<Value>& values);
    // Appends a book row unless a row of its hash is there already; the row of that hash, and
    // whether it was appended.
    std::pair<std::size_t, bool> appendNew(const std::vector<Value>& values);
    // Appends the columns of an object (other keys are left out; anything but an object is a
    // row without values).
    void push_back(const nlohmann::ordered_json& row);
    // Puts the values in place of the row at `at`, whose hash stays the same.
    void replace(std::size_t at, const std::vector<Value>& values);
    // The first book row whose hash is that text; none in a table of bookmarks.
    std::optional<std::size_t> find(std::string_view hash) const;
    // The bytes the rows take.
    std::size_t memoryBytes() const;

private:
    std::size_t _write(const std::vector<Value>& values);
    // The row of that hash in the index, or where it would go (`slot`).
    std::optional<std::size_t> _probe(std::string_view hash, std::uint32_t h,
                                      std::size_t& slot) const;
    void _index(std::size_t row, std::uint32_t h, std::size_t slot);
    void _grow();
    std::optional<std::string_view> _hashOf(std::size_t row) const;

    ShelfTable m_table;
    std::string m_bytes;
    std::vector<std::size_t> m_starts;
    // The book rows with a text hash, by hash: open addressing, each slot the 32 bits of the
    // hash's hash above the row + 1 (0 empty), so a probe reads a row only when they match.
    std::vector<std::uint64_t> m_index;
    std::size_t m_indexed = 0;
};
