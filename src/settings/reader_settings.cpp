/*
 * Converts the reader's preferences to and from JSON, and makes changed copies, compares and
 * hashes them. Reading starts from a copy of fallback settings and lets a small reader overwrite
 * fields one by one, so a missing or unsuitable value costs only its own field. Writing uses the
 * same keys and the same name functions, which is what lets saved text be read back. The reading,
 * writing, copying, comparing and hashing code each list the fields by hand, so a new field has to
 * be added to all of them.
 */
#include "settings/reader_settings.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The values a stored name may turn into. An enumerator left out here would still be written by
// toJson, but its name would not be recognised when read.
constexpr std::array<TextAlign, 6> _aligns = {TextAlign::left,   TextAlign::right,
                                              TextAlign::center, TextAlign::justify,
                                              TextAlign::start,  TextAlign::end};
constexpr std::array<PageAnimation, 2> _animations = {PageAnimation::slide, PageAnimation::none};
// The weights accepted from JSON; a number between two of them, such as 650, matches none.
constexpr std::array<QFont::Weight, 9> _weights = {
    QFont::Thin,     QFont::ExtraLight, QFont::Light,     QFont::Normal, QFont::Medium,
    QFont::DemiBold, QFont::Bold,       QFont::ExtraBold, QFont::Black};

// get throws when the value is not a string, so callers check is_string first.
QString _jsonString(const Json& v) { return QString::fromStdString(v.get<std::string>()); }

// nlohmann::json expects UTF-8 in its strings, and toStdString produces it.
std::string _utf8(const QString& s) { return s.toStdString(); }

// A default-constructed Json is null, so an unset field still gets its key in the output.
Json _optionalString(const std::optional<QString>& s) { return s ? Json(_utf8(*s)) : Json(); }

// The unsigned type keeps the number positive: opaque black, 0xFF000000, is written as 4278190080
// and not as a negative number.
Json _optionalColor(const std::optional<QColor>& c) {
    return c ? Json(static_cast<std::uint32_t>(c->rgba())) : Json();
}

// Reads the fields of a JSON object into settings that start as the fallback; each reader
// changes its field only when the value has the right kind.
class SettingsReader {
public:
    // Keeps only a reference, so the map must outlive the reader.
    explicit SettingsReader(const Json& map) : m_map(map) {}

    // The value under `key`, or nullptr when the key is absent.
    const Json* find(const char* key) const {
        // A map that is an array, a string or null has no keys, so every field then keeps its
        // fallback.
        if (!m_map.is_object()) return nullptr;
        const auto it = m_map.find(key);
        // Points into the map itself and is valid only while the map is unchanged.
        return it == m_map.end() ? nullptr : &*it;
    }

    // An empty string is a string too and replaces the field.
    void text(const char* key, QString& field) const {
        if (const Json* v = find(key); v && v->is_string()) field = _jsonString(*v);
    }

    // A null keeps the field: only a string replaces it.
    void optionalText(const char* key, std::optional<QString>& field) const {
        if (const Json* v = find(key); v && v->is_string()) field = _jsonString(*v);
    }

