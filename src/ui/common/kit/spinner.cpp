/*
 * Draws an arc of 270 degrees that an endless animation turns. Each animation value goes into
 * m_angle and asks for a repaint, which draws the arc from that angle. Showing the widget starts
 * the animation and hiding it stops it.
 */
#include "ui/common/kit/spinner.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

#include "ui/shell/app_theme.h"

namespace {
constexpr int kTurnMs = 1200;
constexpr int kArcDegrees = 270;
}  // namespace

Spinner::Spinner(QWidget* parent)
    : QWidget(parent), m_color(AppTheme::light().primary), m_turn(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMs);
    // -1 repeats without end; 360 and 0 are the same angle, so the restart does not show.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toDouble();
        update();
    });
}

void Spinner::setStrokeWidth(qreal width) {
    m_stroke = width;
    update();
}

bool Spinner::isSpinning() const { return m_turn->state() == QAbstractAnimation::Running; }

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_turn->stop();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen lies centred on the arc's line, half outside it, so the box shrinks by one stroke:
    // 48 with a stroke of 4 gives a side of 44, inset by 2.
    const qreal side = std::min(width(), height()) - m_stroke;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in 1/16 degree, anticlockwise from three o'clock.
    p.drawArc(box, int(-m_angle * 16), kArcDegrees * 16);
}

#include "moc_spinner.cpp"
