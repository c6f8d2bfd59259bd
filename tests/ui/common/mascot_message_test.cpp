/*
 * Checks MascotMessage, a scrolling column of picture, title, optional message and a row of up to
 * two buttons. Most tests show it at a chosen window size and then measure the gaps between its
 * parts, which are right only once the layout has run. The picture has its own path: it is loaded
 * after the first view is shown, and a later view with the same pose has it from the start.
 */
#include "ui/common/mascot_message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "test_support.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/picture_label.h"
#include "ui/shell/app_theme.h"

namespace {

// The size is set before showing, so the first layout already has the final width. Handling the
// pending events lets that layout finish before a test reads any geometry.
void show(QWidget& w, QSize size) {
    AppTheme::registerFonts();
    w.resize(size);
    w.show();
    QCoreApplication::processEvents();
}

TEST(MascotMessageTest, PosePictures) {
    EXPECT_EQ(mascotPicturePath(MascotPose::empty), "assets/mascot/404-320.webp");
    EXPECT_EQ(mascotPicturePath(MascotPose::error), "assets/mascot/stop-320.webp");
    for (MascotPose pose : {MascotPose::empty, MascotPose::error}) {
        const QImage tinted = mascotPicture(pose);
        // Stops here on a picture that failed to load, as a null image has no pixel to read.
        ASSERT_FALSE(tinted.isNull());
        // The white background takes the page's colour.
        EXPECT_EQ(tinted.pixelColor(2, 2).rgb(), QColor(0xFFF4F7F8).rgb());
    }
}

TEST(MascotMessageTest, PoseAndTitleOnly) {
    MascotMessage m(MascotPose::empty, QStringLiteral("Nothing found"));
    show(m, {600, 600});
    EXPECT_EQ(m.pictureLabel()->size(), QSize(200, 200));
    EXPECT_TRUE(m.titleLabel()->isVisible());
    EXPECT_FALSE(m.messageLabel()->isVisible());
    EXPECT_FALSE(m.actionRow()->isVisible());
    // 24 between the picture and the title, and nothing below the title.
    const QRect picture = m.pictureLabel()->geometry();
    const QRect title = m.titleLabel()->geometry();
    // QRect::bottom() is the last row inside, so a gap is top - bottom - 1: a picture in rows 0 to
    // 199 and a title from row 224 are 24 apart. The other tests measure gaps in the same way.
    EXPECT_EQ(title.top() - picture.bottom() - 1, 24);
    // The hidden message and button row must leave no empty space behind.
    EXPECT_EQ(m.column()->height(), title.bottom() + 1);
    // Its hint is QScrollArea's where the content is below QScrollArea's cap.
    EXPECT_EQ(m.sizeHint(), m.QScrollArea::sizeHint());
}

TEST(MascotMessageTest, ThePictureComesAfterTheFirstFrameAndAtOnceForTheNextView) {
    for (MascotPose pose : {MascotPose::empty, MascotPose::error}) {
        MascotMessage first(pose, QStringLiteral("Title"));
        show(first, {600, 600});
        // The picture is not there as soon as show() returns, so the test waits for it.
        ASSERT_TRUE(testing_support::waitUntil([&] { return first.hasPicture(); }));
        const QPixmap shown = first.pictureLabel()->pixmap();
        // The expected image goes through QPixmap as well, so both sides have been through the
        // same conversion of pixel format.
        EXPECT_EQ(shown.toImage(), QPixmap::fromImage(mascotPicture(pose)).toImage());
        // Fitted into 200 x 200 on any screen: 320 pixels at a ratio of 1.6.
        EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), 320.0 / 200.0);
        MascotMessage next(pose, QStringLiteral("Again"));
        // Nothing is shown and no events run between the constructor and this line, so the picture
        // must be there from construction.
        EXPECT_TRUE(next.hasPicture());
        EXPECT_EQ(next.pictureLabel()->pixmap().toImage(), shown.toImage());
    }
    // Made at once when asked, also before it is shown.
    MascotMessage asked(MascotPose::error, QStringLiteral("Now"));
    asked.ensurePicture();
    EXPECT_TRUE(asked.hasPicture());
}

TEST(MascotMessageTest, MessageUnderTheTitle) {
    MascotMessage m(MascotPose::error, QStringLiteral("Couldn't open"),
                    QStringLiteral("the file is damaged"));
    show(m, {600, 600});
    EXPECT_TRUE(m.messageLabel()->isVisible());
    EXPECT_EQ(m.messageLabel()->geometry().top() - m.titleLabel()->geometry().bottom() - 1, 12);
    // Compared with its alpha, so a half-transparent text colour would fail too.
    EXPECT_EQ(m.messageLabel()->color().rgba(), 0xFF4B5E6Bu);
}

