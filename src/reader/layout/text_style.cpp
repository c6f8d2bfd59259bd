/*
 * Combines partly set text styles and turns the result into Qt fonts and character formats. A
 * child's set fields win over its parent's, and a field nobody set is never written to the font or
 * format. Font sizes come out in points, which equal the intended logical pixels only when
 * resolved at the 96 dpi of the paint device provided here.
 */
#include "reader/layout/text_style.h"

#include <QImage>

namespace {

template <class T>
void take(std::optional<T>& field, const std::optional<T>& child) {
    if (child) field = child;
}

}  // namespace

TextStyle TextStyle::merged(const TextStyle& child) const {
    TextStyle s = *this;
    take(s.fontFamily, child.fontFamily);
    take(s.fontSize, child.fontSize);
    take(s.fontWeight, child.fontWeight);
    take(s.italic, child.italic);
    take(s.lineHeight, child.lineHeight);
    take(s.color, child.color);
    take(s.background, child.background);
    take(s.script, child.script);
    return s;
}

// A 16 px size at scale 1.5 gives 16 * 1.5 * 0.75 = 18 pt. A product of zero or less is skipped,
// since QFont accepts only positive point sizes.
QFont TextStyle::font(double textScale) const {
    QFont f;
    if (fontFamily) {
        f.setFamilies({*fontFamily});
        if (*fontFamily == u"monospace") {
            f.setStyleHint(QFont::Monospace);
        } else if (*fontFamily == u"serif") {
            f.setStyleHint(QFont::Serif);
        } else if (*fontFamily == u"sans-serif") {
            f.setStyleHint(QFont::SansSerif);
        }
    }
    // 96 dpi: 1 px = 0.75 pt.
    if (fontSize && *fontSize * textScale > 0) f.setPointSizeF(*fontSize * textScale * 0.75);
    if (fontWeight) f.setWeight(QFont::Weight(*fontWeight));
    if (italic) f.setItalic(*italic);
    return f;
}

QTextCharFormat TextStyle::charFormat(double textScale) const {
    QTextCharFormat format;
    // Copies just the properties set on the font, so that unset ones still come from the layout's
    // own font instead of being overridden by defaults.
    format.setFont(font(textScale), QTextCharFormat::FontPropertiesSpecifiedOnly);
    if (color) format.setForeground(*color);
    if (background) format.setBackground(*background);
    if (script == ScriptPosition::superscript) {
        format.setBaselineOffset(kSuperscriptBaselineOffset);
    } else if (script == ScriptPosition::subscript) {
        format.setBaselineOffset(kSubscriptBaselineOffset);
    }
    return format;
}

QPaintDevice* textLayoutDevice() {
    // 3780 dots per metre is 96.01 dpi, which QImage reports as 96.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}
