#include "ui/pdf/pdf_page_geometry.h"

#include <gtest/gtest.h>

#include "ui/pdf/pdf_page_cache.h"

namespace {

// Three pages 100 high and 200 wide, one below the other with a margin of 8.
const QList<QRectF> kColumn{QRectF(8, 8, 200, 100), QRectF(8, 116, 200, 100),
                            QRectF(8, 224, 200, 100)};
// Three pages side by side, the middle one narrower.
const QList<QRectF> kRow{QRectF(8, 8, 200, 100), QRectF(216, 8, 100, 100),
                         QRectF(324, 8, 200, 100)};

QImage picture(int width, int height = 10) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace

TEST(PdfPageGeometryTest, VerticalLayoutCentresPagesInTheWidestWidth) {
    const PdfPageLayout layout = verticalPdfLayout({QSizeF(300, 400), QSizeF(500, 200)}, 8);
    ASSERT_EQ(layout.pageRects.size(), 2);
    EXPECT_EQ(layout.pageRects[0], QRectF(108, 8, 300, 400));
    EXPECT_EQ(layout.pageRects[1], QRectF(8, 416, 500, 200));
    EXPECT_EQ(layout.documentSize, QSizeF(516, 624));
    EXPECT_EQ(verticalPdfLayout({}, 8).documentSize, QSizeF(16, 16));
}

TEST(PdfPageGeometryTest, HorizontalLayoutCentresPagesInABand) {
    const PdfPageLayout layout = horizontalPdfLayout({QSizeF(300, 400), QSizeF(500, 200)});
    ASSERT_EQ(layout.pageRects.size(), 2);
    EXPECT_EQ(layout.pageRects[0], QRectF(8, 8, 300, 400));
    EXPECT_EQ(layout.pageRects[1], QRectF(316, 108, 500, 200));
    EXPECT_EQ(layout.documentSize, QSizeF(824, 416));
    EXPECT_EQ(horizontalPdfLayout({}).documentSize, QSizeF(8, 16));
}

TEST(PdfPageGeometryTest, TransformStaysInsideTheDocument) {
    struct Case {
        const char* what;
        PdfViewTransform in;
        QPointF topLeft;
    };
    const QSizeF document(200, 1000);
    const QSizeF view(100, 100);
    const Case cases[] = {
        {"inside", {1, QPointF(50, 300)}, QPointF(50, 300)},
        {"before the start", {1, QPointF(-30, -30)}, QPointF(0, 0)},
        {"past the end", {1, QPointF(500, 2000)}, QPointF(100, 900)},
        // At zoom 0.25 the document is 50 wide: centred across the 100-wide view.
        {"narrower than the view", {0.25, QPointF(40, 100)}, QPointF(-100, 100)},
    };
    for (const Case& c : cases) {
        const PdfViewTransform out = clampPdfTransform(c.in, document, view);
        EXPECT_EQ(out.topLeft, c.topLeft) << c.what;
        EXPECT_EQ(out.zoom, c.in.zoom) << c.what;
    }
}

TEST(PdfPageGeometryTest, PagesSideBySideMayBeCentredAtBothEnds) {
    // kRow is 532 wide; a view 300 wide at zoom 1.
    PdfPageLayout row{kRow, QSizeF(532, 116)};
    const QSizeF view(300, 116);
    struct Case {
        const char* what;
        qreal x;
        qreal expected;
    };
    const Case cases[] = {
        // The first page's centre (108) in the view's middle, not further.
        {"first page centred", 108 - 150, -42},
        {"before that", -400, -42},
        {"inside", 100, 100},
        // The last page's centre (424) in the middle; beyond the document's end by that much.
        {"last page centred", 424 - 150, 274},
        {"past that", 900, 274},
    };
    for (const Case& c : cases) {
        const PdfViewTransform out =
            clampPdfTransform(PdfViewTransform{1, QPointF(c.x, 0)}, row, view);
        EXPECT_DOUBLE_EQ(out.topLeft.x(), c.expected) << c.what;
        EXPECT_DOUBLE_EQ(out.topLeft.y(), 0) << c.what;
    }
    // A column zoomed in keeps its own edges: the pages are centred in its width anyway.
    PdfPageLayout column{kColumn, QSizeF(216, 332)};
    const PdfViewTransform in =
        clampPdfTransform(PdfViewTransform{2, QPointF(-50, 0)}, column, QSizeF(216, 100));
    EXPECT_DOUBLE_EQ(in.topLeft.x(), 0);
}

TEST(PdfPageGeometryTest, ASpreadIsThePageWithTheNextWhenBothFit) {
    // At zoom 1 a 316-wide view holds two neighbours (each pair is 308 wide); the last page
    // has none.
    const PdfViewTransform t{1, QPointF()};
    EXPECT_DOUBLE_EQ(pdfSpreadAtCentre(kRow, 0, 8, t, QSizeF(316, 100)).topLeft.x(), 162 - 158);
    EXPECT_DOUBLE_EQ(pdfSpreadAtCentre(kRow, 1, 8, t, QSizeF(316, 100)).topLeft.x(), 370 - 158);
    EXPECT_DOUBLE_EQ(pdfSpreadAtCentre(kRow, 2, 8, t, QSizeF(316, 100)).topLeft.x(), 424 - 158);
    // At zoom 2 the same view is 158 points wide: every page alone.
    EXPECT_DOUBLE_EQ(
        pdfSpreadAtCentre(kRow, 1, 8, PdfViewTransform{2, QPointF()}, QSizeF(316, 100)).topLeft.x(),
        266 - 79);
    EXPECT_DOUBLE_EQ(pdfSpreadAtCentre(kRow, 0, 8, t, QSizeF(316, 100)).topLeft.y(), 0);
    // Narrower than the pair: the page alone.
    EXPECT_DOUBLE_EQ(pdfSpreadAtCentre(kRow, 0, 8, t, QSizeF(250, 100)).topLeft.x(), 108 - 125);
}

TEST(PdfPageGeometryTest, FitsAndAnchors) {
    const QRectF page(8, 116, 200, 100);
    const PdfViewTransform width = fitPdfPageWidth(page, 8, QSizeF(432, 300));
    EXPECT_DOUBLE_EQ(width.zoom, 2.0);
    EXPECT_EQ(width.topLeft, QPointF(0, 108));
    // The whole page: the height limits the zoom here, and the page is centred across.
    const PdfViewTransform whole = fitPdfPage(page, 8, QSizeF(432, 116));
    EXPECT_DOUBLE_EQ(whole.zoom, 1.0);
    EXPECT_EQ(whole.topLeft, QPointF(108 - 216, 108));
    const PdfViewTransform top =
        pdfPageAtTop(page, 8, PdfViewTransform{2, QPointF()}, QSizeF(100, 100));
    EXPECT_EQ(top.topLeft, QPointF(108 - 25, 108));
}

TEST(PdfPageGeometryTest, CurrentPageIsUnderTheLineAtFortyPercent) {
    struct Case {
        const char* what;
        QList<QRectF> pages;
        QPointF topLeft;
        int page;
    };
    const QSizeF view(216, 100);  // the line lies 40 below the top
    const Case cases[] = {
        {"first page", kColumn, QPointF(0, 0), 0},
        {"line just on the second", kColumn, QPointF(0, 76), 1},
        {"line just above the second", kColumn, QPointF(0, 67), 0},
        // The line at 113 lies in the gap 108..116: the second page is nearer.
        {"gap, nearer below", kColumn, QPointF(0, 73), 1},
        {"gap, nearer above", kColumn, QPointF(0, 69), 0},
        {"last page", kColumn, QPointF(0, 224), 2},
        // Side by side: the page under the view's centre, else the one most in view.
        {"row, centre on the second", kRow, QPointF(158, 0), 1},
        {"row, centre in a gap", kRow, QPointF(104, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdfPageUnderLine(c.pages, PdfViewTransform{1, c.topLeft}, view), c.page)
            << c.what;
    EXPECT_EQ(pdfPageUnderLine({}, PdfViewTransform{}, view), std::nullopt);
}

TEST(PdfPageGeometryTest, VisiblePages) {
    const PdfViewTransform t{1, QPointF(0, 100)};
    EXPECT_EQ(visiblePdfPages(kColumn, t, QSizeF(216, 100)), (QList<int>{0, 1}));
    EXPECT_EQ(visiblePdfPages(kColumn, PdfViewTransform{1, QPointF(0, 230)}, QSizeF(216, 50)),
              (QList<int>{2}));
    EXPECT_EQ(visiblePdfPages(kColumn, PdfViewTransform{0.5, QPointF(0, 0)}, QSizeF(216, 200)),
              (QList<int>{0, 1, 2}));
}

TEST(PdfPageGeometryTest, TurningByPageShowsNoSliverBesideTheSpread) {
    struct Case {
        const char* what;
        int current;
        PdfViewTransform t;
        QSizeF view;
        QList<int> visible;
        QList<int> shown;
    };
    const Case cases[] = {
        // The pair of pages 1 and 2 centred in a view wider than it: page 0 peeks in.
        {"a pair", 1, {1, QPointF(170, 0)}, QSizeF(400, 116), {0, 1, 2}, {1, 2}},
        {"the first pair", 0, {1, QPointF(-38, 0)}, QSizeF(400, 116), {0, 1, 2}, {0, 1}},
        // The last page alone: the one before it is drawn only as far as it is wholly in view.
        {"the last page", 2, {1, QPointF(124, 0)}, QSizeF(600, 116), {0, 1, 2}, {1, 2}},
        {"one page in a narrow view", 1, {2, QPointF(150, 0)}, QSizeF(400, 232), {0, 1, 2}, {1}},
        // Zoomed in past the page: everything in view is drawn, as the pages pan by.
        {"zoomed in", 1, {4, QPointF(250, 0)}, QSizeF(400, 232), {1, 2}, {1, 2}},
        {"no current page", -1, {1, QPointF(170, 0)}, QSizeF(400, 116), {0, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(visiblePdfPages(kRow, c.t, c.view), c.visible);
        EXPECT_EQ(shownPdfSpreadPages(kRow, c.current, c.t, c.view), c.shown);
    }
}

TEST(PdfPageCacheTest, LeastRecentlyUsedGoFirstButNeverPinnedPages) {
    const qint64 page = picture(100).sizeInBytes();
    PdfPageCache cache(3 * page);
    for (int i = 0; i < 3; ++i) cache.insert(i, picture(100));
    (void)cache.picture(0, std::nullopt, 0);  // page 0 is now the most recent
    cache.insert(3, picture(100));
    EXPECT_TRUE(cache.contains(0));
    EXPECT_FALSE(cache.contains(1));
    EXPECT_EQ(cache.bytes(), 3 * page);
    // Pages in view stay whatever the limit; an unpinned one cannot push them out.
    cache.pin({0, 2, 3});
    cache.setLimit(page);
    EXPECT_EQ(cache.size(), 3);
    cache.insert(4, picture(100));
    EXPECT_FALSE(cache.contains(4));
    cache.pin({3});
    EXPECT_EQ(cache.size(), 1);
    EXPECT_TRUE(cache.contains(3));
    EXPECT_EQ(cache.bytes(), page);
}

TEST(PdfPageCacheTest, OnePicturePerPageAndFilteredCopiesAreCounted) {
    PdfPageCache cache(1 << 30);
    cache.insert(5, picture(100));
    cache.insert(5, picture(200));
    EXPECT_EQ(cache.size(), 1);
    EXPECT_TRUE(cache.has(5, 200));
    EXPECT_FALSE(cache.has(5, 100));
    const qint64 one = picture(200).sizeInBytes();
    EXPECT_EQ(cache.bytes(), one);
    const std::optional<QImage> plain = cache.picture(5, std::nullopt, 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(cache.bytes(), one);  // shares the pixels
    const std::optional<QImage> night = cache.picture(5, PdfColorMatrix::inversion(), 1);
    ASSERT_TRUE(night);
    EXPECT_EQ(night->pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(cache.bytes(), 2 * one);
    EXPECT_EQ(cache.picture(5, PdfColorMatrix::inversion(), 1)->constBits(), night->constBits());
    EXPECT_FALSE(cache.picture(6, std::nullopt, 0));
}

TEST(PdfColorMatrixTest, InversionAndOtherMatrices) {
    const PdfColorMatrix invert = PdfColorMatrix::inversion();
    EXPECT_EQ(invert.apply(qRgba(10, 200, 255, 128)), qRgba(245, 55, 0, 128));
    PdfColorMatrix grey;
    // Each channel the mean of itself and the next one (blue with alpha), rounded.
    grey.m = {0.5f, 0.5f, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0, 1, 0};
    QImage image = picture(2, 1);
    image.setPixel(0, 0, qRgb(100, 200, 0));
    grey.applyTo(image);
    EXPECT_EQ(image.pixel(0, 0), qRgb(150, 100, 128));
    invert.applyTo(image);
    EXPECT_EQ(image.pixel(0, 0), qRgb(105, 155, 127));
}
