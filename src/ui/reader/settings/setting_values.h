#pragma once

#include <QString>

// The value routines of the reading settings panel. Value texts write numbers as the interface
// language does (L10n::current: a decimal comma in German and Russian, a point in English and
// Chinese), and every rounding is done on the exact binary value of the double, halves away
// from zero (1.25 is exact, so it is a tie and goes to 1.3; 4.449 stays below 4.45).

// A slider's shown value: `min` for a value that is not a number, else the value clamped to
// min ... max.
double sliderValue(double value, double min, double max);

// The whole number nearest to value × factor, computed without rounding the product first;
// halves away from zero. A value that is not finite gives 0.
long long roundedTimes(double value, int factor);

// A scaled whole number as a decimal text with `decimals` places and the language's separator:
// (13, 1) gives "1.3" in English and "1,3" in German, (140, 2) "1.40", (-5, 1) "-0.5".
QString decimalText(long long scaled, int decimals);

// The value with exactly one decimal: 4.5 gives "4.5" in English, "4,5" in Russian; 2 "2.0".
QString formatRatio(double value);

// The value rounded to `decimals` places as the nearest double (3 × 0.1 steps give exactly
// 0.3): what a stepped slider's value is stored as.
double roundedTo(double value, int decimals);

// The units of the value texts, written the same in every language after a space: "18 pt",
// "20 px", "1.5 em"; a percentage as the language writes it: "40%" in English, "40 %" in
// German.
enum class SettingUnit { points, pixels, em, percent };
QString withUnit(const QString& number, SettingUnit unit);
