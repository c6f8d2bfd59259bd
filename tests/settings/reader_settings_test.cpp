/*
 * Pins down the JSON form of ReaderSettings and the rules for reading it back. fromJson() merges
 * an object over a fallback: a usable value replaces the field, an unusable one leaves the
 * fallback's. Most cases therefore start from everythingChanged(), where a field wrongly reset to
 * its default shows up as an inequality. The text is treated as a storage format, so key order,
 * number form and enumeration names are checked along with the values. The remaining tests cover
 * copyWith(), whose rules for empty values differ from those of JSON null, and the agreement of
 * equality with qHash().
 */
#include "settings/reader_settings.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// The adjacent literals join into one line without spaces, which is compared character by
// character. Whole doubles keep their fraction (18.0), while the weight is a plain integer (400).
constexpr const char* kDefaultsText =
    R"({"themeId":"paper","dayThemeId":null,"nightThemeId":null,"customBg":null,)"
    R"("customText":null,"fontFamily":"Georgia","fontSize":18.0,"lineHeight":1.4,)"
    R"("marginH":20.0,"marginV":16.0,"firstLineIndent":1.5,"paragraphSpacing":0.3,)"
    R"("align":"justify","hyphenation":true,"weight":400,"pagedMode":true,)"
    R"("animation":"slide","volumeKeys":false,"fullscreen":false,"keepScreenOn":true,)"
    R"("dim":0.0,"lockOrientation":false,"twoPageSpread":false,"language":""})";

// Settings that differ from the defaults in every field.
ReaderSettings everythingChanged() {
    // The values also probe the output: 33 and 0 are whole numbers in double fields, 0.1 has no
    // exact binary form, 1e-3 could be printed with an exponent, and 0x80 is a partly transparent
    // alpha. A field added to ReaderSettings needs a non-default value here too, or the tests
    // built on this function can't notice its loss.
    return ReaderSettings().copyWith({
        .themeId = QStringLiteral("custom"),
        .dayThemeId = QStringLiteral("sepia"),
        .nightThemeId = QStringLiteral("black"),
        .customBg = QColor::fromRgba(0xFF102030),
        .customText = QColor::fromRgba(0x80F0E0D0),
        .fontFamily = QStringLiteral("Шрифт «Тест»"),
        .fontSize = 21.5,
        .lineHeight = 1.65,
        .marginH = 0.1,
        .marginV = 33,
        .firstLineIndent = 0,
        .paragraphSpacing = 1e-3,
        .align = TextAlign::end,
        .hyphenation = false,
        .weight = QFont::ExtraBold,
        .pagedMode = false,
        .animation = PageAnimation::none,
        .volumeKeys = true,
        .fullscreen = true,
        .keepScreenOn = false,
        .dim = 0.35,
        .lockOrientation = true,
        .twoPageSpread = true,
        .language = QStringLiteral("zh"),
    });
}

// Json::parse throws on malformed text, so a typo in a test literal ends the test instead of
// passing as "fallback kept". The default fallback is a temporary that lives until the call is
// over; the result is returned by value.
ReaderSettings fromText(const char* json, const ReaderSettings& fallback = ReaderSettings()) {
    return ReaderSettings::fromJson(Json::parse(json), fallback);
}

}  // namespace

TEST(ReaderSettingsTest, DefaultsWriteAllKeysInOrder) {
    const ReaderSettings d = ReaderSettings::defaults();
    EXPECT_EQ(d.toJsonText(), QString::fromLatin1(kDefaultsText));
    const Json j = d.toJson();
    // j is const, and operator[] on a const nlohmann object requires the key to exist, so the test
    // stops here if the count is off.
    ASSERT_EQ(j.size(), 24u);
    // The number kind decides the text: a double 18 is written as 18.0, an integer as 18.
    EXPECT_TRUE(j["fontSize"].is_number_float());
    EXPECT_TRUE(j["dim"].is_number_float());
    EXPECT_TRUE(j["weight"].is_number_integer());
    EXPECT_EQ(d, ReaderSettings());
    EXPECT_EQ(d.fontFamily(), "Georgia");
    EXPECT_EQ(d.weight(), QFont::Normal);
    EXPECT_FALSE(d.customBg().has_value());
}

