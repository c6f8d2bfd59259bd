#include "reader/layout/page_painter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "layout_fixtures.h"
#include "reader/layout/picture_cache.h"
#include "reader/layout/section_layout.h"

using namespace layout_fixtures;

namespace {

QList<PagePtr> paginate(const BookDocument& doc, const PageSpec& spec) {
    SectionLayout layout(doc, spec);
    return layout.paginate(0, 0, int(doc.blocks().size()));
}

// The page painted 50 px below the top of a transparent canvas of 123 x 300.
QImage paint(const PagePainter& painter) {
    QImage img(123, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, 50);
    painter.paint(p, QSizeF(123, 100));
    p.end();
    return img;
}

// Rows of the canvas that hold any ink.
QList<int> inkRows(const QImage& img) {
    QList<int> rows;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) {
                rows.append(y);
                break;
            }
    return rows;
}

QByteArray encoded(const QImage& image, const char* format = "PNG") {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QImage filled(int w, int h, QColor color) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return img;
}

}  // namespace

TEST(PagePainterTest, SplitParagraphShowsOnlyItsPieceOnEachPage) {
    const BookDocument doc(BookMeta{}, {lines(7)});
    const QList<PagePtr> pages = paginate(doc, monoSpec());
    ASSERT_EQ(pages.size(), 2);
    // Both pages draw from the one layout of the block.
    EXPECT_EQ(pages[0]->fragments[0].painter, pages[1]->fragments[0].painter);

    const QList<int> first = inkRows(paint(PagePainter(pages[0], std::nullopt)));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GE(first.first(), 50);
    EXPECT_LT(first.last(), 150);
    // Ink in each of the five line slots.
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](int y) {
            return y >= 50 + 20 * k && y < 70 + 20 * k;
        })) << k;

    const QList<int> second = inkRows(paint(PagePainter(pages[1], std::nullopt)));
    ASSERT_FALSE(second.isEmpty());
    // No piece of line 4 above the page, no line past the piece's two lines.
    EXPECT_GE(second.first(), 50);
    EXPECT_LT(second.last(), 90);
}

TEST(PagePainterTest, HighlightUnderThePiecesOfItsBlock) {
    const BookDocument doc(BookMeta{}, {lines(7), lines(1)});
    const QList<PagePtr> pages = paginate(doc, monoSpec());
    ASSERT_EQ(pages.size(), 2);
    // Model offset 4 and 99 are blanks ("abcd abcd ..."): no glyph covers their middle.
    const QRectF blank4 = pages[0]->fragments[0].boxesFor(4, 5).value(0);
    const QPointF at4 = blank4.center() + QPointF(0, 50);
    const QRectF blank104 = pages[1]->fragments[0].boxesFor(104, 105).value(0);
    const QPointF at104 = blank104.center() + QPointF(0, 50);

    const auto colourAt = [](const QImage& img, QPointF p) {
        return img.convertToFormat(QImage::Format_ARGB32).pixelColor(p.toPoint());
    };
    const struct {
        const char* name;
        std::optional<TextHighlight> highlight;
        bool first, second;
    } cases[] = {
        {"none", std::nullopt, false, false},
        {"length 0", TextHighlight{{0, 4}, 0}, false, false},
        {"another block", TextHighlight{{1, 0}, 19}, false, false},
        // Across the page boundary at offset 100: each page marks its own part.
        {"across pages", TextHighlight{{0, 2}, 110}, true, true},
        {"second page only", TextHighlight{{0, 100}, 10}, false, true},
        {"a stored negative offset", TextHighlight{{0, -10}, 16}, true, false},
    };
    for (const auto& c : cases) {
        const QImage one = paint(PagePainter(pages[0], c.highlight));
        const QImage two = paint(PagePainter(pages[1], c.highlight));
        EXPECT_EQ(colourAt(one, at4).alpha() > 0, c.first) << c.name;
        EXPECT_EQ(colourAt(two, at104).alpha() > 0, c.second) << c.name;
    }
    // Without a colour: 0x5546E0CC.
    const QColor mark = colourAt(paint(PagePainter(pages[0], TextHighlight{{0, 0}, 20})), at4);
    EXPECT_EQ(mark.alpha(), 0x55);
    EXPECT_NEAR(mark.red(), 0x46, 3);
    EXPECT_NEAR(mark.green(), 0xE0, 3);
    EXPECT_NEAR(mark.blue(), 0xCC, 3);
    const QColor red =
        colourAt(paint(PagePainter(pages[0], TextHighlight{{0, 0}, 20}, QColor(Qt::red))), at4);
    EXPECT_EQ(red, QColor(Qt::red));
}

