#pragma once

// Rows of odd values that the tests of the rows and of the copy's writer share.

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "library/shelf_copy/shelf_rows.h"

namespace shelf_row_cases {

using Json = nlohmann::ordered_json;

// The row with every column of its table in order, null where it has none; as the copy writes
// it (`written`), a whole number in a column of real numbers is a real one.
inline Json wholeRow(ShelfTable table, const Json& row, bool written = true) {
    Json out = Json::object();
    for (std::size_t i = 0; i < shelfColumnCount(table); ++i) {
        const ShelfColumn& column = shelfColumn(table, int(i));
        const auto it = row.find(column.name);
        Json value = it == row.end() ? Json(nullptr) : *it;
        if (written && column.kind == ShelfColumn::Kind::real && value.is_number_integer())
            value = value.get<double>();
        out[column.name] = std::move(value);
    }
    return out;
}

inline const Json& oddBooks() {
    static const Json rows = Json::array({
        {{"hash", "da39a3ee5e6b4b0d3255bfef95601890afd80709"}},
        {{"hash", "a"},
         {"title", "Война и мир «1»"},
         {"author", "tab\there \"quoted\" back\\slash \x01\x1f\x7f"},
         {"series", ""},
         {"series_index", 2},
         {"status", "reading"},
         {"added_at", -5},
         {"last_opened_at", std::numeric_limits<std::int64_t>::max()},
         {"progress", 0.1},
         {"position", R"({"b":3,"c":7})"},
         {"pdf_page", 0},
         {"reading_seconds", std::numeric_limits<std::uint64_t>::max()},
         {"start_progress", 1e-7}},
        {{"hash", std::string("bad \xff\xfe utf-8")},
         {"series_index", 1e300},
         {"progress", -0.0},
         {"start_progress", 123456789.125},
         {"title", "𝄞 and 中文"}},
    });
    return rows;
}

}  // namespace shelf_row_cases
