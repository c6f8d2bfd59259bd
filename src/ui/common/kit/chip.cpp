/*
 * Draws a pill-shaped button with a text label that shows a tick and other colours while it is
 * checkable and checked. `sizeHint` and `paintEvent` use the same padding, tick and gap constants,
 * so they have to change together for the label to fit. Given less width than the hint, the chip
 * cuts its label with an ellipsis.
 */
#include "ui/common/kit/chip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/common/kit/icons.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/shell/app_theme.h"

namespace {
constexpr int kHeight = 32;
constexpr qreal kPadding = 12;
constexpr qreal kTick = 16;
constexpr qreal kTickGap = 6;
}  // namespace

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFont(AppTheme::light().font(TextRole::labelMedium));
    setCursor(Qt::PointingHandCursor);
    // With `Maximum` the size hint is the upper limit: a layout may narrow the chip down to its
    // minimum hint but does not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // The tick of a selected chip makes it wider.
    connect(this, &QAbstractButton::toggled, this, [this] {
        updateGeometry();
        update();
    });
}

QSize Chip::sizeHint() const {
    const QFontMetricsF fm(font());
    qreal w = fm.horizontalAdvance(text()) + 2 * kPadding;
    if (isCheckable() && isChecked()) w += kTick + kTickGap;
    // Rounded up so that the fraction is not missing from the label: an advance of 40.3 asks for
    // 65, or for 87 with the tick and its gap.
    return {static_cast<int>(std::ceil(w)), kHeight};
}

QSize Chip::minimumSizeHint() const {
    const QSize full = sizeHint();
    // A chip whose full width is below `kMinWidth` keeps that full width as its minimum, so a
    // short label is not asked to shrink.
    return {std::min(full.width(), kMinWidth), full.height()};
}

void Chip::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void Chip::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void Chip::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::light();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels; on the widget's edge itself
    // half of it would be clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    const bool selected = isCheckable() && isChecked();
    p.setPen(QPen(theme.divider(), 1));
    p.setBrush(selected ? theme.primaryContainer : theme.surface);
    p.drawRoundedRect(box, radius, radius);
    if (m_hovered || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.focusHighlight());
        p.drawRoundedRect(box, radius, radius);
    }
    if (hasFocus()) paintFocusRing(p, QRectF(rect()), radius);
    qreal x = kPadding;
    QColor color = selected ? theme.onPrimaryContainer : theme.text;
    if (!isEnabled()) color.setAlphaF(0.38f);
    if (selected) {
        paintKitIcon(p, QRectF(x, (height() - kTick) / 2.0, kTick, kTick), KitIcon::check, color);
        x += kTick + kTickGap;
    }
    p.setPen(color);
    p.setFont(font());
    // The label starts at 12, or at 34 after a tick. The extra pixel is slack against cutting a
    // label that just fits: at the hinted 65 a label of 40.3 gets 42.
    const QRectF label(x, 0, width() - x - kPadding + 1, height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, label.width()));
}

#include "moc_chip.cpp"
