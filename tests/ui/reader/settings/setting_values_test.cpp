/*
 * Checks the plain functions that turn setting values into slider positions, whole numbers,
 * display text and colours. They take a value and return one, so each test is a table of inputs
 * and exact results, many of them picked where binary fractions and decimal rounding disagree. The
 * state from outside is the interface language: number texts follow it, and the tests that expect
 * a decimal point need a language that writes one. The colour tests cover the contrast ratio and
 * then the conversion to HSV and back, which must lose nothing for the colours tried.
 */
#include "ui/reader/settings/setting_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "l10n/l10n.h"
#include "test_support.h"
#include "ui/reader/settings/colour_chooser.h"
#include "ui/reader/settings/contrast.h"

namespace {

// NaN needs a rule of its own, because it compares false with both limits and std::clamp would
// hand it back unchanged. Infinity is ordered like a number and ends at the maximum.
TEST(SettingValuesTest, SliderValueClampsAndTakesNotANumberAsTheMinimum) {
    EXPECT_EQ(sliderValue(std::nan(""), 10, 40), 10);
    EXPECT_EQ(sliderValue(100, 0, 80), 80);
    EXPECT_EQ(sliderValue(-3, 0, 80), 0);
    EXPECT_EQ(sliderValue(25, 0, 80), 25);
    EXPECT_EQ(sliderValue(std::numeric_limits<double>::infinity(), 0, 1), 1);
}

// One decimal (English: a point), ties away from zero on the double's exact value.
TEST(SettingValuesTest, FormatRatioRoundsTheExactValueToATenth) {
    struct Case {
        double value;
        const char* text;
    };
    // Multiplying by ten in doubles first would break rows near a tie: 0.15 * 10 comes out as
    // exactly 1.5, which rounds to 2 and prints 0.2 instead of 0.1. Rounding in two stages fails
    // as well, with 4.449 going to 4.45 and then to 4.5.
    const Case cases[] = {
        // Exact ties go away from zero.
        {1.25, "1.3"},
        {0.25, "0.3"},
        {0.75, "0.8"},
        {-1.25, "-1.3"},
        {3.25, "3.3"},
        // Just below a tie stays below; the double of 0.15 lies under 0.15, that of 0.35 too.
        {4.449, "4.4"},
        {0.15, "0.1"},
        {0.35, "0.3"},
        // The double of 0.05 lies a little above it.
        {0.05, "0.1"},
        {4.5, "4.5"},
        {0.3, "0.3"},
        {2, "2.0"},
        {0, "0.0"},
        {21, "21.0"},
        {1.0 + 1e-15, "1.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatRatio(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(SettingValuesTest, RoundedTimesWorksOnTheExactProduct) {
    EXPECT_EQ(roundedTimes(1.43, 100), 143);
    EXPECT_EQ(roundedTimes(1.4, 100), 140);
    EXPECT_EQ(roundedTimes(0.0125, 80), 1);
    EXPECT_EQ(roundedTimes(0.5, 80), 40);
    EXPECT_EQ(roundedTimes(1, 80), 80);
    EXPECT_EQ(roundedTimes(18.4, 1), 18);
    EXPECT_EQ(roundedTimes(18.5, 1), 19);
    EXPECT_EQ(roundedTimes(-18.5, 1), -19);
    EXPECT_EQ(roundedTimes(std::nan(""), 10), 0);
    // A product that floating point rounds up to a tie is not one: 1.005 × 100 = 100.4999….
    EXPECT_EQ(roundedTimes(1.005, 100), 100);
    // Far beyond any setting the result saturates instead of overflowing.
    EXPECT_EQ(roundedTimes(1e300, 10), 1LL << 62);
    // Both limits have the magnitude 2^62, well inside a 64-bit integer, so the sign can be
    // flipped without overflow.
    EXPECT_EQ(roundedTimes(-1e300, 10), -(1LL << 62));
}

// The first argument counts units of the last place: 140 with two places is 1.40. Short numbers
// are padded with zeros, so 5 becomes 0.05. The sign needs care when the whole part is zero, since
// -5 / 10 is 0 in integers and would lose the minus. With no places there is no separator.
TEST(SettingValuesTest, DecimalTextPutsTheSeparatorBeforeTheLastPlaces) {
    EXPECT_EQ(decimalText(13, 1), QStringLiteral("1.3"));
    EXPECT_EQ(decimalText(140, 2), QStringLiteral("1.40"));
    EXPECT_EQ(decimalText(5, 2), QStringLiteral("0.05"));
    EXPECT_EQ(decimalText(-5, 1), QStringLiteral("-0.5"));
    EXPECT_EQ(decimalText(18, 0), QStringLiteral("18"));
}

TEST(SettingValuesTest, NumbersFollowTheInterfaceLanguage) {
    struct Case {
        Language language;
        const char* lineHeight;  // decimalText(140, 2)
        const char* ratio;       // formatRatio(3.25)
        const char* indent;      // withUnit(formatRatio(1.5), em)
        const char* dimming;     // withUnit("40", percent)
    };
    const Case cases[] = {
        {Language::en, "1.40", "3.3", "1.5 em", "40%"},
        {Language::zh, "1.40", "3.3", "1.5 em", "40%"},
        {Language::de, "1,40", "3,3", "1,5 em", "40 %"},
        {Language::ru, "1,40", "3,3", "1,5 em", "40 %"},
    };
    for (const Case& c : cases) {
        // The formatting functions take no language argument, so the language has to be set before
        // they are called.
        testing_support::useLanguage(c.language);
        SCOPED_TRACE(L10n::current().localeName().toStdString());
        EXPECT_EQ(decimalText(140, 2), QString::fromLatin1(c.lineHeight));
        EXPECT_EQ(formatRatio(3.25), QString::fromLatin1(c.ratio));
        EXPECT_EQ(withUnit(formatRatio(1.5), SettingUnit::em), QString::fromLatin1(c.indent));
        EXPECT_EQ(withUnit(QStringLiteral("40"), SettingUnit::percent),
                  QString::fromLatin1(c.dimming));
        // Points read the same in all four languages, hence no column in the table.
        EXPECT_EQ(withUnit(QStringLiteral("18"), SettingUnit::points), QStringLiteral("18 pt"));
    }
}

// The comparisons are exact on purpose: 3 * 0.1 is a different double from 0.3, and the rounding
// has to return the one the literal denotes. The 1.45 case is nine of 24 equal steps across a
// range of 1.2 that starts at 1.
TEST(SettingValuesTest, RoundedToGivesTheDoubleOfTheDecimal) {
    EXPECT_EQ(roundedTo(3 * 0.1, 1), 0.3);
    EXPECT_NE(3 * 0.1, 0.3);
    EXPECT_EQ(roundedTo(1 + 9 * (1.2 / 24), 2), 1.45);
    EXPECT_EQ(roundedTo(25.0, 0), 25);
    EXPECT_EQ(roundedTo(27.0, 0), 27);
}

// The lighter colour goes on top of the fraction whichever argument it is, so swapping them
// changes nothing. White on black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
TEST(ContrastTest, TheRatioRunsFromOneToTwentyOneBothWays) {
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::white), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::black), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(QColor(0x33, 0x66, 0x99), QColor(0x33, 0x66, 0x99)), 1);
    const QColor a(0xF8, 0xF5, 0xEE), b(0x26, 0x23, 0x1F);
    EXPECT_DOUBLE_EQ(contrastRatio(a, b), contrastRatio(b, a));
    EXPECT_GT(contrastRatio(a, b), 14);
    // Grey 0x76 on white is the lightest grey above 4.5; 0x77 lies just below it.
    EXPECT_GT(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), kReadableContrast);
    EXPECT_LT(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), kReadableContrast);
}

