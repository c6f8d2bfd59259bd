#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The outlined box of the kit's fields (text fields, drop-down fields): the label's room above
// the box, the box's height and the inset of its text.
struct OutlinedBox {
    static constexpr int kLabelTop = 9;
    static constexpr int kBoxHeight = 52;
    static constexpr qreal kInset = 16;
    static constexpr qreal kRestingLabelSize = 16;
    static constexpr qreal kFloatingLabelSize = 12;
};

// Paints a field's box `width` wide under the label's room: a rounded box of the input radius
// on the surface colour with a border of `borderWidth` in `border`, and the label in
// `labelColor`, either floating in a notch of the top border or resting inside the box.
void paintOutlinedBox(QPainter& painter, qreal width, const QString& label, bool floating,
                      const QColor& border, qreal borderWidth, const QColor& labelColor);
