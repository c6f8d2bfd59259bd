/*
 * Checks the built-in reading themes, how settings are resolved to a theme, and the texts shown
 * for themes and fonts. resolveReadingTheme() builds a theme from the two custom colours when the
 * id is "custom" and both are set; otherwise the id is looked up, with paper as the fallback. The
 * picture tests load the files behind the themes' resource paths, so those resources must be part
 * of the test program. Names and labels depend on the language set through
 * testing_support::useLanguage(), and the checks made before the first switch in a test expect
 * English.
 */
#include "settings/reading_theme.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <cmath>
#include <type_traits>

#include "settings/reader_settings.h"
#include "test_support.h"

namespace {

// An empty argument ends up as an empty optional, which copyWith() takes as "no colour". That lets
// a test leave out either one.
ReaderSettings customSettings(std::optional<QRgb> bg, std::optional<QRgb> text) {
    std::optional<QColor> b, t;
    if (bg) b = QColor::fromRgba(*bg);
    if (text) t = QColor::fromRgba(*text);
    return ReaderSettings().copyWith(
        {.themeId = QStringLiteral("custom"), .customBg = b, .customText = t});
}

// Packed values compare by their four channels, independent of the colour model a QColor was made
// in.
QRgb argb(const QColor& c) { return c.rgba(); }

// Mean difference of two pixel columns (or rows) over the grey level.
double lineDifference(const QImage& img, bool columns, int a, int b) {
    // n is the length of the compared lines: the height for columns, the width for rows. Grey
    // values 100, 102 against 104, 102 give (4 + 0) / 2 = 2. The image must not be null, and a and
    // b must lie inside it.
    const int n = columns ? img.height() : img.width();
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const QRgb pa = columns ? img.pixel(a, i) : img.pixel(i, a);
        const QRgb pb = columns ? img.pixel(b, i) : img.pixel(i, b);
        sum += std::abs(qGray(pa) - qGray(pb));
    }
    return sum / n;
}

}  // namespace

TEST(ReadingThemeTest, BuiltInThemesInOrder) {
    const char* ids[] = {"paper",           "sepia",  "gray",        "mint",
                         "night",           "black",  "paper_grain", "parchment",
                         "parchment_sheet", "scroll", "white_wood",  "spring_leaves"};
    const auto& themes = readingThemes();
    // Stops the test before the indexed access below could run past the end of a shorter list.
    ASSERT_EQ(themes.size(), 12);
    // The order is part of what is checked, and the lines after the loop rely on it: index 6 is
    // paper_grain, 9 is scroll and 11 is spring_leaves.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(themes[i].id, ids[i]);
        EXPECT_EQ(themes[i].background.alpha(), 255) << ids[i];
        EXPECT_TRUE(themes[i].linkColor.has_value()) << ids[i];
        // A theme may have a texture or a page image, but not both.
        EXPECT_FALSE(themes[i].texture && themes[i].pageImage) << ids[i];
    }
    EXPECT_EQ(argb(themes[0].background), 0xFFF8F5EEu);
    EXPECT_EQ(argb(themes[0].textColor), 0xFF26231Fu);
    EXPECT_EQ(argb(*themes[0].linkColor), 0xFF1F5C8Au);
    EXPECT_EQ(argb(themes[11].background), 0xFFECF5ECu);
    EXPECT_EQ(argb(*themes[11].linkColor), 0xFF0F5E4Fu);
    EXPECT_EQ(themes[6].texture, QStringLiteral(":/assets/textures/paper_grain.webp"));
    EXPECT_EQ(themes[9].pageImage, QStringLiteral(":/assets/pages/scroll.webp"));
    EXPECT_DOUBLE_EQ(themes[9].pageInsets.horizontal, 0.07);
    EXPECT_DOUBLE_EQ(themes[9].pageInsets.vertical, 0.105);
    EXPECT_DOUBLE_EQ(themes[10].pageInsets.horizontal, 0);
    EXPECT_DOUBLE_EQ(themes[11].pageInsets.horizontal, 0.11);
    int dark = 0;
    // A bool adds as 0 or 1, so the sum is the number of dark themes.
    for (const ReadingTheme& t : themes) dark += t.dark;
    EXPECT_EQ(dark, 2);
}

TEST(ReadingThemeTest, ThemeByIdFallsBackToPaper) {
    EXPECT_TRUE(readingThemeById(QStringLiteral("night")).dark);
    EXPECT_EQ(argb(readingThemeById(QStringLiteral("night")).background), 0xFF1E2329u);
    EXPECT_FALSE(readingThemeById(QStringLiteral("sepia")).dark);
    // The match is exact: a capital letter or a trailing space is enough to miss. "custom" is no
    // built-in id either, so this lookup gives paper for it, although resolveReadingTheme() can
    // return a theme with that id.
    for (const char* id : {"Night", "custom", "", "unknown", "paper "})
        EXPECT_EQ(readingThemeById(QString::fromLatin1(id)).id, "paper") << id;
}

