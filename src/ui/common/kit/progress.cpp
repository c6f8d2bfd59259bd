/*
 * Paints a progress bar in one of two modes: filled up to a value, or with a segment driven by a
 * looping animation. The setters store state and ask for a repaint. _updateRun() alone starts and
 * stops the animation, and it is called on a mode change, on show and on hide, so a hidden bar
 * does not keep ticking.
 */
#include "ui/common/kit/progress.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "ui/shell/app_theme.h"

LinearProgress::LinearProgress(QWidget* parent)
    : QWidget(parent), m_fill(AppTheme::light().primary), m_track(AppTheme::light().divider()) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_height);
}

void LinearProgress::setValue(double value) {
    // NaN would pass through std::clamp, so values that are not finite become 0, infinity
    // included; 1.7 becomes 1.
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (clamped == m_value) return;
    m_value = clamped;
    update();
}

void LinearProgress::setIndeterminate(bool indeterminate) {
    if (indeterminate == m_indeterminate) return;
    m_indeterminate = indeterminate;
    // Created at the first need and then reused, so a bar that only shows values has no animation.
    if (indeterminate && !m_run) {
        m_run = new QVariantAnimation(this);
        m_run->setStartValue(0.0);
        m_run->setEndValue(1.0);
        m_run->setDuration(1600);
        m_run->setLoopCount(-1);
        connect(m_run, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_phase = v.toReal();
            update();
        });
    }
    m_phase = 0;
    _updateRun();
    update();
}

bool LinearProgress::isRunning() const {
    return m_run && m_run->state() == QAbstractAnimation::Running;
}

void LinearProgress::_updateRun() {
    if (!m_run) return;
    if (m_indeterminate && isVisible())
        m_run->start();
    else
        m_run->stop();
}

void LinearProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _updateRun();
}

void LinearProgress::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _updateRun();
}

void LinearProgress::setBarHeight(int height) {
    m_height = std::max(1, height);
    setFixedHeight(m_height);
    updateGeometry();
}

void LinearProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF bar(0, (height() - m_height) / 2.0, width(), m_height);
    const qreal radius = m_height / 2.0;
    p.setBrush(m_track);
    p.drawRoundedRect(bar, radius, radius);
    if (m_indeterminate) {
        // A segment of a third of the bar enters at the left and leaves at the right; at the
        // start of a cycle it already shows, so a still picture never looks empty.
        const qreal segment = bar.width() / 3;
        // For a bar 300 wide the segment is 100: phase 0 puts its left edge at -50 (half showing),
        // 0.5 at 125 and 1 at 300, just past the end.
        const qreal left = -segment / 2 + (bar.width() + segment / 2) * m_phase;
        const QRectF run = QRectF(left, bar.top(), segment, m_height).intersected(bar);
        if (run.width() <= 0) return;
        // The whole segment is drawn and clipped, so its rounded ends keep their shape while it
        // enters and leaves.
        p.setClipRect(run);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(left, bar.top(), segment, m_height), radius, radius);
        return;
    }
    if (m_value <= 0) return;
    // The filled part keeps its rounded ends even when shorter than the bar is high.
    const qreal filled = std::max<qreal>(m_height, bar.width() * m_value);
    // At 200 wide and 6 high, a value of 0.01 gives 2 px, raised to 6; the upper bound matters
    // when the bar is narrower than it is high.
    p.setBrush(m_fill);
    p.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(std::min(filled, bar.width()), m_height)),
                      radius, radius);
}

#include "moc_progress.cpp"
