#include "ui/common/drawn_cover.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include "app/app_theme.h"

namespace {

QImage render(const QString& title, const QString& author, QSizeF size) {
    AppTheme::registerFonts();
    QImage img(size.toSize(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintDrawnCover(p, QRectF(QPointF(0, 0), size), title, author);
    return img;
}

// Pixels that are white or nearly so: the title's text.
int whitePixels(const QImage& img, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) ++n;
        }
    return n;
}

TEST(DrawnCoverTest, ColourIndexOfTitles) {
    const std::pair<QString, int> cases[] = {
        {QString(), 0},
        {QStringLiteral("A"), 0},
        {QStringLiteral("abc"), 4},
        // 31-bit arithmetic: a long title wraps instead of overflowing.
        {QString(QStringLiteral("Война и мир")).repeated(20), -1},
        {QStringLiteral("红楼梦"), -1},
    };
    for (const auto& [title, expected] : cases) {
        std::int64_t h = 0;
        for (QChar u : title) h = (h * 31 + u.unicode()) & 0x7FFFFFFF;
        const int reference = static_cast<int>(h % 5);
        EXPECT_EQ(coverColorIndex(title), expected >= 0 ? expected : reference)
            << title.toStdString();
        EXPECT_EQ(coverColorIndex(title), reference);
    }
    // Same title, same pair.
    EXPECT_EQ(coverColorIndex(QStringLiteral("Faust")), coverColorIndex(QStringLiteral("Faust")));
}

TEST(DrawnCoverTest, ColourPairs) {
    const std::pair<QRgb, QRgb> pairs[] = {{0xFF22607F, 0xFF12364A},
                                           {0xFF2B8193, 0xFF1F5470},
                                           {0xFF1F5470, 0xFF12364A},
                                           {0xFF087266, 0xFF12364A},
                                           {0xFFA3400A, 0xFF12364A}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(coverColors(i).first.rgba(), pairs[i].first);
        EXPECT_EQ(coverColors(i).second.rgba(), pairs[i].second);
    }
}

TEST(DrawnCoverTest, GradientAndAccentBar) {
    // "abc" takes pair 4: A3400A at the top left to 12364A at the bottom right.
    const QImage img = render(QStringLiteral("abc"), QStringLiteral("Someone"), {100, 150});
    const QColor topLeft = img.pixelColor(0, 0);
    const QColor bottomRight = img.pixelColor(99, 149);
    EXPECT_NEAR(topLeft.red(), 0xA3, 3);
    EXPECT_NEAR(topLeft.green(), 0x40, 3);
    EXPECT_NEAR(bottomRight.red(), 0x12, 3);
    EXPECT_NEAR(bottomRight.blue(), 0x4A, 3);
    // The bar: 28 x 3 at the inner margin of 12.
    EXPECT_EQ(img.pixelColor(13, 13).rgb(), QColor(0xFF46E0CC).rgb());
    EXPECT_EQ(img.pixelColor(12 + 27, 13).rgb(), QColor(0xFF46E0CC).rgb());
    EXPECT_NE(img.pixelColor(12 + 29, 13).rgb(), QColor(0xFF46E0CC).rgb());
    EXPECT_NE(img.pixelColor(13, 16).rgb(), QColor(0xFF46E0CC).rgb());
}

TEST(DrawnCoverTest, SmallSizesAndTheAuthorLine) {
    struct Row {
        qreal width;
        int barWidth;  // accent bar
        int margin;    // inner margin
        bool author;   // the author line is drawn
    };
    const Row rows[] = {
        {80, 28, 12, true},  // normal sizes from 80
        {79, 18, 8, true},   // small, still with the author
        {60, 18, 8, true},
        {59, 18, 8, false},  // no author below 60
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        const QSizeF size(r.width, r.width * 1.5);
        const QImage with = render(QStringLiteral("T"), QStringLiteral("Author Name"), size);
        const QImage without = render(QStringLiteral("T"), QString(), size);
        const int bar = r.margin + 1;
        EXPECT_EQ(with.pixelColor(r.margin + r.barWidth - 1, bar).rgb(), QColor(0xFF46E0CC).rgb());
        EXPECT_NE(with.pixelColor(r.margin + r.barWidth + 1, bar).rgb(), QColor(0xFF46E0CC).rgb());
        EXPECT_EQ(with != without, r.author);
    }
}

TEST(DrawnCoverTest, TitleWithoutAuthorSitsAtTheBottom) {
    const QImage img = render(QStringLiteral("Notes"), QString(), {100, 150});
    // White text in the lower part, nothing white in the upper part under the bar.
    EXPECT_GT(whitePixels(img, QRect(12, 100, 76, 38)), 20);
    EXPECT_EQ(whitePixels(img, QRect(12, 20, 76, 60)), 0);
}

TEST(DrawnCoverTest, ChineseTitle) {
    const QString title = QStringLiteral("红楼梦");
    const QImage img = render(title, QStringLiteral("曹雪芹"), {100, 150});
    EXPECT_EQ(img.size(), QSize(100, 150));
    EXPECT_EQ(img.pixelColor(13, 13).rgb(), QColor(0xFF46E0CC).rgb());
    // The glyphs come from whatever CJK font the machine has; only then is there text to see.
    bool cjkFont = false;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        if (!family.isEmpty()) cjkFont = true;
    if (cjkFont) {
        EXPECT_GT(whitePixels(img, QRect(12, 90, 76, 48)), 10);
    }
}

TEST(DrawnCoverTest, WidgetHasItsSize) {
    DrawnCover cover(QStringLiteral("Title"), QStringLiteral("Author"), 104, 156);
    EXPECT_EQ(cover.size(), QSize(104, 156));
    EXPECT_EQ(cover.title(), "Title");
}

}  // namespace
