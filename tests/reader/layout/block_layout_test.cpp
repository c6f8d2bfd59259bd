#include "reader/layout/block_layout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "layout_fixtures.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/block_text.h"
#include "reader/layout/page_lines.h"

using namespace layout_fixtures;

namespace {

BlockText textOf(const BlockPtr& block, ReaderSettingsChanges more = {}, double width = 123) {
    NoteMap notes{{QStringLiteral("n1"), {makeParagraph({Inline{QStringLiteral("note")}})}}};
    const BookDocument doc(BookMeta{}, {block}, {}, notes);
    return BlockStyler(doc, monoSettings(more), 1).textOf(*block, width);
}

// Lowest row with ink in columns [x0, x1), or -1.
int inkBottom(const QImage& img, int x0, int x1, int y0, int y1) {
    int bottom = -1;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = x0; x < x1; ++x)
            if (qAlpha(img.pixel(x, y)) > 128) bottom = y;
    return bottom;
}

}  // namespace

TEST(BlockLayoutTest, ConstantPitchWhateverTheRuns) {
    // Line 0 holds a superscript note mark and a big code run, line 1 is plain: both lines are
    // 20 high and their baselines 20 apart.
    Inline note{QStringLiteral("12")};
    note.link = QStringLiteral("n1");
    Inline code{QStringLiteral("HHHH")};
    code.code = true;
    const BlockPtr block = makeParagraph({Inline{QStringLiteral("HHHH")}, note, code,
                                          Inline{QStringLiteral(" HHHH HHHH HHHH HHHH")}});
    const BlockText text = textOf(block);
    const BlockLayout layout(text, 123, 1);
    ASSERT_EQ(layout.lineCount(), 2);
    EXPECT_DOUBLE_EQ(layout.pitch(), 20);
    EXPECT_DOUBLE_EQ(layout.height(), 40);
    EXPECT_DOUBLE_EQ(layout.lineTop(1), 20);

    QImage img(140, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    layout.draw(&p, {0, 0});
    p.end();
    // The first letter of each line stands on the baseline.
    const int first = inkBottom(img, 0, 5, 0, 20), second = inkBottom(img, 0, 5, 20, 40);
    ASSERT_GT(first, 0);
    EXPECT_EQ(second - first, 20);
}

TEST(BlockLayoutTest, EmptyTextIsOneBlankLine) {
    const BlockLayout layout(textOf(makeParagraph({})), 123, 1);
    EXPECT_EQ(layout.lineCount(), 1);
    EXPECT_DOUBLE_EQ(layout.height(), 20);
    EXPECT_EQ(layout.positionAt({50, 50}), 0);
    EXPECT_TRUE(layout.boxesFor(0, 1).isEmpty());
}

TEST(BlockLayoutTest, IndentMovesTheFirstLineOnly) {
    const BlockText text = textOf(lines(2), {.firstLineIndent = 3});
    ASSERT_EQ(text.prefix(), 1);
    const BlockLayout layout(text, 123, 1);
    const QList<QRectF> first = layout.boxesFor(1, 2);  // the first letter after the placeholder
    ASSERT_EQ(first.size(), 1);
    EXPECT_NEAR(first[0].left(), 30, 1e-9);
    const QList<QRectF> second = layout.boxesFor(layout.lineStart(1), layout.lineStart(1) + 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NEAR(second[0].left(), 0, 1e-9);
    // An indent wider than half the column is held at half of it.
    const BlockLayout narrow(textOf(lines(1), {.firstLineIndent = 6}), 80, 1);
    EXPECT_NEAR(narrow.boxesFor(1, 2).value(0).left(), 40, 1e-9);
}

TEST(BlockLayoutTest, PositionsAtPoints) {
    const BlockText text = textOf(lines(3));
    const BlockLayout layout(text, 123, 1);
    const double advance = layout.boxesFor(0, 1).value(0).width();
    ASSERT_NEAR(advance, 6.02, 0.1);
    const struct {
        QPointF point;
        int offset;
    } cases[] = {
        {{0, 5}, 0},
        {{advance * 2.2, 25}, 22},  // line 1, nearest boundary
        {{advance * 2.8, 25}, 23},
        {{-50, 45}, 40},           // left of a line: its start
        {{advance * 3, -30}, 3},   // above the text: the first line
        {{advance * 3, 500}, 43},  // below it: the last line
        {{1000, 45}, 59},          // right of the last line: the text's end
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.positionAt(c.point), c.offset) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(layout.lineOf(0), 0);
    EXPECT_EQ(layout.lineOf(19), 0);
    EXPECT_EQ(layout.lineOf(20), 1);
    EXPECT_EQ(layout.lineOf(59), 2);
    EXPECT_EQ(layout.lineOf(9999), 2);
}

TEST(BlockLayoutTest, BoxesOnePerLineFullPitchHigh) {
    const BlockLayout layout(textOf(lines(3)), 123, 1);
    const QList<QRectF> boxes = layout.boxesFor(17, 43);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_DOUBLE_EQ(boxes[0].top(), 0);
    EXPECT_DOUBLE_EQ(boxes[0].bottom(), 20);
    EXPECT_DOUBLE_EQ(boxes[2].top(), 40);
    EXPECT_DOUBLE_EQ(boxes[2].bottom(), 60);
    EXPECT_NEAR(boxes[2].left(), 0, 1e-9);
    EXPECT_NEAR(boxes[2].width(), boxes[0].width(), 0.5);  // 3 characters each
    EXPECT_TRUE(layout.boxesFor(30, 30).isEmpty());
    EXPECT_TRUE(layout.boxesFor(40, 20).isEmpty());
}

TEST(BlockLayoutTest, LongWordsBreakInsideTheColumn) {
    const BlockPtr block = makeParagraph({Inline{QString(70, u'w')}});
    const BlockLayout layout(textOf(block), 123, 1);
    EXPECT_EQ(layout.lineCount(), 4);
    for (const QRectF& box : layout.boxesFor(0, 70)) EXPECT_LE(box.right(), 123 + 1e-9);
}

TEST(BlockLayoutTest, TextScaleScalesThePitch) {
    const BlockLayout layout(textOf(lines(1)), 400, 1.5);
    EXPECT_DOUBLE_EQ(layout.pitch(), 30);
    // A scale that cannot be used counts as 1.
    EXPECT_DOUBLE_EQ(BlockLayout(textOf(lines(1)), 400, std::nan("")).pitch(), 20);
}

TEST(BlockLayoutTest, LineBreaksEndTheirLinesUnstretched) {
    // Justified: the lines before a break keep their natural width, the lines the column
    // breaks are stretched to it.
    const BlockPtr block = makeParagraph(
        {Inline{QStringLiteral("abcd abcd\nabcd\n\n") + words(8) + QStringLiteral("\nend")}});
    const BlockText text = textOf(block, {.align = TextAlign::justify});
    const BlockLayout layout(text, 123, 1);
    const QList<ShownLine> shown = shownLines(0, layout, text);
    QStringList texts;
    for (const ShownLine& line : shown) texts.append(line.text);
    EXPECT_EQ(texts, (QStringList{"abcd abcd", "abcd", "", words(4), words(8).mid(20), "end"}));
    // Each line after a break starts just after it.
    EXPECT_EQ(shown[1].start, 10);
    EXPECT_EQ(shown[2].start, 15);
    EXPECT_EQ(shown[3].start, 16);
    const auto right = [&](int line) {
        const int end = line + 1 < layout.lineCount() ? layout.lineStart(line + 1) - 1
                                                      : int(layout.text().size());
        return layout.boxesFor(end - 1, end).value(0).right();
    };
    EXPECT_NEAR(right(0), 9 * 6.02, 1);  // "abcd abcd" as it is
    EXPECT_NEAR(right(3), 123, 0.5);     // a full line of the column, justified
    EXPECT_NEAR(right(1), 4 * 6.02, 1);
}

TEST(BlockLayoutTest, AListMarkerHangsAndItsGapNeverStretches) {
    // "• " and 59 characters of words in a justified column of 123: the text after the marker
    // and every further line start at the hang, whatever justification does to the spaces.
    for (const TextAlign align : {TextAlign::left, TextAlign::justify}) {
        SCOPED_TRACE(textAlignName(align).toStdString());
        const BlockPtr block = makeParagraph({Inline{QStringLiteral("\u2022 ") + words(12)}},
                                             ParaKind::normal, ListPlace{1, 2});
        const BlockText text = textOf(block, {.align = align});
        ASSERT_EQ(text.marker(), 2);
        const double hang = text.style().hang;  // 1.5 em = 15 px, wider than "• " (12 px)
        EXPECT_DOUBLE_EQ(hang, 15);
        const BlockLayout layout(text, 123, 1);
        ASSERT_GE(layout.lineCount(), 3);
        EXPECT_NEAR(layout.boxesFor(2, 3).value(0).left(), hang, 1e-6);
        for (int k = 1; k < layout.lineCount(); ++k) {
            const int start = layout.lineStart(k);
            EXPECT_NEAR(layout.boxesFor(start, start + 1).value(0).left(), hang, 1e-6) << k;
            EXPECT_LE(layout.boxesFor(start, start + 1).value(0).right(), 123 + 1e-6);
        }
        // The marker stands at the start of the first line.
        EXPECT_NEAR(layout.boxesFor(0, 1).value(0).left(), 0, 1e-6);
    }
    // A marker wider than its room gets a space's width more than itself.
    const BlockPtr wide = makeParagraph({Inline{QStringLiteral("1000. ") + words(8)}},
                                        ParaKind::normal, ListPlace{1, 6});
    const BlockLayout layout(textOf(wide), 123, 1);
    const double advance = layout.boxesFor(0, 1).value(0).width();
    EXPECT_NEAR(layout.boxesFor(6, 7).value(0).left(), 6 * advance, 0.1);
}

// A picture in the line takes exactly its width, the text goes on behind it, and it stands on
// the baseline; one taller than the line is scaled to the pitch; one that does not fit the
// rest of a line moves to the next with the words after it.
TEST(BlockLayoutTest, APictureInTheLineTakesItsWidthAndStandsOnTheBaseline) {
    const ImageMap images{{QStringLiteral("f"), pngHeader(30, 12)},
                          {QStringLiteral("tall"), pngHeader(30, 50)},
                          {QStringLiteral("wide"), pngHeader(40, 12)}};
    const auto layoutOf = [&](QList<Inline> runs) {
        const BlockPtr block = makeParagraph(std::move(runs));
        const BookDocument doc(BookMeta{}, {block}, {}, {}, {}, images);
        const BlockText text = BlockStyler(doc, monoSettings(), 1).textOf(*block, 123);
        return std::make_unique<BlockLayout>(text, 123, 1);
    };
    const auto small = layoutOf({Inline{QStringLiteral("ab ")}, pictureRun(QStringLiteral("f")),
                                 Inline{QStringLiteral(" cd")}});
    ASSERT_EQ(small->pictures().size(), 1);
    const BlockLayout::Picture& p = small->pictures().first();
    EXPECT_EQ(p.offset, 3);
    EXPECT_EQ(p.key, QStringLiteral("f"));
    EXPECT_EQ(p.size, QSizeF(30, 12));
    EXPECT_EQ(small->lineCount(), 1);
    const QRectF rect = small->pictureRect(p);
    const QList<QRectF> ab = small->boxesFor(0, 2), pic = small->boxesFor(3, 4),
                        cd = small->boxesFor(5, 7);
    ASSERT_EQ(pic.size(), 1);
    ASSERT_EQ(cd.size(), 1);
    EXPECT_NEAR(rect.left(), pic[0].left(), 0.01);
    EXPECT_NEAR(pic[0].width(), 30, 0.5);
    EXPECT_NEAR(cd[0].left() - rect.right(), ab[0].width() / 2, 0.5);  // one space behind it
    EXPECT_EQ(rect.size(), QSizeF(30, 12));
    EXPECT_GE(rect.top(), 0);
    EXPECT_LE(rect.bottom(), 20);
    // Its bottom is the baseline the letters stand on.
    QImage img(140, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    small->draw(&painter, {0, 0});
    painter.end();
    EXPECT_NEAR(inkBottom(img, 0, 5, 0, 20) + 1, rect.bottom(), 1.5);
    // The picture's character leaves no ink of its own.
    EXPECT_EQ(inkBottom(img, int(rect.left()) + 1, int(rect.right()) - 1, 0, 20), -1);

    const auto tall = layoutOf({Inline{QStringLiteral("ab ")}, pictureRun(QStringLiteral("tall"))});
    ASSERT_EQ(tall->pictures().size(), 1);
    EXPECT_EQ(tall->pictures().first().size, QSizeF(12, 20));
    EXPECT_EQ(tall->pictureRect(tall->pictures().first()),
              QRectF(tall->boxesFor(3, 4)[0].left(), 0, 12, 20));

    // 15 characters (about 90 px) and 40 px of picture do not fit 123 px.
    const auto wrapped =
        layoutOf({Inline{QStringLiteral("abcd abcd abcd ")}, pictureRun(QStringLiteral("wide")),
                  Inline{QStringLiteral(" abcd abcd")}});
    ASSERT_EQ(wrapped->lineCount(), 2);
    EXPECT_EQ(wrapped->lineOf(15), 1);
    const QRectF moved = wrapped->pictureRect(wrapped->pictures().first());
    EXPECT_NEAR(moved.left(), 0, 0.01);
    EXPECT_GE(moved.top(), 20);
    EXPECT_LE(moved.bottom(), 40);
}
