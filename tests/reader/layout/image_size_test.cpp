/*
 * Builds small picture headers byte by byte and checks the pixel size that imagePixelSize reads
 * from them. The helpers write just the fields a size depends on and leave the rest zero, so a
 * case can be cut one byte short or given an extreme value. JPEG has its own test, because its
 * size sits behind a run of variable-length segments. Files written by Qt then check the same
 * function against real encoders, and the last test covers isUsablePictureSize, the filter applied
 * to a size already read.
 */
#include "reader/layout/image_size.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <initializer_list>

namespace {

// Bytes from a list of byte values, padded with zeros to `length`.
QByteArray bytes(std::initializer_list<int> values, int length = 0) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    // Pads only upwards: a list longer than `length` is kept whole.
    if (out.size() < length) out.append(length - out.size(), '\0');
    return out;
}

// Overwrites bytes in place without the closing zero of `ascii`, so `b` must already reach past
// the last character written.
void put(QByteArray& b, int offset, const char* ascii) {
    for (int i = 0; ascii[i]; ++i) b[offset + i] = ascii[i];
}
// Writes the low `n` bytes of `v`, highest first: 300 with n = 2 gives 01 2C. The buffer must
// already hold offset + n bytes.
void putBe(QByteArray& b, int offset, quint32 v, int n) {
    for (int i = 0; i < n; ++i) b[offset + i] = char(v >> (8 * (n - 1 - i)));
}
// The same with the lowest byte first: 300 with n = 2 gives 2C 01.
void putLe(QByteArray& b, int offset, quint32 v, int n) {
    for (int i = 0; i < n; ++i) b[offset + i] = char(v >> (8 * i));
}

// The height ends at byte 24, so the default length is the shortest header that holds both fields.
// Bytes 8 to 15 stay zero, which means these cases pass only while the reader does not insist on a
// chunk name there.
QByteArray png(quint32 w, quint32 h, int length = 24) {
    QByteArray b = bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, length);
    putBe(b, 16, w, 4);
    putBe(b, 20, h, 4);
    return b;
}

QByteArray bmp(qint32 w, qint32 h) {
    QByteArray b = bytes({'B', 'M'}, 26);
    // The cast keeps the two's complement bits, so a height of -80 is stored as 0xFFFFFFB0 and
    // must be read back as signed.
    putLe(b, 18, quint32(w), 4);
    putLe(b, 22, quint32(h), 4);
    return b;
}

// Thirty bytes cover the size fields of all three chunk kinds used below; the RIFF and chunk
// lengths stay zero.
QByteArray webp(const char* chunk) {
    QByteArray b(30, '\0');
    put(b, 0, "RIFF");
    put(b, 8, "WEBP");
    put(b, 12, chunk);
    return b;
}

QByteArray vp8l(quint32 w, quint32 h) {
    QByteArray b = webp("VP8L");
    // Two 14-bit fields hold each side less one, width in the low bits: 100 x 50 becomes 99 | 49
    // << 14. A side of 16384 fills its field with ones, and a side of 0 would wrap around.
    putLe(b, 21, (w - 1) | (h - 1) << 14, 4);
    return b;
}

// SOI, then the given segments, then a baseline frame of w x h, then padding.
QByteArray jpeg(const QList<QByteArray>& segments, int w, int h) {
    QByteArray b = bytes({0xFF, 0xD8});
    for (const QByteArray& s : segments) b += s;
    // Marker, a declared length of 17 and 8 bits per sample. The height comes before the width, so
    // mixing up the two shows in any case that is not square. The zeros appended at the end more
    // than fill the 17 declared bytes.
    QByteArray sof = bytes({0xFF, 0xC0, 0x00, 0x11, 0x08}, 9);
    putBe(sof, 5, quint32(h), 2);
    putBe(sof, 7, quint32(w), 2);
    return b + sof + QByteArray(12, '\0');
}

QByteArray segment(int marker, int payload) {
    QByteArray s = bytes({0xFF, marker}, 4 + payload);
    // The stored length counts its own two bytes but not the marker: a payload of 14 stores 16 and
    // takes 18 bytes in all.
    putBe(s, 2, quint32(payload + 2), 2);
    return s;
}

}  // namespace

