/*
 * Covers the reader's table of contents, from the nested entries of a book to the sheet that lists
 * them. flattenToc turns the tree into rows with levels, currentTocRow finds the row of the
 * chapter being read, and TocList shows the rows scrolled to suit that one. The Contents fixture
 * joins these steps: it places a FakeReader at a position, opens the sheet over a window and gives
 * access to the list.
 */
#include "ui/reader/panels/toc_handler.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "ui/common/kit/elided_label.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_test_support.h"

namespace {

using panels_test::FakeReader;
using panels_test::heading;
using panels_test::para;

QString u(const char* text) { return QString::fromUtf8(text); }

// The second field is 1 at every depth, so the levels the tests expect can only come from the
// nesting.
TocEntry entry(const char* title, int block, QList<TocEntry> children = {}) {
    return TocEntry{u(title), 1, block, std::move(children)};
}

TEST(FlattenTocTest, EveryEntryComesBeforeItsChildrenOneLevelDeeper) {
    const QList<TocEntry> toc{
        entry("Part one", 0, {entry("Chapter 1", 1, {entry("Scene", 2)}), entry("Chapter 2", 3)}),
        entry("Part two", 4)};
    const QList<TocRow> rows = flattenToc(toc);
    QStringList titles;
    QList<int> levels;
    for (const TocRow& row : rows) {
        titles << row.entry.title;
        levels << row.level;
    }
    EXPECT_EQ(titles, (QStringList{u("Part one"), u("Chapter 1"), u("Scene"), u("Chapter 2"),
                                   u("Part two")}));
    EXPECT_EQ(levels, (QList<int>{0, 1, 2, 1, 0}));
    // The second argument is the level given to the outermost rows, zero when left out.
    EXPECT_EQ(flattenToc(toc, 3).front().level, 3);
    EXPECT_TRUE(flattenToc({}).isEmpty());
}

TEST(FlattenTocTest, AVeryDeepContentsDoesNotExhaustTheStack) {
    TocEntry deepest = entry("Bottom", 0);
    // Each pass makes the chain so far the only child of a new entry, so Bottom ends under 20000
    // ancestors. A walk that calls itself once per level could run out of stack here.
    for (int i = 0; i < 20000; ++i) deepest = entry("Level", 0, {deepest});
    const QList<TocRow> rows = flattenToc({deepest});
    ASSERT_EQ(rows.size(), 20001);
    EXPECT_EQ(rows.back().level, 20000);
    EXPECT_EQ(rows.back().entry.title, u("Bottom"));
}

TEST(CurrentTocRowTest, TheFirstRowWithTheChaptersBlockAndTitle) {
    const QList<TocRow> rows =
        flattenToc({entry("One", 2), entry("Twin", 5), entry("Twin", 5), entry("Three", 9)});
    EXPECT_EQ(currentTocRow(rows, std::nullopt), -1);
    // Rows 1 and 2 are equal in block and title, and the first of them wins.
    EXPECT_EQ(currentTocRow(rows, entry("Twin", 5)), 1);
    EXPECT_EQ(currentTocRow(rows, entry("Three", 9)), 3);
    // The same block under another title is no match.
    EXPECT_EQ(currentTocRow(rows, entry("Other", 9)), -1);
}

// The offsets follow (current - 2) x 52 with zero as the floor: row 3 gives 52, row 10 gives 8 x
// 52 = 416, and no current row (-1) gives 0. The second loop checks that a real list ends up
// scrolled by the same amount.
TEST(TocListTest, TheListStartsWithTheCurrentRowThirdFromTheTop) {
    const struct {
        int current;
        int offset;
    } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 52}, {10, 416}};
    for (const auto& c : cases) EXPECT_EQ(TocList::initialOffset(c.current, 40), c.offset);

    for (const auto& c : cases) {
        reader_test::Window window({600, 700});
        QList<TocEntry> toc;
        for (int i = 0; i < 40; ++i) toc << entry("Chapter", i);
        auto* list = new TocList(flattenToc(toc), c.current, window.screen);
        list->resize(600, 500);
        list->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->verticalScrollBar()->value(), c.offset) << c.current;
    }
}

TEST(TocListTest, TitlesAreTrimmedAndAnEmptyOneIsUntitled) {
    EXPECT_EQ(TocList::shownTitle({entry("  Chapter one \n", 0), 0}), u("Chapter one"));
    EXPECT_EQ(TocList::shownTitle({entry("   ", 0), 0}), u("Untitled"));
    // A heading's lines do not run together, in the rows and in a search hit's chapter line.
    EXPECT_EQ(TocList::shownTitle({entry("Chapter One\nThe Lamp", 0), 0}),
              u("Chapter One. The Lamp"));
    // Here the line break becomes a space, while shownTitle above puts a full stop and a space in
    // its place.
    EXPECT_EQ(chapterLineText(entry("Part\nOne", 0)), u("Part One"));
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(TocList::shownTitle({entry("", 0), 1}), u("Без названия"));
}

