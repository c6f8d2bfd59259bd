/*
 * Checks how search hits become rows of a list. A table of contents is turned into chapter lines,
 * hits are joined with those lines and with the block texts into rows, and the model hands the
 * rows out in steps as the event loop turns. The model tests therefore wait for complete() before
 * they look at the last rows, and they record the row count at each insertion to see the steps
 * themselves.
 */
#include "ui/reader/panels/book_search_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "reader/search/search_hit_support.h"
#include "test_support.h"

namespace {

using search_test::hitAt;

QString u(const char* text) { return QString::fromUtf8(text); }

TEST(ChapterLinesTest, AHitsChapterLineNamesItsPartsToo) {
    // An entry holds its title, its level, the block it starts at and its children. It covers the
    // blocks up to the next entry, so block 9 still belongs to "II", which starts at 6.
    const QList<TocEntry> toc{
        TocEntry{u("Book One"), 1, 2, {TocEntry{u("I"), 2, 3, {}}, TocEntry{u("II"), 2, 6, {}}}},
        TocEntry{
            u("Book Two\n1806"),
            1,
            10,
            {TocEntry{
                u("I"), 2, 10, {TocEntry{u("Scene"), 3, 12, {TocEntry{u("Deep"), 4, 13, {}}}}}}}},
        TocEntry{u("  "), 1, 20, {TocEntry{u(" V "), 2, 21, {}}}},
        TocEntry{u("Epilogue"), 1, 30, {}},
    };
    const ChapterLines lines(toc);
    const struct {
        int block;
        const char* line;
    } cases[] = {
        {0, ""},  // before the first entry
        {-1, ""},
        {2, "Book One"},
        {4, "Book One · I"},
        {9, "Book One · II"},
        // An entry and the first of its children at one block: the child.
        {10, "Book Two. 1806 · I"},
        // At most three titles, the nearest ones.
        {13, "I · Scene · Deep"},
        // A title that is empty is left out.
        {25, "V"},
        {99, "Epilogue"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines.lineOf(c.block), u(c.line)) << c.block;
    // An empty table of contents is allowed and gives an empty line for any block.
    EXPECT_EQ(ChapterLines({}).lineOf(5), QString());
}

TEST(SearchHitRowsTest, EachHitGetsItsChapterAndItsShownContext) {
    // The length of a block's text decides about the "…" behind a hit: in block 1 the match ends
    // at 4 + 6 = 10 and " here" reaches 15, the end of the text, so nothing is added.
    const QStringList texts{u("Chapter"), u("one needle here"), u("needle")};
    SearchResult result;
    result.hits = {hitAt(1, 4, "one ", "needle", " here"), hitAt(2, 0, "", "needle", ""),
                   // A block the texts do not hold (no length known): no "…" behind.
                   hitAt(7, 3, "", "needle", "")};
    const ChapterLines chapters({TocEntry{u("Chapter"), 1, 0, {}}, TocEntry{u("Two"), 1, 2, {}}});
    const QList<SearchHitRow> rows = searchHitRows(result, texts, &chapters);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].hit, result.hits[0]);
    EXPECT_EQ(rows[0].chapter, u("Chapter"));
    EXPECT_EQ(rows[0].context, u("one needle here"));
    EXPECT_EQ(rows[0].matchStart, 4);
    EXPECT_EQ(rows[1].chapter, u("Two"));
    EXPECT_EQ(rows[1].context, u("needle"));
    EXPECT_EQ(rows[2].context, u("…needle"));
    // The hit starts at offset 3 with no context before it, so a "…" stands in front and moves the
    // match from 0 to 1 in the shown text.
    EXPECT_EQ(rows[2].matchStart, 1);
    // Without contents no chapter lines.
    for (const SearchHitRow& row : searchHitRows(result, texts, nullptr))
        EXPECT_TRUE(row.chapter.isEmpty());
}

// Rows that can be told apart by number: row i has block i and chapter i / 10, so row 74 is in
// "chapter 7".
QList<SearchHitRow> numberedRows(int count) {
    QList<SearchHitRow> rows;
    for (int i = 0; i < count; ++i) {
        SearchHitRow row;
        row.hit.block = i;
        row.context = QStringLiteral("row %1").arg(i);
        row.chapter = QStringLiteral("chapter %1").arg(i / 10);
        rows.append(row);
    }
    return rows;
}

TEST(SearchHitModelTest, RowsArriveInStepsOnLaterTurnsOfTheEventLoop) {
    SearchHitModel model;
    QList<int> counts;
    // The first rows are there when setRows() returns and are not announced by rowsInserted, so
    // the list holds only the later steps: 50, then 75.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [&] { counts.append(model.rowCount()); });
    model.setRows(numberedRows(75));
    EXPECT_EQ(model.rowCount(), SearchHitModel::kFirstRows);
    EXPECT_FALSE(model.complete());
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return model.complete(); }, testing_support::kWorkLimit));
    EXPECT_EQ(counts, (QList<int>{50, 75}));
    const QModelIndex last = model.index(74);
    EXPECT_EQ(last.data(Qt::DisplayRole).toString(), u("row 74"));
    EXPECT_EQ(last.data(Qt::AccessibleTextRole).toString(), u("row 74"));
    EXPECT_EQ(last.data(SearchHitModel::kKeyRole).toString(), u("search-hit-74"));
    EXPECT_EQ(last.data(SearchHitModel::kChapterRole).toString(), u("chapter 7"));
    EXPECT_EQ(model.row(74).hit.block, 74);
    EXPECT_FALSE(model.index(75).isValid());
    // The list is flat: a row has no rows below it.
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
}

TEST(SearchHitModelTest, ANewResultStopsTheStepsOfTheOldOne) {
    SearchHitModel model;
    model.setRows(numberedRows(200));
    // Made after the first setRows(), so it counts only the reset of the second, which comes while
    // rows of the first are still due.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setRows(numberedRows(3));
    EXPECT_EQ(reset.size(), 1);
    EXPECT_TRUE(model.complete());
    EXPECT_EQ(model.rowCount(), 3);
    // A third, longer result fills up; the steps of the first one never add to it.
    model.setRows(numberedRows(40));
    QList<int> counts;
    // Connected after setRows(), so one entry of 40 is expected. A step left over from the 200
    // rows would add another entry or a larger count.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [&] { counts.append(model.rowCount()); });
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return model.complete(); }, testing_support::kWorkLimit));
    EXPECT_EQ(counts, (QList<int>{40}));
    EXPECT_EQ(model.rowCount(), 40);
}

}  // namespace
