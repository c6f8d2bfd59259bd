/*
 * Checks toggleDayNight(), which switches reader settings between a light and a dark theme. Each
 * table row holds settings and the three theme ids expected after one switch; the parameterized
 * test applies it and then puts the old ids back to show that no other setting moved. A separate
 * test feeds the result of one switch into the next, since the theme left behind is stored in the
 * settings and decides where the way back leads.
 */
#include "reader/day_night.h"

#include <gtest/gtest.h>

#include <QColor>
#include <optional>
#include <ostream>
#include <string>

namespace {

using Id = std::optional<QString>;

struct Case {
    std::string name;
    ReaderSettings before;
    QString themeId;
    Id dayThemeId;
    Id nightThemeId;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

ReaderSettings themed(const QString& theme, Id day = std::nullopt, Id night = std::nullopt) {
    return ReaderSettings().copyWith({.themeId = theme, .dayThemeId = day, .nightThemeId = night});
}

// Colours are 0xAARRGGBB; the leading ff makes them opaque.
ReaderSettings custom(QRgb background, QRgb text, Id day = std::nullopt, Id night = std::nullopt) {
    return themed(QStringLiteral("custom"), day, night)
        .copyWith({.customBg = QColor::fromRgba(background), .customText = QColor::fromRgba(text)});
}

class ToggleDayNight : public ::testing::TestWithParam<Case> {};

TEST_P(ToggleDayNight, SwitchesAndRemembersTheThemeLeft) {
    const Case& c = GetParam();
    const ReaderSettings after = toggleDayNight(c.before);
    EXPECT_EQ(after.themeId(), c.themeId);
    EXPECT_EQ(after.dayThemeId(), c.dayThemeId);
    EXPECT_EQ(after.nightThemeId(), c.nightThemeId);
    // Nothing else changes.
    EXPECT_EQ(after.copyWith({.themeId = c.before.themeId(),
                              .dayThemeId = c.before.dayThemeId(),
                              .nightThemeId = c.before.nightThemeId()}),
              c.before);
}

// The slot of the side being left is overwritten: black with day "sepia" and night "night" ends as
// sepia, with night now "black". The other slot stays as it was, even when its theme is unsuitable
// and the default is used instead.
const Case kCases[] = {
    // From a dark theme to the day theme.
    {"NightWithoutDayThemeGoesToPaper", themed("night"), "paper", std::nullopt, "night"},
    {"BlackGoesToTheStoredDayTheme", themed("black", "sepia", "night"), "sepia", "sepia", "black"},
    {"DarkCustomWithDayThemeCustomGoesToPaper", custom(0xff101010, 0xffe0e0e0, "custom"), "paper",
     "custom", "custom"},
    // From a light theme to the night theme.
    {"PaperWithoutNightThemeGoesToNight", themed("paper"), "night", "paper", std::nullopt},
    {"MintGoesToTheStoredNightTheme", themed("mint", std::nullopt, "black"), "black", "mint",
     "black"},
    {"LightThemeStoredAsNightThemeGoesToNight", themed("sepia", std::nullopt, "sepia"), "night",
     "sepia", "sepia"},
    {"LightCustomGoesToNight", custom(0xfff0f0f0, 0xff202020), "night", "custom", std::nullopt},
    // Custom without both colours paints as paper: light.
    {"CustomWithoutColoursCountsAsLight", themed("custom"), "night", "custom", std::nullopt},
    {"UnknownThemeCountsAsPaper", themed("velvet"), "night", "velvet", std::nullopt},
};

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(DayNight, ToggleDayNight, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(DayNight, SwitchingTwiceFromNightReturnsToNight) {
    const ReaderSettings once = toggleDayNight(themed("night"));
    EXPECT_EQ(once.themeId(), "paper");
    EXPECT_EQ(once.nightThemeId(), Id("night"));
    const ReaderSettings twice = toggleDayNight(once);
    EXPECT_EQ(twice.themeId(), "night");
    EXPECT_EQ(twice.dayThemeId(), Id("paper"));
    EXPECT_EQ(twice.nightThemeId(), Id("night"));
}

}  // namespace
