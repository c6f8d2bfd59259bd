/*
 * Pins down how reader settings, a page size and a text scale become layout numbers.
 * LayoutMetrics::of turns raw settings into bounded values, and PageSpec derives its padding and
 * content size under the same limits while keeping its inputs as given. The later tests fix what
 * makes two specs equal: settings that cannot move text are ignored, while size, scale and the
 * remaining settings tested here count. Equal specs must also hash alike.
 */
#include "reader/layout/page_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Values that are not finite fall back to the default instead of the nearest limit: an infinite
// font size gives 18 and not 72, and a line height of minus infinity gives 1.4 and not 1.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row of the clamping table. `changes` is applied on top of the default settings, so a row
// names only what it varies.
struct MetricsCase {
    const char* name;
    ReaderSettingsChanges changes;
    // Without a page size the margins meet only their fixed limit of 160; with one they are also
    // capped by a share of the page.
    std::optional<QSizeF> pageSize;
    double textScale;
    // In order: font size, line height, horizontal and vertical margin, first-line indent and
    // paragraph spacing, the last four in pixels.
    LayoutMetrics expected;  // theme not compared
};

}  // namespace

// Indent and spacing are multiples of an em, which is the clamped font size times the text scale.
// A font of 100 becomes 72, so the indent is 1.5 x 72 = 108. At scale 2 the em is 36, giving 54
// and 10.8, while the reported font size stays 18. A scale that is zero, negative or not finite
// counts as 1.
TEST(LayoutMetricsTest, ClampsEverySetting) {
    // Defaults: font 18, line 1.4, margins 20 x 16, indent 1.5 em (27 px), spacing 0.3 em.
    const MetricsCase cases[] = {
        {"defaults", {}, std::nullopt, 1, {18, 1.4, 20, 16, 27, 5.4}},
        // Font size: not finite -> 18, then 8 ... 72.
        {"font NaN", {.fontSize = kNaN}, std::nullopt, 1, {18, 1.4, 20, 16, 27, 5.4}},
        {"font inf", {.fontSize = kInf}, std::nullopt, 1, {18, 1.4, 20, 16, 27, 5.4}},
        {"font 100", {.fontSize = 100}, std::nullopt, 1, {72, 1.4, 20, 16, 108, 21.6}},
        {"font 4", {.fontSize = 4}, std::nullopt, 1, {8, 1.4, 20, 16, 12, 2.4}},
        // Line height 1 ... 3.
        {"line 0.5", {.lineHeight = 0.5}, std::nullopt, 1, {18, 1, 20, 16, 27, 5.4}},
        {"line 5", {.lineHeight = 5}, std::nullopt, 1, {18, 3, 20, 16, 27, 5.4}},
        {"line -inf", {.lineHeight = -kInf}, std::nullopt, 1, {18, 1.4, 20, 16, 27, 5.4}},
        // Margins 0 ... 160, then capped by the page: 0.2 x width, 0.15 x height.
        {"margins 200 no page",
         {.marginH = 200, .marginV = 200},
         std::nullopt,
         1,
         {18, 1.4, 160, 160, 27, 5.4}},
        {"margins 200 on 500x800",
         {.marginH = 200, .marginV = 200},
         QSizeF(500, 800),
         1,
         {18, 1.4, 100, 120, 27, 5.4}},
        {"margins negative",
         {.marginH = -5, .marginV = -1},
         std::nullopt,
         1,
         {18, 1.4, 0, 0, 27, 5.4}},
        {"margins NaN",
         {.marginH = kNaN, .marginV = kNaN},
         std::nullopt,
         1,
         {18, 1.4, 20, 16, 27, 5.4}},
        {"default margins on 50x50", {}, QSizeF(50, 50), 1, {18, 1.4, 10, 7.5, 27, 5.4}},
        {"margins on an empty page", {}, QSizeF(0, 0), 1, {18, 1.4, 0, 0, 27, 5.4}},
        {"margins on a NaN page", {}, QSizeF(kNaN, kNaN), 1, {18, 1.4, 0, 0, 27, 5.4}},
        // A page of negative size caps at 0 instead of an inverted range.
        {"margins on a negative page", {}, QSizeF(-100, -50), 1, {18, 1.4, 0, 0, 27, 5.4}},
        // Indent 0 ... 6 em, spacing 0 ... 4 em.
        {"indent 10", {.firstLineIndent = 10}, std::nullopt, 1, {18, 1.4, 20, 16, 108, 5.4}},
        {"indent NaN", {.firstLineIndent = kNaN}, std::nullopt, 1, {18, 1.4, 20, 16, 27, 5.4}},
        {"spacing 9", {.paragraphSpacing = 9}, std::nullopt, 1, {18, 1.4, 20, 16, 27, 72}},
        {"spacing -1", {.paragraphSpacing = -1}, std::nullopt, 1, {18, 1.4, 20, 16, 27, 0}},
        // The text scale reaches indent and spacing through em, never the margins.
        {"scale 2", {}, QSizeF(1000, 1000), 2, {18, 1.4, 20, 16, 54, 10.8}},
        {"scale 0", {}, std::nullopt, 0, {18, 1.4, 20, 16, 27, 5.4}},
        {"scale -1", {}, std::nullopt, -1, {18, 1.4, 20, 16, 27, 5.4}},
        {"scale NaN", {}, std::nullopt, kNaN, {18, 1.4, 20, 16, 27, 5.4}},
        {"scale inf", {}, std::nullopt, kInf, {18, 1.4, 20, 16, 27, 5.4}},
    };
    for (const MetricsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutMetrics m =
            LayoutMetrics::of(ReaderSettings().copyWith(c.changes), c.pageSize, c.textScale);
        // These comparisons allow for rounding in products such as 0.3 x 18, yet fail on NaN, so a
        // value that slipped past the clamping would show.
        EXPECT_DOUBLE_EQ(m.fontSize, c.expected.fontSize);
        EXPECT_DOUBLE_EQ(m.lineHeight, c.expected.lineHeight);
        EXPECT_DOUBLE_EQ(m.marginH, c.expected.marginH);
        EXPECT_DOUBLE_EQ(m.marginV, c.expected.marginV);
        EXPECT_DOUBLE_EQ(m.firstIndentPx, c.expected.firstIndentPx);
        EXPECT_DOUBLE_EQ(m.spacingPx, c.expected.spacingPx);
    }
}

