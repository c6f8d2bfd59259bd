/*
 * Paints a switch from its own m_on flag and leaves the button's checked state unused. A click
 * therefore changes nothing on screen until the owner calls setOn, which repaints without emitting
 * a signal.
 */
#include "ui/common/kit/toggle_switch.h"

#include <QPainter>

#include "ui/shell/app_theme.h"

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setOn(bool on) {
    if (on == m_on) return;
    m_on = on;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::light();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 keeps the outline, 2 wide when off, inside the widget. At 52 by 32 the track
    // is 50 by 30 and r is 15.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal r = track.height() / 2;
    if (m_on) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.secondary);
    } else {
        p.setPen(QPen(theme.muted(), 2));
        p.setBrush(theme.surfaceContainerHighest);
    }
    p.drawRoundedRect(track, r, r);
    if (hasFocus() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.focusHighlight());
        p.drawRoundedRect(track, r, r);
    }
    // The thumb grows when on, as the usual switch does.
    const qreal thumb = m_on ? r - 4 : r - 8;
    // The thumb's centre lies r from the track's end, so it shares the centre of the rounded cap.
    // At 52 by 32 it is at x 36 with radius 11 when on, and at 16 with radius 7 when off.
    const qreal x = m_on ? track.right() - r : track.left() + r;
    p.setPen(Qt::NoPen);
    p.setBrush(m_on ? theme.onSecondary : theme.muted());
    p.drawEllipse(QPointF(x, track.center().y()), thumb, thumb);
}

#include "moc_toggle_switch.cpp"
