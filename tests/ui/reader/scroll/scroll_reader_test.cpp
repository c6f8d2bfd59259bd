#include "ui/reader/scroll/scroll_reader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "formats/fb2/fb2_parser.h"
#include "reader/layout/block_layout.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/block_text.h"
#include "reader/layout/layout_fixtures.h"
#include "reader/layout/picture_cache.h"
#include "test_support.h"
#include "ui/reader/scroll/scroll_reader_state.h"

using namespace std::chrono_literals;
using layout_fixtures::lines;
using layout_fixtures::monoSettings;

namespace {

// The mono column of the layout fixtures (123 px, 20 characters and 20 px a line) with margins
// of 10 at the sides and 16 above and below, in a view of 143 x 200.
constexpr double kTop = 16;
const QMarginsF kMargins(10, kTop, 10, kTop);

BookDocument book(QList<BlockPtr> blocks) { return BookDocument(BookMeta{}, std::move(blocks)); }

QList<BlockPtr> paragraphs(int count, int each) {
    QList<BlockPtr> out;
    for (int i = 0; i < count; ++i) out.append(lines(each));
    return out;
}

ScrollReader::Fields fieldsOf(const BookDocument& doc, ReadingPosition anchor = {},
                              double width = 123, ReaderSettingsChanges more = {}) {
    return {.document = doc,
            .styler = std::make_shared<BlockStyler>(doc, monoSettings(more), 1),
            .anchor = anchor,
            .contentWidth = width,
            .margins = kMargins};
}

// A shown reader, its scheduler and every position it reported.
struct Reader {
    ManualScheduler time;
    PictureCache pictures;
    ScrollReader view;
    QList<ReadingPosition> reports;

    explicit Reader(ScrollReader::Fields fields, QSize size = {143, 200})
        : view(std::move(fields), nullptr, &time, &pictures) {
        QObject::connect(&view, &ScrollReader::onPosition,
                         [this](ReadingPosition p) { reports.append(p); });
        view.resize(size);
        view.show();
        QCoreApplication::processEvents();
    }

    const ScrollReaderState& state() const { return view.state(); }
    const ScrollReaderState::Built* built(int index) const {
        for (const ScrollReaderState::Built& b : state().blocks())
            if (b.block.index == index) return &b;
        return nullptr;
    }
    // A wheel turn of exact pixels (positive scrolls on through the book).
    void wheel(double pixels) {
        QWheelEvent e(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), QPoint(0, int(-pixels)),
                      QPoint(0, int(-pixels) * 8), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(&view, &e);
    }
    void mouse(QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, view.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &e);
    }
};

}  // namespace

TEST(ScrollReaderTest, NothingIsReportedBeforeTheFirstScroll) {
    Reader r(fieldsOf(book(paragraphs(20, 5)), {3, 0}));
    r.time.advance(1s);
    EXPECT_TRUE(r.reports.isEmpty());
    EXPECT_EQ(r.built(3)->top - r.state().offset(), kTop);

    // A wheel turn of 30 px: the first report is made at once, the end of the scroll adds
    // nothing while the same line stays on top.
    r.wheel(30);
    EXPECT_EQ(r.reports, (QList<ReadingPosition>{{3, 20}}));
    r.time.advance(ScrollReader::kScrollEndDelay);
    EXPECT_EQ(r.reports.size(), 1);
}

TEST(ScrollReaderTest, AnAnchorOffsetBringsItsLineToTheTopMarginThenReportsTheLineStart) {
    // Character 250 of block 1 is on its line 12, which starts at 240.
    Reader r(fieldsOf(book({lines(2), lines(40), lines(20)}), {1, 250}));
    const ScrollReaderState::Built* b = r.built(1);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->top + 12 * 20 - r.state().offset(), kTop);
    EXPECT_TRUE(r.reports.isEmpty());
    r.time.advance(0ms);
    EXPECT_EQ(r.reports, (QList<ReadingPosition>{{1, 240}}));
}

TEST(ScrollReaderTest, ALineJumpWaitsForTheViewsSize) {
    ManualScheduler time;
    PictureCache pictures;
    ScrollReader view(fieldsOf(book({lines(2), lines(40), lines(20)}), {1, 250}), nullptr, &time,
                      &pictures);
    QList<ReadingPosition> reports;
    QObject::connect(&view, &ScrollReader::onPosition,
                     [&](ReadingPosition p) { reports.append(p); });
    time.advance(1s);
    EXPECT_EQ(view.state().offset(), 0);
    EXPECT_TRUE(reports.isEmpty());
    view.resize(143, 200);
    view.show();
    time.advance(0ms);
    EXPECT_EQ(reports, (QList<ReadingPosition>{{1, 240}}));
}