// Block 0 belongs to no chapter, and each chapter is a heading and five paragraphs, so chapter n
// starts at block 1 + (n - 1) x 6: chapter 5 (row 4) at 25, chapter 11 (row 10) at 61.
BookDocument book() {
    QList<BlockPtr> blocks{para(u("Before the first chapter."))};
    QList<TocEntry> toc;
    for (int chapter = 1; chapter <= 40; ++chapter) {
        toc << entry(QStringLiteral("Chapter %1").arg(chapter).toUtf8().constData(),
                     int(blocks.size()));
        blocks << heading(QStringLiteral("Chapter %1").arg(chapter));
        for (int p = 0; p < 5; ++p) blocks << para(u("Some text of the chapter."));
    }
    return BookDocument({}, blocks, toc);
}

struct Contents {
    reader_test::Window window{{700, 900}};
    FakeReader reader;
    std::shared_ptr<reader_test::Running> running;
    ReaderSheetFrame* frame = nullptr;

    explicit Contents(BookDocument document, ReadingPosition at = {})
        : reader(std::move(document)) {
        // The position has to be set before the sheet opens, since the marked row and the first
        // scroll offset depend on it.
        reader.setPosition(at);
        running = reader_test::start(openToc(window.screen, reader));
        frame = panels_test::waitForSheet(window.root);
    }
    TocList* list() const { return frame ? qobject_cast<TocList*>(frame->content()) : nullptr; }
    // Goes on through the rows after a hit, so that a second marked row is reported. Gives -1 when
    // none is marked, and needs list() to be non-null.
    int marked() const {
        QAbstractItemModel* model = list()->model();
        int found = -1;
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->index(i, 0).data(TocList::kCurrentRole).toBool()) {
                EXPECT_EQ(found, -1) << "two rows marked";
                found = i;
            }
        return found;
    }
};

TEST(OpenTocTest, ABookWithoutContentsSaysSo) {
    Contents c(BookDocument({}, {para(u("Only text."))}));
    ASSERT_NE(c.frame, nullptr);
    EXPECT_EQ(c.reader.menuHidden, 1);
    EXPECT_EQ(c.frame->titleLabel()->text(), u("Contents"));
    auto* empty = c.frame->findChild<ElidedLabel*>(QStringLiteral("toc-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), u("This book has no table of contents"));
    c.frame->close();
    EXPECT_TRUE(reader_test::waitFor([&] { return c.running->done; }));
}

TEST(OpenTocTest, TheCurrentChapterIsMarkedAndNothingBeforeTheFirstChapter) {
    {
        Contents c(book(), {0, 3});
        ASSERT_NE(c.list(), nullptr);
        EXPECT_EQ(c.marked(), -1);
        EXPECT_EQ(c.list()->verticalScrollBar()->value(), 0);
    }
    {
        // Inside chapter 11 (block 1 + 10 x 6 + 2).
        Contents c(book(), {63, 4});
        ASSERT_NE(c.list(), nullptr);
        EXPECT_EQ(c.marked(), 10);
        EXPECT_EQ(c.list()->current(), 10);
        EXPECT_EQ(c.list()->model()->index(10, 0).data().toString(), u("Chapter 11"));
        // Makes sure the list can scroll beyond 416, so that the next check is not met merely by
        // reaching the end.
        ASSERT_GT(c.list()->verticalScrollBar()->maximum(), 416);
        EXPECT_EQ(c.list()->verticalScrollBar()->value(), 416);
    }
}

TEST(OpenTocTest, APickedChapterClosesTheSheetAndGoesToItsFirstBlockRemembered) {
    Contents c(book(), {2, 7});
    ASSERT_NE(c.list(), nullptr);
    panels_test::clickRow(*c.list(), 4);
    EXPECT_TRUE(reader_test::waitFor([&] { return c.running->done; }));
    EXPECT_EQ(c.reader.position(), (ReadingPosition{25, 0}));
    EXPECT_TRUE(c.reader.canReturn());
    // The place left behind, not the new one, is what goes into the history.
    EXPECT_EQ(c.reader.history, (QList<ReadingPosition>{{2, 7}}));
}

}  // namespace
