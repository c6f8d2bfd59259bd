/*
 * Checks how picture bytes held in memory are recognised, measured and turned into images. Raster
 * kinds are told by their signature, an SVG is drawn at the size asked for, and a raster picture
 * is scaled into a box. The pictures come from solidPicture or are written inline as SVG markup,
 * and most checks compare the size of the returned image or the colour of a few pixels. A reader
 * is built over a byte array, asked about its kind or natural size, and then read with or without
 * a box.
 */
#include "formats/picture/picture_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "test_support.h"

namespace {

using testing_support::solidPicture;

// No format is passed, and the signature test below counts on the default being PNG.
QByteArray png(QColor color, int w, int h) { return solidPicture(color, QSize(w, h)); }

QColor centre(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

}  // namespace

TEST(PictureReaderTest, RasterTypesBySignature) {
    struct Case {
        QByteArray bytes;
        std::optional<QString> type;
    };
    // The GIF and RIFF literals contain zero bytes, so their lengths are given: without the 10 or
    // 16 the array would end at the first zero. RIFF alone does not decide the kind, the tag at
    // offset 8 does, so WAVE gives nothing. Two bytes of BM are too few to count as a bitmap.
    for (const Case& c : {
             Case{png(Qt::red, 2, 2), QStringLiteral("png")},
             Case{solidPicture(Qt::red, QSize(2, 2), "JPEG"), QStringLiteral("jpg")},
             Case{QByteArray("GIF89a\x01\x00\x01\x00", 10), QStringLiteral("gif")},
             Case{QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), QStringLiteral("webp")},
             Case{QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), std::nullopt},
             Case{solidPicture(Qt::red, QSize(2, 2), "BMP"), QStringLiteral("bmp")},
             Case{QByteArray("BM"), std::nullopt},
             Case{QByteArray("<svg/>"), std::nullopt},
         }) {
        EXPECT_EQ(rasterPictureType(c.bytes), c.type);
    }
}

TEST(PictureReaderTest, AnSvgIsDrawnAtTheSizeAskedFor) {
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 200\">"
        "<rect width=\"100\" height=\"200\" fill=\"#0000ff\"/></svg>";
    PictureReader reader(svg);
    EXPECT_TRUE(reader.isSvg());
    EXPECT_TRUE(reader.canRead());
    EXPECT_EQ(reader.size(), QSize(100, 200));
    // Drawn, not scaled: the box decides, the proportions stay.
    const QImage fitted = reader.read(QSize(400, 400));
    // The box is square and the picture 1:2, so the height limits it: 400 / 200 = 2, which makes
    // the width 100 x 2 = 200.
    EXPECT_EQ(fitted.size(), QSize(200, 400));
    EXPECT_EQ(centre(fitted), QColor(Qt::blue));
    EXPECT_EQ(PictureReader(svg).read().size(), QSize(100, 200));
}

// Covers set their colours in a style sheet (Standard Ebooks': white lettering on a box of
// translucent black over the painting): the renderer of either build draws them.
TEST(PictureReaderTest, AnSvgDrawsTheColoursOfItsStyleSheet) {
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
        "<style type=\"text/css\">rect{fill:#0000ff}.box{fill:#000;fill-opacity:.5}</style>"
        "<rect width=\"100\" height=\"100\"/>"
        "<rect class=\"box\" y=\"50\" width=\"100\" height=\"50\"/></svg>";
    const QImage image = PictureReader(svg).read(QSize(100, 100));
    ASSERT_EQ(image.size(), QSize(100, 100));
    // The sheet's blue, and its half black over it.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue));
    const QColor box = image.pixelColor(20, 80);
    EXPECT_EQ(box.red(), 0);
    EXPECT_EQ(box.green(), 0);
    // Black at half opacity over blue 255 leaves 255 x 0.5 = 127.5. The tolerance of 2 leaves room
    // for a renderer's rounding.
    EXPECT_NEAR(box.blue(), 128, 2);
}