TEST(ReaderSettingsTest, TextRoundTripsByteForByte) {
    // The braces make an initializer_list holding copies of both objects. It lives until the loop
    // ends, which keeps the reference valid.
    for (const ReaderSettings& s : {ReaderSettings(), everythingChanged()}) {
        const QString text = s.toJsonText();
        const ReaderSettings back =
            ReaderSettings::fromJson(Json::parse(text.toStdString()), ReaderSettings());
        EXPECT_EQ(back, s);
        // Equality alone is too weak for this: 0.0 and -0.0 compare equal, for example, so a
        // changed text could slip through.
        EXPECT_EQ(back.toJsonText(), text);
        EXPECT_EQ(qHash(back), qHash(s));
    }
    // Colours are ARGB integers; non-ASCII text stays unescaped.
    const Json j = everythingChanged().toJson();
    // 0xFF102030 is 4279246896, more than a signed 32-bit integer can hold. The colour must be
    // written as that positive number, not as a negative one.
    EXPECT_EQ(j["customBg"].get<std::uint64_t>(), 0xFF102030u);
    EXPECT_EQ(j["customText"].get<std::uint64_t>(), 0x80F0E0D0u);
    EXPECT_NE(everythingChanged().toJsonText().indexOf(QStringLiteral("«Тест»")), -1);
    // Shortest form that reads back as the same double.
    EXPECT_NE(
        everythingChanged().toJsonText().indexOf(QStringLiteral("\"paragraphSpacing\":0.001")), -1);
    // The field was set from the integer literal 33 but is a double, hence the fraction.
    EXPECT_NE(everythingChanged().toJsonText().indexOf(QStringLiteral("\"marginV\":33.0")), -1);
}

TEST(ReaderSettingsTest, KeyOrderOfTheObjectFollowsTheFields) {
    const char* keys[] = {"themeId",    "dayThemeId",      "nightThemeId",    "customBg",
                          "customText", "fontFamily",      "fontSize",        "lineHeight",
                          "marginH",    "marginV",         "firstLineIndent", "paragraphSpacing",
                          "align",      "hyphenation",     "weight",          "pagedMode",
                          "animation",  "volumeKeys",      "fullscreen",      "keepScreenOn",
                          "dim",        "lockOrientation", "twoPageSpread",   "language"};
    const Json j = everythingChanged().toJson();
    int i = 0;
    // ordered_json iterates in insertion order, whereas the plain nlohmann::json would sort the
    // keys by name, so the position can be compared with the list above.
    for (auto it = j.begin(); it != j.end(); ++it, ++i) EXPECT_EQ(it.key(), keys[i]);
    // The loop alone would accept an object that ends early; the count rules that out.
    EXPECT_EQ(i, 24);
}

TEST(ReaderSettingsTest, EmptyObjectOrNonObjectGivesTheFallback) {
    const ReaderSettings base = everythingChanged();
    EXPECT_EQ(ReaderSettings::fromJson(Json::object(), base), base);
    EXPECT_EQ(ReaderSettings::fromJson(Json::array({1, 2}), base), base);
    EXPECT_EQ(ReaderSettings::fromJson(Json(), base), base);
    // Without a second argument the defaults act as the fallback.
    EXPECT_EQ(ReaderSettings::fromJson(Json::object()), ReaderSettings());
}

TEST(ReaderSettingsTest, WrongKindsKeepTheFallbackField) {
    const ReaderSettings base = everythingChanged();
    // Each row: one key with a value of the wrong kind (or null, for fields null can't clear).
    const char* cases[] = {
        R"({"themeId": 5})",        R"({"themeId": null})",
        R"({"dayThemeId": null})",  R"({"nightThemeId": false})",
        R"({"customBg": "red"})",   R"({"customText": 1.5})",
        R"({"fontFamily": ["a"]})", R"({"fontSize": "22"})",
        R"({"fontSize": null})",    R"({"lineHeight": true})",
        R"({"marginH": {}})",       R"({"align": "Justify"})",
        R"({"align": 3})",          R"({"hyphenation": 1})",
        R"({"weight": 450})",       R"({"weight": "700"})",
        R"({"pagedMode": 0})",      R"({"pagedMode": "true"})",
        R"({"animation": "fade"})", R"({"animation": "Slide"})",
        R"({"volumeKeys": null})",  R"({"dim": "0.5"})",
        R"({"language": null})",    R"({"twoPageSpread": []})",
    };
    // Comparing whole objects also catches a row that disturbs another field. Nothing is
    // converted: 1 is not taken as true, "22" is not taken as a number, and names match by case,
    // so "Justify" is refused. 450 is a number but no QFont::Weight value, so 800 stays.
    for (const char* c : cases) EXPECT_EQ(fromText(c, base), base) << c;
}

