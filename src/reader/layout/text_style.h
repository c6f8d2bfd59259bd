#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <optional>

class QPaintDevice;

// Where a run sits against the line: the OpenType "sups" and "subs" positions.
enum class ScriptPosition { normal, superscript, subscript };

// The look of a run of text. An unset field inherits the value of the enclosing span.
struct TextStyle {
    // A family name, or the generic "serif", "sans-serif" or "monospace".
    std::optional<QString> fontFamily;
    // Logical pixels before text scaling.
    std::optional<double> fontSize;
    // 100 ... 900.
    std::optional<int> fontWeight;
    std::optional<bool> italic;
    // Multiple of the font size.
    std::optional<double> lineHeight;
    std::optional<QColor> color;
    std::optional<QColor> background;
    // Superscript and subscript runs carry their smaller size in fontSize already.
    std::optional<ScriptPosition> script;

    // This style with every field that `child` sets taken from `child`.
    TextStyle merged(const TextStyle& child) const;

    // Qt's font for this style with the sizes multiplied by `textScale`. The size is given in
    // points at 96 dpi (QFont's pixel sizes are whole numbers), to be resolved against
    // textLayoutDevice(); Qt 6.4's font engines still round it to the nearest whole pixel.
    // Unset fields take Qt's defaults.
    QFont font(double textScale) const;
    // Font, colours and, for superscript and subscript, a baseline offset. Qt's own
    // superscript alignment is not used: it would shrink the already smaller size again.
    QTextCharFormat charFormat(double textScale) const;

    bool operator==(const TextStyle&) const = default;
};

// Baseline offsets of superscript and subscript runs, in per cent of the run's own font height
// (QTextCharFormat::baselineOffset; positive raises).
inline constexpr double kSuperscriptBaselineOffset = 40;
inline constexpr double kSubscriptBaselineOffset = -20;

// A paint device of exactly 96 dpi for text layouts: fonts resolved against it turn point
// sizes into the intended logical pixels on every screen. Layouts keep their fonts when they
// are drawn on any other device.
QPaintDevice* textLayoutDevice();
