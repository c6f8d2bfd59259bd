#pragma once

#include <QColor>
#include <QString>

class QPainter;

// The measures of the kit's field boxes (text fields, drop-down fields): the label's room above
// the box, the box's height, the inset of its text and the label's two sizes.
struct OutlinedBox {
    static constexpr int kLabelTop = 9;
    static constexpr int kBoxHeight = 52;
    static constexpr qreal kInset = 16;
    static constexpr qreal kRestingLabelSize = 16;
    static constexpr qreal kFloatingLabelSize = 12;
};

// The label of a field box `width` wide (the box from kLabelTop, drawn by paintFieldBox), in
// `color`: floating in a notch of the top border, or resting inside the box from `restingLeft`
// on, cut with "…" where it does not fit.
void paintFieldLabel(QPainter& painter, qreal width, const QString& label, bool floating,
                     const QColor& color, qreal restingLeft = OutlinedBox::kInset);