TEST(ReaderSettingsTest, ValuesOfTheRightKindAreTaken) {
    const ReaderSettings base = everythingChanged();
    // A JSON integer is fine for a double field.
    EXPECT_EQ(fromText(R"({"fontSize": 22})", base).fontSize(), 22.0);
    EXPECT_EQ(fromText(R"({"fontSize": -3.25})", base).fontSize(), -3.25);  // no range check
    // The reverse holds as well: a float with a whole value is accepted as a weight.
    EXPECT_EQ(fromText(R"({"weight": 700.0})", base).weight(), QFont::Bold);
    EXPECT_EQ(fromText(R"({"weight": 100})", base).weight(), QFont::Thin);
    EXPECT_EQ(fromText(R"({"align": "center"})", base).align(), TextAlign::center);
    EXPECT_EQ(fromText(R"({"animation": "slide"})", base).animation(), PageAnimation::slide);
    // Reading doesn't check the id against the known themes; an unknown one is kept as it stands.
    EXPECT_EQ(fromText(R"({"themeId": "no such theme"})", base).themeId(), "no such theme");
    EXPECT_EQ(fromText(R"({"themeId": ""})", base).themeId(), "");
    EXPECT_EQ(fromText(R"({"dayThemeId": "mint"})", base).dayThemeId(), QStringLiteral("mint"));
    EXPECT_EQ(fromText(R"({"pagedMode": true})", base).pagedMode(), true);
    EXPECT_EQ(fromText(R"({"language": "de"})", base).language(), "de");
}

