#include "ui/reader/scroll/scroll_reader_state.h"

#include <gtest/gtest.h>

#include "reader/layout/block_layout.h"
#include "reader/layout/block_text.h"
#include "reader/layout/layout_fixtures.h"
#include "reader/layout/paginator.h"
#include "reader/layout/section_layout.h"

using layout_fixtures::lines;
using layout_fixtures::monoSettings;
using layout_fixtures::pngHeader;

void PrintTo(const ReaderHit& h, std::ostream* os) {
    *os << "{block " << h.block << ", image " << h.image.value_or(QStringLiteral("-")).toStdString()
        << ", link " << h.link.value_or(QStringLiteral("-")).toStdString() << ", offset "
        << (h.offset ? std::to_string(*h.offset) : "-") << "}";
}

namespace {

// The mono column of the layout fixtures: 123 px wide, 20 characters and 20 px a line; margins
// of 10 at the sides and 16 above and below.
constexpr double kWidth = 123;
constexpr double kTop = 16;
const QMarginsF kMargins(10, kTop, 10, kTop);

BookDocument book(QList<BlockPtr> blocks, ImageMap images = {}) {
    return BookDocument(BookMeta{}, std::move(blocks), {}, {}, {}, std::move(images));
}

ScrollReaderState stateOf(const BookDocument& doc, ReadingPosition anchor = {},
                          double viewport = 200, ReaderSettingsChanges more = {}) {
    ScrollReaderState s(doc, BlockStyler(doc, monoSettings(more), 1), kWidth, kMargins, anchor);
    s.setViewportHeight(viewport);
    return s;
}

const ScrollReaderState::Built* built(const ScrollReaderState& s, int index) {
    for (const ScrollReaderState::Built& b : s.blocks())
        if (b.block.index == index) return &b;
    return nullptr;
}

// `count` paragraphs of `each` lines.
QList<BlockPtr> paragraphs(int count, int each) {
    QList<BlockPtr> out;
    for (int i = 0; i < count; ++i) out.append(lines(each));
    return out;
}

}  // namespace

TEST(ScrollReaderStateTest, ABookWithoutBlocksShowsNothingAndFindsNothing) {
    ScrollReaderState s = stateOf(book({}));
    EXPECT_TRUE(s.blocks().empty());
    EXPECT_FALSE(s._report(true));
    EXPECT_FALSE(s.topPosition());
    EXPECT_FALSE(s.hitAt(QPointF(20, 40)));
    EXPECT_FALSE(s._lineJump());
    s.scrollTo(300);
    EXPECT_EQ(s.offset(), 0);
    EXPECT_EQ(s.pageTarget(1), 0);
    s.jumpToEdge(true);
    EXPECT_EQ(s.offset(), 0);
    EXPECT_EQ(s.progress(), 0);
}

