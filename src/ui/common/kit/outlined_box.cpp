#include "ui/common/kit/outlined_box.h"

#include <QFontMetricsF>
#include <QPainter>

#include "app/app_theme.h"

namespace {
constexpr qreal kNotchPad = 4;

QFont _labelFont(qreal size) { return themeFont(AppTheme::textFamily(), size, 500); }
}  // namespace

void paintOutlinedBox(QPainter& p, qreal width, const QString& label, bool floating,
                      const QColor& border, qreal borderWidth, const QColor& labelColor) {
    const AppTheme& theme = AppTheme::light();
    const QRectF box =
        QRectF(0, OutlinedBox::kLabelTop, width, OutlinedBox::kBoxHeight)
            .adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    p.setPen(QPen(border, borderWidth));
    p.setBrush(theme.surface);
    p.drawRoundedRect(box, AppTheme::kInputRadius, AppTheme::kInputRadius);
    if (label.isEmpty()) return;
    const qreal inset = OutlinedBox::kInset;
    if (floating) {
        const QFont font = _labelFont(OutlinedBox::kFloatingLabelSize);
        const QFontMetricsF fm(font);
        const qreal maxWidth = width - 2 * inset - 2 * kNotchPad;
        const QString shown = fm.elidedText(label, Qt::ElideRight, maxWidth);
        const qreal textWidth = fm.horizontalAdvance(shown);
        // The notch: the surface behind the label hides the border line.
        const QRectF notch(inset - kNotchPad, OutlinedBox::kLabelTop - fm.height() / 2,
                           textWidth + 2 * kNotchPad, fm.height());
        p.fillRect(notch, theme.surface);
        p.setFont(font);
        p.setPen(labelColor);
        p.drawText(notch.adjusted(kNotchPad, 0, -kNotchPad, 0), Qt::AlignCenter, shown);
    } else {
        const QFont font = _labelFont(OutlinedBox::kRestingLabelSize);
        const QFontMetricsF fm(font);
        p.setFont(font);
        p.setPen(labelColor);
        const QRectF area(inset, OutlinedBox::kLabelTop, width - 2 * inset,
                          OutlinedBox::kBoxHeight);
        p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(label, Qt::ElideRight, area.width()));
    }
}
