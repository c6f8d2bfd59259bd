#include "ui/reader/settings/setting_values.h"

#include <algorithm>
#include <cmath>

#include "l10n/l10n.h"

namespace {

// German and Russian write a decimal comma and a space before "%", English and Chinese a
// point and no space, as the shared text routines do.
bool germanOrRussian() {
    const Language language = L10n::current().language();
    return language == Language::de || language == Language::ru;
}

}  // namespace

double sliderValue(double value, double min, double max) {
    if (std::isnan(value)) return min;
    return std::clamp(value, min, max);
}

long long roundedTimes(double value, int factor) {
    if (!std::isfinite(value)) return 0;
    const double a = std::abs(value);
    const double k = factor;
    // Past 2^52 every double is a whole number and c + 0.5 below would not be exact; far
    // beyond any setting the result saturates.
    if (a * k >= 0x1p52) return std::llround(std::clamp(value * k, -0x1p62, 0x1p62));
    // fma gives a × k − c rounded once, so its sign (and whether it is zero) is the exact
    // product's: c is the floor of the exact product, and the tie test compares exactly.
    double c = std::floor(a * k);
    while (std::fma(a, k, -c) < 0) c -= 1;
    while (std::fma(a, k, -(c + 1)) >= 0) c += 1;
    const bool up = std::fma(a, k, -(c + 0.5)) >= 0;
    const long long n = static_cast<long long>(c) + (up ? 1 : 0);
    return value < 0 ? -n : n;
}

QString decimalText(long long scaled, int decimals) {
    const bool negative = scaled < 0;
    QString digits = QString::number(negative ? -scaled : scaled);
    if (decimals <= 0) return (negative ? QStringLiteral("-") : QString()) + digits;
    if (digits.size() <= decimals) digits = QString(decimals + 1 - digits.size(), u'0') + digits;
    const QString text = digits.left(digits.size() - decimals) +
                         QChar(germanOrRussian() ? u',' : u'.') + digits.right(decimals);
    return negative ? u'-' + text : text;
}

QString formatRatio(double value) { return decimalText(roundedTimes(value, 10), 1); }

double roundedTo(double value, int decimals) {
    int factor = 1;
    for (int i = 0; i < decimals; ++i) factor *= 10;
    // One correctly rounded division: the double nearest to the decimal value.
    return double(roundedTimes(value, factor)) / factor;
}

QString withUnit(const QString& number, SettingUnit unit) {
    switch (unit) {
        case SettingUnit::points:
            return number + QStringLiteral(" pt");
        case SettingUnit::pixels:
            return number + QStringLiteral(" px");
        case SettingUnit::em:
            return number + QStringLiteral(" em");
        case SettingUnit::percent:
            return number + (germanOrRussian() ? QStringLiteral(" %") : QStringLiteral("%"));
    }
    return number;
}