TEST(ReaderSettingsTest, NullClearsOnlyTheCustomColours) {
    const ReaderSettings base =
        ReaderSettings().copyWith({.dayThemeId = QStringLiteral("sepia"),
                                   .customBg = QColor::fromRgba(0xFF000000),
                                   .customText = QColor::fromRgba(0xFFFFFFFF)});
    // The same null has two meanings here. For a colour it is a value, "no custom colour", and
    // replaces the fallback; for dayThemeId it counts as unusable, so "sepia" stays.
    const ReaderSettings s = fromText(R"({"customBg": null, "dayThemeId": null})", base);
    EXPECT_FALSE(s.customBg().has_value());
    EXPECT_EQ(s.customText()->rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(s.dayThemeId(), QStringLiteral("sepia"));
    // A missing key keeps the colour.
    EXPECT_EQ(fromText(R"({})", base).customBg()->rgba(), 0xFF000000u);
}

TEST(ReaderSettingsTest, ColourIntegersGiveTheirArgbBytes) {
    struct Case {
        const char* json;
        QRgb argb;
    };
    // The decimals are the ARGB values on their right: 2164260864 is 0x81000000. 4294967296 is
    // 2^32, whose low 32 bits are all zero, and -1 has all of them set in two's complement.
    const Case cases[] = {
        {R"({"customBg": 4294967295})", 0xFFFFFFFF},
        {R"({"customBg": 0})", 0x00000000},
        {R"({"customBg": 2164260864})", 0x81000000},
        {R"({"customBg": 305419896})", 0x12345678},
        // Only the low 32 bits count.
        {R"({"customBg": 4294967296})", 0x00000000},
        {R"({"customBg": -1})", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        const ReaderSettings s = fromText(c.json);
        // A colour of 0 is fully transparent black but still present, so it must not be mistaken
        // for "none". Dereferencing an empty optional below would be undefined.
        ASSERT_TRUE(s.customBg().has_value()) << c.json;
        EXPECT_EQ(s.customBg()->rgba(), c.argb) << c.json;
        // Writing gives the reduced value, not the input: -1 comes back as 4294967295.
        EXPECT_EQ(s.toJson()["customBg"].get<std::uint64_t>(), c.argb) << c.json;
    }
}

TEST(ReaderSettingsTest, DimIsClampedWhenRead) {
    // Unlike a value of the wrong kind, a number out of range isn't dropped for the fallback but
    // moved to the nearer end of 0 to 1.
    EXPECT_EQ(fromText(R"({"dim": 3})").dim(), 1.0);
    EXPECT_EQ(fromText(R"({"dim": -0.5})").dim(), 0.0);
    EXPECT_EQ(fromText(R"({"dim": 0.25})").dim(), 0.25);
    // Also a dim that comes from the fallback.
    const ReaderSettings loud = ReaderSettings().copyWith({.dim = 7});
    EXPECT_EQ(loud.dim(), 7.0);  // copyWith enforces no range
    EXPECT_EQ(fromText(R"({})", loud).dim(), 1.0);
    // The text is refused, the fallback's 7 is taken, and the clamp comes last. A fallback is thus
    // returned unchanged only if its dim already lies between 0 and 1.
    EXPECT_EQ(fromText(R"({"dim": "x"})", loud).dim(), 1.0);
}

TEST(ReaderSettingsTest, NonFiniteNumbersKeepTheFallback) {
    // The object is built by hand because JSON text has no way to write infinity or NaN.
    Json j = Json::object();
    j["fontSize"] = std::numeric_limits<double>::infinity();
    j["lineHeight"] = std::nan("");
    const ReaderSettings s = ReaderSettings::fromJson(j);
    EXPECT_EQ(s.fontSize(), 18.0);
    EXPECT_EQ(s.lineHeight(), 1.4);
}

TEST(ReaderSettingsTest, CopyWithClearsOnlyTheOptionalFields) {
    const ReaderSettings base = everythingChanged();
    // A clearable field tells three cases apart: left out, set to none, set to a value. Both
    // std::nullopt and an empty optional<QString> must mean "set to none"; a plain nested
    // std::optional would read std::nullopt as left out.
    const ReaderSettings cleared = base.copyWith({.dayThemeId = std::nullopt,
                                                  .nightThemeId = std::optional<QString>(),
                                                  .customBg = std::nullopt,
                                                  .fontFamily = std::nullopt});
    EXPECT_FALSE(cleared.dayThemeId().has_value());
    EXPECT_FALSE(cleared.nightThemeId().has_value());
    EXPECT_FALSE(cleared.customBg().has_value());
    EXPECT_TRUE(cleared.customText().has_value());       // left out: kept
    EXPECT_EQ(cleared.fontFamily(), base.fontFamily());  // none keeps
    EXPECT_EQ(ReaderSettings().copyWith({.fontFamily = std::nullopt}).fontFamily(), "Georgia");
    EXPECT_EQ(base.copyWith({}), base);
    const ReaderSettings bigger = base.copyWith({.fontSize = 30});
    EXPECT_EQ(bigger.fontSize(), 30.0);
    // Undoing the one change must give the original back, which shows that copyWith moved no other
    // field.
    EXPECT_EQ(bigger.copyWith({.fontSize = base.fontSize()}), base);
}

TEST(ReaderSettingsTest, EqualityAndHashFollowTheJsonForm) {
    const ReaderSettings a = everythingChanged();
    // Colours compare by ARGB, whatever colour model the value was made in.
    QColor hsv = a.customBg()->toHsv();
    // Conversion to HSV can round a channel. The comparison below makes sense only if the ARGB
    // value came through intact, so that is checked first.
    ASSERT_EQ(hsv.rgba(), a.customBg()->rgba());
    const ReaderSettings b = a.copyWith({.customBg = hsv});
    // QColor's own operator== also compares the colour model and would call these two different.
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Absent equals only absent; an empty text is a value.
    EXPECT_NE(a.copyWith({.dayThemeId = std::nullopt}), a.copyWith({.dayThemeId = QString()}));
    // Numbers compare numerically.
    const ReaderSettings zero = ReaderSettings().copyWith({.dim = 0.0});
    const ReaderSettings negZero = ReaderSettings().copyWith({.dim = -0.0});
    EXPECT_EQ(zero, negZero);
    // 0.0 and -0.0 differ in their bits, so hashing the raw bytes would give equal settings
    // different hashes and break QSet.
    EXPECT_EQ(qHash(zero), qHash(negZero));
    EXPECT_NE(ReaderSettings().copyWith({.lineHeight = 1.5}), ReaderSettings());
    QSet<ReaderSettings> set{a, b, ReaderSettings()};
    // a and b are equal and collapse into one entry; the defaults are the other.
    EXPECT_EQ(set.size(), 2);
}

TEST(ReaderSettingsTest, EnumerationNames) {
    EXPECT_EQ(toString(PageAnimation::slide), "PageAnimation.slide");
    EXPECT_EQ(toString(PageAnimation::none), "PageAnimation.none");
    const TextAlign all[] = {TextAlign::left,    TextAlign::right, TextAlign::center,
                             TextAlign::justify, TextAlign::start, TextAlign::end};
    // Paired with the array above by index, so both must keep the same order.
    const char* names[] = {"left", "right", "center", "justify", "start", "end"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(textAlignName(all[i]), names[i]);
        const std::string json = std::string(R"({"align": ")") + names[i] + "\"}";
        // The name written by textAlignName() must lead back to the same value when read from
        // JSON.
        EXPECT_EQ(ReaderSettings::fromJson(Json::parse(json)).align(), all[i]);
    }
}