TEST(ScrollReaderStateTest, TheAnchorBlockIsClampedIntoTheBookAndStartsBelowTheTopMargin) {
    const BookDocument doc = book(paragraphs(5, 3));
    struct Case {
        ReadingPosition anchor;
        int block;
    };
    const Case cases[] = {
        {{99, 0}, 4},  // past the last block: the last one
        {{-3, 0}, 0},  // damaged: the first
        {{2, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor.toString().toStdString());
        ScrollReaderState s = stateOf(doc, c.anchor, 200);
        EXPECT_EQ(s.anchorBlock(), c.block);
        ASSERT_TRUE(built(s, c.block));
        EXPECT_EQ(built(s, c.block)->top - s.offset(), kTop);
        EXPECT_EQ(s.topPosition(), (ReadingPosition{c.block, 0}));
    }
}

TEST(ScrollReaderStateTest, TheLineOfTheAnchorOffsetComesToTheTopMarginAndReportsItsStart) {
    // Block 1 has 40 lines of 20 characters: character 250 is on line 12, which starts at 240.
    const BookDocument doc = book({lines(2), lines(40), lines(20)});
    ScrollReaderState s = stateOf(doc, {1, 250}, 200);
    ASSERT_TRUE(s._lineJump());
    const ScrollReaderState::Built* b = built(s, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->block.layout->lineOf(b->block.text->toDisplay(250)), 12);
    EXPECT_DOUBLE_EQ(b->top + 12 * 20 - s.offset(), kTop);
    EXPECT_EQ(s._report(false), (ReadingPosition{1, 240}));
    // Reported once; nothing again while it stands.
    EXPECT_FALSE(s._report(true));

    // Within the same block only the end of a scroll reports, with the line at the top.
    s.scrollTo(s.offset() + 25);
    EXPECT_FALSE(s._report(false));
    s.scrollTo(s.offset() + 20);
    EXPECT_FALSE(s._report(false));
    EXPECT_EQ(s._report(true), (ReadingPosition{1, 280}));
    // Another block at the top reports at once.
    s.scrollTo(built(s, 1)->bottom() - kTop);
    EXPECT_EQ(s._report(false), (ReadingPosition{2, 0}));
}

TEST(ScrollReaderStateTest, AnOffsetOfZeroNeedsNoLineJump) {
    const BookDocument doc = book({lines(2), lines(40)});
    ScrollReaderState s = stateOf(doc, {1, 0}, 200);
    EXPECT_FALSE(s._lineJump());
    EXPECT_EQ(s.offset(), 0);
    EXPECT_FALSE(s.lastReported());
}

TEST(ScrollReaderStateTest, TheTopBlockIsTheFirstWhoseBottomIsMoreThanAPixelBelowTheTopMargin) {
    // Three blocks of 60 px: block 1's box starts at 16 + 60 = 76.
    const BookDocument doc = book(paragraphs(3, 3));
    struct Case {
        double offset;
        ReadingPosition top;
    };
    const Case cases[] = {
        {60, {1, 0}},     // block 1's top exactly at the top margin
        {59.5, {1, 0}},   // block 0's bottom 0.5 px below it
        {59, {1, 0}},     // 1 px below: still not the top block
        {58.5, {0, 40}},  // 1.5 px below: block 0, its last line
        {10, {0, 0}},     // block 0's first line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ScrollReaderState s = stateOf(doc, {0, 0}, 100);
        s.scrollTo(c.offset);
        ASSERT_EQ(s.offset(), c.offset);
        EXPECT_EQ(s._report(true), c.top);
    }
}

TEST(ScrollReaderStateTest, PageStepsStopAtTheEndsOfTheBook) {
    // Ten blocks of 100 px: the list is 16 + 1000 + 16 high.
    const BookDocument doc = book(paragraphs(10, 5));
    ScrollReaderState s = stateOf(doc, {0, 0}, 200);
    EXPECT_EQ(s.minExtent(), 0.0);
    EXPECT_EQ(s.pageTarget(-1), 0);
    EXPECT_EQ(s.pageTarget(1), 180);
    EXPECT_EQ(s.offset(), 0);  // only asked

    s.scrollTo(800);
    EXPECT_EQ(s.maxExtent(), 832.0);
    EXPECT_EQ(s.pageTarget(1), 832);
    s.scrollTo(5000);
    EXPECT_EQ(s.offset(), 832);
    const ScrollReaderState::Built* last = built(s, 9);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->bottom() + kTop, s.offset() + 200);
}

TEST(ScrollReaderStateTest, TheTopMarginStandsOnlyAboveTheAnchorBlock) {
    const BookDocument doc = book(paragraphs(10, 5));
    ScrollReaderState s = stateOf(doc, {3, 0}, 200);
    s.scrollTo(-150);
    ASSERT_TRUE(built(s, 2) && built(s, 3) && built(s, 1));
    EXPECT_EQ(built(s, 2)->bottom() + kTop, built(s, 3)->top);
    EXPECT_EQ(built(s, 1)->bottom(), built(s, 2)->top);

    // Back at the start, block 0 stands at the very top of the view.
    s.jumpToEdge(false);
    ASSERT_TRUE(built(s, 0));
    EXPECT_EQ(s.offset(), built(s, 0)->top);
    EXPECT_EQ(s.offset(), -300);
    EXPECT_EQ(s.pageTarget(-1), s.offset());
}

