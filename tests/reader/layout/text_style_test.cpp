/*
 * Checks how a text style becomes a Qt font and character format, and how a tree of spans flattens
 * into text and styled runs. Styles from sans() go through OneLine, which lays out one line
 * against the 96-dpi layout device. The tests then either compare natural widths and cursor
 * positions or draw the line into an image and measure the dark rows with inkRows(). Measuring
 * ratios and differences instead of fixed pixel rows keeps the checks independent of the test
 * font's exact shapes.
 */
#include "reader/layout/text_style.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include "reader/layout/text_span.h"
#include "test_support.h"

namespace {

// Weight and italic are set explicitly, so a child style that leaves them unset has a value to
// inherit.
TextStyle sans(double size) {
    TextStyle s;
    s.fontFamily = testing_support::testSansFamily();
    s.fontSize = size;
    s.fontWeight = 400;
    s.italic = false;
    return s;
}

// One line of `text` laid out against the 96-dpi device with the given formats.
struct OneLine {
    // The line is a handle into the layout's data, so it is valid only while this object lives.
    QTextLayout layout;
    QTextLine line;
    OneLine(const QString& text, const TextStyle& base, double scale,
            const QList<QTextLayout::FormatRange>& formats = {})
        : layout(text, base.font(scale), textLayoutDevice()) {
        layout.setFormats(formats);
        layout.beginLayout();
        line = layout.createLine();
        // Far wider than any text used here, so nothing wraps and one createLine() takes the whole
        // text. Widths are therefore read with naturalTextWidth(), not from this number.
        line.setLineWidth(10000);
        line.setPosition({0, 0});
        layout.endLayout();
    }
};

// Rows of the first and last dark pixel inside columns [x0, x1).
std::pair<int, int> inkRows(const QImage& img, int x0, int x1) {
    // Both stay -1 when no pixel is dark. Rows are inclusive, so bottom - top is one less than the
    // number of inked rows.
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
            }
    return {top, bottom};
}

}  // namespace

TEST(TextStyleTest, MergeTakesTheChildsFieldsWhereItHasThem) {
    TextStyle parent = sans(18);
    parent.color = QColor(Qt::black);
    parent.lineHeight = 1.4;
    TextStyle child;
    // An absolute size, 0.7 of the parent's 18: merging replaces the 18 and does not multiply by
    // it.
    child.fontSize = 12.6;
    child.script = ScriptPosition::superscript;
    child.color = QColor(Qt::blue);
    const TextStyle m = parent.merged(child);
    EXPECT_EQ(m.fontFamily, parent.fontFamily);
    EXPECT_EQ(m.fontSize, 12.6);
    EXPECT_EQ(m.fontWeight, 400);
    EXPECT_EQ(m.lineHeight, 1.4);
    EXPECT_EQ(m.color, QColor(Qt::blue));
    EXPECT_EQ(m.script, ScriptPosition::superscript);
    EXPECT_EQ(parent.merged(TextStyle()), parent);
}

TEST(TextStyleTest, FontFieldsReachQt) {
    TextStyle s = sans(20);
    s.fontWeight = 700;
    s.italic = true;
    const QFont f = s.font(1.5);
    // A point is 1/72 inch, so at 96 dpi a pixel is 0.75 pt: 20 x 1.5 = 30 px becomes 22.5 pt.
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 20 * 1.5 * 0.75);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(f.families().value(0), testing_support::testSansFamily());

    TextStyle mono;
    mono.fontFamily = QStringLiteral("monospace");
    EXPECT_EQ(mono.font(1).styleHint(), QFont::Monospace);
}

TEST(TextStyleTest, LayoutDeviceIs96Dpi) {
    EXPECT_EQ(textLayoutDevice()->logicalDpiX(), 96);
    EXPECT_EQ(textLayoutDevice()->logicalDpiY(), 96);
}

