/*
 * Draws a faint full ring with a stronger arc on it, whose angle comes from a looping animation.
 * The animation runs from the show event to the hide event, and each step stores the angle and
 * repaints.
 */
#include "ui/common/kit/progress_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

#include "app/app_theme.h"

ProgressSpinner::ProgressSpinner(QWidget* parent)
    : QWidget(parent), m_turn(new QVariantAnimation(this)), m_color(AppTheme::light().secondary) {
    // Presses go through to whatever lies under the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1200);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
}

void ProgressSpinner::setColor(const QColor& color) {
    m_color = color;
    update();
}

bool ProgressSpinner::isSpinning() const { return m_turn->state() == QAbstractAnimation::Running; }

void ProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_turn->start();
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
    m_turn->stop();
    QWidget::hideEvent(event);
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const qreal stroke = std::max<qreal>(2, side / 10);
    // The pen is centred on the path, so the box is inset by half a stroke: at 40 x 40 the stroke
    // is 4 and the box 36 wide from 2.
    const QRectF box((width() - side) / 2 + stroke / 2, (height() - side) / 2 + stroke / 2,
                     side - stroke, side - stroke);
    QPen track(m_color, stroke);
    QColor faint = m_color;
    faint.setAlphaF(0.18f);
    track.setColor(faint);
    p.setPen(track);
    p.drawEllipse(box);
    // At angle 0 the arc starts at twelve o'clock, at 90 at three o'clock, and spans 100 degrees.
    QPen arc(m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    // Qt counts angles counter-clockwise in sixteenths of a degree; the arc turns clockwise.
    p.drawArc(box, int((90 - m_angle) * 16), -100 * 16);
}
