/*
 * Fills one painted shape behind the panel's children. The shape is rebuilt from the current size
 * at each paint, so a resize needs no stored geometry, while the fill colour is read from the
 * theme once, at construction.
 */
#include "ui/common/kit/surface_panel.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/shell/app_theme.h"

SurfacePanel::SurfacePanel(qreal radius, Corners corners, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_corners(corners), m_color(AppTheme::light().surface) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void SurfacePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath path;
    // The radius is capped at half the shorter side so that opposite arcs cannot overlap: 28 on a
    // box 200 by 40 becomes 20.
    const qreal r = std::min({m_radius, box.width() / 2, box.height() / 2});
    switch (m_corners) {
        case Corners::all:
            path.addRoundedRect(box, r, r);
            break;
        case Corners::top:
            path.moveTo(box.left(), box.bottom());
            path.lineTo(box.left(), box.top() + r);
            // Angles run counter-clockwise from three o'clock, so a sweep of -90 from 180 goes
            // clockwise from the left edge to the top.
            path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
            path.lineTo(box.right() - r, box.top());
            path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
            path.lineTo(box.right(), box.bottom());
            path.closeSubpath();
            break;
        case Corners::none:
            path.addRect(box);
            break;
    }
    p.fillPath(path, m_color);
    if (m_border.alpha() > 0) {
        p.setPen(QPen(m_border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path.translated(0, 0));
    }
}

#include "moc_surface_panel.cpp"
