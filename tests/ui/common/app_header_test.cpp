/*
 * Puts the header at the top of a real, shown window and checks its fixed height, its painted
 * background, the tagline that depends on the window's width and the place of the action buttons.
 * The Window helper lays the header out at a chosen width and runs the event loop once, so sizes
 * and pixels can be read as soon as it is built. A test that changes the width or the actions
 * afterwards has to process events again before it looks.
 */
#include "ui/common/app_header.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/shell/app_theme.h"

namespace {

// A window of the given width with the header at its top.
struct Window {
    explicit Window(int width) {
        AppTheme::registerFonts();
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        header = new AppHeader;
        column->addWidget(header);
        // The stretch takes the height the header leaves of the 400, so the header is not pulled
        // taller than it wants to be.
        column->addStretch(1);
        window.resize(width, 400);
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    // Owned by window, which becomes its parent through the layout, so nothing here deletes it.
    AppHeader* header;
};

TEST(AppHeaderTest, Is72HighAcrossTheWidth) {
    Window w(640);
    EXPECT_EQ(w.header->height(), 72);
    EXPECT_EQ(w.header->width(), 640);
    EXPECT_EQ(w.header->sizeHint().height(), 72);
    // The logo is 24 high and named for accessibility.
    bool logo = false;
    for (QLabel* label : w.header->findChildren<QLabel*>())
        if (label->accessibleName() == "[Lunoka]Reader" && label->height() == 24) logo = true;
    EXPECT_TRUE(logo);
}

TEST(AppHeaderTest, TaglineFromAWindowOf420) {
    // 419 and 420 stand on either side of the limit; 300 and 1000 show that the answer holds far
    // from it.
    const std::pair<int, bool> cases[] = {{419, false}, {420, true}, {1000, true}, {300, false}};
    for (const auto& [width, shown] : cases) {
        Window w(width);
        EXPECT_EQ(w.header->isTaglineShown(), shown) << width;
        auto* tagline = w.header->findChild<ElidedLabel*>("app-header-tagline");
        // The label exists at widths where it is not shown too, so its text and colour can be
        // checked in all four cases.
        ASSERT_NE(tagline, nullptr);
        EXPECT_EQ(tagline->text(), "My books on phone and PC");
        EXPECT_EQ(tagline->color().rgba(), 0xFFDCEEF6u);
        EXPECT_EQ(tagline->maxLines(), 1);
    }
    // Resizing the window switches it.
    Window w(500);
    w.window.resize(419, 400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.header->isTaglineShown());
    w.window.resize(420, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.header->isTaglineShown());
}

TEST(AppHeaderTest, BrandColourWithAGlowFromAboveTheRightEnd) {
    Window w(800);
    const QImage img = w.header->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The pixel positions below hold only if the grab has one image pixel for each logical pixel.
    ASSERT_EQ(img.height(), 72);
    // Far from the glow's centre (right edge, above the bar) the bar is the brand colour.
    EXPECT_EQ(img.pixelColor(img.width() / 2, 70).rgb(), QColor(0xFF1F5470).rgb());
    // Near the top right it is lighter, towards FF2B8193.
    const QColor corner = img.pixelColor(img.width() - 1, 0);
    // 0x54 and 0x70 are the green and blue of the brand colour; the margins of 8 and 4 ask for a
    // visible lift without fixing the exact blend.
    EXPECT_GT(corner.green(), 0x54 + 8);
    EXPECT_GT(corner.blue(), 0x70 + 4);
}

TEST(AppHeaderTest, ActionsSitAtTheRightWithWhiteIcons) {
    Window w(600);
    auto* search = new IconButton(KitIcon::search, QStringLiteral("Search"));
    w.header->setActions({search});
    QCoreApplication::processEvents();
    EXPECT_EQ(search->parentWidget(), w.header);
    // QRect::right() is the last column inside, left + width - 1, so a margin of 16 in a width of
    // 600 gives 583.
    EXPECT_EQ(search->geometry().right(), 600 - 16 - 1);
    EXPECT_EQ(search->geometry().top(), (72 - 48) / 2);  // centred in the row
    const QImage glyph = search->grab().toImage();
    bool white = false;
    for (int y = 0; y < glyph.height() && !white; ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (glyph.pixelColor(x, y).rgb() == QColor(Qt::white).rgb()) white = true;
    EXPECT_TRUE(white);
}

}  // namespace
