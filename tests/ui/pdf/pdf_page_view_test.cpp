#include "ui/pdf/pdf_page_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <future>

#include "base/scheduler.h"
#include "formats/pdf/pdf_fixtures.h"
#include "formats/pdf/pdf_worker.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using namespace pdf_fixtures;
using Document = std::shared_ptr<const PdfDocument>;

const QColor kBackground(0xF4, 0xF7, 0xF8);

const PdfLayoutFunction sideBySide = horizontalPdfLayout;

class PdfPageViewTest : public ::testing::Test {
protected:
    Document open(int pages, QSizeF size = QSizeF(300, 400)) {
        const QString path = dir.filePath(QString("book%1.pdf").arg(++files));
        EXPECT_TRUE(writeFile(path, writerPdf(pages, size)));
        QFuture<Document> f = PdfDocument::open(path);
        f.waitForFinished();
        return f.result();
    }

    // A shown view of `size` over a document of `pages` pages.
    std::unique_ptr<PdfPageView> view(int pages, int start = 1, QSize size = QSize(400, 300)) {
        auto v = std::make_unique<PdfPageView>();
        v->setScheduler(&clock);
        v->setBackgroundColor(kBackground);
        v->resize(size);
        v->setDocument(open(pages), start);
        v->show();
        return v;
    }

    static testing::AssertionResult rendered(PdfPageView& v, int page) {
        return testing_support::waitUntil([&] { return v.isPageRendered(page); },
                                          testing_support::kWorkLimit);
    }

    // Where a document point is in the view.
    static QPointF inView(const PdfPageView& v, QPointF point) {
        return (point - v.transform().topLeft) * v.transform().zoom;
    }

    // First, so that it outlives everything that holds a call on it.
    ManualScheduler clock;
    QTemporaryDir dir;
    int files = 0;
};

}  // namespace

TEST_F(PdfPageViewTest, StartsAtTheStartPageFittingItsWidth) {
    auto v = std::make_unique<PdfPageView>();
    QSignalSpy changed(v.get(), &PdfPageView::pageChanged);
    v->resize(400, 300);
    v->setDocument(open(10), 5);
    v->show();
    EXPECT_EQ(v->currentPage(), 5);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 5);
    const QRectF page = v->pageLayout().pageRects[4];
    EXPECT_DOUBLE_EQ(v->transform().zoom, 400.0 / 316.0);
    EXPECT_DOUBLE_EQ(v->transform().topLeft.y(), page.top() - 8);
    EXPECT_EQ(v->viewSize(), QSize(400, 300));
}

TEST_F(PdfPageViewTest, GoingToAPageBringsItsTopToTheTop) {
    auto v = view(10);
    QSignalSpy changed(v.get(), &PdfPageView::pageChanged);
    v->goToPage(7);
    EXPECT_DOUBLE_EQ(v->transform().topLeft.y(), v->pageLayout().pageRects[6].top() - 8);
    EXPECT_EQ(v->currentPage(), 7);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 7);
    // Past the end: the last page.
    v->goToPage(99);
    EXPECT_EQ(v->currentPage(), 10);
    EXPECT_DOUBLE_EQ(v->transform().topLeft.y(), v->pageLayout().pageRects[9].top() - 8);
    v->goToPage(10);
    EXPECT_EQ(changed.count(), 2);
    // Zoomed out, the last page's top cannot reach the view's top: the view stops at the end
    // of the document, and the page gone to is still the one reported.
    v->goToTransform(PdfViewTransform{0.3, QPointF()});
    v->goToPage(10);
    const qreal bottom = v->pageLayout().documentSize.height() - 300 / 0.3;
    EXPECT_DOUBLE_EQ(v->transform().topLeft.y(), bottom);
    EXPECT_EQ(v->currentPage(), 10);
}

TEST_F(PdfPageViewTest, ScrollingReportsThePageUnderTheLine) {
    auto v = view(10);
    QSignalSpy changed(v.get(), &PdfPageView::pageChanged);
    const qreal z = v->transform().zoom;
    const qreal secondTop = v->pageLayout().pageRects[1].top();
    // One wheel notch at a time until the line at 40 % reaches page 2.
    while (v->currentPage() == 1) {
        QWheelEvent wheel(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v.get(), &wheel);
        ASSERT_LT(v->transform().topLeft.y(), 2000);
    }
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 2);
    EXPECT_GE(v->transform().topLeft.y() + 120 / z, secondTop);
}

