#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "library/shelf_copy/shelf_rows.h"

// The copy's "savedAt": the local date and time with milliseconds, without a zone.
QString shelfCopySavedAt(const QDateTime& time);

// Writes a shelf copy's text as the JSON writer that indents by one space per level writes it
// (nlohmann's dump with an indent of 1 and malformed UTF-8 replaced): the root's keys, then
// the rows one at a time, so a copy is never built as one JSON value first. Stops taking rows
// once the text passes `limit` bytes (`full`).
class ShelfCopyWriter {
public:
    explicit ShelfCopyWriter(std::size_t limit);
    ~ShelfCopyWriter();
    ShelfCopyWriter(const ShelfCopyWriter&) = delete;
    ShelfCopyWriter& operator=(const ShelfCopyWriter&) = delete;

    // "kind", "version" and "savedAt"; then the books array begins.
    void begin(const std::string& savedAt);
    // One row of the array under way, its columns in order; a whole number in a column of
    // real numbers is written as a real one (2.0). False once the text is past the limit.
    bool row(const ShelfRows::Row& row);
    // The same for a row given as its values, one per column of `table`.
    bool values(ShelfTable table, const std::vector<ShelfRows::Value>& values);
    // Ends the books array and begins the bookmarks array.
    void bookmarks();
    // Ends the bookmarks and the copy, with the settings when given.
    QByteArray finish(const std::optional<nlohmann::ordered_json>& settings);
    bool full() const;

private:
    struct Output;
    void _endArray();
    std::size_t m_limit;
    std::unique_ptr<Output> m_out;
    bool m_firstInArray = true;
    std::vector<ShelfRows::Value> m_values;
};