TEST(PagePainterTest, RepaintOnlyForAnotherPageHighlightOrColour) {
    const auto page = std::make_shared<const PageSlice>();
    const auto same = std::make_shared<const PageSlice>(*page);  // equal, another object
    const TextHighlight h{{1, 2}, 3};
    const PagePainter base(page, h);
    const struct {
        const char* name;
        PagePainter other;
        bool repaint;
    } cases[] = {
        {"same", PagePainter(page, TextHighlight{{1, 2}, 3}), false},
        {"explicit default colour", PagePainter(page, h, QColor::fromRgba(kDefaultHighlightColor)),
         false},
        {"another page object", PagePainter(same, h), true},
        {"another highlight", PagePainter(page, TextHighlight{{1, 2}, 4}), true},
        {"no highlight", PagePainter(page, std::nullopt), true},
        {"another colour", PagePainter(page, h, QColor(Qt::blue)), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.other.shouldRepaint(base), c.repaint) << c.name;
}

TEST(PagePicturesTest, PicturesFitTheirRectsAndBadBytesShowNothing) {
    const ImageMap images{{QStringLiteral("red"), encoded(filled(40, 20, Qt::red))},
                          {QStringLiteral("broken"), pngHeader(40, 20)}};
    const BookDocument doc(BookMeta{}, {}, {}, {}, {}, images);
    PageSlice page;
    const auto piece = [](const char* key, QRectF rect) {
        PositionedFragment f;
        f.rect = rect;
        f.imageKey = QString::fromUtf8(key);
        return f;
    };
    // A box of 100 x 100 for a 2:1 picture: 100 x 50, centred.
    page.fragments = {
        piece("red", QRectF(10, 10, 100, 100)), piece("broken", QRectF(0, 150, 50, 50)),
        piece("missing", QRectF(60, 150, 50, 50)), piece("red", QRectF(0, 220, 50, 0))};
    QImage img(130, 260, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    PictureCache cache;
    QPainter p(&img);
    paintPagePictures(p, page, doc,
                      [&](const QByteArray& b, QSize box) { return cache.get(b, box); });
    p.end();
    EXPECT_EQ(img.pixelColor(60, 60), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(60, 36), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(60, 33).alpha(), 0);  // above the fitted picture
    EXPECT_EQ(img.pixelColor(60, 86).alpha(), 0);  // below it
    for (int y = 140; y < 260; ++y)
        for (int x = 0; x < 130; ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << x << "," << y;
    // The broken bytes were tried once and remembered; the empty rect asked for nothing.
    EXPECT_EQ(cache.count(), 2);
}

TEST(PictureCacheTest, DecodedOncePerPictureAndSize) {
    const QByteArray red = encoded(filled(400, 200, Qt::red));
    PictureCache cache;
    const QImage a = cache.get(red, QSize(100, 100));
    EXPECT_EQ(a.size(), QSize(100, 50));
    // The same bytes through another copy of the document hit the same entry.
    const QByteArray copy = red;
    EXPECT_EQ(cache.get(copy, QSize(100, 100)).cacheKey(), a.cacheKey());
    EXPECT_EQ(cache.count(), 1);
    // Another size is another decode; a picture smaller than its box is scaled up to it.
    EXPECT_EQ(cache.get(red, QSize(800, 800)).size(), QSize(800, 400));
    EXPECT_EQ(cache.count(), 2);
    EXPECT_FALSE(cache.find(red, QSize(50, 50)).has_value());
    // Bytes that do not decode are remembered as nothing.
    const QByteArray junk("not a picture");
    EXPECT_TRUE(cache.get(junk, QSize(10, 10)).isNull());
    ASSERT_TRUE(cache.find(junk, QSize(10, 10)).has_value());
    EXPECT_TRUE(cache.find(junk, QSize(10, 10))->isNull());
}

TEST(PictureCacheTest, BoundedLeastRecentlyUsedFirstOut) {
    const QByteArray a = encoded(filled(100, 100, Qt::red));
    const QByteArray b = encoded(filled(100, 100, Qt::green));
    const QByteArray c = encoded(filled(100, 100, Qt::blue));
    PictureCache cache(2 * 100 * 100 * 4);  // two decoded pictures
    cache.get(a, QSize(100, 100));
    cache.get(b, QSize(100, 100));
    cache.get(a, QSize(100, 100));  // a is now newer than b
    cache.get(c, QSize(100, 100));
    EXPECT_EQ(cache.count(), 2);
    EXPECT_TRUE(cache.find(a, QSize(100, 100)).has_value());
    EXPECT_FALSE(cache.find(b, QSize(100, 100)).has_value());
    EXPECT_LE(cache.cost(), 2 * 100 * 100 * 4);
    // A picture bigger than the whole limit is still kept, alone.
    cache.get(a, QSize(400, 400));
    EXPECT_EQ(cache.count(), 1);
}

TEST(PictureCacheTest, RefusesPicturesAboveQtsAllocationLimit) {
    // A header of 30000 x 30000 pixels (3.6 GB decoded) with no pixel data behind it.
    QByteArray huge = pngHeader(30000, 30000);
    EXPECT_TRUE(PictureCache::decode(huge, QSize(100, 100)).isNull());
    EXPECT_TRUE(PictureCache::decode(QByteArray(), QSize(100, 100)).isNull());
    EXPECT_TRUE(PictureCache::decode(encoded(filled(4, 4, Qt::red)), QSize(0, 10)).isNull());
}

TEST(PictureCacheTest, DecodesOnAWorkerOnRequest) {
    const QByteArray red = encoded(filled(64, 64, Qt::red));
    PictureCache cache;
    QSignalSpy ready(&cache, &PictureCache::pictureReady);
    cache.request(red, QSize(32, 32));
    cache.request(red, QSize(32, 32));  // already under way
    EXPECT_FALSE(cache.find(red, QSize(32, 32)).has_value());
    ASSERT_TRUE(ready.wait(10'000));
    EXPECT_EQ(ready.count(), 1);
    const std::optional<QImage> image = cache.find(red, QSize(32, 32));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(32, 32));
    cache.request(red, QSize(32, 32));  // cached: nothing more
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 1);
}

TEST(PagePainterTest, APageBreakCutsNoGlyphAndLeavesNoInkOfTheOtherPage) {
    // The serif test font at line height 1.0: its ascent and descent (1.16 em) exceed the line
    // pitch, so descenders reach below a line's box and accents above it. The first three
    // lines are a link (blue in the paper theme), the other three plain (near black); the page
    // holds three lines.
    const ReaderSettings settings = monoSettings(
        {.fontFamily = testing_support::testSerifFamily(), .fontSize = 20, .lineHeight = 1.0});
    Inline before{QStringLiteral("gjpqy gypsy\njumpy quay\nyoung gjpq")};
    before.link = QStringLiteral("#a");
    const Inline after{
        QStringLiteral("\n\u00C5\u00C9\u00CD bdfhkl\n\u00C5\u00C9 tall\nbold \u00CDt")};
    const BookDocument doc(BookMeta{}, {makeParagraph({before, after})}, {}, {},
                           {{QStringLiteral("#a"), 0}});
    const QList<PagePtr> pages =
        paginate(doc, PageSpec::fromSettings(QSizeF(123, 60), settings, 1));
    ASSERT_EQ(pages.size(), 2);
    ASSERT_EQ(pages[0]->fragments.size(), 1);
    ASSERT_DOUBLE_EQ(pages[0]->fragments[0].rect.bottom(), 60);

    const auto isBlue = [](QRgb c) { return qAlpha(c) > 40 && qBlue(c) > qRed(c) + 30; };
    const auto isDark = [](QRgb c) { return qAlpha(c) > 40 && qBlue(c) <= qRed(c) + 5; };
    const auto count = [](const QImage& img, int y0, int y1, auto test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width(); ++x) n += test(img.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // Painted 50 px below the canvas top: the page is rows 50 ... 110.
    const QImage one = paint(PagePainter(pages[0], std::nullopt));
    const QImage two = paint(PagePainter(pages[1], std::nullopt));
    EXPECT_GT(count(one, 50, 110, isBlue), 0);
    EXPECT_EQ(count(one, 0, 300, isDark), 0) << "the next page's accents";
    EXPECT_GT(count(one, 110, 300, isBlue), 0) << "descenders of the last line, whole";
    EXPECT_GT(count(two, 50, 110, isDark), 0);
    EXPECT_EQ(count(two, 0, 300, isBlue), 0) << "the previous page's descenders";
    EXPECT_GT(count(two, 0, 50, isDark), 0) << "accents of the first line, whole";
}
