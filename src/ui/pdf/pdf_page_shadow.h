#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

// A drop shadow under every page, in logical pixels.
struct PdfPageShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spread = 0;

    bool operator==(const PdfPageShadow&) const = default;
};

// Paints the shadow of a page from one blurred tile, stretched along the edges, so a page of
// any size costs the same.
class PdfShadowPainter {
public:
    void setShadow(std::optional<PdfPageShadow> shadow);
    const std::optional<PdfPageShadow>& shadow() const { return m_shadow; }
    // Under the page rectangle given in view pixels.
    void paint(QPainter& painter, const QRectF& page) const;

private:
    std::optional<PdfPageShadow> m_shadow;
    QPixmap m_tile;
    int m_extent = 0;  // how far the blur reaches past the shadow's edge
};
