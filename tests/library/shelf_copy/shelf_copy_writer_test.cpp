/*
 * Drives ShelfCopyWriter through one whole copy: begin() with the saved time, row() for each book,
 * bookmarks() to change tables, row() for each bookmark, then finish() with optional settings,
 * which returns the bytes. The rows are read out of ShelfRows, while a JSON object built beside
 * them from the same values gives the expected text. A second test sets a small limit and counts
 * the rows accepted under it.
 */
#include "library/shelf_copy/shelf_copy_writer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "library/shelf_copy/shelf_row_cases.h"

using Json = nlohmann::ordered_json;
using shelf_row_cases::oddBooks;
using shelf_row_cases::wholeRow;

// Byte for byte what nlohmann's dump with an indent of one space writes of the same copy, so
// copies written row by row read as the earlier ones did.
TEST(ShelfCopyWriterTest, WritesWhatTheJsonWriterWrites) {
    // A lone \xc3 opens a UTF-8 sequence that never ends; a strict dump would throw on it, so the
    // comparison below dumps with the replace handler.
    const Json settings{{"fontSize", 18.0},
                        {"nested", {{"list", {1, 2.5, "x"}}, {"o", Json::object()}}},
                        {"empty", Json::array()},
                        {"bad", std::string("\xc3")}};
    const Json bookmark{
        {"hash", "a"}, {"excerpt", "«Ну…»\n"}, {"created_at", 5}, {"note", nullptr}};
    const struct {
        const char* name;
        Json books;
        Json bookmarks;
        std::optional<Json> settings;
    } cases[] = {
        {"rows of every kind", oddBooks(), Json::array({bookmark, bookmark}), settings},
        {"no rows, no settings", Json::array(), Json::array(), std::nullopt},
        {"bookmarks only", Json::array(), Json::array({bookmark}), Json::object()},
    };
    for (const auto& c : cases) {
        ShelfRows books(ShelfTable::books);
        ShelfRows marks(ShelfTable::bookmarks);
        // ordered_json keeps insertion order, so the order of these keys is part of the expected
        // bytes.
        Json expected{{"kind", "lunoka-reader-shelf"},
                      {"version", 1},
                      {"savedAt", "2025-01-05T14:03:12.345"},
                      {"books", Json::array()},
                      {"bookmarks", Json::array()}};
        for (const Json& row : c.books) {
            books.push_back(row);
            expected["books"].push_back(wholeRow(ShelfTable::books, row));
        }
        for (const Json& row : c.bookmarks) {
            marks.push_back(row);
            expected["bookmarks"].push_back(wholeRow(ShelfTable::bookmarks, row));
        }
        // nullopt leaves the key out, while the empty object of the last case must still appear as
        // settings.
        if (c.settings) expected["settings"] = *c.settings;

        ShelfCopyWriter writer(std::numeric_limits<std::size_t>::max());
        writer.begin("2025-01-05T14:03:12.345");
        for (std::size_t i = 0; i < books.size(); ++i) ASSERT_TRUE(writer.row(books.row(i)));
        writer.bookmarks();
        for (std::size_t i = 0; i < marks.size(); ++i) ASSERT_TRUE(writer.row(marks.row(i)));
        const QByteArray bytes = writer.finish(c.settings);
        EXPECT_EQ(bytes.toStdString(), expected.dump(1, ' ', false, Json::error_handler_t::replace))
            << c.name;
    }
}

TEST(ShelfCopyWriterTest, TakesNoRowOncePastTheLimit) {
    ShelfRows books(ShelfTable::books);
    for (int i = 0; i < 100; ++i) books.push_back({{"hash", std::to_string(i)}});
    ShelfCopyWriter writer(2000);
    writer.begin("now");
    std::size_t taken = 0;
    while (taken < books.size() && writer.row(books.row(taken))) ++taken;
    EXPECT_TRUE(writer.full());
    // Each row takes about 300 bytes with its thirteen keys.
    EXPECT_GT(taken, 3u);
    // 2000 / 300 lies between 6 and 7, so both bounds leave room for the header and small changes
    // in row size.
    EXPECT_LT(taken, 10u);
    // Row 0 fitted at first; a full writer refuses it too.
    EXPECT_FALSE(writer.row(books.row(0)));
}