// Hue is in degrees, saturation and value run from 0 to 1, and alpha from 0 to 255. A grey has no
// spread between its channels and black has a maximum of 0, so the usual divisions for hue and
// saturation are undefined there and zero stands in.
TEST(HsvTest, GreysHaveHueZeroAndBlackNoSaturation) {
    EXPECT_EQ(hsvOf(Qt::black), (HsvColor{0, 0, 0, 255}));
    EXPECT_EQ(hsvOf(Qt::white), (HsvColor{0, 0, 1, 255}));
    const HsvColor grey = hsvOf(QColor(0x7A, 0x7A, 0x7A));
    EXPECT_EQ(grey.hue, 0);
    EXPECT_EQ(grey.saturation, 0);
    EXPECT_DOUBLE_EQ(grey.value, 0x7A / 255.0);
    // Qt would give -1 for the hue of a grey.
    EXPECT_EQ(QColor(0x7A, 0x7A, 0x7A).hsvHueF(), -1);
}

TEST(HsvTest, PrimariesAndTheirHues) {
    EXPECT_EQ(hsvOf(QColor(255, 0, 0)), (HsvColor{0, 1, 1, 255}));
    EXPECT_EQ(hsvOf(QColor(0, 255, 0)), (HsvColor{120, 1, 1, 255}));
    EXPECT_EQ(hsvOf(QColor(0, 0, 255)), (HsvColor{240, 1, 1, 255}));
    EXPECT_EQ(hsvOf(QColor(255, 0, 255)), (HsvColor{300, 1, 1, 255}));
    EXPECT_EQ(colorOf({120, 1, 1, 255}).rgba(), 0xFF00FF00u);
    EXPECT_EQ(colorOf({360, 1, 1, 255}).rgba(), 0xFFFF0000u);
    // Half of 255 is 127.5, which rounds up to 0x80; truncation would give 0x7F.
    EXPECT_EQ(colorOf({60, 1, 0.5, 255}).rgba(), 0xFF808000u);
    // The alpha is carried over.
    EXPECT_EQ(colorOf({0, 0, 1, 0x40}).rgba(), 0x40FFFFFFu);
    // A hue on black stays black.
    EXPECT_EQ(colorOf({200, 1, 0, 255}).rgba(), 0xFF000000u);
}

TEST(HsvTest, EveryReadyColourComesBackFromItsHsvForm) {
    for (QRgb rgb : ColorChooser::readyColors())
        EXPECT_EQ(colorOf(hsvOf(QColor::fromRgba(rgb))).rgba(), rgb) << std::hex << rgb;
    // And a spread of others.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 15) {
                // The strides 17, 51 and 15 all divide 255, so each channel is tried at both of
                // its ends as well as between them.
                const QColor c(r, g, b);
                EXPECT_EQ(colorOf(hsvOf(c)).rgba(), c.rgba()) << r << ' ' << g << ' ' << b;
            }
}

}  // namespace
