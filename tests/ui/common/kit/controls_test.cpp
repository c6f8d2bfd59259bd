#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "test_support.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/first_frame_picture.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/picture_label.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/step_slider.h"
#include "ui/shell/app_theme.h"

namespace {

// A widget of a fixed size hint.
class Box : public QWidget {
public:
    explicit Box(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

TEST(FlowLayoutTest, WrapsRowsAndAlignsThem) {
    struct Row {
        Qt::Alignment alignment;
        int firstX;  // x of the first box in the second row
    };
    for (const Row& r :
         {Row{Qt::AlignLeft, 0}, Row{Qt::AlignHCenter, 65}, Row{Qt::AlignRight, 130}}) {
        QWidget holder;
        auto* flow = new FlowLayout(&holder, 10, 6);
        flow->setRowAlignment(r.alignment);
        QList<Box*> boxes;
        for (int i = 0; i < 3; ++i) {
            boxes.append(new Box(QSize(60, 20)));
            flow->addWidget(boxes.last());
        }
        holder.resize(190, 46);
        holder.show();
        QCoreApplication::processEvents();
        // 190 wide: two boxes (130 with the gap) fit, the third wraps.
        EXPECT_EQ(flow->heightForWidth(190), 20 + 6 + 20);
        flow->setGeometry(QRect(0, 0, 190, 46));
        EXPECT_EQ(boxes[1]->geometry().top(), 0);
        EXPECT_EQ(boxes[1]->geometry().left() - boxes[0]->geometry().right() - 1, 10);
        EXPECT_EQ(boxes[2]->geometry().top(), 26);
        const int rowWidth = 130;
        const int expectedFirst = r.alignment == Qt::AlignLeft      ? 0
                                  : r.alignment == Qt::AlignHCenter ? (190 - rowWidth) / 2
                                                                    : 190 - rowWidth;
        EXPECT_EQ(boxes[0]->x(), expectedFirst);
        EXPECT_EQ(boxes[2]->x(), r.firstX);
        // Everything fits in one row when wide enough (exactly 200).
        EXPECT_EQ(flow->heightForWidth(200), 20);
    }
}

// The buttons of a dialog that needs two rows: greedily the last one would stand alone; spread
// evenly the rows are as few and the widest as narrow as the order allows.
TEST(FlowLayoutTest, BalancedRowsLeaveNoItemAloneThatCouldShare) {
    struct Case {
        QList<int> widths;
        int width;
        QList<int> rowOf;  // per item, balanced
    };
    const Case cases[] = {
        // Cancel, Skip, Apply to the rest, Add (German): greedy gives 3 + 1.
        {{95, 115, 237, 130}, 510, {0, 0, 1, 1}},
        {{80, 110, 226, 120}, 510, {0, 0, 1, 1}},
        // All in one row when they fit; one per row when nothing fits beside anything.
        {{60, 60, 60}, 200, {0, 0, 0}},
        {{150, 150, 150}, 200, {0, 1, 2}},
        // Three rows needed greedily stay three; of equal spreads the later rows are the fuller.
        {{100, 100, 100, 100, 100}, 210, {0, 1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        QWidget holder;
        auto* flow = new FlowLayout(&holder, 8, 6);
        flow->setRowAlignment(Qt::AlignRight);
        flow->setBalanced(true);
        QList<Box*> boxes;
        for (const int w : c.widths) {
            boxes.append(new Box(QSize(w, 20)));
            flow->addWidget(boxes.last());
        }
        const int rows = c.rowOf.last() + 1;
        EXPECT_EQ(flow->heightForWidth(c.width), rows * 20 + (rows - 1) * 6);
        flow->setGeometry(QRect(0, 0, c.width, 200));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->y(), c.rowOf[i] * 26) << c.width << " item " << i;
        }
        // Rows stay aligned to the end.
        EXPECT_EQ(boxes.last()->geometry().right(), c.width - 1);
    }
}

TEST(PictureLabelTest, MeasuresItsPictureAsAQLabelDoesAndNothingWithout) {
    struct Case {
        QSize pixels;
        qreal ratio;
        int margin;
        QMargins contents;
    };
    for (const Case& c : {Case{{120, 48}, 1.0, 0, {}}, Case{{240, 96}, 2.0, 0, {}},
                          Case{{30, 30}, 1.5, 3, {1, 2, 3, 4}}}) {
        QPixmap picture(c.pixels);
        picture.fill(Qt::red);
        picture.setDevicePixelRatio(c.ratio);
        PictureLabel ours;
        QLabel theirs;
        for (QLabel* label : {static_cast<QLabel*>(&ours), &theirs}) {
            label->setMargin(c.margin);
            label->setContentsMargins(c.contents);
            label->setPixmap(picture);
        }
        EXPECT_EQ(ours.sizeHint(), theirs.sizeHint()) << c.pixels.width() << " at " << c.ratio;
        EXPECT_EQ(ours.minimumSizeHint(), theirs.minimumSizeHint()) << c.pixels.width();
    }
    // Before its picture it takes a pixel, where an empty QLabel measures a line of text, and
    // it is still painted: a picture made after the label's first frame waits for that paint.
    QWidget holder;
    auto* column = new QVBoxLayout(&holder);
    auto* empty = new PictureLabel(&holder);
    column->addWidget(empty, 0, Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(empty->sizeHint(), QSize(1, 1));
    EXPECT_EQ(empty->minimumSizeHint(), QSize(1, 1));
    bool painted = false;
    FirstFramePicture later(
        empty, QStringLiteral("picture-label-test"),
        [] {
            QImage made(20, 10, QImage::Format_RGB32);
            made.fill(Qt::blue);
            return made;
        },
        [&](const QImage& made) {
            painted = true;
            empty->setPixmap(QPixmap::fromImage(made));
        });
    holder.resize(100, 100);
    holder.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return painted; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(empty->size(), QSize(20, 10));
}

TEST(StepSliderTest, PicksStepsButShowsStoredValuesWhereTheyLie) {
    StepSlider slider;
    slider.resize(232, 48);  // 200 pixels of track between the insets of 16
    slider.setRange(0, 80, 40);
    slider.setValue(25);
    EXPECT_DOUBLE_EQ(slider.value(), 25);  // between two steps, not snapped
    slider.setValue(100);
    EXPECT_DOUBLE_EQ(slider.value(), 80);
    slider.setValue(std::nan(""));
    EXPECT_DOUBLE_EQ(slider.value(), 0);
    // Picking: 0.26 of the way is 20.8, the nearest step of 2 is 20.
    EXPECT_DOUBLE_EQ(slider.valueAt(16 + 52), 20);
    EXPECT_DOUBLE_EQ(slider.valueAt(-100), 0);
    EXPECT_DOUBLE_EQ(slider.valueAt(1000), 80);
}

TEST(StepSliderTest, DragFiresOncePerStepReachedAndReleasesOnce) {
    StepSlider slider;
    slider.resize(232, 48);
    slider.setRange(10, 40, 30);
    slider.setValue(18);
    slider.show();
    QSignalSpy changed(&slider, &StepSlider::valueChanged);
    QSignalSpy released(&slider, &StepSlider::released);
    const int y = 24;
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(16 + 200 * 8 / 30, y));  // 18: no change
    EXPECT_EQ(changed.size(), 0);
    for (int x = 16 + 200 * 8 / 30; x <= 16 + 200 * 12 / 30 + 1; ++x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider.mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&slider, &move);
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(16 + 200 * 12 / 30 + 1, y));
    QList<double> values;
    for (const auto& args : changed) values.append(args.first().toDouble());
    EXPECT_EQ(values, (QList<double>{19, 20, 21, 22}));
    ASSERT_EQ(released.size(), 1);
    EXPECT_DOUBLE_EQ(released.first().first().toDouble(), 22);
    // Arrow keys move by one step.
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(slider.value(), 23);
}

TEST(SegmentedControlTest, OneChosenSegmentFoundByKey) {
    SegmentedControl control;
    control.setSegments({{QStringLiteral("custom-target-bg"), QStringLiteral("Background color")},
                         {QStringLiteral("custom-target-text"), QStringLiteral("Text color")}});
    control.setCurrentIndex(0);
    control.resize(400, 42);
    control.show();
    QSignalSpy chosen(&control, &SegmentedControl::chosen);
    auto* text = control.findChild<QAbstractButton*>("custom-target-text");
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toInt(), 1);
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_TRUE(text->isChecked());
    EXPECT_FALSE(control.segment(0)->isChecked());
    // Segments share the width equally.
    EXPECT_NEAR(control.segment(0)->width(), control.segment(1)->width(), 1);
    control.setCurrentIndex(0);
    EXPECT_EQ(chosen.size(), 1);  // not from outside
}

TEST(ChipTest, PillWithADividerBorder) {
    AppTheme::registerFonts();
    Chip chip(QStringLiteral("No series"));
    chip.resize(chip.sizeHint());
    EXPECT_EQ(chip.height(), 32);
    auto render = [&chip] {
        QImage img(chip.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        chip.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    const QImage img = render();
    // The top edge's middle: the divider-coloured border; the corner lies outside the pill.
    const QColor border = img.pixelColor(img.width() / 2, 0);
    EXPECT_NEAR(border.red(), 0xDC, 6);
    EXPECT_NEAR(border.green(), 0xE4, 6);
    EXPECT_LT(img.pixelColor(1, 1).alpha(), 60);
    EXPECT_EQ(img.pixelColor(img.width() - 6, 16).rgb(), QColor(Qt::white).rgb());
    chip.setCheckable(true);
    chip.setChecked(true);
    chip.resize(chip.sizeHint());
    const QImage selected = render();
    EXPECT_EQ(selected.pixelColor(selected.width() - 16, 4).rgb(), QColor(0xFFD5F7F2).rgb());
}

TEST(ChipTest, ShrinksInANarrowRowDownToItsMinimum) {
    AppTheme::registerFonts();
    Chip wide(QStringLiteral("Johann Wolfgang von Goethe und seine gesammelten Werke in Auswahl"));
    EXPECT_GT(wide.sizeHint().width(), 300);
    EXPECT_EQ(wide.minimumSizeHint().width(), Chip::kMinWidth);
    Chip small(QStringLiteral("Ab"));
    EXPECT_EQ(small.minimumSizeHint(), small.sizeHint());
    // In a flow narrower than the label the chip takes the row's width, not more.
    QWidget holder;
    auto* flow = new FlowLayout(&holder, 8, 8);
    auto* chip = new Chip(wide.text());
    flow->addWidget(chip);
    EXPECT_LE(flow->minimumSize().width(), Chip::kMinWidth);
    holder.resize(200, 40);
    flow->setGeometry(QRect(0, 0, 200, 40));
    EXPECT_EQ(chip->width(), 200);
}

TEST(ElidedLabelTest, HeightFollowsLinesAndWidth) {
    AppTheme::registerFonts();
    const QString text = QString(QStringLiteral("word ")).repeated(40);
    ElidedLabel label(text, TextRole::bodyMedium, 3);
    const qreal line = 15 * 1.45;
    EXPECT_EQ(label.heightForWidth(200), static_cast<int>(std::ceil(3 * line)));
    label.setMaxLines(0);
    EXPECT_GT(label.heightForWidth(200), static_cast<int>(std::ceil(3 * line)));
    label.setText(QStringLiteral("short"));
    EXPECT_EQ(label.heightForWidth(200), static_cast<int>(std::ceil(line)));
    label.setMaxLines(1);
    label.setText(text);
    label.resize(120, 30);
    EXPECT_TRUE(label.layoutText().isElided());
    EXPECT_TRUE(label.layoutText().lineTexts().first().endsWith(QChar(0x2026)));
}

// Heights and sizes asked for before a change are cached: after each change the label answers
// as a label made afresh in the new state does, at the widths asked for before.
TEST(ElidedLabelTest, CachedHeightFollowsTextAndFontChanges) {
    AppTheme::registerFonts();
    const QString shortText = QStringLiteral("short");
    const QString longText = QString(QStringLiteral("word ")).repeated(40);
    QFont big = AppTheme::light().textStyle(TextRole::bodyMedium).font();
    big.setPixelSize(30);
    struct State {
        QString text;
        std::optional<QFont> font;
        int maxLines = 0;
    };
    const auto fresh = [](const State& s) {
        auto label = std::make_unique<ElidedLabel>(s.text, TextRole::bodyMedium, s.maxLines);
        if (s.font) label->setFontAndLineBox(*s.font, 40);
        return label;
    };
    const int widths[] = {120, 200, 480};
    ElidedLabel cached(shortText, TextRole::bodyMedium);
    cached.resize(200, 30);
    const auto ask = [&] {
        for (int w : widths) cached.heightForWidth(w);
        cached.sizeHint();
        cached.layoutText();
    };
    ask();
    const int shortHeight = cached.heightForWidth(200);
    const State steps[] = {
        {longText, std::nullopt, 0}, {longText, big, 0},           {shortText, big, 0},
        {longText, big, 2},          {shortText, std::nullopt, 2},
    };
    for (const State& step : steps) {
        SCOPED_TRACE(
            (step.text.left(10) + (step.font ? " big" : " role") + QString::number(step.maxLines))
                .toStdString());
        cached.setText(step.text);
        if (step.font)
            cached.setFontAndLineBox(*step.font, 40);
        else
            cached.setRole(TextRole::bodyMedium);
        cached.setMaxLines(step.maxLines);
        const auto expected = fresh(step);
        for (int w : widths) EXPECT_EQ(cached.heightForWidth(w), expected->heightForWidth(w)) << w;
        EXPECT_EQ(cached.sizeHint(), expected->sizeHint());
        expected->resize(200, 30);
        EXPECT_EQ(cached.layoutText().lineTexts(), expected->layoutText().lineTexts());
        ask();
    }
    // The steps changed what was measured: the long text takes more lines, the big font more.
    cached.setText(longText);
    cached.setMaxLines(0);
    EXPECT_GT(cached.heightForWidth(200), shortHeight);
    const int roleLong = cached.heightForWidth(200);
    cached.setFontAndLineBox(big, 40);
    EXPECT_GT(cached.heightForWidth(200), roleLong);
}

}  // namespace
