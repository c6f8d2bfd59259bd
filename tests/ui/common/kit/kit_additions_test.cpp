/*
 * Checks several kit widgets by what they show: a spinner that runs only while visible, a slider's
 * value bubble during a drag, a bottom sheet that follows its contents' height, and a group of
 * icons. Each test builds its own widgets and shares nothing with the others. Where a layout has
 * to catch up with a change, the test runs the event loop before it measures.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/icons.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/step_slider.h"
#include "ui/shell/app_theme.h"

TEST(SpinnerTest, TurnsOnlyWhileShown) {
    QWidget root;
    root.resize(200, 200);
    auto* spinner = new Spinner(&root);
    EXPECT_EQ(spinner->sizeHint(), QSize(48, 48));
    EXPECT_EQ(spinner->color(), AppTheme::light().primary);
    // A child of a window that is not shown yet is not visible either, so nothing may turn before
    // root.show().
    EXPECT_FALSE(spinner->isSpinning());
    root.show();
    EXPECT_TRUE(spinner->isSpinning());
    spinner->resize(48, 48);
    const QImage picture = spinner->grab().toImage();
    int painted = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0) ++painted;
    EXPECT_GT(painted, 100);
    spinner->hide();
    EXPECT_FALSE(spinner->isSpinning());
}

TEST(StepSliderTest, TheValueLabelStandsAboveTheThumbOnlyWhileDragging) {
    QWidget window;
    window.resize(400, 200);
    auto* slider = new StepSlider(&window);
    slider->setGeometry(0, 100, 232, 48);
    slider->setRange(1, 11, 10);
    slider->setValueLabel([](double v) { return QStringLiteral("page %1").arg(qRound(v)); });
    window.show();
    // Gives the thumb's point for a value in the slider's own coordinates; 24 is the middle of its
    // height of 48.
    const auto at = [&](double v) { return QPoint(qRound(slider->positionOf(v)), 24); };
    EXPECT_EQ(slider->shownValueLabel(), QString());
    QTest::mousePress(slider, Qt::LeftButton, {}, at(3));
    EXPECT_EQ(slider->shownValueLabel(), "page 3");
    QMouseEvent move(QEvent::MouseMove, at(7), slider->mapToGlobal(at(7)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(slider, &move);
    EXPECT_EQ(slider->shownValueLabel(), "page 7");
    // The bubble is on the window, centred over the thumb and above the slider.
    QWidget* bubble = nullptr;
    // The window has the slider as its one other direct child, so whatever else turns up here is
    // the bubble.
    for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != slider) bubble = w;
    ASSERT_TRUE(bubble);
    EXPECT_LE(bubble->geometry().bottom(), slider->y());
    // The bubble's place is in window coordinates and positionOf in the slider's. They can be
    // compared because the slider's left edge is at 0.
    EXPECT_NEAR(bubble->geometry().center().x(), slider->positionOf(7), 1.5);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(7));
    EXPECT_EQ(slider->shownValueLabel(), QString());
    // Only the slider is left: the bubble must have left the window by now, not merely be hidden.
    EXPECT_EQ(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    // Without a label there is no bubble.
    StepSlider plain(&window);
    // As a local made after the window, this slider is destroyed first and so leaves its parent's
    // list of children before the window deletes them.
    plain.setGeometry(0, 0, 232, 48);
    plain.show();
    QTest::mousePress(&plain, Qt::LeftButton, {}, QPoint(100, 24));
    EXPECT_EQ(plain.shownValueLabel(), QString());
    QTest::mouseRelease(&plain, Qt::LeftButton, {}, QPoint(100, 24));
}

TEST(BottomSheetTest, AFittedSheetFollowsItsContentsHeight) {
    QWidget root;
    root.resize(600, 800);
    OverlayHost host(&root);
    root.show();
    auto* sheet = new BottomSheet;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* first = new QLabel("first");
    first->setFixedHeight(100);
    auto* second = new QLabel("second");
    second->setFixedHeight(200);
    column->addWidget(first);
    column->addWidget(second);
    sheet->setContent(content);
    host.show(sheet);
    QWidget* panel = sheet->findChild<QWidget*>("bottom-sheet");
    const int tall = panel->height();
    // The two labels alone take 100 + 200; margins and spacing come on top.
    EXPECT_GT(tall, 300);
    second->hide();
    // Hiding the label only posts a request for a new layout; the panel shrinks when the events
    // run.
    QCoreApplication::processEvents();
    EXPECT_LE(panel->height(), tall - 200);
    // The panel shrinks from its top edge and stays on the bottom of the sheet.
    EXPECT_EQ(panel->geometry().bottom(), sheet->rect().bottom());
    second->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->height(), tall);
    sheet->close();
}

TEST(KitIconTest, EveryNewGlyphPaintsSomething) {
    // Pixels the glyph covers at 48 x 48.
    auto ink = [](KitIcon icon) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintKitIcon(p, QRectF(0, 0, 48, 48), icon, Qt::black);
        p.end();
        int n = 0;
        // Counts only pixels more than half opaque, so faint smoothed edges don't help a glyph
        // past the limit.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) n += qAlpha(image.pixel(x, y)) > 128;
        return n;
    };
    for (KitIcon icon : {KitIcon::bookmark, KitIcon::bookmarkFilled, KitIcon::home,
                         KitIcon::contents, KitIcon::pageByPage, KitIcon::pageScroll,
                         KitIcon::nightMode, KitIcon::dayMode, KitIcon::deleteOutline})
        EXPECT_GT(ink(icon), 40) << int(icon);
    // The filled ribbon covers more than its outline.
    EXPECT_GT(ink(KitIcon::bookmarkFilled), ink(KitIcon::bookmark) * 3 / 2);
}