TEST(LayoutMetricsTest, ThemeIsResolvedFromTheSettings) {
    // Page size and text scale may be left out when only the theme matters.
    const auto night =
        LayoutMetrics::of(ReaderSettings().copyWith({.themeId = QStringLiteral("night")}));
    EXPECT_EQ(night.theme.id, QStringLiteral("night"));
    EXPECT_TRUE(night.theme.dark);
    const auto custom =
        LayoutMetrics::of(ReaderSettings().copyWith({.themeId = QStringLiteral("custom"),
                                                     .customBg = QColor(Qt::black),
                                                     .customText = QColor(Qt::white)}));
    EXPECT_EQ(custom.theme.id, QStringLiteral("custom"));
    EXPECT_EQ(custom.theme.textColor, QColor(Qt::white));
    // A custom theme sets no link colour, so code that draws links must cope with an empty
    // optional.
    EXPECT_FALSE(custom.theme.linkColor.has_value());
}

// The width is the clamped font size x scale x 70 x 0.52, so 18 at scale 1 gives 655.2. Unlike
// LayoutMetrics::of, a scale of 0 or below is not replaced by 1, and the result can be zero or
// negative.
TEST(MaxColumnWidthTest, SeventyCharactersAtTheGivenScale) {
    const struct {
        double fontSize, textScale, expected;
    } cases[] = {
        {18, 1, 18 * 70 * 0.52},
        {18, 2, 18 * 2 * 70 * 0.52},
        {100, 1, 72 * 70 * 0.52},  // clamped font size
        {18, 0, 0},                // the scale is used as given
        {18, -1, -18 * 70 * 0.52},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(
            maxColumnWidth(ReaderSettings().copyWith({.fontSize = c.fontSize}), c.textScale),
            c.expected)
            << c.fontSize << " x " << c.textScale;
    }
}

