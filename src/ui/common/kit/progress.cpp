#include "ui/common/kit/progress.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/app_theme.h"

LinearProgress::LinearProgress(QWidget* parent)
    : QWidget(parent), m_fill(AppTheme::light().primary), m_track(AppTheme::light().divider()) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_height);
}

void LinearProgress::setValue(double value) {
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (clamped == m_value) return;
    m_value = clamped;
    update();
}

void LinearProgress::setBarHeight(int height) {
    m_height = std::max(1, height);
    setFixedHeight(m_height);
    updateGeometry();
}

void LinearProgress::setColors(const QColor& fill, const QColor& track) {
    m_fill = fill;
    m_track = track;
    update();
}

void LinearProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF bar(0, (height() - m_height) / 2.0, width(), m_height);
    const qreal radius = m_height / 2.0;
    p.setBrush(m_track);
    p.drawRoundedRect(bar, radius, radius);
    if (m_value <= 0) return;
    // The filled part keeps its rounded ends even when shorter than the bar is high.
    const qreal filled = std::max<qreal>(m_height, bar.width() * m_value);
    p.setBrush(m_fill);
    p.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(std::min(filled, bar.width()), m_height)),
                      radius, radius);
}