TEST(ImagePixelSizeTest, HeadersOfEachFormat) {
    const struct {
        const char* name;
        QByteArray data;
        std::optional<QSize> size;
    } cases[] = {
        {"png", png(640, 480), QSize(640, 480)},
        {"png of 23 bytes", png(640, 480).left(23), std::nullopt},
        // A width of 0 is reported as it is; the layout takes it as unknown.
        {"png with width 0", png(0, 480), QSize(0, 480)},
        // 32-bit fields are unsigned: the top bit set is an absurd size, not a negative one.
        {"png with a 2^31 width", png(0x80000000u, 10), std::nullopt},
        {"png above the absurd limit", png(kMaxPictureSide + 1, 10), std::nullopt},
        {"png at the absurd limit", png(kMaxPictureSide, 10), QSize(kMaxPictureSide, 10)},
        {"gif",
         [] {
             QByteArray b = bytes({'G', 'I', 'F', '8', '9', 'a'}, 10);
             putLe(b, 6, 300, 2);
             // 65535 is the largest value of the field; reading it as signed would give -1.
             putLe(b, 8, 65535, 2);
             return b;
         }(),
         QSize(300, 65535)},
        {"gif of 9 bytes", bytes({'G', 'I', 'F'}, 9), std::nullopt},
        {"bmp bottom-up", bmp(120, 80), QSize(120, 80)},
        {"bmp top-down (negative height)", bmp(120, -80), QSize(120, 80)},
        // abs(INT_MIN) would overflow; it is an absurd size.
        {"bmp with the lowest height", bmp(120, INT_MIN), std::nullopt},
        {"bmp with a negative width", bmp(-5, 80), std::nullopt},
        {"bmp of 25 bytes", bmp(120, 80).left(25), std::nullopt},
        {"webp lossy",
         [] {
             QByteArray b = webp("VP8 ");
             putLe(b, 26, 0xC000 | 400, 2);  // the top two bits are the scale
             putLe(b, 28, 300, 2);
             return b;
         }(),
         QSize(400, 300)},
        {"webp lossless 99 and 49 in the fields", vp8l(100, 50), QSize(100, 50)},
        {"webp lossless at the 14-bit maximum", vp8l(16384, 16384), QSize(16384, 16384)},
        {"webp extended",
         [] {
             QByteArray b = webp("VP8X");
             // Three-byte fields that hold each side less one, so 1919 stands for 1920.
             putLe(b, 24, 1919, 3);
             putLe(b, 27, 1079, 3);
             return b;
         }(),
         QSize(1920, 1080)},
        {"webp of another chunk", webp("ALPH"), std::nullopt},
        {"webp of 29 bytes", vp8l(100, 50).left(29), std::nullopt},
        {"nothing known", QByteArray("just some text, no picture at all"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    // The optional is compared as a whole, so a size with a zero side and no size at all are
    // different results.
    for (const auto& c : cases) EXPECT_EQ(imagePixelSize(c.data), c.size) << c.name;
}

TEST(ImagePixelSizeTest, JpegScansToTheFirstFrame) {
    // With their markers these take 18 and 44 bytes. The truncated case keeps 40 bytes, which ends
    // inside the second segment, while the frame would start at 64.
    const QByteArray app0 = segment(0xE0, 14), app1 = segment(0xE1, 40);
    const QByteArray huffman = segment(0xC4, 20), define = segment(0xDB, 65);
    const struct {
        const char* name;
        QByteArray data;
        std::optional<QSize> size;
    } cases[] = {
        {"frame right after the start", jpeg({}, 64, 48), QSize(64, 48)},
        {"APP0 and APP1 (EXIF) first", jpeg({app0, app1}, 1024, 768), QSize(1024, 768)},
        // 0xC4 is no frame: its segment is skipped.
        {"a Huffman table before the frame", jpeg({define, huffman}, 800, 600), QSize(800, 600)},
        {"fill bytes and restart markers",
         jpeg({bytes({0xFF, 0xFF, 0xFF, 0xD0, 0x00}), app0}, 5, 7), QSize(5, 7)},
        {"progressive frame",
         [&] {
             QByteArray b = jpeg({app0}, 300, 200);
             // Skips the two start bytes, the whole of app0 and the frame's 0xFF, and so changes
             // only the marker code from 0xC0 to 0xC2.
             b[2 + app0.size() + 1] = char(0xC2);
             return b;
         }(),
         QSize(300, 200)},
        {"truncated before the frame", jpeg({app0, app1}, 10, 10).left(2 + 18 + 20), std::nullopt},
        {"no frame at all", bytes({0xFF, 0xD8}, 200), std::nullopt},
        // A segment length of 0 still moves the scan on.
        {"a zero segment length", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00}, 64), std::nullopt},
        {"just the start marker", bytes({0xFF, 0xD8, 0xFF, 0xC0}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(imagePixelSize(c.data), c.size) << c.name;
}

TEST(ImagePixelSizeTest, AgreesWithQtOnRealFiles) {
    // Two different odd sides, so swapped axes or row padding counted as width would show.
    QImage image(37, 23, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (const char* format : {"PNG", "JPG", "BMP", "GIF"}) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format)) continue;  // a format this Qt cannot write
        EXPECT_EQ(imagePixelSize(data), QSize(37, 23)) << format;
    }
}

// imagePixelSize may return a side of 0, so having a value is not enough for a caller: both sides
// must be at least 1 and within kMaxPictureSide.
TEST(ImagePixelSizeTest, UsableSizesArePositiveAndNotAbsurd) {
    EXPECT_TRUE(isUsablePictureSize(QSize(1, 1)));
    EXPECT_FALSE(isUsablePictureSize(std::nullopt));
    EXPECT_FALSE(isUsablePictureSize(QSize(0, 480)));
    EXPECT_FALSE(isUsablePictureSize(QSize(640, 0)));
    EXPECT_FALSE(isUsablePictureSize(QSize(-3, 4)));
    EXPECT_FALSE(isUsablePictureSize(QSize(kMaxPictureSide + 1, 4)));
}