// The content is the page less its padding on both sides, at least 40 each way. Margins of 200 on
// 500 x 800 are first limited to 160, then to 0.2 x 500 = 100 and 0.15 x 800 = 120, which leaves
// 300 x 560. On tiny pages the minimum wins, so padding and content together can exceed the page.
TEST(PageSpecTest, PaddingAndContentSize) {
    const struct {
        const char* name;
        QSizeF size;
        ReaderSettingsChanges changes;
        QMarginsF padding;
        QSizeF content;
    } cases[] = {
        {"defaults", {600, 800}, {}, {20, 16, 20, 16}, {560, 768}},
        {"margins 200 on 500x800",
         {500, 800},
         {.marginH = 200, .marginV = 200},
         {100, 120, 100, 120},
         {300, 560}},
        // 30 x 35 are left inside, raised to the minimum of 40 each.
        {"50x50 page", {50, 50}, {}, {10, 7.5, 10, 7.5}, {40, 40}},
        {"empty page", {0, 0}, {}, {0, 0, 0, 0}, {40, 40}},
        {"negative page", {-100, -50}, {}, {0, 0, 0, 0}, {40, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSpec spec =
            PageSpec::fromSettings(c.size, ReaderSettings().copyWith(c.changes), 1);
        EXPECT_DOUBLE_EQ(spec.padding().left(), c.padding.left());
        EXPECT_DOUBLE_EQ(spec.padding().top(), c.padding.top());
        EXPECT_DOUBLE_EQ(spec.padding().right(), c.padding.right());
        EXPECT_DOUBLE_EQ(spec.padding().bottom(), c.padding.bottom());
        EXPECT_DOUBLE_EQ(spec.contentSize().width(), c.content.width());
        EXPECT_DOUBLE_EQ(spec.contentSize().height(), c.content.height());
        // The size is kept as passed in, even when it is empty or negative; only the derived
        // values are bounded.
        EXPECT_EQ(spec.size(), c.size);
    }
}

TEST(PageSpecTest, SettingsAndScaleAreKeptAsGiven) {
    // A font size of 100 is above the limit of 72 and dim has no effect on layout, so both would
    // change if the spec stored clamped or normalised settings.
    const ReaderSettings s = ReaderSettings().copyWith({.fontSize = 100, .dim = 0.5});
    const PageSpec spec = PageSpec::fromSettings({300, 300}, s, 1.25);
    EXPECT_EQ(spec.settings(), s);
    EXPECT_DOUBLE_EQ(spec.textScale(), 1.25);
}

TEST(PageSpecTest, LayoutSettingsFixOnlyTheSettingsWithoutLayoutEffect) {
    // Each setting that layoutSettings resets gets a value here other than the one expected back,
    // so a setting merely passed through would fail.
    const ReaderSettings s = ReaderSettings().copyWith({.themeId = QStringLiteral("sepia"),
                                                        .fontSize = 21,
                                                        .hyphenation = false,
                                                        .pagedMode = false,
                                                        .animation = PageAnimation::none,
                                                        .volumeKeys = true,
                                                        .fullscreen = true,
                                                        .keepScreenOn = true,
                                                        .dim = 0.4,
                                                        .lockOrientation = true,
                                                        .twoPageSpread = true,
                                                        .language = QStringLiteral("de")});
    const ReaderSettings l = PageSpec::layoutSettings(s);
    EXPECT_DOUBLE_EQ(l.dim(), 0.0);
    EXPECT_FALSE(l.keepScreenOn());
    EXPECT_FALSE(l.fullscreen());
    EXPECT_FALSE(l.volumeKeys());
    EXPECT_FALSE(l.lockOrientation());
    // The reset values are fixed ones, not simply "off": paged mode becomes true and the animation
    // becomes slide.
    EXPECT_TRUE(l.pagedMode());
    EXPECT_EQ(l.animation(), PageAnimation::slide);
    EXPECT_FALSE(l.twoPageSpread());
    // From here on the values must come through unchanged, because they affect how the page looks
    // or where lines break.
    EXPECT_EQ(l.themeId(), QStringLiteral("sepia"));
    EXPECT_DOUBLE_EQ(l.fontSize(), 21);
    EXPECT_FALSE(l.hyphenation());
    EXPECT_EQ(l.language(), QStringLiteral("de"));
}

TEST(PageSpecTest, EqualityIgnoresSettingsWithoutLayoutEffect) {
    const ReaderSettings base;
    // Every row below is compared with this spec, so a row tells something only if its value
    // differs from the default.
    const PageSpec a = PageSpec::fromSettings({600, 800}, base, 1);
    const struct {
        const char* name;
        ReaderSettingsChanges changes;
    } same[] = {
        {"dim", {.dim = 0.7}},
        {"keepScreenOn", {.keepScreenOn = false}},
        {"fullscreen", {.fullscreen = true}},
        {"volumeKeys", {.volumeKeys = true}},
        {"lockOrientation", {.lockOrientation = true}},
        {"pagedMode", {.pagedMode = false}},
        {"animation", {.animation = PageAnimation::none}},
        {"twoPageSpread", {.twoPageSpread = true}},
    };
    for (const auto& c : same) {
        const PageSpec b = PageSpec::fromSettings({600, 800}, base.copyWith(c.changes), 1);
        EXPECT_TRUE(a == b) << c.name;
        // Equal specs have to hash alike, or a lookup in a hash container could miss an entry
        // stored under an equal key.
        EXPECT_EQ(qHash(a), qHash(b)) << c.name;
        EXPECT_TRUE(a.sameLayoutExceptSize(b)) << c.name;
    }
    // The theme and the custom background are in this group although they move no text: a spec
    // stands for the look of the page as well.
    const struct {
        const char* name;
        ReaderSettingsChanges changes;
    } different[] = {
        {"themeId", {.themeId = QStringLiteral("night")}},
        {"hyphenation", {.hyphenation = false}},
        {"customBg", {.customBg = QColor(Qt::red)}},
        {"fontFamily", {.fontFamily = QStringLiteral("Arial")}},
        {"fontSize", {.fontSize = 19}},
        {"lineHeight", {.lineHeight = 1.5}},
        {"firstLineIndent", {.firstLineIndent = 0}},
        {"align", {.align = TextAlign::left}},
        {"weight", {.weight = QFont::Bold}},
        {"language", {.language = QStringLiteral("ru")}},
    };
    for (const auto& c : different) {
        const PageSpec b = PageSpec::fromSettings({600, 800}, base.copyWith(c.changes), 1);
        EXPECT_FALSE(a == b) << c.name;
        // Leaving out the size does not hide a changed setting. Hashes are not compared here,
        // since different specs may share one.
        EXPECT_FALSE(a.sameLayoutExceptSize(b)) << c.name;
    }
}

TEST(PageSpecTest, SizeAndScaleChanges) {
    const ReaderSettings s;
    const PageSpec a = PageSpec::fromSettings({600, 800}, s, 1);
    const PageSpec wider = PageSpec::fromSettings({601, 800}, s, 1);
    EXPECT_FALSE(a == wider);
    // Tells a mere resize from a change of settings or scale; both kinds make the specs unequal.
    EXPECT_TRUE(a.sameLayoutExceptSize(wider));

    // Sizes compare exactly: a difference far below any fuzzy tolerance still counts.
    const PageSpec nudged = PageSpec::fromSettings({600 + 1e-9, 800}, s, 1);
    // Doubles near 600 lie about 1e-13 apart, so adding 1e-9 does give another number.
    EXPECT_FALSE(a == nudged);

    const PageSpec scaled = PageSpec::fromSettings({600, 800}, s, 1.1);
    EXPECT_FALSE(a == scaled);
    // The text scale counts as part of the layout, not of the size.
    EXPECT_FALSE(a.sameLayoutExceptSize(scaled));

    const PageSpec again = PageSpec::fromSettings({600, 800}, s, 1);
    EXPECT_TRUE(a == again);
    EXPECT_EQ(qHash(a), qHash(again));
    // std::hash serves the standard containers and qHash those of Qt, so both must agree with ==.
    EXPECT_EQ(std::hash<PageSpec>()(a), std::hash<PageSpec>()(again));
}
