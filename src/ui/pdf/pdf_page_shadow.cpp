/*
 * Builds a small blurred square once per shadow setting and stretches it around page rectangles
 * when painting. setShadow does the costly work and leaves the tile null when there is nothing to
 * draw; paint relies on that, since a tile exists only while m_shadow has a value. The tile's size
 * and the border widths used in paint both derive from m_extent and must change together.
 */
#include "ui/pdf/pdf_page_shadow.h"

#include <QtWidgets/qdrawutil.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// The raw (premultiplied) value of a pixel.
QRgb& _at(QImage& image, int x, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y))[x]; }

// One pass of a Gaussian blur along rows (or columns); premultiplied channels blur linearly.
void _blurPass(QImage& image, const std::vector<float>& kernel, bool rows) {
    const int radius = int(kernel.size() / 2);
    const int w = image.width();
    const int h = image.height();
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        // The line is copied first because the results overwrite the same pixels that later sums
        // still need.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = rows ? _at(image, i, l) : _at(image, l, i);
        for (int i = 0; i < length; ++i) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int j = i + k;
                if (j < 0 || j >= length) continue;
                const QRgb c = line[size_t(j)];
                const float f = kernel[size_t(k + radius)];
                acc[0] += f * qRed(c);
                acc[1] += f * qGreen(c);
                acc[2] += f * qBlue(c);
                acc[3] += f * qAlpha(c);
            }
            const QRgb out = qRgba(int(std::lround(acc[0])), int(std::lround(acc[1])),
                                   int(std::lround(acc[2])), int(std::lround(acc[3])));
            (rows ? _at(image, i, l) : _at(image, l, i)) = out;
        }
    }
}

}  // namespace

void PdfShadowPainter::setShadow(std::optional<PdfPageShadow> shadow) {
    if (shadow == m_shadow) return;
    m_shadow = std::move(shadow);
    m_tile = QPixmap();
    m_extent = 0;
    if (!m_shadow || m_shadow->color.alpha() == 0) return;
    // Blur radius to sigma as drawing toolkits convert it.
    const double sigma = m_shadow->blurRadius > 0 ? m_shadow->blurRadius * 0.57735 + 0.5 : 0;
    // Three sigmas hold nearly all of a Gaussian. A blur radius of 10 gives sigma 6.27 and an
    // extent of 19, so the tile is 77 wide: 19 clear, 39 filled, 19 clear.
    m_extent = std::max(1, int(std::ceil(3 * sigma)));
    const int side = 4 * m_extent + 1;
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        p.fillRect(QRect(m_extent, m_extent, 2 * m_extent + 1, 2 * m_extent + 1), m_shadow->color);
    }
    if (sigma > 0) {
        std::vector<float> kernel(size_t(2 * m_extent + 1));
        float sum = 0;
        for (int k = -m_extent; k <= m_extent; ++k) {
            const float v = float(std::exp(-(k * k) / (2 * sigma * sigma)));
            kernel[size_t(k + m_extent)] = v;
            sum += v;
        }
        // Weights that add up to 1 keep the tile's centre at the full shadow colour; the kernel
        // reaches just to the filled square's edges from there.
        for (float& v : kernel) v /= sum;
        // A Gaussian separates, so rows followed by columns equal the full two-dimensional blur at
        // far less cost.
        _blurPass(tile, kernel, true);
        _blurPass(tile, kernel, false);
    }
    m_tile = QPixmap::fromImage(tile);
}

void PdfShadowPainter::paint(QPainter& painter, const QRectF& page) const {
    if (m_tile.isNull()) return;
    const qreal s = m_shadow->spread;
    const QRectF shadow = page.translated(m_shadow->offset).adjusted(-s, -s, s, s);
    const int e = m_extent;
    const QRect target = shadow.adjusted(-e, -e, e, e).toAlignedRect();
    // Corners take 2e pixels at both ends and the stretched middle at least one. With an extent of
    // 19, a target under 77 pixels either way gets no shadow.
    if (target.width() < 4 * e + 1 || target.height() < 4 * e + 1) return;
    qDrawBorderPixmap(&painter, target, QMargins(2 * e, 2 * e, 2 * e, 2 * e), m_tile);
}
