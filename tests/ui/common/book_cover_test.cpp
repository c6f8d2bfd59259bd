/*
 * Checks how a book's cover gets from a thumbnail file to pixels, and what is painted when the
 * file cannot be used. The helpers build a record, write a picture into a temporary directory and
 * paint a cover through a CoverCache. Tests that look at painted pixels right away make the cache
 * synchronous; those that leave it decoding in the background ask the cache itself and then wait
 * for its coverReady signal or for its loads. The decode count tells whether a request was
 * answered from the cache.
 */
#include "ui/common/book_cover.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ui/common/cover_cache.h"
#include "ui/shell/app_theme.h"

namespace {

BookRecord book(const QString& title, std::optional<QString> thumb = std::nullopt) {
    BookRecord b;
    b.id = 1;
    b.title = title;
    b.author = QStringLiteral("Author");
    b.coverThumbPath = std::move(thumb);
    return b;
}

QString writePicture(const QTemporaryDir& dir, const QString& name, QColor colour, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    // save() is given no format, so the extension in the name decides it. The file lives as long
    // as dir, which removes its contents when it is destroyed.
    const QString path = dir.filePath(name);
    img.save(path);
    return path;
}

QImage paint(const BookRecord& b, QSizeF size, CoverCache& cache) {
    AppTheme::registerFonts();
    QImage img(size.toSize(), QImage::Format_ARGB32);
    // Pixels the cover leaves alone, such as those outside a rounded corner, keep alpha 0 and can
    // be told from painted ones.
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintBookCover(p, QRectF(QPointF(0, 0), size), b, cache);
    return img;
}

TEST(BookCoverTest, HeightDefaultsToOneAndAHalfTimesTheWidth) {
    BookCover cover(book(QStringLiteral("T")), 100);
    EXPECT_EQ(cover.size(), QSize(100, 150));
    BookCover square(book(QStringLiteral("T")), 80, 80);
    EXPECT_EQ(square.size(), QSize(80, 80));
}

TEST(BookCoverTest, ThumbnailCoversTheBoxWithRoundedCorners) {
    QTemporaryDir dir;
    // Wider than 2:3: the sides are cropped, the middle stays.
    const QString path = writePicture(dir, "red.png", QColor(200, 20, 20), {400, 300});
    CoverCache cache;
    cache.setSynchronous(true);
    const QImage img = paint(book(QStringLiteral("T"), path), {100, 150}, cache);
    EXPECT_EQ(img.pixelColor(50, 75).rgb(), QColor(200, 20, 20).rgb());
    // Row 1 is red only if the picture fills the height: fitted to the width of 100, the 400 x 300
    // picture would be just 75 high and leave this row without it.
    EXPECT_EQ(img.pixelColor(50, 1).rgb(), QColor(200, 20, 20).rgb());
    // Radius 8: the corner pixel is outside, the pixel at (8, 8) inside.
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(img.pixelColor(99, 149).alpha(), 0);
    EXPECT_EQ(img.pixelColor(8, 8).alpha(), 255);
    // Eight rows down the corner's arc has ended, so the left edge is covered here.
    EXPECT_EQ(img.pixelColor(1, 8).alpha(), 255);
}

TEST(BookCoverTest, MissingOrBrokenThumbnailShowsTheDrawnCover) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.jpg");
    {
        // The inner block closes the file, and so writes its text out, before the cache tries to
        // read it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    // Written first and then removed, so the path is well formed but leads to no file.
    const QString deleted = writePicture(dir, "gone.png", Qt::red, {200, 300});
    QFile::remove(deleted);
    CoverCache cache;
    cache.setSynchronous(true);
    // The reference has no thumbnail path at all; both bad paths must give the same picture, pixel
    // for pixel.
    const QImage drawn = paint(book(QStringLiteral("Title")), {100, 150}, cache);
    for (const QString& path : {deleted, broken}) {
        SCOPED_TRACE(path.toStdString());
        const QImage img = paint(book(QStringLiteral("Title"), path), {100, 150}, cache);
        EXPECT_EQ(img, drawn);  // same size, same corners, same picture
        EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
    }
}

TEST(BookCoverTest, DecodedOncePerSize) {
    QTemporaryDir dir;
    const QString path = writePicture(dir, "blue.png", Qt::blue, {200, 300});
    CoverCache cache;
    cache.setSynchronous(true);
    const BookRecord b = book(QStringLiteral("T"), path);
    paint(b, {44, 66}, cache);
    paint(b, {44, 66}, cache);
    EXPECT_EQ(cache.decodeCount(), 1);
    paint(b, {104, 156}, cache);
    EXPECT_EQ(cache.decodeCount(), 2);
    // The smaller size is still held after the larger one was decoded, so going back to it costs
    // no third decode.
    paint(b, {44, 66}, cache);
    EXPECT_EQ(cache.decodeCount(), 2);
}

TEST(BookCoverTest, BackgroundDecodeShowsAPlaceholderThenThePicture) {
    QTemporaryDir dir;
    const QString path = writePicture(dir, "green.png", QColor(20, 160, 60), {200, 300});
    CoverCache cache;
    const BookRecord b = book(QStringLiteral("T"), path);
    // Connected before the first request, so that the signal cannot be missed.
    QSignalSpy ready(&cache, &CoverCache::coverReady);
    // A null image means that the cover is not ready yet; asking for it is also what sets the
    // decode going.
    EXPECT_TRUE(cache.cover(b, {100, 150}, 1).isNull());
    EXPECT_TRUE(cache.cover(b, {100, 150}, 1).isNull());  // one decode in flight
    // wait() runs the event loop and returns as soon as the signal arrives; ten seconds is only
    // the upper limit for a slow machine.
    ASSERT_TRUE(ready.wait(10'000));
    EXPECT_EQ(ready.first().first().toString(), path);
    const QImage img = cache.cover(b, {100, 150}, 1);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(50, 75).rgb(), QColor(20, 160, 60).rgb());
    EXPECT_EQ(cache.decodeCount(), 1);
}

// The decode of a cover asked for starts only after the events already posted; waiting for
// the loads before then decodes it at once.
TEST(BookCoverTest, WaitingForLoadsDecodesACoverWhoseDecodeHasNotStarted) {
    QTemporaryDir dir;
    const QString path = writePicture(dir, "blue.png", QColor(30, 60, 200), {200, 300});
    CoverCache cache;
    const BookRecord b = book(QStringLiteral("T"), path);
    QSignalSpy ready(&cache, &CoverCache::coverReady);
    EXPECT_TRUE(cache.cover(b, {100, 150}, 1).isNull());
    // No events have run since the request, so the decode is still waiting to start. The signal
    // has been sent by the time this call returns, which is why the spy can be read straight away.
    cache.waitForLoads();
    ASSERT_EQ(ready.count(), 1);
    const QImage img = cache.cover(b, {100, 150}, 1);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(50, 75).rgb(), QColor(30, 60, 200).rgb());
    EXPECT_EQ(cache.decodeCount(), 1);
    // The start posted for the decode finds nothing left to do.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(cache.decodeCount(), 1);
}

TEST(BookCoverTest, ThumbnailDecodedAtThreePixelsPerLogicalPixel) {
    QTemporaryDir dir;
    // Left half black, right half white: a 3x decode of a 10-wide box keeps the edge sharp
    // at ratio 3, which a 1x decode would smear.
    QImage picture(300, 450, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The unnamed painter ends with this statement, so it has let go of the picture before the
    // picture is saved.
    QPainter(&picture).fillRect(0, 0, 150, 450, Qt::black);
    const QString path = dir.filePath("halves.png");
    picture.save(path);
    const QImage img = CoverCache::renderThumbnail(path, {10, 15}, 3);
    ASSERT_EQ(img.size(), QSize(30, 45));
    // The edge at 150 of 300 falls between columns 14 and 15 of the 30, so 13 and 16 are each one
    // column away from it and must already be almost pure black and white.
    EXPECT_LT(img.pixelColor(13, 22).red(), 40);
    EXPECT_GT(img.pixelColor(16, 22).red(), 215);
}

}  // namespace
