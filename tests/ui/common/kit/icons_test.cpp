/*
 * Paints a list of kit icons one by one on a transparent 48 x 48 image and checks the pixels. An
 * icon must leave more than 40 inked pixels and none on the image's outermost rows and columns,
 * and no two pictures may be identical.
 */
#include "ui/common/kit/icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>

namespace {

QImage drawn(KitIcon icon) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintKitIcon(p, QRectF(0, 0, 48, 48), icon, Qt::black);
    p.end();
    return image;
}

// Every glyph draws something of its own, inside its box with a margin.
TEST(KitIconsTest, EveryGlyphDrawsItsOwnPictureInsideItsBox) {
    const KitIcon icons[] = {
        KitIcon::infoOutline,  KitIcon::close,        KitIcon::arrowBack, KitIcon::moreVert,
        KitIcon::add,          KitIcon::check,        KitIcon::search,    KitIcon::library,
        KitIcon::person,       KitIcon::series,       KitIcon::titles,    KitIcon::openBook,
        KitIcon::calendarNote, KitIcon::checkCircle,  KitIcon::circle,    KitIcon::bookmark,
        KitIcon::restore,      KitIcon::chevronRight, KitIcon::undo,      KitIcon::tune,
        KitIcon::copy,         KitIcon::bookmarkAdd,  KitIcon::note,      KitIcon::editNote,
        KitIcon::remove,       KitIcon::restart,      KitIcon::warning,   KitIcon::arrowDropDown,
    };
    QSet<QByteArray> pictures;
    for (KitIcon icon : icons) {
        const QImage image = drawn(icon);
        int inked = 0, onEdge = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Any trace of alpha counts as ink, so even a faint smoothed edge that touches the
                // border fails the margin check.
                if (qAlpha(image.pixel(x, y)) == 0) continue;
                ++inked;
                if (x == 0 || y == 0 || x == 47 || y == 47) ++onEdge;
            }
        EXPECT_GT(inked, 40) << static_cast<int>(icon);
        EXPECT_EQ(onEdge, 0) << static_cast<int>(icon);
        // At 4 bytes a pixel a row has 192 bytes and no padding, so equal pictures give equal
        // bytes. The set drops duplicates and would end up smaller than the list.
        pictures.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), static_cast<int>(std::size(icons)));
}

}  // namespace