TEST(TextStyleTest, SizesReachTheLayoutRoundedToTheNearestPixel) {
    // The fractional request travels as a point size at 96 dpi; Qt 6.4's font engines then
    // work in whole pixels, so 13.3 lays out as 13 and 13.7 as 14 (not cut down to 13).
    const QString text = QStringLiteral("Sizes reach the layout rounded to the nearest pixel");
    auto width = [&](double size, double scale) {
        const OneLine l(text, sans(size), scale);
        return l.line.naturalTextWidth();
    };
    EXPECT_DOUBLE_EQ(width(13.3, 1), width(13, 1));
    EXPECT_DOUBLE_EQ(width(13.7, 1), width(14, 1));
    EXPECT_DOUBLE_EQ(width(12.6, 1), width(13, 1));
    // Scaling has to come before rounding: 13.3 rounded first would give 13 x 2 = 26, not 27.
    EXPECT_DOUBLE_EQ(width(13.3, 2), width(27, 1));  // 26.6 after scaling
    // Both sides ask for 22.5 px, so this holds whichever way a half is rounded.
    EXPECT_DOUBLE_EQ(width(18, 1.25), width(22.5, 1));
    EXPECT_LT(width(13, 1), width(14, 1));
    // The device matters here: 13.5 pt is 18 px at 96 dpi, but another size on a screen with a
    // different default resolution.
    EXPECT_EQ(QFontInfo(QFont(sans(18).font(1), textLayoutDevice())).pixelSize(), 18);
}