TEST(ScrollReaderStateTest, JumpsToTheEndsLayOutOnlyWhatTheyShow) {
    const BookDocument doc = book(paragraphs(2000, 5));
    ScrollReaderState s = stateOf(doc, {0, 0}, 200);
    EXPECT_FALSE(s.maxExtent());
    s.jumpToEdge(true);
    const ScrollReaderState::Built* last = built(s, 1999);
    ASSERT_TRUE(last);
    EXPECT_EQ(s.offset(), *s.maxExtent());
    EXPECT_EQ(last->bottom() + kTop, s.offset() + 200);
    EXPECT_LT(s.blocks().size(), 20u);
    EXPECT_DOUBLE_EQ(s.progress(), 1);
    // The top margin is 32 px into block 1998: its second line.
    EXPECT_EQ(s._report(true), (ReadingPosition{1998, 20}));

    s.jumpToEdge(false);
    ASSERT_TRUE(built(s, 0));
    EXPECT_EQ(s.offset(), built(s, 0)->top - kTop);
    EXPECT_EQ(s.progress(), 0);
    EXPECT_LT(s.blocks().size(), 20u);
}

TEST(ScrollReaderStateTest, BlocksFarFromTheViewAreDropped) {
    const BookDocument doc = book(paragraphs(4000, 3));
    ScrollReaderState s = stateOf(doc, {0, 0}, 200);
    size_t most = 0;
    double previous = -1;
    for (int step = 0; step < 2000; ++step) {
        s.scrollTo(s.offset() + 90);
        most = std::max(most, s.blocks().size());
        // Laid out without a gap, in order, around the view.
        for (size_t i = 1; i < s.blocks().size(); ++i) {
            ASSERT_EQ(s.blocks()[i].block.index, s.blocks()[i - 1].block.index + 1);
            ASSERT_EQ(s.blocks()[i].top, s.blocks()[i - 1].bottom());
        }
        ASSERT_LT(s.blocks().front().top, s.offset());
        ASSERT_GT(s.blocks().back().bottom(), s.offset() + 200);
        const double p = s.progress();
        ASSERT_GT(p, previous);
        previous = p;
    }
    // 200 px of view, laid out 250 px beyond each edge and kept up to 450 px beyond it: about
    // 1,100 px of 60 px blocks.
    EXPECT_LE(most, 30u);
}

TEST(ScrollReaderStateTest, ProgressFollowsTheViewAndAJumpToAProgressLandsThere) {
    const BookDocument doc = book(paragraphs(1000, 4));
    ScrollReaderState s = stateOf(doc, {0, 0}, 200);
    EXPECT_EQ(s.progress(), 0);
    // Every block is 80 px; the estimate of the others learns from the ones laid out.
    EXPECT_NEAR(s.estimatedHeight(), 80000 + 2 * kTop, 800);
    EXPECT_NEAR(s.visibleShare(), 200.0 / 80032, 0.0001);

    for (double p : {0.5, 0.1, 0.9, 0.25}) {
        SCOPED_TRACE(p);
        s.scrollToProgress(p);
        EXPECT_NEAR(s.progress(), p, 0.002);
        EXPECT_LT(s.blocks().size(), 20u);
    }
    s.scrollToProgress(1);
    EXPECT_EQ(s.progress(), 1);
    EXPECT_EQ(s.offset(), *s.maxExtent());
    s.scrollToProgress(0);
    EXPECT_EQ(s.progress(), 0);
}

TEST(ScrollReaderStateTest, ALinkWithinReachWinsOverThePictureUnderThePoint) {
    // 16 px lines: a link box's hit area reaches 16 px above it. The picture's space after is
    // 0.4 em = 6.4 px, so its bottom edge is 6.4 px above the link.
    const ImageMap images{{QStringLiteral("pic"), pngHeader(120, 60)}};
    const BookDocument doc =
        book({makeImage(QStringLiteral("pic")),
              makeParagraph({Inline{.text = QStringLiteral("link"), .link = QStringLiteral("n1")},
                             Inline{.text = QStringLiteral(" and more")}})},
             images);
    ScrollReaderState s = stateOf(doc, {0, 0}, 300, {.fontSize = 16, .lineHeight = 1});
    const ScrollReaderState::Built* picture = built(s, 0);
    ASSERT_TRUE(picture);
    // Picture box: x from 10 + 1.5, y from 16 + 6.4 to 82.4; the paragraph starts at 88.8.
    EXPECT_EQ(picture->block.imageSize, QSizeF(120, 60));
    EXPECT_DOUBLE_EQ(built(s, 1)->top, 88.8);

    struct Case {
        QPointF at;
        std::optional<ReaderHit> hit;
    };
    const Case cases[] = {
        // Inside the picture, 10.8 px above the link: the link, without the picture.
        {{30, 78}, ReaderHit{0, std::nullopt, QStringLiteral("n1"), std::nullopt}},
        // In the middle of the picture, far from the link.
        {{30, 40}, ReaderHit{0, QStringLiteral("pic"), std::nullopt, std::nullopt}},
        // Beside the link on its line ("link and "): the text under the point.
        {{60, 96}, ReaderHit{1, std::nullopt, std::nullopt, 5}},
        // The top margin above the anchor block holds no block.
        {{50, 8}, std::nullopt},
        // Right of the view.
        {{150, 40}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.at.x()).arg(c.at.y()).toStdString());
        EXPECT_EQ(s.hitAt(c.at), c.hit);
    }
    // Points follow the scroll.
    s.setViewportHeight(50);
    s.scrollTo(20);
    ASSERT_EQ(s.offset(), 20);
    EXPECT_EQ(s.hitAt(QPointF(30, 20)),
              (ReaderHit{0, QStringLiteral("pic"), std::nullopt, std::nullopt}));
    EXPECT_EQ(s.hitAt(QPointF(30, 58)),
              (ReaderHit{0, std::nullopt, QStringLiteral("n1"), std::nullopt}));
}