// In a window wider than the column, a message that wraps inside the 440-wide column still
// gets the height of all its lines: nothing overlaps.
TEST(MascotMessageTest, AWrappedMessageInAWideWindowOverlapsNothing) {
    auto* action = new QPushButton(QStringLiteral("Add books"));
    MascotMessage m(MascotPose::empty, QStringLiteral("No books here yet"),
                    QStringLiteral("Add your first ones — I'll sort them by author and series, "
                                   "and keep them in the library folder."),
                    action);
    show(m, {1100, 700});
    const QRect picture = m.pictureLabel()->geometry();
    const QRect title = m.titleLabel()->geometry();
    const QRect message = m.messageLabel()->geometry();
    EXPECT_LE(m.column()->width(), MascotMessage::kMaxWidth);
    // Without a second line the checks below would say nothing about wrapping.
    EXPECT_GE(m.messageLabel()->layoutText().lineCount(), 2);
    // The height has to belong to the width the label really got. A height worked out for the
    // wider window would be for fewer lines and let the text run into the buttons.
    EXPECT_EQ(message.height(), m.messageLabel()->heightForWidth(message.width()));
    EXPECT_EQ(title.top() - picture.bottom() - 1, 24);
    EXPECT_EQ(message.top() - title.bottom() - 1, 12);
    EXPECT_GE(m.actionRow()->geometry().top() - message.bottom() - 1, 24);
}

TEST(MascotMessageTest, DetailsAloneAreCentred) {
    auto* details = new QPushButton(QStringLiteral("Copy details"));
    // No message and no action, so the details button is alone in its row.
    MascotMessage m(MascotPose::error, QStringLiteral("Couldn't open"), {}, nullptr, details);
    show(m, {600, 600});
    ASSERT_TRUE(details->isVisible());
    // mapTo() needs an ancestor of the button, so this holds only because the message has placed
    // the button inside its column.
    const int centre = details->mapTo(m.column(), details->rect().center()).x();
    // The centre is a whole pixel: 49 for a button 100 wide, not 50. Hence the tolerance of one.
    EXPECT_NEAR(centre, m.column()->width() / 2, 1);
    // The button's own y counts from its row, so its corner is mapped to the column before it is
    // compared with the title.
    EXPECT_EQ(
        details->mapTo(m.column(), QPoint(0, 0)).y() - m.titleLabel()->geometry().bottom() - 1, 24);
}

TEST(MascotMessageTest, ActionAndDetailsInOneRow12Apart) {
    auto* action = new QPushButton(QStringLiteral("Back"));
    auto* details = new QPushButton(QStringLiteral("Details"));
    MascotMessage m(MascotPose::error, QStringLiteral("Couldn't open"), {}, action, details);
    show(m, {600, 600});
    EXPECT_EQ(action->y(), details->y());
    EXPECT_EQ(details->x() - action->geometry().right() - 1, 12);
    EXPECT_LE(m.column()->width(), MascotMessage::kMaxWidth);
}

TEST(MascotMessageTest, ARowThatWrapsAtTheColumnsWidthGetsItsRoom) {
    // Together wider than the column but narrower than the window: two rows in the column.
    auto* action = new QPushButton(QStringLiteral("Back"));
    // Two buttons of 230 and the gap of 12 make 472, more than the column's 440 and less than the
    // window's 800.
    action->setFixedWidth(230);
    auto* details = new QPushButton(QStringLiteral("Details"));
    details->setFixedWidth(230);
    MascotMessage m(MascotPose::error, QStringLiteral("Couldn't open"),
                    QStringLiteral("A message of a few words"), action, details);
    show(m, {800, 700});
    ASSERT_EQ(m.column()->width(), MascotMessage::kMaxWidth);
    // Makes sure the row did wrap; otherwise the height check at the end would prove little.
    ASSERT_GT(details->y(), action->y());
    const int pictureBottom = m.pictureLabel()->geometry().bottom();
    EXPECT_EQ(m.titleLabel()->geometry().top() - pictureBottom - 1, 24);
    EXPECT_GE(m.messageLabel()->geometry().top(), m.titleLabel()->geometry().bottom());
    // The row needs the height for both lines of buttons. With the height of a single line the
    // second button would be cut off or the parts above squeezed.
    EXPECT_EQ(m.actionRow()->height(),
              m.actionRow()->layout()->heightForWidth(m.actionRow()->width()));
}

TEST(MascotMessageTest, AShortWindowScrolls) {
    MascotMessage m(MascotPose::empty, QStringLiteral("Nothing here"),
                    QStringLiteral("A message of a few words"));
    show(m, {400, 600});
    // At 600 high everything fits, so there is nothing to scroll.
    EXPECT_EQ(m.verticalScrollBar()->maximum(), 0);
    m.resize(400, 200);
    QCoreApplication::processEvents();
    // The picture alone is 200 high, so with a title and a message below it the column cannot fit.
    EXPECT_GT(m.verticalScrollBar()->maximum(), 0);
}

}  // namespace