TEST_F(PdfPageViewTest, CtrlWheelZoomsAroundThePointerAndFitWidthUndoesIt) {
    auto v = view(4);
    const PdfViewTransform before = v->transform();
    const QPointF pointer(100, 80);
    const QPointF documentPoint = before.topLeft + pointer / before.zoom;
    QWheelEvent wheel(pointer, pointer, QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.get(), &wheel);
    EXPECT_NEAR(v->transform().zoom, before.zoom * std::sqrt(2.0), 1e-9);
    const QPointF after = inView(*v, documentPoint);
    EXPECT_NEAR(after.x(), pointer.x(), 1e-6);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-6);
    const PdfViewTransform fit = v->fitWidthTransform(1);
    EXPECT_DOUBLE_EQ(fit.zoom, 400.0 / 316.0);
    v->goToTransform(fit);
    EXPECT_EQ(v->transform(), fit);
}

TEST_F(PdfPageViewTest, DraggingPansInBothDirectionsAndIsNoTap) {
    auto v = view(4);
    QSignalSpy taps(v.get(), &PdfPageView::tapped);
    v->goToTransform(PdfViewTransform{3, QPointF(50, 50)});
    const QPointF start = v->transform().topLeft;
    QTest::mousePress(v.get(), Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(v.get(), QPoint(180, 130));
    QTest::mouseMove(v.get(), QPoint(150, 100));
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, QPoint(150, 100));
    const QPointF moved = v->transform().topLeft - start;
    EXPECT_NEAR(moved.x(), 50 / 3.0, 1e-6);
    EXPECT_NEAR(moved.y(), 50 / 3.0, 1e-6);
    clock.advance(1s);
    EXPECT_EQ(taps.count(), 0);
}

TEST_F(PdfPageViewTest, SingleTapWaitsForTheDoubleClickIntervalAndADoubleTapIsOne) {
    auto v = view(4);
    v->setDoubleTapInterval(300ms);
    QList<std::pair<PdfTapKind, QPointF>> taps;
    QObject::connect(v.get(), &PdfPageView::tapped, [&](PdfTapEvent* tap) {
        taps.append({tap->kind, tap->position});
        tap->handled = true;
    });
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(30, 40));
    clock.advance(299ms);
    EXPECT_TRUE(taps.isEmpty());
    clock.advance(1ms);
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0].first, PdfTapKind::singleTap);
    EXPECT_EQ(taps[0].second, QPointF(30, 40));

    taps.clear();
    // The second press of a double click comes as a double-click event.
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(200, 150));
    clock.advance(100ms);
    const QPointF at(200, 150);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, v->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.get(), &second);
    QMouseEvent release(QEvent::MouseButtonRelease, at, v->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v.get(), &release);
    clock.advance(1s);
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0].first, PdfTapKind::doubleTap);

    taps.clear();
    QTest::mouseClick(v.get(), Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0].first, PdfTapKind::otherTap);
}

TEST_F(PdfPageViewTest, KeysAreOfferedFirstAndOtherwiseMoveTheView) {
    auto v = view(10);
    QList<PdfKeyEvent> offered;
    QObject::connect(v.get(), &PdfPageView::keyPressed, [&](PdfKeyEvent* key) {
        offered.append(*key);
        key->handled = key->key == Qt::Key_PageDown;
    });
    const PdfViewTransform start = v->transform();
    QTest::keyClick(v.get(), Qt::Key_PageDown);
    EXPECT_EQ(v->transform(), start);  // handled outside: the view does nothing
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(v.get(), &repeat);
    EXPECT_EQ(v->transform(), start);
    QTest::keyClick(v.get(), Qt::Key_Down);
    EXPECT_GT(v->transform().topLeft.y(), start.topLeft.y());
    QTest::keyClick(v.get(), Qt::Key_End);
    EXPECT_EQ(v->currentPage(), 10);
    QTest::keyClick(v.get(), Qt::Key_Home);
    EXPECT_EQ(v->currentPage(), 1);
    ASSERT_EQ(offered.size(), 5);
    EXPECT_FALSE(offered[0].autoRepeat);
    EXPECT_TRUE(offered[1].autoRepeat);
    EXPECT_EQ(offered[2].key, Qt::Key_Down);
}