TEST(PictureReaderTest, AnSvgReadsNoFileItNames) {
    // A red picture in a folder of its own, named by its path and by a file URL, over a blue
    // ground: drawing must show only the ground.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(Qt::red, 50, 50));
    // Closing flushes the picture to disk. Otherwise a drawing that did open the file could find
    // it empty, and the test would pass for the wrong reason.
    file.close();
    for (const QString& reference :
         {path, QUrl::fromLocalFile(path).toString(), QStringLiteral("red.png")}) {
        SCOPED_TRACE(reference.toStdString());
        const QByteArray svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "width=\"50\" height=\"50\"><rect width=\"50\" height=\"50\" fill=\"#0000ff\"/>"
            "<image x=\"0\" y=\"0\" width=\"50\" height=\"50\" xlink:href=\"" +
            reference.toUtf8() + "\"/></svg>";
        // Relative references would be read from the working folder.
        const QString was = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QImage image = PictureReader(svg).read();
        // The working folder belongs to the whole process, so it is put back right after the read,
        // before a failed assertion can leave the test.
        QDir::setCurrent(was);
        // The SVG must be drawn without its picture, not refused: a null image has no centre
        // colour to compare.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(centre(image), QColor(Qt::blue));
    }
}

TEST(PictureReaderTest, AnSvgStaysWithinItsLargestSide) {
    const QByteArray huge =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000000\" height=\"50000000\">"
        "<rect width=\"100%\" height=\"100%\" fill=\"#00ff00\"/></svg>";
    PictureReader reader(huge);
    // The declared size is reported in full; the limit applies to the drawing.
    EXPECT_EQ(reader.size(), QSize(100000000, 50000000));
    // The 2:1 proportions survive the limit: the wide side becomes kMaxSvgSide and the other side
    // half of it.
    EXPECT_EQ(reader.read().size(), QSize(kMaxSvgSide, kMaxSvgSide / 2));
    // A box larger than the limit does not lift it.
    EXPECT_EQ(PictureReader(huge).read(QSize(100000, 100000)).size(),
              QSize(kMaxSvgSide, kMaxSvgSide / 2));
}

TEST(PictureReaderTest, ACompressedSvgOrBrokenMarkupIsNotRead) {
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
        "height=\"10\"/></svg>";
    // gzip of the SVG: Qt's reader would unpack and draw it as it stands.
    const QByteArray gzip = QByteArray::fromHex(
        "1f8b0800000000000203b3292e4b57a8c8cdc92bb655ca282929b0d2d72f2f2fd72b37d6cb2f4ad737323030"
        "d007aa505228cf4c29c9b05532345052c848cd4ccf2801b3ed6c8a52934b7048eadbd980f4da0100273c3fe963"
        "000000");
    // Both inputs must fail alike, with canRead() false and a null image. The second is not well
    // formed because rect is still open when svg closes.
    for (const QByteArray& bytes : {gzip, QByteArray("<svg><rect></svg>")}) {
        PictureReader reader(bytes);
        EXPECT_FALSE(reader.canRead());
        EXPECT_TRUE(reader.read().isNull());
    }
    // The plain document is drawn, so its markup is not what got the compressed form refused.
    EXPECT_FALSE(PictureReader(svg).read().isNull());
}

TEST(PictureReaderTest, RasterPicturesFitTheBoxBothWays) {
    const QByteArray wide = png(Qt::red, 200, 100);
    PictureReader reader(wide);
    EXPECT_FALSE(reader.isSvg());
    EXPECT_EQ(reader.size(), QSize(200, 100));
    // The factor is 50 / 200 = 0.25, so 100 becomes 25.
    EXPECT_EQ(reader.read(QSize(50, 50)).size(), QSize(50, 25));
    // A box also enlarges: 400 / 200 = 2 gives 400 x 200.
    EXPECT_EQ(PictureReader(wide).read(QSize(400, 400)).size(), QSize(400, 200));
    EXPECT_EQ(PictureReader(wide).read().size(), QSize(200, 100));
    // Bytes that are no picture end in a null image, not in an exception.
    EXPECT_TRUE(PictureReader(QByteArray("no picture")).read().isNull());
}
