#pragma once

#include <QColor>

// Below this contrast the background tab warns that the text is hard to read.
constexpr double kReadableContrast = 4.5;

// The WCAG 2.0 contrast ratio of two colours, (L1 + 0.05) / (L2 + 0.05) with L1 the larger of
// their relative luminances: symmetric, 1 for equal luminance, 21 for black and white. Alpha is
// ignored.
double contrastRatio(const QColor& a, const QColor& b);