TEST_F(PdfPageViewTest, NightFilterInvertsThePagesAndTheShadowCanGo) {
    auto v = view(3, 1, QSize(316, 300));  // zoom 1: the first page at (8, 8)
    v->setPageShadow(PdfPageShadow{QColor::fromRgba(0x33182B3A), QPointF(0, 2), 6, 0});
    ASSERT_TRUE(rendered(*v, 1));
    QImage day = v->grab().toImage();
    EXPECT_EQ(day.pixelColor(20, 20), QColor(Qt::black));    // the square of page 1
    EXPECT_EQ(day.pixelColor(250, 250), QColor(Qt::white));  // its paper
    // The shadow reaches a few pixels past the page's edges, no further.
    EXPECT_NE(day.pixelColor(150, 6), kBackground);
    EXPECT_NE(day.pixelColor(5, 150), kBackground);
    EXPECT_EQ(day.pixelColor(150, 0), kBackground);

    v->setColorFilter(PdfColorMatrix::inversion());
    v->setPageShadow(std::nullopt);
    v->setBackgroundColor(Qt::black);
    const QImage night = v->grab().toImage();
    EXPECT_EQ(night.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(night.pixelColor(250, 250), QColor(Qt::black));
    EXPECT_EQ(night.pixelColor(150, 6), QColor(Qt::black));
    EXPECT_EQ(night.pixelColor(5, 150), QColor(Qt::black));
}

TEST_F(PdfPageViewTest, TheNextPageIsRenderedAhead) {
    auto v = view(10, 3, QSize(316, 300));
    ASSERT_TRUE(rendered(*v, 3));
    EXPECT_TRUE(rendered(*v, 4));
    EXPECT_TRUE(rendered(*v, 2));
    EXPECT_FALSE(v->isPageRendered(6));
    // A turn to the page rendered ahead has its picture at once.
    v->goToPage(4);
    EXPECT_TRUE(v->isPageRendered(4));
}

// The page in view goes to the lane at once and alone; the pages ahead follow once its
// picture has come back, so they never hold up the first page.
TEST_F(PdfPageViewTest, PagesAheadWaitForThePageInView) {
    Document document = open(10);
    const std::shared_ptr<PdfLane> lane = currentPdfLane();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> gate = release->get_future().share();
    ASSERT_TRUE(lane->post([gate] { gate.wait(); }));
    const long long before = pdfTasksStarted();
    PdfPageView v;
    v.resize(316, 300);
    v.setDocument(document, 3);
    v.show();
    // Queued behind whatever the view asked for so far.
    QFuture<long long> marker = runBoundedPdfTask<long long>(
        lane, [] { return pdfTasksStarted(); }, 5s, "marker");
    release->set_value();
    marker.waitForFinished();
    EXPECT_EQ(marker.result() - before, 2);  // page 3, then the marker
    ASSERT_TRUE(rendered(v, 3));
    EXPECT_TRUE(rendered(v, 4));
    EXPECT_TRUE(rendered(v, 2));
}

// Only the sizes around the start page are read at opening; the others arrive once the page
// in view is shown. Until then they are laid out as their neighbours and not rendered; when
// they arrive the pages are laid out again around the page in view, which stays in its place.
TEST_F(PdfPageViewTest, PageSizesReadLaterMoveNeitherThePageInViewNorStretchAPage) {
    QList<QSizeF> sizes(30, QSizeF(300, 400));
    sizes[4] = QSizeF(300, 800);   // taller: the pages after it move down
    sizes[19] = QSizeF(600, 300);  // wider: every page moves across
    const QString path = dir.filePath("mixed.pdf");
    ASSERT_TRUE(writeFile(path, writerPdf(sizes)));
    QFuture<Document> opening = PdfDocument::open(path, PdfDocument::kOpenLimit, 25);
    opening.waitForFinished();
    const Document document = opening.result();
    ASSERT_FALSE(document->pageSizeSnapshot().complete);

    PdfPageView v;
    v.resize(400, 300);
    // Every picture is made at the page's own size.
    QStringList stretched;
    QObject::connect(&v, &PdfPageView::pageRendered, &v, [&](int page) {
        const QSizeF laidOut = v.pageLayout().pageRects[page - 1].size();
        if (std::abs(laidOut.width() - sizes[page - 1].width()) > 1 ||
            std::abs(laidOut.height() - sizes[page - 1].height()) > 1)
            stretched << QString::number(page);
    });
    v.setDocument(document, 25);
    v.show();
    const QRectF start = v.pageLayout().pageRects[24];
    EXPECT_NEAR(start.width(), 300, 1);
    const QPointF startInView = inView(v, start.topLeft());
    const qreal zoom = v.transform().zoom;
    // Page 20 is still laid out as its neighbours.
    EXPECT_NEAR(v.pageLayout().pageRects[19].width(), 300, 1);

    ASSERT_TRUE(rendered(v, 25));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return v.pageLayout().pageRects[19].width() > 599; }, testing_support::kWorkLimit));
    EXPECT_EQ(v.pageLayout().pageRects, verticalPdfLayout(document->pageSizes(), 8).pageRects);
    EXPECT_EQ(v.currentPage(), 25);
    EXPECT_DOUBLE_EQ(v.transform().zoom, zoom);
    const QPointF now = inView(v, v.pageLayout().pageRects[24].topLeft());
    EXPECT_NEAR(now.x(), startInView.x(), 1e-6);
    EXPECT_NEAR(now.y(), startInView.y(), 1e-6);
    // The pages that moved are there to go to, rendered at their own sizes.
    for (int page : {20, 5}) {
        v.goToPage(page);
        EXPECT_TRUE(rendered(v, page)) << page;
    }
    EXPECT_TRUE(stretched.isEmpty()) << stretched.join(' ').toStdString();
}

