#include "library/shelf_copy/shelf_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "library/shelf_copy/shelf_backup.h"
#include "library/shelf_copy/shelf_row_cases.h"

using Json = nlohmann::ordered_json;
using shelf_row_cases::oddBooks;
using shelf_row_cases::wholeRow;

TEST(ShelfRowsTest, RowsReadBackAsTheValuesTheyWereGiven) {
    ShelfRows rows(ShelfTable::books);
    for (const Json& row : oddBooks()) rows.push_back(row);
    // Values of any kind are kept as they came, objects and arrays as values of their own
    // kind; keys that are no column go.
    rows.push_back({{"hash", 7},
                    {"progress", "0.4"},
                    {"title", {{"x", 1}}},
                    {"status", true},
                    {"author", Json::array({1, 2})},
                    {"other", 1}});
    rows.push_back(Json::array());
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i], wholeRow(ShelfTable::books, oddBooks()[i], false)) << i;
    const Json odd = rows[3];
    EXPECT_EQ(odd["hash"], 7);
    EXPECT_EQ(odd["progress"], "0.4");
    EXPECT_EQ(odd["title"], Json::array());
    EXPECT_EQ(odd["status"], true);
    EXPECT_EQ(odd["author"], Json::array());
    EXPECT_FALSE(odd.contains("other"));
    EXPECT_EQ(odd.size(), shelfColumnCount(ShelfTable::books));
    EXPECT_TRUE(rows[4]["hash"].is_null());

    const ShelfRows::Row row = rows.row(1);
    EXPECT_EQ(row.text(int(BookColumn::title)), "Война и мир «1»");
    EXPECT_EQ(row.integer(int(BookColumn::seriesIndex)), 2);
    EXPECT_EQ(row.number(int(BookColumn::progress)), 0.1);
    EXPECT_FALSE(row.integer(int(BookColumn::readingSeconds)));  // past 64 signed bits
    EXPECT_TRUE(row.number(int(BookColumn::readingSeconds)));
    EXPECT_FALSE(row.text(int(BookColumn::progress)));
    EXPECT_TRUE(rows.row(0).isNull(int(BookColumn::title)));
    // Read as objects one by one.
    std::size_t seen = 0;
    for (const Json& each : rows) EXPECT_EQ(each, rows[seen++]);
    EXPECT_EQ(seen, rows.size());
    EXPECT_THROW(rows.at(5), std::out_of_range);
}

TEST(ShelfRowsTest, BookRowsAreFoundByTheirHash) {
    ShelfRows rows(ShelfTable::books);
    constexpr int kRows = 20'000;
    for (int i = 0; i < kRows; ++i) rows.push_back({{"hash", std::to_string(i)}, {"pdf_page", i}});
    rows.push_back({{"hash", "17"}, {"pdf_page", -1}});  // a second row of a hash
    rows.push_back({{"hash", 17}});                      // no text hash: not indexed
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(rows.find(std::to_string(i)), std::size_t(i));
    EXPECT_FALSE(rows.find("x"));
    EXPECT_FALSE(rows.find(""));

    std::vector<ShelfRows::Value> values(shelfColumnCount(ShelfTable::books));
    values[0].setText("17");
    EXPECT_EQ(rows.appendNew(values), std::pair(std::size_t(17), false));
    values[0].setText("new");
    const std::size_t before = rows.size();
    EXPECT_EQ(rows.appendNew(values), std::pair(before, true));
    EXPECT_EQ(rows.find("new"), rows.size() - 1);
    // Its place keeps its hash when its values are replaced.
    values[0].setText("17");
    values[int(BookColumn::pdfPage)].setInteger(99);
    rows.replace(17, values);
    EXPECT_EQ(rows[17]["pdf_page"], 99);
    EXPECT_EQ(rows.find("17"), 17u);

    ShelfRows marks(ShelfTable::bookmarks);
    marks.push_back({{"hash", "1"}, {"excerpt", "x"}});
    EXPECT_FALSE(marks.find("1"));
}

// A row of a hash alone is kept in a few dozen bytes (each used to be an object of 13 keys, about
// a kilobyte), so a copy near the bound holds no more than its text's size in rows.
TEST(ShelfRowsTest, AShortRowTakesAFewDozenBytes) {
    constexpr int kRows = 100'000;
    QByteArray bytes = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
    for (int i = 0; i < kRows; ++i) {
        if (i > 0) bytes += ",\n";
        bytes += R"({"hash": ")" + QByteArray::number(i, 16).rightJustified(40, '0') + "\"}";
    }
    bytes += "]}";
    const ShelfBackupData data = ShelfBackup::parse(bytes);
    ASSERT_EQ(data.books.size(), std::size_t(kRows));
    EXPECT_LT(data.books.memoryBytes(), std::size_t(kRows) * 100);
    EXPECT_LT(data.books.memoryBytes(), std::size_t(bytes.size()) * 2);
}