TEST(ScrollReaderTest, APageStepAnimatesAndReportsOnlyNewTopBlocksUntilItEnds) {
    // Blocks of 100 px; a step is 0.9 x 200 = 180 px.
    Reader r(fieldsOf(book(paragraphs(30, 5))));
    r.view.scrollByPage(-1);  // at the start: nothing
    EXPECT_FALSE(r.view.isAnimating());

    r.view.scrollByPage(1);
    EXPECT_TRUE(r.view.isAnimating());
    r.time.advance(100ms);
    const double half = r.state().offset();
    EXPECT_GT(half, 90);  // eased out: more than half of the way at half of the time
    EXPECT_LT(half, 180);
    r.time.advance(100ms);  // the frame at 192 ms
    EXPECT_LT(r.state().offset(), 180);
    EXPECT_TRUE(r.view.isAnimating());
    r.time.advance(16ms);
    EXPECT_EQ(r.state().offset(), 180);
    EXPECT_FALSE(r.view.isAnimating());
    // Block 0 at the first frame, block 1 when it reached the top, then at the end the line
    // there (top margin at 196, 80 px into block 1).
    ASSERT_GE(r.reports.size(), 2);
    EXPECT_EQ(r.reports.first().block, 0);
    EXPECT_EQ(r.reports.last(), (ReadingPosition{1, 80}));
    for (qsizetype i = 1; i + 1 < r.reports.size(); ++i)
        EXPECT_GT(r.reports[i].block, r.reports[i - 1].block);

    // Near the end a step stops there.
    r.view.jumpToEdge(true);
    const double end = r.state().offset();
    ASSERT_EQ(r.state().blocks().back().block.index, 29);
    EXPECT_EQ(r.state().blocks().back().bottom() + kTop, end + 200);
    r.reports.clear();
    r.view.scrollByPage(1);
    r.time.advance(1s);
    EXPECT_EQ(r.state().offset(), end);
    EXPECT_TRUE(r.reports.isEmpty());
    r.view.scrollByPage(-1);
    r.time.advance(1s);
    EXPECT_EQ(r.state().offset(), end - 180);
}

TEST(ScrollReaderTest, WithinOneBlockOnlyTheEndOfAScrollReports) {
    Reader r(fieldsOf(book({lines(100), lines(5)})));
    r.wheel(45);
    EXPECT_EQ(r.reports, (QList<ReadingPosition>{{0, 40}}));
    r.wheel(40);
    r.wheel(40);
    EXPECT_EQ(r.reports.size(), 1);
    r.time.advance(ScrollReader::kScrollEndDelay - 1ms);
    EXPECT_EQ(r.reports.size(), 1);
    r.time.advance(1ms);
    // 125 px down: the top margin stands on line 6.
    EXPECT_EQ(r.reports.last(), (ReadingPosition{0, 120}));
}

TEST(ScrollReaderTest, AWidthChangeStartsAgainAtTheBlockAndLineThatStoodAtTheTop) {
    Reader r(fieldsOf(book({lines(2), lines(60), lines(30)})));
    // Line 20 of block 1 (character 400) at the top margin, and 5 px of it above.
    r.wheel(40 + 16 + 20 * 20 + 5 - kTop);
    r.time.advance(ScrollReader::kScrollEndDelay);
    ASSERT_EQ(r.reports.last(), (ReadingPosition{1, 400}));
    r.reports.clear();

    // A narrower column: lines of three words, 15 characters; character 400 is on the line
    // that starts at 390.
    ScrollReader::Fields narrower = r.view.fields();
    narrower.contentWidth = 93;
    r.view.setFields(narrower);
    const ScrollReaderState::Built* b = r.built(1);
    ASSERT_TRUE(b);
    const int line = b->block.layout->lineOf(b->block.text->toDisplay(400));
    EXPECT_EQ(b->block.layout->lineStart(line), 390);
    EXPECT_DOUBLE_EQ(b->top + line * 20 - r.state().offset(), kTop);
    r.time.advance(0ms);
    EXPECT_EQ(r.reports, (QList<ReadingPosition>{{1, 390}}));

    // New styles at the same width keep the offset.
    const double offset = r.state().offset();
    ScrollReader::Fields larger = r.view.fields();
    larger.styler =
        std::make_shared<BlockStyler>(larger.document, monoSettings({.fontSize = 12}), 1);
    r.view.setFields(larger);
    EXPECT_EQ(r.state().offset(), offset);
    EXPECT_EQ(r.built(1)->block.layout->pitch(), 24);
    r.time.advance(1s);
    EXPECT_EQ(r.reports.size(), 1);
}