// A page gone to before its size is read is shown once the size has come, at that size.
TEST_F(PdfPageViewTest, APageGoneToBeforeItsSizeIsReadIsRenderedAtItsOwnSize) {
    QList<QSizeF> sizes(200, QSizeF(300, 400));
    sizes[150] = QSizeF(500, 250);
    const QString path = dir.filePath("long.pdf");
    ASSERT_TRUE(writeFile(path, writerPdf(sizes)));
    QFuture<Document> opening = PdfDocument::open(path);
    opening.waitForFinished();
    PdfPageView v;
    v.resize(400, 300);
    v.setDocument(opening.result(), 1);
    v.show();
    v.goToPage(151);
    EXPECT_EQ(v.currentPage(), 151);
    const qreal zoom = v.transform().zoom;
    ASSERT_TRUE(rendered(v, 151));
    const QRectF page = v.pageLayout().pageRects[150];
    EXPECT_NEAR(page.width(), 500, 1);
    EXPECT_NEAR(page.height(), 250, 1);
    EXPECT_EQ(v.currentPage(), 151);
    // As going to it shows it: at the same zoom, its top at the top, centred across.
    EXPECT_DOUBLE_EQ(v.transform().zoom, zoom);
    EXPECT_DOUBLE_EQ(v.transform().topLeft.y(), page.top() - 8);
    EXPECT_NEAR(inView(v, page.center()).x(), 200, 1e-6);
}

TEST_F(PdfPageViewTest, CacheStaysWithinItsLimit) {
    auto v = view(20, 1, QSize(316, 300));
    const qint64 page = 300LL * 400 * 4;
    v->setCacheLimit(3 * page);
    for (int p = 1; p <= 20; ++p) {
        v->goToPage(p);
        ASSERT_TRUE(rendered(*v, p)) << p;
        EXPECT_LE(v->cacheBytes(), 3 * page) << p;
    }
    EXPECT_GE(v->cacheBytes(), page);
}

TEST_F(PdfPageViewTest, ViewClosedWhileRenderingLeavesNoDocumentOpen) {
    {
        auto v = view(5);
        v->goToPage(3);
    }  // the view and its document go before any picture arrives
    EXPECT_TRUE(testing_support::waitUntil([] { return PdfDocument::openCount() == 0; },
                                           testing_support::kWorkLimit));
}

TEST_F(PdfPageViewTest, LayoutFunctionPlacesThePagesAndKeepsTheCurrentPage) {
    auto v = view(6, 4);
    EXPECT_EQ(v->currentPage(), 4);
    v->setInitialFit(PdfFit::page);
    v->setLayoutFunction(sideBySide);
    EXPECT_EQ(v->pageLayout().pageRects, sideBySide(v->document()->pageSizes()).pageRects);
    EXPECT_EQ(v->currentPage(), 4);
    // The whole page is in view: 416 high with its margins in a view 300 high.
    EXPECT_DOUBLE_EQ(v->transform().zoom, 300.0 / 416.0);
    const QRectF page = v->pageLayout().pageRects[3];
    EXPECT_NEAR(inView(*v, page.center()).x(), 200, 1e-6);
    // A new view over the same document, started at that page, shows it too.
    PdfPageView second;
    second.setLayoutFunction(sideBySide);
    second.setInitialFit(PdfFit::page);
    second.resize(400, 300);
    second.setDocument(v->document(), *v->currentPage());
    second.show();
    EXPECT_EQ(second.currentPage(), 4);
    // The wheel turns to the side in a document that fits the height.
    const qreal x = second.transform().topLeft.x();
    QWheelEvent wheel(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&second, &wheel);
    EXPECT_GT(second.transform().topLeft.x(), x);
}

