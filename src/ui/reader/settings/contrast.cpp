/*
 * Computes the contrast of two colours from their relative luminances, dividing the lighter by the
 * darker.
 */
#include "ui/reader/settings/contrast.h"

#include <algorithm>

#include "settings/reading_theme.h"

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