TEST(ScrollReaderTest, ANewJumpSerialStartsAgainAtTheAnchorAndOtherFieldsDoNot) {
    Reader r(fieldsOf(book(paragraphs(30, 5))));
    r.wheel(250);
    ScrollReader::Fields f = r.view.fields();
    f.anchor = {12, 0};
    f.highlight = TextHighlight{{2, 3}, 4};
    r.view.setFields(f);  // same serial: only the mark changes
    EXPECT_EQ(r.state().offset(), 250);
    EXPECT_EQ(r.state().anchorBlock(), 0);
    f.jumpSerial = 1;
    r.view.setFields(f);
    EXPECT_EQ(r.state().anchorBlock(), 12);
    EXPECT_EQ(r.state().offset(), 0);
    EXPECT_EQ(r.built(12)->top, kTop);
    EXPECT_FALSE(r.state().lastReported());
}

TEST(ScrollReaderTest, HitsAreFoundAtGlobalPoints) {
    Reader r(fieldsOf(book({lines(3), lines(3)})));
    const QPointF inside(10.5, kTop + 25);  // the start of the second line of block 0
    EXPECT_EQ(r.view.hitAt(r.view.mapToGlobal(inside)),
              (ReaderHit{0, std::nullopt, std::nullopt, 20}));
    EXPECT_FALSE(r.view.hitAt(r.view.mapToGlobal(QPointF(50, 5))));  // the top margin
}

TEST(ScrollReaderTest, AVerticalDragScrollsAndItsEndReports) {
    Reader r(fieldsOf(book(paragraphs(30, 5))));
    r.mouse(QEvent::MouseButtonPress, {60, 180});
    r.time.advance(50ms);
    r.mouse(QEvent::MouseMove, {60, 150});  // past the slop
    r.mouse(QEvent::MouseMove, {60, 80});
    EXPECT_EQ(r.state().offset(), 100);
    // Block 1 reached the top margin (at 116).
    EXPECT_EQ(r.reports.last(), (ReadingPosition{1, 0}));
    r.mouse(QEvent::MouseMove, {60, 40});
    EXPECT_EQ(r.state().offset(), 140);
    const qsizetype during = r.reports.size();
    r.time.advance(50ms);
    r.mouse(QEvent::MouseButtonRelease, {60, 40});
    ASSERT_EQ(r.reports.size(), during + 1);
    EXPECT_EQ(r.reports.last(), (ReadingPosition{1, 40}));
}

TEST(ScrollReaderTest, TheScrollBarShowsTheProgressAndPagesOnAClick) {
    {
        Reader shortBook(fieldsOf(book({lines(2)})));
        EXPECT_FALSE(shortBook.view.findChild<QScrollBar*>()->isVisible());
    }
    Reader r(fieldsOf(book(paragraphs(100, 5))));
    QScrollBar* bar = r.view.findChild<QScrollBar*>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    r.view.jumpToEdge(true);
    EXPECT_EQ(bar->value(), bar->maximum());
    r.view.jumpToEdge(false);
    const double start = r.state().offset();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_TRUE(r.view.isAnimating());
    r.time.advance(1s);
    EXPECT_EQ(r.state().offset(), start + 180);
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), bar->maximum() / 20);
}

TEST(ScrollReaderTest, DraggingTheScrollBarsHandleMovesThroughTheBook) {
    Reader r(fieldsOf(book(paragraphs(1000, 5))));
    QScrollBar* bar = r.view.findChild<QScrollBar*>();
    ASSERT_TRUE(bar);
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum() / 2);
    EXPECT_NEAR(r.state().progress(), 0.5, 0.002);
    // Laid out afresh there: block 500 or so at the top, only the view's blocks laid out.
    ASSERT_FALSE(r.reports.isEmpty());
    EXPECT_NEAR(r.reports.last().block, 499, 2);
    EXPECT_LT(r.state().blocks().size(), 15u);
    bar->setSliderPosition(bar->maximum() / 2 + bar->maximum() / 1000);
    bar->setSliderDown(false);
    // The release ends the scroll: the line at the top is the last one reported.
    EXPECT_EQ(r.reports.last(), r.state().topPosition());
    EXPECT_EQ(r.state().lastReported(), r.state().topPosition());
    EXPECT_NEAR(bar->value(), bar->maximum() / 2, bar->maximum() / 200);
}

