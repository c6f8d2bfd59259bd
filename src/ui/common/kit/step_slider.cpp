#include "ui/common/kit/step_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/app_theme.h"

namespace {
constexpr qreal kInset = 16;  // the thumb's centre never comes closer to the ends
constexpr qreal kTrack = 4;
constexpr qreal kThumbRadius = 10;
}  // namespace

StepSlider::StepSlider(QWidget* parent) : QWidget(parent) {
    const AppTheme& theme = AppTheme::light();
    m_active = theme.primary;
    m_inactive = theme.divider();
    m_thumb = theme.secondary;
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StepSlider::setRange(double minimum, double maximum, int divisions) {
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    m_divisions = std::max(0, divisions);
    setValue(m_value);
}

void StepSlider::setValue(double value) {
    m_value = std::isnan(value) ? m_min : std::clamp(value, m_min, m_max);
    _updateAccessible();
    update();
}

void StepSlider::setColors(const QColor& active, const QColor& inactive, const QColor& thumb) {
    m_active = active;
    m_inactive = inactive;
    m_thumb = thumb;
    update();
}

void StepSlider::setValueText(std::function<QString(double)> text) {
    m_valueText = std::move(text);
    _updateAccessible();
}

void StepSlider::_updateAccessible() {
    if (m_valueText) setAccessibleDescription(m_valueText(m_value));
}

double StepSlider::_snap(double value) const {
    value = std::clamp(value, m_min, m_max);
    if (m_divisions == 0 || m_max == m_min) return value;
    const double step = (m_max - m_min) / m_divisions;
    const double index = std::round((value - m_min) / step);
    // The last step is exactly the maximum, never a rounding error next to it.
    return index >= m_divisions ? m_max : m_min + index * step;
}

double StepSlider::valueAt(qreal x) const {
    const qreal span = std::max<qreal>(1, width() - 2 * kInset);
    const double t = std::clamp((x - kInset) / span, 0.0, 1.0);
    return _snap(m_min + t * (m_max - m_min));
}

qreal StepSlider::positionOf(double value) const {
    const qreal span = std::max<qreal>(0, width() - 2 * kInset);
    const double t =
        m_max == m_min ? 0 : (std::clamp(value, m_min, m_max) - m_min) / (m_max - m_min);
    return kInset + t * span;
}

void StepSlider::_pick(double value) {
    if (value == m_value) return;
    setValue(value);
    Q_EMIT valueChanged(m_value);
}

void StepSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    m_dragging = true;
    Q_EMIT dragStarted();
    _pick(valueAt(event->position().x()));
}

void StepSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) _pick(valueAt(event->position().x()));
}

void StepSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    _pick(valueAt(event->position().x()));
    m_dragging = false;
    update();
    Q_EMIT released(m_value);
}

void StepSlider::keyPressEvent(QKeyEvent* event) {
    const double step = m_divisions > 0 ? (m_max - m_min) / m_divisions : (m_max - m_min) / 100;
    double target = m_value;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            target = m_value - step;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            target = m_value + step;
            break;
        case Qt::Key_Home:
            target = m_min;
            break;
        case Qt::Key_End:
            target = m_max;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    const double before = m_value;
    _pick(_snap(target));
    if (m_value != before) Q_EMIT released(m_value);
}

void StepSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cy = height() / 2.0;
    const qreal x = positionOf(m_value);
    const qreal left = kInset, right = width() - kInset;
    QColor active = m_active, inactive = m_inactive, thumb = m_thumb;
    if (!isEnabled()) {
        active = inactive;
        thumb = AppTheme::light().outline;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(inactive);
    p.drawRoundedRect(QRectF(left, cy - kTrack / 2, right - left, kTrack), kTrack / 2, kTrack / 2);
    p.setBrush(active);
    p.drawRoundedRect(QRectF(left, cy - kTrack / 2, x - left, kTrack), kTrack / 2, kTrack / 2);
    if (hasFocus() || m_dragging) {
        QColor halo = thumb;
        halo.setAlphaF(0.12f);
        p.setBrush(halo);
        p.drawEllipse(QPointF(x, cy), kThumbRadius * 2, kThumbRadius * 2);
    }
    p.setBrush(thumb);
    p.drawEllipse(QPointF(x, cy), kThumbRadius, kThumbRadius);
}
