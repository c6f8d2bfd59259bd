#include "formats/picture/picture_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "formats/picture/svg_picture.h"

#if defined(LUNOKA_SVG_RENDERER)
#include "formats/picture/svg_renderer.h"
#endif

namespace {

// A read-only buffer over the bytes (shared, not copied).
void _open(QBuffer& buffer, const QByteArray& bytes) {
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
}

#if defined(LUNOKA_SVG_RENDERER)
// Where Qt has no SVG plugin the build's own renderer draws the self-contained copy.
QSize _svgDefaultSize(const QByteArray& safe) {
    SvgRenderer* renderer = svgRenderer();
    const QSizeF size = renderer ? renderer->size(safe) : QSizeF();
    if (!size.isValid() || !(size.width() > 0) || !(size.height() > 0)) return {};
    return QSize(std::max(1, int(std::ceil(std::min(size.width(), 1e9)))),
                 std::max(1, int(std::ceil(std::min(size.height(), 1e9)))));
}

QImage _drawSvg(const QByteArray& safe, QSize target) {
    SvgRenderer* renderer = svgRenderer();
    if (!renderer) return {};
    const QImage drawn = renderer->render(safe, target);
    return drawn.isNull() ? drawn : drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
#else
// Qt's SVG image plugin draws the self-contained copy.
QSize _svgDefaultSize(const QByteArray& safe) {
    QBuffer buffer;
    _open(buffer, safe);
    return QImageReader(&buffer, "svg").size();
}

QImage _drawSvg(const QByteArray& safe, QSize target) {
    QBuffer buffer;
    _open(buffer, safe);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(target);
    return reader.read();
}
#endif

}  // namespace

void preparePictureReading() { QImageReader::supportedImageFormats(); }

std::optional<QString> rasterPictureType(const QByteArray& bytes) {
    const auto at = [&](qsizetype offset, const char* signature, qsizetype length) {
        return bytes.size() >= offset + length &&
               std::equal(signature, signature + length, bytes.constData() + offset);
    };
    if (at(0, "\x89PNG", 4)) return QStringLiteral("png");
    if (at(0, "\xFF\xD8\xFF", 3)) return QStringLiteral("jpg");
    if (at(0, "GIF8", 4)) return QStringLiteral("gif");
    if (at(0, "RIFF", 4) && at(8, "WEBP", 4)) return QStringLiteral("webp");
    if (at(0, "BM", 2) && bytes.size() >= 26) return QStringLiteral("bmp");
    return std::nullopt;
}

PictureReader::PictureReader(QByteArray bytes) : m_bytes(std::move(bytes)) {
    m_svg = isSvgPicture(m_bytes);
    if (m_svg) return;
    QBuffer buffer;
    _open(buffer, m_bytes);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // Whatever Qt's SVG reader would take goes through the self-contained copy or nowhere;
    // a compressed SVG is never unpacked here.
    if (format == "svg") {
        m_svg = true;
    } else if (format != "svgz") {
        m_format = format;
    }
}

const QByteArray* PictureReader::_svgBytes() {
    if (!m_sanitized) {
        m_safeSvg = selfContainedSvg(m_bytes);
#if defined(LUNOKA_SVG_RENDERER)
        // The build's renderer reads presentation attributes, not style sheets.
        if (m_safeSvg) m_safeSvg = svgWithStylesAsAttributes(*m_safeSvg);
#endif
        m_sanitized = true;
    }
    return m_safeSvg ? &*m_safeSvg : nullptr;
}

bool PictureReader::canRead() { return m_svg ? _svgBytes() != nullptr : !m_format.isEmpty(); }

QSize PictureReader::size() {
    if (m_svg) {
        const std::optional<QSizeF> declared = svgDeclaredSize(m_bytes);
        if (!declared) return {};
        return QSize(std::max(1, int(std::ceil(std::min(declared->width(), 1e9)))),
                     std::max(1, int(std::ceil(std::min(declared->height(), 1e9)))));
    }
    if (m_format.isEmpty()) return {};
    QBuffer buffer;
    _open(buffer, m_bytes);
    return QImageReader(&buffer, m_format).size();
}

QImage PictureReader::read(QSize box) {
    const bool fitting = box.isValid() && !box.isEmpty();
    if (m_svg) {
        const QByteArray* safe = _svgBytes();
        if (!safe) return {};
        QSize own = size();
        // Without a declared size the renderer's own default (a whole parse) decides.
        if (!own.isValid()) own = _svgDefaultSize(*safe);
        if (!own.isValid() || own.isEmpty()) return {};
        QSize target = fitting ? own.scaled(box, Qt::KeepAspectRatio) : own;
        if (target.width() > kMaxSvgSide || target.height() > kMaxSvgSide)
            target = target.scaled(kMaxSvgSide, kMaxSvgSide, Qt::KeepAspectRatio);
        return _drawSvg(*safe, target.expandedTo(QSize(1, 1)));
    }
    if (m_format.isEmpty()) return {};
    QBuffer buffer;
    _open(buffer, m_bytes);
    QImageReader reader(&buffer, m_format);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Reading refuses pictures above QImageReader::allocationLimit(); say no before trying,
    // also where a scaled decode would stay under it.
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    if (full.isValid() && limit > 0 && qint64(full.width()) * full.height() * 4 > limit) return {};
    if (fitting && full.isValid() && !full.isEmpty()) {
        const QSize fitted = full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (fitted.width() < full.width() && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(fitted);
    }
    QImage image = reader.read();
    if (image.isNull() || !fitting) return image;
    // Fitted again after reading: a turned JPEG has the other proportions.
    const QSize fitted = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (image.size() == fitted) return image;
    return image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
