#pragma once

// Book pictures read through Qt's image readers, with one rule for every screen and the cover
// thumbnails: an SVG is drawn only from its self-contained copy (formats/picture/svg_picture.h), so
// drawing a book's picture never reads another file, and a compressed SVG is not read at all.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// An SVG is drawn at most this many pixels wide and high.
inline constexpr int kMaxSvgSide = 4096;

// "png", "jpg", "gif", "webp" or "bmp" by the file's signature; none for anything else.
std::optional<QString> rasterPictureType(const QByteArray& bytes);

// Reads the list of Qt's image plugins now (once per process; each plugin file is looked at),
// which the first picture's reader otherwise does on its way: for a caller that waits for a
// book meanwhile.
void preparePictureReading();

// One picture's bytes, read once. Any thread; one object per thread.
class PictureReader {
public:
    explicit PictureReader(QByteArray bytes);

    bool isSvg() const { return m_svg; }
    // Qt knows how to read it (an SVG: it is well formed enough to be made self-contained).
    bool canRead();
    // The size the picture declares, from its header (an SVG: svgDeclaredSize, rounded up, at
    // least 1 x 1); invalid when the bytes do not tell.
    QSize size();
    // The picture scaled to fit inside `box` with its proportions kept (up or down), or at its
    // own size when `box` is invalid. An SVG is drawn at that size, within kMaxSvgSide; a raster
    // picture is decoded at it where its reader can (JPEG), else scaled afterwards, and refused
    // when its full size passes Qt's image allocation limit. Null for bytes that do not decode.
    QImage read(QSize box = QSize());

private:
    QByteArray m_bytes;
    bool m_svg = false;
    // The format Qt's readers take the raster bytes for; empty when none.
    QByteArray m_format;
    std::optional<QByteArray> m_safeSvg;
    bool m_sanitized = false;
    const QByteArray* _svgBytes();
};