TEST_F(PdfPageViewTest, SideBySideInAWideViewCentresThePageOrPair) {
    // A4-like pages (300 x 400 points) in a 1920 x 1080 view: fitted whole, about 770 pixels
    // wide, so two fit side by side and three do not.
    struct Case {
        const char* what;
        int start;
        int goTo;  // 0: stay at the start
        QSize size;
        bool pair;
    };
    const Case cases[] = {
        {"first pair", 1, 0, QSize(1920, 1080), true},
        {"a pair in the middle", 1, 4, QSize(1920, 1080), true},
        {"the last page alone", 3, 6, QSize(1920, 1080), false},
        {"one page in a narrow view", 2, 0, QSize(900, 1080), false},
        {"the first page in a narrow view", 5, 1, QSize(900, 1080), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PdfPageView v;
        v.setScheduler(&clock);
        v.setLayoutFunction(sideBySide);
        v.setInitialFit(PdfFit::page);
        v.setCentredSpreads(true);
        v.resize(c.size);
        v.setDocument(open(6), c.start);
        v.show();
        if (c.goTo) v.goToPage(c.goTo);
        const int page = c.goTo ? c.goTo : c.start;
        EXPECT_EQ(v.currentPage(), page);
        const auto& rects = v.pageLayout().pageRects;
        const QRectF shown = c.pair ? rects[page - 1].united(rects[page]) : rects[page - 1];
        const qreal left = inView(v, shown.topLeft()).x();
        const qreal right = inView(v, shown.bottomRight()).x();
        EXPECT_NEAR(left, c.size.width() - right, 1.0);
        EXPECT_GE(left, 0);
        EXPECT_LE(right, c.size.width());
        // Shown whole, top to bottom.
        EXPECT_GE(inView(v, shown.topLeft()).y(), 0);
        EXPECT_LE(inView(v, shown.bottomRight()).y(), c.size.height());
    }
}

TEST_F(PdfPageViewTest, SideBySideShowsNoSliverOfThePagesBesideTheSpread) {
    struct Case {
        const char* what;
        int start;
        bool pair;
    };
    for (const Case& c : {Case{"a pair", 3, true}, Case{"the last page", 6, false}}) {
        SCOPED_TRACE(c.what);
        PdfPageView v;
        v.setScheduler(&clock);
        v.setBackgroundColor(kBackground);
        v.setLayoutFunction(sideBySide);
        v.setInitialFit(PdfFit::page);
        v.setCentredSpreads(true);
        v.resize(1920, 1080);
        v.setDocument(open(6), c.start);
        v.show();
        const auto& rects = v.pageLayout().pageRects;
        ASSERT_EQ(rects.size(), 6);
        const QRectF spread =
            c.pair ? rects[c.start - 1].united(rects[c.start]) : rects[c.start - 1];
        const QPointF left = inView(v, spread.topLeft());
        const QPointF right = inView(v, spread.bottomRight());
        const qreal middle = (left.y() + right.y()) / 2;
        // The page before the spread reaches into the view.
        ASSERT_GT(inView(v, rects[c.start - 2].bottomRight()).x(), 10);
        const QImage shot = v.grab().toImage();
        // Beside the spread only the background; on it, the pages.
        for (int x : {5, int(left.x()) - 12, int(right.x()) + 12, 1914}) {
            if (x >= 0 && x < shot.width()) {
                EXPECT_EQ(shot.pixelColor(x, int(middle)), kBackground) << x;
            }
        }
        EXPECT_NE(shot.pixelColor(int(left.x()) + 20, int(middle)), kBackground);
    }
}

TEST_F(PdfPageViewTest, OnePageDocument) {
    auto v = view(1);
    QSignalSpy changed(v.get(), &PdfPageView::pageChanged);
    EXPECT_EQ(v->currentPage(), 1);
    for (int page : {0, 2, -3}) v->goToPage(page);
    QTest::keyClick(v.get(), Qt::Key_End);
    EXPECT_EQ(v->currentPage(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(rendered(*v, 1));
}

TEST_F(PdfPageViewTest, ResizeRefitsUntilTheUserZooms) {
    auto v = view(5, 2);
    v->resize(632, 300);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(v->transform().zoom, 2.0);
    EXPECT_EQ(v->currentPage(), 2);
    v->goToTransform(PdfViewTransform{1.5, v->transform().topLeft});
    v->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(v->transform().zoom, 1.5);
}