TEST(ScrollReaderTest, ABookWithoutBlocksIsAnEmptyList) {
    Reader r(fieldsOf(book({})));
    r.view.scrollByPage(1);
    r.view.jumpToEdge(true);
    r.wheel(100);
    r.time.advance(1s);
    EXPECT_TRUE(r.reports.isEmpty());
    EXPECT_FALSE(r.view.hitAt(r.view.mapToGlobal(QPointF(30, 30))));
    EXPECT_FALSE(r.view.isAnimating());
}

TEST(ScrollReaderTest, PageStepsThroughWarAndPeaceReportPositionsInOrderBothWays) {
    const QString dir = testing_support::corpusDir();
    const QByteArray bytes =
        dir.isEmpty() ? QByteArray()
                      : testing_support::readFileBytes(
                            dir + QStringLiteral("/war-and-peace/war-and-peace.pandoc-notes.fb2"));
    if (bytes.isEmpty()) GTEST_SKIP() << "corpus absent";
    const BookDocument doc = parseFb2(bytes, QStringLiteral("war-and-peace.pandoc-notes.fb2"));
    const int n = int(doc.blocks().size());
    const ReaderSettings settings =
        ReaderSettings().copyWith({.fontFamily = testing_support::testSerifFamily()});
    Reader r({.document = doc,
              .styler = std::make_shared<BlockStyler>(doc, settings, 1),
              .contentWidth = 1160,
              .margins = QMarginsF(20, 16, 20, 16)},
             {1200, 900});

    // Forward to the end: every report lies after the one before.
    int steps = 0;
    for (;; ++steps) {
        ASSERT_LT(steps, 100000);
        r.view.scrollByPage(1);
        if (!r.view.isAnimating()) break;
        r.time.advance(ScrollReader::kPageDuration + 20ms);
        ASSERT_LT(r.state().blocks().size(), 200u);
    }
    ASSERT_GT(r.reports.size(), 100);
    for (qsizetype i = 1; i < r.reports.size(); ++i) ASSERT_GT(r.reports[i], r.reports[i - 1]) << i;
    // The end of the book is on screen: its last block and the bottom margin.
    const ScrollReaderState::Built& last = r.state().blocks().back();
    EXPECT_EQ(last.block.index, n - 1);
    EXPECT_DOUBLE_EQ(last.bottom() + 16, r.state().offset() + 900);
    EXPECT_EQ(r.reports.last(), r.state().topPosition());
    EXPECT_DOUBLE_EQ(r.state().progress(), 1);

    // And back to the start: every report lies before the one before.
    r.reports.clear();
    for (int back = 0;; ++back) {
        ASSERT_LT(back, steps + 10);
        r.view.scrollByPage(-1);
        if (!r.view.isAnimating()) break;
        r.time.advance(ScrollReader::kPageDuration + 20ms);
    }
    ASSERT_GT(r.reports.size(), 100);
    for (qsizetype i = 1; i < r.reports.size(); ++i) ASSERT_LT(r.reports[i], r.reports[i - 1]) << i;
    EXPECT_EQ(r.reports.last(), (ReadingPosition{0, 0}));
    EXPECT_NEAR(r.state().offset(), 0, 1e-6);
}

// A picture in a line is drawn in the scroll too, in the room its line leaves it: the paragraph
// stays one block.
TEST(ScrollReaderTest, APictureInALineIsDrawnInItsParagraph) {
    const QByteArray red = testing_support::solidPicture(Qt::red, QSize(24, 12));
    const BlockPtr block =
        makeParagraph({Inline{QStringLiteral("abcd ")}, pictureRun(QStringLiteral("f")),
                       Inline{QStringLiteral(" abcd")}});
    const BookDocument doc(BookMeta{}, {block}, {}, {}, {}, {{QStringLiteral("f"), red}});
    Reader r(fieldsOf(doc));
    ASSERT_EQ(r.state().blockCount(), 1);
    const ScrollReaderState::Built* built = r.built(0);
    ASSERT_TRUE(built);
    ASSERT_TRUE(built->block.layout);
    ASSERT_EQ(built->block.layout->pictures().size(), 1);
    const QRectF rect =
        built->block.layout->pictureRect(built->block.layout->pictures().first())
            .translated(QPointF(r.state().columnLeft(), built->top - r.state().offset()) +
                        built->block.contentOrigin(r.state().contentWidth()));
    // The first paint asks for the picture; it shows once decoded.
    r.view.grab();
    QImage shown;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            shown = r.view.grab().toImage();
            return shown.pixelColor(rect.center().toPoint()) == QColor(Qt::red);
        },
        testing_support::kWorkLimit));
    EXPECT_NE(shown.pixelColor(QPoint(int(rect.right()) + 3, int(rect.center().y()))),
              QColor(Qt::red));
}