TEST(ScrollReaderStateTest, AHitOnTextGivesTheModelOffsetUnderThePoint) {
    const BookDocument doc = book({lines(3)});
    ScrollReaderState s = stateOf(doc, {0, 0}, 200);
    // The start of the second line, and a point two characters (about 12 px) into it.
    EXPECT_EQ(s.hitAt(QPointF(10.5, kTop + 25)), (ReaderHit{0, std::nullopt, std::nullopt, 20}));
    EXPECT_EQ(s.hitAt(QPointF(10 + 13, kTop + 25)), (ReaderHit{0, std::nullopt, std::nullopt, 22}));
}

TEST(ScrollReaderStateTest, PicturesKeepTheirProportionsWithinTheColumnAndTheirPlaceOnPages) {
    QByteArray junk("no picture at all, not even a header");
    const ImageMap images{
        {QStringLiteral("small"), pngHeader(60, 30)},
        {QStringLiteral("wide"), pngHeader(600, 300)},
        {QStringLiteral("svg"),
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1400 590\"><path d=\"M0 "
         "0\"/></svg>"},
        {QStringLiteral("small svg"),
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40pt\" "
         "height=\"20pt\"/>"},
        {QStringLiteral("sizeless svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        {QStringLiteral("junk"), junk}};
    struct Case {
        const char* key;
        QSizeF size;
        bool bytes;
    };
    const Case cases[] = {
        {"small", {60, 30}, true},    // its own size, centred
        {"wide", {123, 61.5}, true},  // shrunk to the column
        {"svg", {123, 123 * 590.0 / 1400}, true},
        // 40 x 20 pt, in whole pixels.
        {"small svg", {54, 27}, true},
        // No size to read: the column's width by 0.6 of it, as on pages.
        {"sizeless svg", {123, 73.8}, true},
        {"junk", {123, 73.8}, true},
        {"missing", {0, 0}, false},  // no bytes: only its spaces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const BookDocument doc = book({makeImage(QString::fromLatin1(c.key))}, images);
        ScrollReaderState s = stateOf(doc);
        const ScrollBlock& b = s.blocks().front().block;
        EXPECT_NEAR(b.imageSize.width(), c.size.width(), 1e-9);
        EXPECT_NEAR(b.imageSize.height(), c.size.height(), 1e-9);
        EXPECT_EQ(b.hasImageBytes, c.bytes);
        // 0.4 em before and 0.4 em after (the fixture has no paragraph spacing).
        EXPECT_DOUBLE_EQ(b.height, 4 + c.size.height() + 4);
        EXPECT_DOUBLE_EQ(b.contentOrigin(kWidth).x(), (kWidth - c.size.width()) / 2);
        // A page high enough for it gives the picture the same box.
        if (!c.bytes) continue;
        const LaidBlock paged =
            SectionLayout(doc, layout_fixtures::monoSpec(kWidth, 1000)).layBlock(0, kWidth, 1000);
        EXPECT_EQ(paged.imageSize, b.imageSize);
    }
}

TEST(ScrollReaderStateTest, NewStylesKeepTheOffsetAndTheNextScrollReportsTheNewPlace) {
    const BookDocument doc = book({lines(2), lines(40), lines(3)});
    ScrollReaderState s = stateOf(doc, {1, 250}, 200);
    ASSERT_TRUE(s._lineJump());
    ASSERT_EQ(s._report(true), (ReadingPosition{1, 240}));
    const double offset = s.offset();

    // Twice the font: the top block stays where it is, its lines reflow under the margin.
    const BookDocument same = doc;
    s.setLayout(BlockStyler(same, monoSettings({.fontSize = 20}), 1), kWidth, kMargins);
    EXPECT_EQ(s.offset(), offset);
    const ScrollReaderState::Built* b = built(s, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->block.layout->pitch(), 40);
    const std::optional<ReadingPosition> now = s.topPosition();
    ASSERT_TRUE(now);
    EXPECT_NE(*now, (ReadingPosition{1, 240}));
    s.scrollTo(s.offset() + 1);
    EXPECT_FALSE(s._report(false));
    EXPECT_EQ(s._report(true), s.topPosition());
}

TEST(ScrollReaderStateTest, TheHighlightMarksOnlyItsBlockAndChangesNoHeight) {
    const BookDocument doc = book({lines(2), lines(2)});
    ScrollReaderState s = stateOf(doc);
    const auto markedRuns = [&](int index) {
        QList<std::pair<int, int>> marked;
        for (const StyledRun& run : built(s, index)->block.text->span().runs())
            if (run.style.background) marked.append({run.start, run.start + run.length});
        return marked;
    };
    const double height = built(s, 1)->block.height;
    s.setHighlight(TextHighlight{{1, 5}, 12}, Qt::yellow);
    EXPECT_EQ(markedRuns(1), (QList<std::pair<int, int>>{{5, 17}}));
    EXPECT_TRUE(markedRuns(0).isEmpty());
    EXPECT_EQ(built(s, 1)->block.height, height);
    s.setHighlight(TextHighlight{{1, 5}, 0}, Qt::yellow);
    EXPECT_TRUE(markedRuns(1).isEmpty());
    s.setHighlight(TextHighlight{{0, 38}, 10}, Qt::yellow);
    // Cut at the block's end (39 characters).
    EXPECT_EQ(markedRuns(0), (QList<std::pair<int, int>>{{38, 39}}));
    EXPECT_TRUE(markedRuns(1).isEmpty());
}

TEST(ScrollReaderStateTest, AVeryLongBlockScrollsPieceByPieceWithoutGapsOrRepeats) {
    // One paragraph of 150,000 characters ("abcd " words): four pieces, each laid out alone.
    const QString text = layout_fixtures::words(30000);
    const BookDocument doc = book({makeParagraph({Inline{text}}), lines(2)});
    // With paragraph spacing, which a piece must not add inside its block.
    ScrollReaderState s = stateOf(doc, {0, 100000}, 400, {.paragraphSpacing = 1});
    EXPECT_EQ(s.blockCount(), 2);
    EXPECT_EQ(s.itemCount(), 5);
    // Only pieces near the view are laid out: a few thousand characters, not the block.
    ASSERT_TRUE(s._lineJump());
    for (const ScrollReaderState::Built& b : s.blocks())
        EXPECT_LE(b.block.text->length(), 40000 + 1) << b.block.item;
    const std::optional<ReadingPosition> top = s.topPosition();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->block, 0);
    EXPECT_LE(top->offset, 100000);
    EXPECT_GT(top->offset, 100000 - 20);
    // Line by line across the end of a piece: the offset at the top goes on by one line each
    // time (20 characters), never back, never skipping, with no space between the pieces.
    s.reanchor({0, 39900});
    ASSERT_TRUE(s._lineJump());
    int last = s.topPosition()->offset;
    EXPECT_EQ(last, 39900);
    for (int step = 0; step < 20; ++step) {
        s.scrollTo(s.offset() + 20);
        const ReadingPosition now = *s.topPosition();
        ASSERT_EQ(now.block, 0);
        ASSERT_EQ(now.offset, last + 20) << step;
        last = now.offset;
    }
    s.jumpToEdge(true);
    EXPECT_EQ(s.progress(), 1);
    EXPECT_EQ(s.blocks().back().block.index, 1);
}