TEST(TextStyleTest, SuperscriptAndSubscriptAreSmallerAndShifted) {
    const TextStyle base = sans(40);
    TextStyle small = base;
    small.fontSize = 0.7 * 40;
    TextStyle sup = small, sub = small;
    sup.script = ScriptPosition::superscript;
    sub.script = ScriptPosition::subscript;

    const QString text = QStringLiteral("HHH");
    auto draw = [&](const TextStyle& second, int& split) {
        // The first H keeps the layout's own font, the second gets the style under test and the
        // third returns to the base.
        const OneLine l(text, base, 1, {{1, 1, second.charFormat(1)}, {2, 1, base.charFormat(1)}});
        // The right edge of the first H. Skipping a column on either side of it keeps one letter's
        // smoothed edge out of the other's measurement.
        split = int(l.line.cursorToX(1));
        QImage img(300, 120, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        l.layout.draw(&p, {0, 20});
        p.end();
        return img;
    };
    int split = 0;
    const QImage plain = draw(small, split);
    const auto [normalTop, normalBottom] = inkRows(plain, 0, split - 1);
    const auto [smallTop, smallBottom] = inkRows(plain, split + 1, split + 20);
    // The smaller run alone stands on the same baseline, 0.7 of the height.
    EXPECT_NEAR(smallBottom, normalBottom, 1);
    EXPECT_NEAR(double(smallBottom - smallTop) / (normalBottom - normalTop), 0.7, 0.08);

    const QImage raised = draw(sup, split);
    const auto [supTop, supBottom] = inkRows(raised, split + 1, split + 20);
    // Rows grow downwards, so a smaller bottom means the letter was raised.
    EXPECT_LT(supBottom, normalBottom - 5);
    EXPECT_LT(supTop, normalTop + 2);
    // Not shrunk a second time by Qt's own superscript alignment.
    EXPECT_NEAR(double(supBottom - supTop) / (normalBottom - normalTop), 0.7, 0.08);

    const QImage lowered = draw(sub, split);
    const auto [subTop, subBottom] = inkRows(lowered, split + 1, split + 20);
    EXPECT_GT(subBottom, normalBottom + 3);
    // The tolerance accepts 0.62 to 0.78; shrinking by 0.7 twice would give 0.49 and fail.
    EXPECT_NEAR(double(subBottom - subTop) / (normalBottom - normalTop), 0.7, 0.08);
}

// One layout is drawn into images of about 96, 192 and 144 dpi (3780, 7560 and 5669 dots per
// metre). Its font was resolved against the layout device, so the image's resolution must not
// change the height of the ink.
TEST(TextStyleTest, LayoutsDrawAtTheirOwnSizeOnAnyDevice) {
    const OneLine l(QStringLiteral("H"), sans(30), 1);
    auto inkHeight = [&](int dotsPerMeter) {
        QImage img(100, 100, QImage::Format_ARGB32);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        l.layout.draw(&p, {0, 0});
        p.end();
        const auto [top, bottom] = inkRows(img, 0, 100);
        return bottom - top;
    };
    EXPECT_EQ(inkHeight(3780), inkHeight(7560));
    EXPECT_EQ(inkHeight(3780), inkHeight(5669));
}

TEST(TextSpanTest, PlainTextRunsAndInheritance) {
    TextSpan root;
    root.style = sans(18);
    root.children.append(TextSpan::placeholder(QSizeF(27, 0)));
    TextSpan bold;
    bold.style.fontWeight = 700;
    bold.text = QStringLiteral("Bold ");
    TextSpan inner;
    inner.style.italic = true;
    inner.text = QStringLiteral("both");
    // append() stores a copy, so the inner span has to be in place before the bold one joins the
    // root.
    bold.children.append(inner);
    root.children.append(bold);
    TextSpan empty;
    empty.style.fontSize = 99;
    root.children.append(empty);
    TextSpan plain;
    plain.text = QStringLiteral(" plain");
    root.children.append(plain);

    // A span's own text comes before its children's. Offsets count the placeholder as one
    // character: placeholder 0, "Bold " 1 to 5, "both" 6 to 9, " plain" 10 to 15.
    const QString text = root.toPlainText();
    EXPECT_EQ(text, QString(QChar(kPlaceholderChar)) + QStringLiteral("Bold both plain"));

    const QList<StyledRun> runs = root.runs();
    ASSERT_EQ(runs.size(), 4);
    EXPECT_TRUE(runs[0].placeholder);
    EXPECT_EQ(runs[0].start, 0);
    EXPECT_EQ(runs[0].length, 1);
    EXPECT_EQ(runs[1].start, 1);
    EXPECT_EQ(runs[1].length, 5);
    EXPECT_EQ(runs[1].style.fontWeight, 700);
    EXPECT_EQ(runs[1].style.italic, false);
    EXPECT_EQ(runs[2].start, 6);
    EXPECT_EQ(runs[2].length, 4);
    // Weight comes from the bold parent, italic from the span itself and size from the root, two
    // levels up.
    EXPECT_EQ(runs[2].style.fontWeight, 700);
    EXPECT_EQ(runs[2].style.italic, true);
    EXPECT_EQ(runs[2].style.fontSize, 18);
    // The empty span adds no run; its size reaches nothing.
    EXPECT_EQ(runs[3].start, 10);
    EXPECT_EQ(runs[3].style.fontWeight, 400);
    EXPECT_EQ(runs[3].style.fontSize, 18);
    EXPECT_EQ(runs.back().start + runs.back().length, text.size());

    const auto ranges = root.formatRanges(1);
    // One format range per run, in the same order, so index 2 is again "both".
    ASSERT_EQ(ranges.size(), 4);
    EXPECT_EQ(ranges[2].start, 6);
    EXPECT_TRUE(ranges[2].format.font().italic());
    EXPECT_EQ(ranges[2].format.font().weight(), QFont::Bold);
}

TEST(TextSpanTest, PlaceholderCharacterTakesNoRoom) {
    const TextStyle s = sans(18);
    const OneLine with(QString(QChar(kPlaceholderChar)) + QStringLiteral("Hello"), s, 1);
    const OneLine without(QStringLiteral("Hello"), s, 1);
    EXPECT_DOUBLE_EQ(with.line.cursorToX(1), 0);
    EXPECT_DOUBLE_EQ(with.line.naturalTextWidth(), without.line.naturalTextWidth());
    // The placeholder still counts as a character, 1 + 5 = 6, which keeps text offsets and cursor
    // positions in step although it adds no width.
    EXPECT_EQ(with.line.textLength(), 6);
}
