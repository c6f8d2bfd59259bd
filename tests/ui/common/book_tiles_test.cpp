/*
 * Checks how a book is laid out as a row of a list and as a cell of a grid, mostly without a
 * widget: the layout objects take a book and a size and give back rectangles and lines of text. A
 * list tile is also shown for real, to try taps, its info button and a change of language. Titles
 * that occur more than once get their format appended: repeatedTitles marks them, listTitle writes
 * the text, and a layout does the same when its last argument is true. Measuring text needs the
 * app's fonts, which the fixture registers before each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "l10n/l10n.h"
#include "ui/common/book_grid_tile.h"
#include "ui/common/book_list_tile.h"
#include "ui/common/book_tile_painter.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/text_formatters.h"
#include "ui/shell/app_theme.h"

namespace {

BookRecord book(std::int64_t id, const QString& title) {
    BookRecord b;
    b.id = id;
    b.title = title;
    b.author = QStringLiteral("Lev Tolstoy");
    return b;
}

class BookTilesTest : public ::testing::Test {
protected:
    void SetUp() override { AppTheme::registerFonts(); }
};

TEST_F(BookTilesTest, LongTitleEndsInAnEllipsisOnItsSecondLine) {
    const QString title = QString(QStringLiteral("abcdefghi ")).repeated(20);  // 200 characters
    ASSERT_EQ(title.size(), 200);
    const BookListTileLayout tile(book(1, title), 360);
    ASSERT_EQ(tile.title().lineCount(), 2);
    EXPECT_TRUE(tile.title().isElided());
    // 0x2026 is the single character "…", not three dots.
    EXPECT_TRUE(tile.title().lineTexts().last().endsWith(QChar(0x2026)));
    EXPECT_FALSE(tile.title().lineTexts().first().endsWith(QChar(0x2026)));

    // A short title keeps its lines free: one line, nothing cut.
    const BookListTileLayout shortTile(book(2, QStringLiteral("War and Peace")), 360);
    EXPECT_EQ(shortTile.title().lineCount(), 1);
    EXPECT_FALSE(shortTile.title().isElided());
    EXPECT_EQ(shortTile.title().lineTexts(), QStringList{"War and Peace"});
    // Two short lines that fit are kept whole.
    const ElidedText two(QStringLiteral("one two"),
                         AppTheme::light().textStyle(TextRole::titleMedium), 60, 2);
    // Using up the two lines allowed is not a cut in itself; isElided tells only whether text was
    // left out.
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_FALSE(two.isElided());
}

TEST_F(BookTilesTest, ListRowGeometry) {
    const BookListTileLayout tile(book(1, QStringLiteral("Short")), 400);
    EXPECT_EQ(tile.coverRect().size(), QSizeF(44, 66));
    EXPECT_EQ(tile.coverRect().left(), 16);
    EXPECT_GE(tile.height(), 72);
    EXPECT_GE(tile.coverRect().top(), 8);
    // The info area ends at the same margin of 16 at which the cover begins on the left.
    EXPECT_EQ(tile.infoRect().right(), 400 - 16);
    // A two-line title makes the row taller than the cover.
    const BookListTileLayout tall(book(2, QString(QStringLiteral("word ")).repeated(40)), 400);
    EXPECT_GT(tall.height(), tile.height());
}

TEST_F(BookTilesTest, StatusLines) {
    struct Row {
        BookStatus status;
        double progress;
        const char* expected;
    };
    const Row rows[] = {
        {BookStatus::finished, 1.0, "Finished"},
        {BookStatus::unread, 0.0, "Unread"},
        {BookStatus::reading, 0.426, "Reading · 43%"},
        {BookStatus::planned, 0.1, "Planned · 10%"},
    };
    for (const Row& r : rows) {
        BookRecord b = book(1, QStringLiteral("T"));
        b.status = r.status;
        b.progress = r.progress;
        const BookListTileLayout tile(b, 400);
        // The percent is left out at 0.0 and at 1.0 and rounded in between, so 0.426 gives 43%.
        // One line is expected, as the list has a single entry.
        EXPECT_EQ(tile.statusText().lineTexts(), QStringList{QString::fromUtf8(r.expected)});
    }
    BookRecord series = book(1, QStringLiteral("T"));
    series.series = QStringLiteral("Saga");
    series.seriesIndex = 2.5;
    EXPECT_EQ(BookListTileLayout(series, 400).seriesText().lineTexts(),
              QStringList{"Lev Tolstoy · Saga #2,5"});
}

TEST_F(BookTilesTest, GridCellCoverTakesTheHeightTheTitleLeaves) {
    const BookGridTileLayout one(book(1, QStringLiteral("Faust")), {120, 220});
    EXPECT_EQ(one.coverRect().width(), 120);
    // The title is measured first, and the cover gets what is left after it and a gap of 4. With a
    // title 20 high the cover would be 220 - 4 - 20 = 196 high.
    EXPECT_DOUBLE_EQ(one.coverRect().height(), 220 - 4 - one.title().height());
    EXPECT_EQ(one.title().lineCount(), 1);
    const BookGridTileLayout two(book(2, QString(QStringLiteral("word ")).repeated(20)),
                                 {120, 220});
    EXPECT_EQ(two.title().lineCount(), 2);
    EXPECT_TRUE(two.title().isElided());
    // The cell stays 220 high, so the second line of the title is paid for by the cover.
    EXPECT_LT(two.coverRect().height(), one.coverRect().height());
}

TEST_F(BookTilesTest, ListTileActions) {
    // Counted apart, so that a press that reaches the wrong handler shows up.
    int taps = 0, infos = 0;
    BookListTile tile(
        book(1, QStringLiteral("T")), [&] { ++taps; }, {}, [&] { ++infos; });
    // A row's height depends on its width, because a narrower one may wrap the title, so the tile
    // is asked for its height at 400 before it is sized.
    tile.resize(400, tile.heightForWidth(400));
    tile.show();
    EXPECT_TRUE(tile.infoButton()->isEnabled());
    EXPECT_EQ(tile.infoButton()->toolTip(), "Book card");
    // A point in the text area: the cover ends at 16 + 44 = 60, and the info button is further to
    // the right.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(150, tile.height() / 2));
    EXPECT_EQ(taps, 1);
    tile.infoButton()->click();
    EXPECT_EQ(infos, 1);
    // The button keeps its press to itself; the row does not count it as a tap.
    EXPECT_EQ(taps, 1);

    // With no handler for it the info button still exists, but it is disabled.
    BookListTile withoutInfo(book(2, QStringLiteral("T")));
    EXPECT_FALSE(withoutInfo.infoButton()->isEnabled());

    L10n::use(localeOf(Language::de));  // a change while running: one rebuild follows
    QCoreApplication::processEvents();
    EXPECT_EQ(tile.infoButton()->toolTip(), "Buchkarte");
}

}  // namespace

namespace {

// Books of one title in three formats can be told apart: their rows and cells show the format
// after the title; a title that no other book of the list has stays as it is.
TEST_F(BookTilesTest, RepeatedTitlesShowTheirFormat) {
    const auto of = [](std::int64_t id, const char* title, BookFormat format) {
        BookRecord b = book(id, QString::fromUtf8(title));
        b.format = format;
        return b;
    };
    // Book 2 differs from 1 and 3 in case alone and still counts as the same title.
    const QList<BookRecord> books{
        of(1, "War and Peace", BookFormat::fb2), of(2, "war and peace", BookFormat::epub),
        of(3, "War and Peace", BookFormat::fb2zip), of(4, "Anna Karenina", BookFormat::fb2)};
    // The brackets around the list keep the commas in its braces from being read as separate macro
    // arguments.
    EXPECT_EQ(repeatedTitles(books), (QList<bool>{true, true, true, false}));
    // Trimmed and case-blind.
    EXPECT_EQ(repeatedTitles({of(5, "Dune", BookFormat::epub), of(6, " DUNE ", BookFormat::txt)}),
              (QList<bool>{true, true}));
    // One flag for each book, in the order of the list, so that a row finds its flag at its own
    // index.
    const QList<bool> repeats = repeatedTitles(books);
    QStringList shown;
    for (qsizetype row = 0; row < books.size(); ++row) shown << listTitle(books[row], repeats[row]);
    EXPECT_EQ(shown, (QStringList{"War and Peace · FB2", "war and peace · EPUB",
                                  "War and Peace · FB2.ZIP", "Anna Karenina"}));
    // Joined with a space because the title may wrap; the check then does not depend on where the
    // line breaks.
    EXPECT_EQ(BookListTileLayout(books[1], 360, true).title().lineTexts().join(u' '),
              QStringLiteral("war and peace · EPUB"));
    EXPECT_EQ(BookGridTileLayout(books[2], QSizeF(300, 400), true).title().lineTexts().join(u' '),
              QStringLiteral("War and Peace · FB2.ZIP"));
    // Without the last argument a layout shows the plain title.
    EXPECT_EQ(BookListTileLayout(books[3], 360).title().lineTexts().join(u' '),
              QStringLiteral("Anna Karenina"));
}

}  // namespace
