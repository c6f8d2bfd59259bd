/*
 * Drives the full-window picture viewer with real window input and checks its geometry and pixels.
 * open() starts the viewer's coroutine over the test screen and waits for the decode; running
 * turns done when the viewer closes. The tests cover fitting, zooming, panning, the backdrop and
 * the ways to close. The window is 800 x 600, which the expected rectangles rely on.
 */
#include "ui/reader/image_viewer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "reader_test_support.h"
#include "ui/common/kit/buttons.h"

namespace {

using reader_test::Running;
using reader_test::settle;
using reader_test::waitFor;
using reader_test::Window;

// A PNG of the given size: red with a blue left half, so that its placement shows.
QByteArray png(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The painter is a temporary, so it has finished with the image before the image is saved
    // below.
    QPainter(&img).fillRect(0, 0, size.width() / 2, size.height(), Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

class ImageViewerTest : public ::testing::Test {
protected:
    // Opens the viewer over the screen and waits until its picture is decoded.
    ImageViewer* open(const QByteArray& bytes) {
        // The viewer must be on the overlay stack as soon as start() returns, since there is no
        // wait before the cast. If the top layer is something else, or nothing, the result is null
        // and the test stops at its own check.
        running = reader_test::start(showImageViewer(window.screen, bytes));
        auto* viewer = qobject_cast<ImageViewer*>(window.overlays->topLayer());
        if (!viewer) return nullptr;
        EXPECT_TRUE(waitFor([viewer] { return !viewer->isDecoding(); }));
        QCoreApplication::processEvents();
        return viewer;
    }
    // Goes through the native window, so the point is in window coordinates and Qt finds the
    // widget under it as for a real click.
    void click(QPoint at) {
        QTest::mouseClick(window.root.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // Sends the event straight to the picture area, with the point in that area's own coordinates.
    // A delta of 120 is one notch of a usual wheel, and a negative one turns it back.
    void wheel(ImageViewer* viewer, QPoint at, int delta) {
        QWidget* area = viewer->pictureArea();
        QWheelEvent e(QPointF(at), QPointF(area->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area, &e);
    }
    void drag(QPoint from, QPoint to) {
        QWindow* w = window.root.windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // Moves in quarters, so the viewer sees a path and not one jump: from (400, 300) to (500,
        // 350) the second step is (450, 325). The last step lands exactly on the release point.
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(w, from + (to - from) * i / 4);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

    Window window;
    std::shared_ptr<Running> running;
};

TEST_F(ImageViewerTest, UndecodablePictureOpensABlackViewerThatATapCloses) {
    ImageViewer* viewer = open(QByteArray("this is no picture at all"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->hasPicture());
    EXPECT_EQ(viewer->geometry(), window.root.rect());
    const QImage img = window.root.grab().toImage();
    for (QPoint p : {QPoint(400, 300), QPoint(5, 595), QPoint(100, 100)})
        EXPECT_EQ(img.pixelColor(p).rgb(), QColor(Qt::black).rgb());
    EXPECT_FALSE(running->done);
    click({400, 300});
    EXPECT_TRUE(waitFor([&] { return running->done; }));
    // A picture that cannot be decoded is no error for the caller: the viewer opens empty and ends
    // normally.
    EXPECT_FALSE(running->error);
    settle();
    EXPECT_EQ(window.overlays->topLayer(), nullptr);
}

TEST_F(ImageViewerTest, CloseControlAndEscapeClose) {
    for (bool useButton : {true, false}) {
        ImageViewer* viewer = open(png({100, 80}));
        ASSERT_NE(viewer, nullptr);
        IconButton* close = viewer->closeButton();
        EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
        EXPECT_EQ(close->objectName(), QStringLiteral("image-viewer-close"));
        // Top right, inside the window.
        EXPECT_GT(close->geometry().left(), 700);
        EXPECT_LT(close->geometry().top(), 20);
        // The window is 800 wide, so 799 is its last column.
        EXPECT_LE(close->geometry().right(), 799);
        if (useButton)
            click(viewer->mapTo(&window.root, close->geometry().center()));
        else
            QTest::keyClick(viewer, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return running->done; })) << useButton;
        settle();
    }
}

TEST_F(ImageViewerTest, PictureIsCentredAndLargeOnesShrinkToFit) {
    struct Row {
        QSize picture;
        QRectF shown;  // in the 800 x 600 window
    };
    // A picture is scaled down by the tighter side and never up. 1600 x 600 needs 800 / 1600 =
    // 0.5, giving 800 x 300 with its top at (600 - 300) / 2 = 150; 400 x 1200 needs 600 / 1200 =
    // 0.5, giving 200 x 600 with its left at 300. 200 x 100 fits and keeps its size.
    for (const Row& r :
         {Row{{200, 100}, {300, 250, 200, 100}}, Row{{1600, 600}, {0, 150, 800, 300}},
          Row{{400, 1200}, {300, 0, 200, 600}}}) {
        ImageViewer* viewer = open(png(r.picture));
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(viewer->hasPicture());
        EXPECT_EQ(viewer->pictureRect(), r.shown) << r.picture.width();
        const QImage img = window.root.grab().toImage();
        // A quarter of the way in lies inside the blue half: for the second row this is (200,
        // 160). A mirrored picture would show red there.
        const QPointF inLeftHalf = r.shown.topLeft() + QPointF(r.shown.width() / 4, 10);
        EXPECT_EQ(img.pixelColor(inLeftHalf.toPoint()).rgb(), QColor(Qt::blue).rgb());
        viewer->close();
        EXPECT_TRUE(waitFor([&] { return running->done; }));
        settle();
    }
}

// Black lettering on a transparent ground (an EPUB's SVG title page) lies on white, not on the
// viewer's black; an SVG is drawn at its own size.
TEST_F(ImageViewerTest, APictureWithTransparentPartsLiesOnWhite) {
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"100\">"
        "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#000\"/></svg>";
    ImageViewer* viewer = open(svg);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->hasPicture());
    // The box is centred at (250, 250), so the three samples fall at (300, 300), (450, 300) and
    // (450, 230), the last one 20 above the picture.
    const QRectF box = viewer->pictureRect();
    EXPECT_EQ(box.size(), QSizeF(300, 100));
    const QImage img = window.root.grab().toImage();
    // The drawn part, the transparent part, and the viewer around the picture.
    EXPECT_EQ(img.pixelColor((box.topLeft() + QPointF(50, 50)).toPoint()).rgb(),
              QColor(Qt::black).rgb());
    EXPECT_EQ(img.pixelColor((box.topLeft() + QPointF(200, 50)).toPoint()).rgb(),
              QColor(Qt::white).rgb());
    EXPECT_EQ(img.pixelColor((box.topLeft() + QPointF(200, -20)).toPoint()).rgb(),
              QColor(Qt::black).rgb());
}

TEST_F(ImageViewerTest, WheelZoomsAboutThePointerWithinItsLimits) {
    ImageViewer* viewer = open(png({800, 600}));
    ASSERT_NE(viewer, nullptr);
    const QPoint pointer(200, 150);
    // The picture point under the pointer, as a fraction of the picture.
    auto under = [&] {
        // The picture fills the window at first, so the pointer is at 200 / 800 = 0.25 of its
        // width and 150 / 600 = 0.25 of its height. At zoom 1.2 it is 960 x 720, and its corner
        // has to move to (-40, -30) to keep those fractions.
        const QRectF r = viewer->pictureRect();
        return QPointF((pointer.x() - r.left()) / r.width(), (pointer.y() - r.top()) / r.height());
    };
    const QPointF before = under();
    wheel(viewer, pointer, 120);
    EXPECT_NEAR(viewer->zoom(), 1.2, 1e-9);
    EXPECT_NEAR(under().x(), before.x(), 1e-9);
    EXPECT_NEAR(under().y(), before.y(), 1e-9);
    // Thirty notches of 1.2 would go far past the limit of 5, so the zoom has to stop there; sixty
    // back are more than enough to reach the lower one.
    for (int i = 0; i < 30; ++i) wheel(viewer, pointer, 120);
    EXPECT_DOUBLE_EQ(viewer->zoom(), ImageViewer::kMaxZoom);
    EXPECT_NEAR(viewer->pictureRect().width(), 800 * 5, 1e-6);
    for (int i = 0; i < 60; ++i) wheel(viewer, pointer, -120);
    EXPECT_DOUBLE_EQ(viewer->zoom(), ImageViewer::kMinZoom);
    // Back at the fitted size, the picture is centred again.
    EXPECT_EQ(viewer->pictureRect(), QRectF(0, 0, 800, 600));
    EXPECT_FALSE(running->done);
}

TEST_F(ImageViewerTest, DragPansAZoomedPictureUpToItsEdgesAndDoesNotClose) {
    ImageViewer* viewer = open(png({800, 600}));
    ASSERT_NE(viewer, nullptr);
    // At the fitted size there is nothing to pan.
    drag({400, 300}, {500, 350});
    EXPECT_EQ(viewer->pan(), QPointF());
    EXPECT_FALSE(running->done);

    // Zooming by 2 about the window's centre puts the left edge at 400 - 2 * 400 = -400 and the
    // top at 300 - 2 * 300 = -300.
    viewer->zoomTo(2, QPointF(400, 300));
    EXPECT_EQ(viewer->pictureRect(), QRectF(-400, -300, 1600, 1200));
    drag({400, 300}, {500, 350});
    EXPECT_EQ(viewer->pan(), QPointF(100, 50));
    // Far past the edge: the picture's edge stops at the window's.
    drag({100, 100}, {700, 580});
    // The pan is measured from the centred position and limited to half the overhang: (1600 - 800)
    // / 2 = 400 and (1200 - 600) / 2 = 300. The drag would have taken it from (100, 50) to (700,
    // 530).
    EXPECT_EQ(viewer->pan(), QPointF(400, 300));
    EXPECT_EQ(viewer->pictureRect().topLeft(), QPointF(0, 0));
    EXPECT_FALSE(running->done);
    // Zooming out keeps the picture inside its limits.
    viewer->zoomTo(1, QPointF(0, 0));
    // At zoom 1 there is no overhang, so the limit, and with it the pan, falls back to zero.
    EXPECT_EQ(viewer->pan(), QPointF());
}

TEST_F(ImageViewerTest, ClosesWithItsScreen) {
    ImageViewer* viewer = open(png({50, 50}));
    ASSERT_NE(viewer, nullptr);
    // The viewer lies in the overlay stack, yet it has to end along with the screen it was opened
    // for. Its pointer is not used after this.
    delete window.screen;
    window.screen = nullptr;
    EXPECT_TRUE(waitFor([&] { return running->done; }));
    settle();
    EXPECT_EQ(window.overlays->topLayer(), nullptr);
}

TEST_F(ImageViewerTest, WithoutAnOverlayHostItFails) {
    QWidget lonely;
    // The widget stands alone, with no overlay host to be found from it. The failure arrives as
    // the coroutine's stored error, so it is read from the result after waiting.
    auto result = reader_test::start(showImageViewer(&lonely, png({10, 10})));
    EXPECT_TRUE(waitFor([&] { return result->done; }));
    EXPECT_TRUE(result->error);
}

}  // namespace