    // A null clears the colour; an integer gives the colour of its low 32 bits (ARGB).
    void color(const char* key, std::optional<QColor>& field) const {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_null()) {
            field.reset();
        } else if (v->is_number_unsigned()) {
            // This branch has to come before the next one, because is_number_integer is also true
            // for unsigned values. The mask drops higher bits: 0x1FF000000 gives 0xFF000000.
            field = QColor::fromRgba(static_cast<QRgb>(v->get<std::uint64_t>() & 0xFFFFFFFFu));
        } else if (v->is_number_integer()) {
            // The conversion wraps modulo 2^64, so a colour stored as a signed 32-bit number works
            // as well: -16777216 has the low bits 0xFF000000, opaque black.
            const auto bits = static_cast<std::uint64_t>(v->get<std::int64_t>());
            field = QColor::fromRgba(static_cast<QRgb>(bits & 0xFFFFFFFFu));
        }
    }

    void number(const char* key, double& field) const {
        const Json* v = find(key);
        // Integers count as numbers here, so 18 and 18.0 give the same field.
        if (!v || !v->is_number()) return;
        const double d = v->get<double>();
        // JSON text can't express infinity or NaN, but a Json built in memory can hold them; they
        // keep the field.
        if (std::isfinite(d)) field = d;
    }

    void boolean(const char* key, bool& field) const {
        // Only true and false count; 0, 1 and "true" keep the field.
        if (const Json* v = find(key); v && v->is_boolean()) field = v->get<bool>();
    }

    // Names compare exactly, letter case included.
    template <class Enum, std::size_t N>
    void named(const char* key, Enum& field, const std::array<Enum, N>& values,
               QString (*name)(Enum)) const {
        const Json* v = find(key);
        if (!v || !v->is_string()) return;
        const QString wanted = _jsonString(*v);
        // Compares with the output of the function that toJson writes with, so the two can't drift
        // apart. A name that matches nothing runs off the end of the loop and keeps the field.
        for (Enum e : values)
            if (name(e) == wanted) {
                field = e;
                return;
            }
    }

    // 700 and 700.0 both give 700; a number that is no weight keeps the field.
    void weight(const char* key, QFont::Weight& field) const {
        const Json* v = find(key);
        if (!v || !v->is_number()) return;
        // Comparing as double avoids rounding: 700.5 would become 700 as an integer, but here it
        // matches no weight.
        const double d = v->get<double>();
        for (QFont::Weight w : _weights)
            if (d == static_cast<double>(w)) {
                field = w;
                return;
            }
    }

private:
    const Json& m_map;
};

// Compares the ARGB integers, which is all that JSON stores. QColor's own comparison also looks at
// the colour model and at finer channel values, so a colour could differ from itself after being
// saved and loaded.
bool _sameColor(const std::optional<QColor>& a, const std::optional<QColor>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Both are set or both are empty by now, so testing one is enough before reading the two.
    return !a || a->rgba() == b->rgba();
}

// -0.0 and 0.0 are equal, so they must hash alike.
double _hashable(double d) { return d == 0.0 ? 0.0 : d; }

// The flag goes into the hash first, so an unset value and an empty string feed it different
// input.
size_t _hashOptional(const std::optional<QString>& s, size_t seed) {
    return s ? qHashMulti(seed, true, *s) : qHash(false, seed);
}

// Hashes the same integer that _sameColor compares, as equal colours must hash alike.
size_t _hashOptional(const std::optional<QColor>& c, size_t seed) {
    return c ? qHashMulti(seed, true, c->rgba()) : qHash(false, seed);
}

}  // namespace

