// Writes the Windows program's icon (runner/resources/lunoka_reader.ico) from the mascot
// picture: seven 32-bit images of 16 to 256 pixels, the mascot centred on a transparent square.
// Usage: app_icon assets/mascot/lunoka-nobg.webp runner/resources/lunoka_reader.ico
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QImage _square(const QImage& picture, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the margins beside a picture that is not square
    // would show them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The longer side fills the square. A 100 x 200 picture becomes 16 x 32 for size 32 and is
    // drawn at x = 8, y = 0.
    const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return image;
}

void _put16(QByteArray& out, quint16 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}

void _put32(QByteArray& out, quint32 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// A bottom-up 32-bit DIB with its (all clear) AND mask, as icons keep their small images.
QByteArray _dib(const QImage& image) {
    const int size = image.width();
    QByteArray out;
    // The header's own length in bytes.
    _put32(out, 40);
    _put32(out, quint32(size));
    // Doubled, because an icon's height counts the colour rows and the mask rows together.
    _put32(out, quint32(size * 2));
    _put16(out, 1);
    _put16(out, 32);
    // Compression, image size, two resolutions and two palette counts, for which zero is valid
    // here.
    for (int i = 0; i < 6; ++i) _put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        // Reading a row as QRgb relies on 32-bit pixels, the format _square creates.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) _put32(out, row[x]);  // BGRA in memory
    }
    // One bit per pixel, rounded up to whole 4-byte units: 16 pixels need 4 bytes a row, 48 need
    // 8. The bits are all zero, which leaves transparency to the alpha channel.
    const int maskRow = ((size + 31) / 32) * 4;
    out.append(QByteArray(maskRow * size, '\0'));
    return out;
}

QByteArray _png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_icon MASCOT.webp OUT.ico\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "app_icon: the mascot picture cannot be read\n");
        return 1;
    }
    QList<QByteArray> images;
    for (int size : kSizes) {
        const QImage square = _square(picture, size);
        // The largest as PNG, the way the system's own icons keep it.
        images.append(size == 256 ? _png(square) : _dib(square));
    }
    QByteArray ico;
    // The file header: a reserved zero, type 1 for an icon, and the number of images.
    _put16(ico, 0);
    _put16(ico, 1);
    _put16(ico, quint16(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: 6 + 16 x 7 = 118.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        // Works because images were appended in the order of kSizes.
        const int size = kSizes[i];
        // Width and height have one byte each, so 256 does not fit and is written as 0, which the
        // format reads as 256.
        ico.append(char(size == 256 ? 0 : size));
        ico.append(char(size == 256 ? 0 : size));
        ico.append(char(0));  // no palette
        ico.append(char(0));
        _put16(ico, 1);
        _put16(ico, 32);
        _put32(ico, quint32(images[i].size()));
        _put32(ico, offset);
        // The 16-pixel image takes 40 + 1024 + 64 = 1128 bytes, so the next one starts at 1246.
        offset += quint32(images[i].size());
    }
    // Must follow the order of the entries, or their offsets would point into the wrong image.
    for (const QByteArray& image : images) ico.append(image);
    QFile out(QString::fromLocal8Bit(argv[2]));
    // A short write, as on a full disk, counts as a failure too.
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size()) {
        std::fprintf(stderr, "app_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