TEST(ReadingThemeTest, EveryPictureLoads) {
    // Without the count, the test would also pass if no theme had a picture at all.
    int pictures = 0;
    for (const ReadingTheme& t : readingThemes()) {
        for (const auto& path : {t.texture, t.pageImage}) {
            if (!path) continue;
            ++pictures;
            EXPECT_TRUE(path->endsWith(t.id + QStringLiteral(".webp"))) << qPrintable(*path);
            const QImage img(*path);
            // A picture that is missing or can't be decoded gives a null image with size 0, so the
            // size checks wait for this one.
            ASSERT_FALSE(img.isNull()) << qPrintable(*path);
            EXPECT_GE(std::min(img.width(), img.height()), 256) << qPrintable(*path);
            EXPECT_LE(std::max(img.width(), img.height()), 1024) << qPrintable(*path);
        }
    }
    // As a theme has at most one picture, this means that half of the twelve have one.
    EXPECT_EQ(pictures, 6);
}

TEST(ReadingThemeTest, TexturesTileWithoutSeams) {
    for (const char* id : {"paper_grain", "parchment"}) {
        const QImage img(*readingThemeById(QString::fromLatin1(id)).texture);
        ASSERT_FALSE(img.isNull()) << id;
        // Their colour stays close to the theme's background, so text on them keeps its contrast.
        const QColor bg = readingThemeById(QString::fromLatin1(id)).background;
        // Smooth scaling down to a single pixel averages the whole picture. Its grey level may
        // differ from the background's by at most 12 of 255.
        const QImage small = img.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_NEAR(qGray(small.pixel(0, 0)), qGray(bg.rgb()), 12) << id;
        for (bool columns : {true, false}) {
            // When the picture is repeated, its last column lies next to column 0 of the following
            // copy, and likewise for rows. That pair is the seam.
            const int last = (columns ? img.width() : img.height()) - 1;
            const double seam = lineDifference(img, columns, last, 0);
            // Two neighbouring lines from the middle show how much the grain varies anyway. At a
            // width of 256 these are columns 127 and 128.
            const double inside = lineDifference(img, columns, last / 2, last / 2 + 1);
            // The limit scales with the grain: an inner difference of 4 allows a seam below 7. The
            // added 1.0 leaves nearly flat pictures some room for small differences.
            EXPECT_LT(seam, inside * 1.5 + 1.0) << id << (columns ? " left/right" : " top/bottom");
        }
    }
}

TEST(ReadingThemeTest, CustomThemeFromBothColours) {
    const ReadingTheme darkTheme = resolveReadingTheme(customSettings(0xFF101010, 0xFFF0F0F0));
    EXPECT_EQ(darkTheme.id, "custom");
    EXPECT_TRUE(darkTheme.dark);
    EXPECT_EQ(argb(darkTheme.background), 0xFF101010u);
    EXPECT_EQ(argb(darkTheme.textColor), 0xFFF0F0F0u);
    // The built-in themes all have a link colour; a custom one has none, so code that uses
    // linkColor must handle the empty case.
    EXPECT_FALSE(darkTheme.linkColor.has_value());
    EXPECT_FALSE(darkTheme.texture || darkTheme.pageImage);
    EXPECT_EQ(darkTheme.pageInsets.horizontal, 0);
    EXPECT_FALSE(resolveReadingTheme(customSettings(0xFFFFFFFF, 0xFF000000)).dark);
    // One colour missing, or the colours set under another theme id.
    EXPECT_EQ(resolveReadingTheme(customSettings(0xFF101010, std::nullopt)).id, "paper");
    EXPECT_EQ(resolveReadingTheme(customSettings(std::nullopt, 0xFF101010)).id, "paper");
    // The id decides: both colours are set here, yet "mint" wins and they are ignored.
    EXPECT_EQ(
        resolveReadingTheme(
            customSettings(0xFF101010, 0xFFFFFFFF).copyWith({.themeId = QStringLiteral("mint")}))
            .id,
        "mint");
    EXPECT_EQ(resolveReadingTheme(ReaderSettings()).id, "paper");
}