QString textAlignName(TextAlign align) {
    switch (align) {
        case TextAlign::left:
            return QStringLiteral("left");
        case TextAlign::right:
            return QStringLiteral("right");
        case TextAlign::center:
            return QStringLiteral("center");
        case TextAlign::justify:
            return QStringLiteral("justify");
        case TextAlign::start:
            return QStringLiteral("start");
        case TextAlign::end:
            return QStringLiteral("end");
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so
    // compilers can warn when a new enumerator lacks a case.
    return QStringLiteral("justify");
}

QString pageAnimationName(PageAnimation animation) {
    return animation == PageAnimation::none ? QStringLiteral("none") : QStringLiteral("slide");
}

QString toString(PageAnimation animation) {
    return QStringLiteral("PageAnimation.") + pageAnimationName(animation);
}

ReaderSettings ReaderSettings::fromJson(const nlohmann::ordered_json& map,
                                        const ReaderSettings& fallback) {
    // Working on a copy is what gives every key that is absent or of the wrong kind its fallback
    // value.
    ReaderSettings s = fallback;
    const SettingsReader r(map);
    r.text("themeId", s.m_themeId);
    // A null doesn't clear this field or the next: with a fallback of "sepia", a null leaves
    // "sepia".
    r.optionalText("dayThemeId", s.m_dayThemeId);
    r.optionalText("nightThemeId", s.m_nightThemeId);
    r.color("customBg", s.m_customBg);
    r.color("customText", s.m_customText);
    r.text("fontFamily", s.m_fontFamily);
    r.number("fontSize", s.m_fontSize);
    r.number("lineHeight", s.m_lineHeight);
    r.number("marginH", s.m_marginH);
    r.number("marginV", s.m_marginV);
    r.number("firstLineIndent", s.m_firstLineIndent);
    r.number("paragraphSpacing", s.m_paragraphSpacing);
    r.named("align", s.m_align, _aligns, &textAlignName);
    r.boolean("hyphenation", s.m_hyphenation);
    r.weight("weight", s.m_weight);
    r.boolean("pagedMode", s.m_pagedMode);
    r.named("animation", s.m_animation, _animations, &pageAnimationName);
    r.boolean("volumeKeys", s.m_volumeKeys);
    r.boolean("fullscreen", s.m_fullscreen);
    r.boolean("keepScreenOn", s.m_keepScreenOn);
    // Accepts any finite number, so the clamp has to stay after this read: 1.7 becomes 1.0 and
    // -0.2 becomes 0.0. NaN needs its own test because std::clamp would pass it through.
    r.number("dim", s.m_dim);
    // Clamped whichever side it came from; a NaN fallback counts as no dimming.
    s.m_dim = std::isnan(s.m_dim) ? 0.0 : std::clamp(s.m_dim, 0.0, 1.0);
    r.boolean("lockOrientation", s.m_lockOrientation);
    r.boolean("twoPageSpread", s.m_twoPageSpread);
    r.text("language", s.m_language);
    return s;
}

ReaderSettings ReaderSettings::fromJson(const nlohmann::ordered_json& map) {
    return fromJson(map, ReaderSettings());
}

nlohmann::ordered_json ReaderSettings::toJson() const {
    // ordered_json keeps insertion order, so the order of these statements is the order of the
    // keys in the text.
    Json j = Json::object();
    j["themeId"] = _utf8(m_themeId);
    j["dayThemeId"] = _optionalString(m_dayThemeId);
    j["nightThemeId"] = _optionalString(m_nightThemeId);
    j["customBg"] = _optionalColor(m_customBg);
    j["customText"] = _optionalColor(m_customText);
    j["fontFamily"] = _utf8(m_fontFamily);
    j["fontSize"] = m_fontSize;
    j["lineHeight"] = m_lineHeight;
    j["marginH"] = m_marginH;
    j["marginV"] = m_marginV;
    j["firstLineIndent"] = m_firstLineIndent;
    j["paragraphSpacing"] = m_paragraphSpacing;
    j["align"] = _utf8(textAlignName(m_align));
    j["hyphenation"] = m_hyphenation;
    // Stored as a number, 400 for QFont::Normal, which SettingsReader::weight looks up again.
    j["weight"] = static_cast<int>(m_weight);
    j["pagedMode"] = m_pagedMode;
    j["animation"] = _utf8(pageAnimationName(m_animation));
    j["volumeKeys"] = m_volumeKeys;
    j["fullscreen"] = m_fullscreen;
    j["keepScreenOn"] = m_keepScreenOn;
    j["dim"] = m_dim;
    j["lockOrientation"] = m_lockOrientation;
    j["twoPageSpread"] = m_twoPageSpread;
    j["language"] = _utf8(m_language);
    return j;
}

// Produces the text that SettingsStore saves. The dump arguments ask for no indentation, leave
// non-ASCII characters unescaped, and replace invalid UTF-8 where the default handler would throw.
QString ReaderSettings::toJsonText() const {
    // A non-finite number has no JSON form and dumps as null, which reads back as the fallback.
    return QString::fromStdString(
        toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

ReaderSettings ReaderSettings::copyWith(const ReaderSettingsChanges& c) const {
    ReaderSettings s = *this;
    s.m_themeId = c.themeId.value_or(m_themeId);
    // Fields that are optional themselves need Clearable, since value_or could not tell "leave it"
    // from "clear it".
    s.m_dayThemeId = c.dayThemeId.applyTo(m_dayThemeId);
    s.m_nightThemeId = c.nightThemeId.applyTo(m_nightThemeId);
    s.m_customBg = c.customBg.applyTo(m_customBg);
    s.m_customText = c.customText.applyTo(m_customText);
    s.m_fontFamily = c.fontFamily.value_or(m_fontFamily);
    s.m_fontSize = c.fontSize.value_or(m_fontSize);
    s.m_lineHeight = c.lineHeight.value_or(m_lineHeight);
    s.m_marginH = c.marginH.value_or(m_marginH);
    s.m_marginV = c.marginV.value_or(m_marginV);
    s.m_firstLineIndent = c.firstLineIndent.value_or(m_firstLineIndent);
    s.m_paragraphSpacing = c.paragraphSpacing.value_or(m_paragraphSpacing);
    s.m_align = c.align.value_or(m_align);
    s.m_hyphenation = c.hyphenation.value_or(m_hyphenation);
    s.m_weight = c.weight.value_or(m_weight);
    s.m_pagedMode = c.pagedMode.value_or(m_pagedMode);
    s.m_animation = c.animation.value_or(m_animation);
    s.m_volumeKeys = c.volumeKeys.value_or(m_volumeKeys);
    s.m_fullscreen = c.fullscreen.value_or(m_fullscreen);
    s.m_keepScreenOn = c.keepScreenOn.value_or(m_keepScreenOn);
    // Taken as given; only fromJson clamps it.
    s.m_dim = c.dim.value_or(m_dim);
    s.m_lockOrientation = c.lockOrientation.value_or(m_lockOrientation);
    s.m_twoPageSpread = c.twoPageSpread.value_or(m_twoPageSpread);
    s.m_language = c.language.value_or(m_language);
    return s;
}

// SettingsStore::update neither announces nor saves a change that compares equal, so a field
// missing here would have its changes silently dropped.
bool ReaderSettings::operator==(const ReaderSettings& o) const {
    return m_themeId == o.m_themeId && m_dayThemeId == o.m_dayThemeId &&
           m_nightThemeId == o.m_nightThemeId && _sameColor(m_customBg, o.m_customBg) &&
           _sameColor(m_customText, o.m_customText) && m_fontFamily == o.m_fontFamily &&
           m_fontSize == o.m_fontSize && m_lineHeight == o.m_lineHeight &&
           m_marginH == o.m_marginH && m_marginV == o.m_marginV &&
           m_firstLineIndent == o.m_firstLineIndent && m_paragraphSpacing == o.m_paragraphSpacing &&
           m_align == o.m_align && m_hyphenation == o.m_hyphenation && m_weight == o.m_weight &&
           m_pagedMode == o.m_pagedMode && m_animation == o.m_animation &&
           m_volumeKeys == o.m_volumeKeys && m_fullscreen == o.m_fullscreen &&
           m_keepScreenOn == o.m_keepScreenOn && m_dim == o.m_dim &&
           m_lockOrientation == o.m_lockOrientation && m_twoPageSpread == o.m_twoPageSpread &&
           m_language == o.m_language;
}

// Must cover no field that operator== ignores, or equal settings could hash differently. Each
// step's result is the seed of the next, so the order of the steps affects the value.
size_t qHash(const ReaderSettings& s, size_t seed) noexcept {
    seed = qHashMulti(seed, s.themeId());
    seed = _hashOptional(s.dayThemeId(), seed);
    seed = _hashOptional(s.nightThemeId(), seed);
    seed = _hashOptional(s.customBg(), seed);
    seed = _hashOptional(s.customText(), seed);
    seed =
        qHashMulti(seed, s.fontFamily(), _hashable(s.fontSize()), _hashable(s.lineHeight()),
                   _hashable(s.marginH()), _hashable(s.marginV()), _hashable(s.firstLineIndent()),
                   _hashable(s.paragraphSpacing()), static_cast<int>(s.align()), s.hyphenation(),
                   static_cast<int>(s.weight()), s.pagedMode(), static_cast<int>(s.animation()),
                   s.volumeKeys(), s.fullscreen(), s.keepScreenOn());
    // A stored -0.0 passes the clamp in fromJson unchanged and equals 0.0, which is why dim goes
    // through _hashable too.
    return qHashMulti(seed, _hashable(s.dim()), s.lockOrientation(), s.twoPageSpread(),
                      s.language());
}
