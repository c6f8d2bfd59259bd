/*
 * Checks the cover that is drawn from a title and an author instead of a picture: its colours, its
 * accent bar and the way the text is fitted in. Colours and bar are read from rendered pixels,
 * while the fitting is checked mainly on layoutDrawnCover, which gives lines, rectangles and the
 * font size without painting. The title alone picks the colours, through coverColorIndex and then
 * coverColors. Text is measured with the app's fonts, so render registers them for the tests that
 * paint, and the tests that call the layout directly do it themselves.
 */
#include "ui/common/drawn_cover.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include "ui/shell/app_theme.h"

namespace {

QImage render(const QString& title, const QString& author, QSizeF size) {
    AppTheme::registerFonts();
    // The size may have a fraction: 59 x 88.5 gives an image of 59 x 89, while the cover is still
    // painted into the exact box.
    QImage img(size.toSize(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintDrawnCover(p, QRectF(QPointF(0, 0), size), title, author);
    return img;
}

// Pixels that are white or nearly so: the title's text.
int whitePixels(const QImage& img, const QRect& area) {
    int n = 0;
    // Both bounds belong to the area, since right() and bottom() of a QRect name the last column
    // and row inside it: 76 columns from 12 on are 12 to 87.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The accent bar and the background colours stay well below 235 in red, so they are
            // not counted as text.
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) ++n;
        }
    return n;
}

TEST(DrawnCoverTest, ColourIndexOfTitles) {
    // -1 means that no number is written down for the title and the result is compared with the
    // reference computed below.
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
        // For "abc" the hash runs 97, then 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354, and
        // 96354 % 5 is 4. The mask keeps h below 2^31 after each character, so the product always
        // fits the 64 bits of h.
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
    // The order matters as much as the colours: a title's index picks the pair, so moving a pair
    // would give existing titles other covers.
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
    // The corner pixels lie a little inside the ends of the gradient, hence the tolerance of 3
    // below.
    const QColor topLeft = img.pixelColor(0, 0);
    const QColor bottomRight = img.pixelColor(99, 149);
    EXPECT_NEAR(topLeft.red(), 0xA3, 3);
    EXPECT_NEAR(topLeft.green(), 0x40, 3);
    EXPECT_NEAR(bottomRight.red(), 0x12, 3);
    EXPECT_NEAR(bottomRight.blue(), 0x4A, 3);
    // The bar: 28 x 3 at the inner margin of 12.
    EXPECT_EQ(img.pixelColor(13, 13).rgb(), QColor(0xFF46E0CC).rgb());
    // The bar fills columns 12 to 39 and rows 12 to 14, so 39 is its last column, while column 41
    // and row 16 lie beyond it.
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
        // The same cover without an author. Title and size are equal, so a difference between the
        // two pictures can only come from the author.
        const QImage without = render(QStringLiteral("T"), QString(), size);
        // The bar is as far from the top as from the left, so one row below the margin is inside
        // it.
        const int bar = r.margin + 1;
        // At a width of 79 the bar fills columns 8 to 25: 25 must have the accent colour and 27
        // must not.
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
    // The bar must be there even on a machine that has no font for the title.
    EXPECT_EQ(img.pixelColor(13, 13).rgb(), QColor(0xFF46E0CC).rgb());
    // The glyphs come from whatever CJK font the machine has; only then is there text to see.
    bool cjkFont = false;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        if (!family.isEmpty()) cjkFont = true;
    if (cjkFont) {
        EXPECT_GT(whitePixels(img, QRect(12, 90, 76, 48)), 10);
    }
}

// Words of a title, split at white space.
QStringList words(const QString& text) {
    // Skipping empty parts matters for white space at the ends, which would otherwise add empty
    // words; a text of nothing but spaces gives an empty list.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

TEST(DrawnCoverTest, TitleFitsBelowTheAuthorOnEverySize) {
    AppTheme::registerFonts();
    const QString ellipsis(QChar(0x2026));
    // Short and long titles, compounds wider than a narrow cover and Chinese text without spaces.
    // With 3 authors and 9 sizes these 8 titles make 216 layouts.
    const QString titles[] = {
        QStringLiteral("Notes"),
        QStringLiteral("Krieg und Frieden"),
        QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän"),
        QStringLiteral("Die Rindfleischetikettierungsüberwachungsaufgabenübertragung"),
        QStringLiteral("Das Kraftfahrzeughaftpflichtversicherungsgesetz und andere Erzählungen"),
        QStringLiteral("红楼梦"),
        QStringLiteral("三国演义：一部很长很长的中国古典小说的书名"),
        QStringLiteral("The Remarkable and Entirely Unabridged Chronicle of a Very Long Voyage "
                       "Across Seven Seas, Three Deserts and One Particularly Stubborn Mountain "
                       "Range, Told in Twelve Parts"),
    };
    const QString authors[] = {QString(), QStringLiteral("Lew Nikolajewitsch Tolstoi"),
                               QStringLiteral("曹雪芹")};
    // 59 and 60 stand on either side of the limit for the author line, 79 and 80 on either side of
    // the one for the small style.
    const QSizeF sizes[] = {{40, 60},  {59, 88},   {60, 90},   {64, 96},  {79, 118},
                            {80, 120}, {100, 150}, {120, 180}, {160, 240}};
    for (const QSizeF& size : sizes) {
        for (const QString& title : titles) {
            for (const QString& author : authors) {
                SCOPED_TRACE(QStringLiteral("%1x%2 \"%3\" by \"%4\"")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(title, author)
                                 .toStdString());
                const QRectF box(QPointF(0, 0), size);
                const DrawnCoverLayout layout = layoutDrawnCover(box, title, author);
                const bool small = size.width() < 80;
                // Chinese may be broken between characters, so the check for whole words leaves
                // out titles that contain it.
                const bool latin = !title.contains(QRegularExpression(QStringLiteral("\\p{Han}")));
                ASSERT_FALSE(layout.title.isEmpty());
                // The title's size has a floor and a ceiling: 8 to 11 on a cover narrower than 80,
                // 10 to 14 from there on.
                EXPECT_GE(layout.titleSize, small ? 8 : 10);
                EXPECT_LE(layout.titleSize, small ? 11 : 14);
                // Grows to hold the author's lines. It stays null when there are none, and the
                // title then has nothing to keep clear of.
                QRectF authorBounds;
                for (const DrawnCoverLine& a : layout.author) {
                    EXPECT_TRUE(layout.inner.contains(a.rect));
                    authorBounds |= a.rect;
                }
                QString shown;
                for (int i = 0; i < layout.title.size(); ++i) {
                    const DrawnCoverLine& line = layout.title[i];
                    EXPECT_TRUE(layout.inner.contains(line.rect)) << line.text.toStdString();
                    EXPECT_TRUE(box.contains(line.rect));
                    for (const DrawnCoverLine& a : layout.author)
                        EXPECT_FALSE(line.rect.intersects(a.rect)) << line.text.toStdString();
                    if (!authorBounds.isNull()) {
                        EXPECT_GE(line.rect.top(), authorBounds.bottom());
                    }
                    // Lines are stacked from top to bottom and may touch but not overlap.
                    if (i > 0) {
                        EXPECT_GE(line.rect.top(), layout.title[i - 1].rect.bottom());
                    }
                    EXPECT_FALSE(line.text.isEmpty());
                    // A line is cut only with "…"; whole words are never split across lines.
                    QString text = line.text;
                    const bool cut = text.endsWith(ellipsis);
                    if (cut) text.chop(1);
                    const QStringList lineWords = words(text);
                    // The last word of a cut line is passed over, since it may have lost its end:
                    // of "Krieg und Fr…" only "Krieg" and "und" are looked up in the title.
                    for (int w = 0; latin && w < lineWords.size(); ++w)
                        if (!(cut && w == lineWords.size() - 1)) {
                            EXPECT_TRUE(words(title).contains(lineWords[w]))
                                << lineWords[w].toStdString();
                        }
                    // A line break takes the place of the space between two words, so the space is
                    // put back. A title of a single word, Chinese ones included, has none to
                    // restore.
                    if (!shown.isEmpty() && !words(title).isEmpty() && words(title).size() > 1)
                        shown += QLatin1Char(' ');
                    shown += line.text;
                }
                // The flag and the text must agree: an ellipsis appears exactly when something was
                // left out.
                EXPECT_EQ(layout.titleElided, shown.contains(ellipsis)) << shown.toStdString();
                if (!layout.titleElided) {
                    // Everything is shown, in order.
                    QString expected = title.simplified();
                    if (words(title).size() <= 1) shown.remove(QLatin1Char(' '));
                    EXPECT_EQ(shown.toStdString(), expected.toStdString());
                }
            }
        }
    }
}

TEST(DrawnCoverTest, TitleShrinksBeforeItIsCut) {
    AppTheme::registerFonts();
    // A short title keeps the normal size; a longer one shrinks on a small cover and keeps all
    // its words; one that cannot fit at the floor ends in "…".
    const DrawnCoverLayout normal =
        layoutDrawnCover({0, 0, 100, 150}, QStringLiteral("Notes"), QStringLiteral("Someone"));
    EXPECT_EQ(normal.titleSize, 14);
    EXPECT_FALSE(normal.titleElided);

    // A single word has no space to wrap at, so the size gives way: it falls below 14, and the
    // word stays whole on one line.
    const QString compound = QStringLiteral("Gesellschaften");
    const DrawnCoverLayout shrunk =
        layoutDrawnCover({0, 0, 100, 150}, compound, QStringLiteral("Someone"));
    EXPECT_LT(shrunk.titleSize, 14);
    EXPECT_FALSE(shrunk.titleElided);
    ASSERT_EQ(shrunk.title.size(), 1);
    EXPECT_EQ(shrunk.title[0].text.toStdString(), compound.toStdString());

    const QString longTitle = QString(QStringLiteral("Word ")).repeated(80).trimmed();
    const DrawnCoverLayout cut =
        layoutDrawnCover({0, 0, 80, 120}, longTitle, QStringLiteral("Someone"));
    // 10 is the floor for a cover 80 wide, and text is dropped only once the size has come down to
    // it.
    EXPECT_EQ(cut.titleSize, 10);
    EXPECT_TRUE(cut.titleElided);
    ASSERT_FALSE(cut.title.isEmpty());
    EXPECT_TRUE(cut.title.back().text.endsWith(QChar(0x2026)));
    // The lines fill the room under the author.
    EXPECT_GE(cut.title.size(), 4);
}

// A title of megabytes is laid out only as far as the cover can show it: the lines are those
// of a title just long enough to fill the cover.
TEST(DrawnCoverTest, AHugeTitleIsLaidOutOnlyAsFarAsTheCoverShows) {
    AppTheme::registerFonts();
    // Ten million characters each: here with a space after every fourth letter, below as one word
    // with no place to break.
    const QString words = QString(QStringLiteral("Word ")).repeated(2'000'000);
    const QString word(10'000'000, u'w');
    for (const QString& title : {words, word}) {
        for (const QRectF box : {QRectF(0, 0, 80, 120), QRectF(0, 0, 200, 300)}) {
            SCOPED_TRACE(box.width());
            const DrawnCoverLayout huge = layoutDrawnCover(box, title, QStringLiteral("Someone"));
            // 3000 characters are more than either box can show, so shortening the title to them
            // must change neither the size nor a single line.
            const DrawnCoverLayout enough =
                layoutDrawnCover(box, title.left(3000), QStringLiteral("Someone"));
            EXPECT_TRUE(huge.titleElided);
            EXPECT_EQ(huge.titleSize, enough.titleSize);
            ASSERT_EQ(huge.title.size(), enough.title.size());
            for (qsizetype i = 0; i < huge.title.size(); ++i) {
                EXPECT_EQ(huge.title[i].text, enough.title[i].text);
                // The 0.01 allows for rounding in the floating-point widths.
                EXPECT_LE(huge.title[i].rect.right(), huge.inner.right() + 0.01);
            }
        }
    }
}

TEST(DrawnCoverTest, AuthorGivesWayToTheTitleOnATinyCover) {
    AppTheme::registerFonts();
    const QString author = QStringLiteral("A Rather Long Author Name");
    // At 60 x 90 the author's name has room for two lines. At the same width but 52 high it is
    // held to one, so that the title still gets its own line without touching it.
    EXPECT_EQ(layoutDrawnCover({0, 0, 60, 90}, QStringLiteral("Title"), author).author.size(), 2);
    const DrawnCoverLayout layout =
        layoutDrawnCover({0, 0, 60, 52}, QStringLiteral("Title"), author);
    ASSERT_EQ(layout.title.size(), 1);
    EXPECT_EQ(layout.author.size(), 1);
    for (const DrawnCoverLine& a : layout.author)
        EXPECT_FALSE(layout.title[0].rect.intersects(a.rect));
}

TEST(DrawnCoverTest, WidgetHasItsSize) {
    DrawnCover cover(QStringLiteral("Title"), QStringLiteral("Author"), 104, 156);
    // The widget takes its size from the last two arguments of its constructor, without a layout
    // or a call to show().
    EXPECT_EQ(cover.size(), QSize(104, 156));
    EXPECT_EQ(cover.title(), "Title");
}

}  // namespace