TEST(ReadingThemeTest, DarkExactlyBelowHalfLuminance) {
    EXPECT_DOUBLE_EQ(relativeLuminance(QColor(0, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(QColor(255, 255, 255)), 1.0);
    // Green weighs most: pure green is light, pure red and blue dark.
    EXPECT_NEAR(relativeLuminance(QColor(0, 255, 0)), 0.7152, 1e-9);
    // Green's 0.7152 lies above one half, while red weighs 0.2126 in sRGB. The text colour stays
    // black throughout, so the background alone makes the difference.
    EXPECT_FALSE(resolveReadingTheme(customSettings(0xFF00FF00, 0xFF000000)).dark);
    EXPECT_TRUE(resolveReadingTheme(customSettings(0xFFFF0000, 0xFF000000)).dark);
    // The grey level where luminance crosses 0.5 (between 187 and 188 in sRGB).
    int firstLight = -1;
    for (int v = 0; v < 256; ++v) {
        const QRgb grey = qRgb(v, v, v);
        const bool dark = resolveReadingTheme(customSettings(grey, 0xFF000000)).dark;
        // Ties the flag to relativeLuminance() at each grey level. The comparison is strict, so
        // exactly 0.5 would count as light.
        EXPECT_EQ(dark, relativeLuminance(QColor(grey)) < 0.5) << v;
        if (!dark && firstLight < 0) firstLight = v;
    }
    // For a grey the channel weights add up to 1, so the luminance is the linearised level itself:
    // about 0.497 for 187 and about 0.503 for 188.
    EXPECT_EQ(firstLight, 188);
    // Low channels use the linear part of the curve.
    EXPECT_NEAR(relativeLuminance(QColor(10, 10, 10)), 10 / 255.0 / 12.92, 1e-12);
}

TEST(ReadingThemeTest, ThemeNamesInEveryLanguage) {
    EXPECT_EQ(themeName(QStringLiteral("parchment_sheet")), "Old parchment");
    EXPECT_EQ(themeName(QStringLiteral("custom")), "Custom");
    EXPECT_EQ(themeName(QStringLiteral("white_wood")), "Whitewashed wood");
    QSet<QString> english;
    for (const ReadingTheme& t : readingThemes()) english.insert(themeName(t.id));
    // Twelve different names, so no two themes look the same in a list.
    EXPECT_EQ(english.size(), 12);
    struct Case {
        Language language;
        const char* id;
        const char* name;
    };
    const Case cases[] = {
        {Language::de, "paper_grain", "Papier mit Körnung"},
        {Language::de, "custom", "Eigene"},
        {Language::ru, "black", "Чёрный"},
        {Language::ru, "white_wood", "Беленое дерево"},
        {Language::zh, "sepia", "复古棕"},
        {Language::zh, "spring_leaves", "春叶"},
    };
    for (const Case& c : cases) {
        // The switch must come before the lookup, since themeName() takes no language argument. It
        // stays in force until the next switch.
        testing_support::useLanguage(c.language);
        EXPECT_EQ(themeName(QString::fromLatin1(c.id)), QString::fromUtf8(c.name)) << c.id;
    }
    // An unknown id is returned unchanged in each language, and the lookup is case-sensitive:
    // "Paper" isn't translated.
    for (Language l : {Language::de, Language::en, Language::ru, Language::zh}) {
        testing_support::useLanguage(l);
        EXPECT_EQ(themeName(QStringLiteral("lavender")), "lavender");
        EXPECT_EQ(themeName(QStringLiteral("Paper")), "Paper");
        EXPECT_EQ(themeName(QString()), QString());
    }
}

TEST(ReadingThemeTest, FontFamiliesAndLabels) {
    // is_const is false for a reference type, even one to a const object, so the reference has to
    // be stripped first.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(systemFontFamilies())>>,
                  "callers can't change the list");
    const QStringList& families = systemFontFamilies();
    ASSERT_EQ(families.size(), 11);
    // The default font family must head the list, so a change of either has to be made in both
    // places.
    EXPECT_EQ(families.front(), ReaderSettings().fontFamily());
    EXPECT_EQ(families[2], "Times New Roman");
    EXPECT_EQ(families.back(), "Consolas");
    // QStringList shares its data until one side is changed; clearing the copy must leave the list
    // behind the function intact.
    QStringList copy = families;
    copy.clear();
    EXPECT_EQ(systemFontFamilies().size(), 11);

    EXPECT_EQ(fontFamilyLabel(QStringLiteral("Georgia")), "Georgia");
    EXPECT_EQ(fontFamilyLabel(QStringLiteral("serif")), "Serif");
    EXPECT_EQ(fontFamilyLabel(QStringLiteral("sans-serif")), "Sans serif");
    // Generic names are matched exactly, so other case or a leading space makes the text pass
    // through like an ordinary family name.
    EXPECT_EQ(fontFamilyLabel(QStringLiteral("SERIF")), "SERIF");
    EXPECT_EQ(fontFamilyLabel(QStringLiteral(" monospace")), " monospace");
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(fontFamilyLabel(QStringLiteral("monospace")), QStringLiteral("Моноширинный"));
    testing_support::useLanguage(Language::de);
    EXPECT_EQ(fontFamilyLabel(QStringLiteral("sans-serif")), "Ohne Serifen");
    testing_support::useLanguage(Language::zh);
    EXPECT_EQ(fontFamilyLabel(QStringLiteral("serif")), QStringLiteral("衬线"));
}
