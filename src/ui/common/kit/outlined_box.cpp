/*
 * Paints the label of an outlined field in one of two places: small and set into the top border
 * when floating, or larger and centred vertically inside the box at rest. Both are cut with an
 * ellipsis to the width they have.
 */
#include "ui/common/kit/outlined_box.h"

#include <QFontMetricsF>
#include <QPainter>

#include "ui/shell/app_theme.h"

namespace {
constexpr qreal kNotchPad = 4;

QFont _labelFont(qreal size) { return themeFont(AppTheme::textFamily(), size, 500); }
}  // namespace

void paintFieldLabel(QPainter& p, qreal width, const QString& label, bool floating,
                     const QColor& color, qreal restingLeft) {
    // Without a label no notch is filled, so the border stays unbroken.
    if (label.isEmpty()) return;
    const qreal inset = OutlinedBox::kInset;
    if (floating) {
        const QFont font = _labelFont(OutlinedBox::kFloatingLabelSize);
        const QFontMetricsF fm(font);
        const qreal maxWidth = width - 2 * inset - 2 * kNotchPad;
        const QString shown = fm.elidedText(label, Qt::ElideRight, maxWidth);
        // Measured after eliding, so the notch is as wide as the text shown plus 4 on each side.
        // The fill covers what is already painted, so the border has to be drawn before this call.
        const qreal textWidth = fm.horizontalAdvance(shown);
        // The notch: the surface behind the label hides the border line.
        const QRectF notch(inset - kNotchPad, OutlinedBox::kLabelTop - fm.height() / 2,
                           textWidth + 2 * kNotchPad, fm.height());
        p.fillRect(notch, AppTheme::light().surface);
        p.setFont(font);
        p.setPen(color);
        p.drawText(notch.adjusted(kNotchPad, 0, -kNotchPad, 0), Qt::AlignCenter, shown);
        return;
    }
    const QFont font = _labelFont(OutlinedBox::kRestingLabelSize);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(color);
    const QRectF area(restingLeft, OutlinedBox::kLabelTop, width - restingLeft - inset,
                      OutlinedBox::kBoxHeight);
    p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(label, Qt::ElideRight, area.width()));
}
