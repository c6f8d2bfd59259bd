#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// Alignment of the book text; stored by name.
enum class TextAlign { left, right, center, justify, start, end };

// Page-turn animation; stored by name.
enum class PageAnimation { slide, none };

// "left", "right", "center", "justify", "start", "end".
QString textAlignName(TextAlign align);
// "slide" or "none".
QString pageAnimationName(PageAnimation animation);
// "PageAnimation.slide", the form logs show.
QString toString(PageAnimation animation);

// An argument of `copyWith` for a field that may be cleared: left out keeps the field,
// std::nullopt (or an empty optional) clears it, a value replaces it.
template <class T>
class Clearable {
public:
    Clearable() = default;
    Clearable(std::nullopt_t) : m_given(true) {}
    Clearable(T value) : m_given(true), m_value(std::move(value)) {}
    Clearable(std::optional<T> value) : m_given(true), m_value(std::move(value)) {}

    // The field after the change.
    std::optional<T> applyTo(const std::optional<T>& current) const {
        return m_given ? m_value : current;
    }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

// The arguments of `ReaderSettings::copyWith`, one per field in field order; a field left out
// (or, for the fields that can't be cleared, std::nullopt) keeps its value.
struct ReaderSettingsChanges {
    std::optional<QString> themeId;
    Clearable<QString> dayThemeId;
    Clearable<QString> nightThemeId;
    Clearable<QColor> customBg;
    Clearable<QColor> customText;
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;
    std::optional<double> lineHeight;
    std::optional<double> marginH;
    std::optional<double> marginV;
    std::optional<double> firstLineIndent;
    std::optional<double> paragraphSpacing;
    std::optional<TextAlign> align;
    std::optional<bool> hyphenation;
    std::optional<QFont::Weight> weight;
    std::optional<bool> pagedMode;
    std::optional<PageAnimation> animation;
    std::optional<bool> volumeKeys;
    std::optional<bool> fullscreen;
    std::optional<bool> keepScreenOn;
    std::optional<double> dim;
    std::optional<bool> lockOrientation;
    std::optional<bool> twoPageSpread;
    std::optional<QString> language;
};

// The reader's preferences and the interface language; an immutable value. The default
// constructor gives the defaults. No range is enforced except on dim when read from JSON.
class ReaderSettings {
public:
    ReaderSettings() = default;

    static ReaderSettings defaults() { return {}; }

    // Takes each field from `map` when its value there has the right kind and otherwise from
    // `fallback`; a null clears only the two custom colours; dim is clamped to 0..1. Never fails:
    // a value that is no object counts as an empty one.
    static ReaderSettings fromJson(const nlohmann::ordered_json& map,
                                   const ReaderSettings& fallback);
    // fromJson over the defaults.
    static ReaderSettings fromJson(const nlohmann::ordered_json& map);

    // All 24 keys in field order; null for empty optional fields; numbers as floating point
    // (18.0), the weight as an integer, colours as ARGB integers.
    nlohmann::ordered_json toJson() const;
    // toJson() as compact JSON text (UTF-8 unescaped).
    QString toJsonText() const;

    ReaderSettings copyWith(const ReaderSettingsChanges& changes) const;

    // Theme id: a built-in theme's or "custom".
    const QString& themeId() const { return m_themeId; }
    // Theme the day/night switch turns to for day reading; none leaves the switch's default.
    const std::optional<QString>& dayThemeId() const { return m_dayThemeId; }
    // Theme the day/night switch turns to for night reading.
    const std::optional<QString>& nightThemeId() const { return m_nightThemeId; }
    // Page background and text colour of the custom theme.
    const std::optional<QColor>& customBg() const { return m_customBg; }
    const std::optional<QColor>& customText() const { return m_customText; }
    const QString& fontFamily() const { return m_fontFamily; }
    // Logical pixels.
    double fontSize() const { return m_fontSize; }
    // Multiple of the font size.
    double lineHeight() const { return m_lineHeight; }
    // Left and right, top and bottom page margins in logical pixels.
    double marginH() const { return m_marginH; }
    double marginV() const { return m_marginV; }
    // In em.
    double firstLineIndent() const { return m_firstLineIndent; }
    double paragraphSpacing() const { return m_paragraphSpacing; }
    TextAlign align() const { return m_align; }
    bool hyphenation() const { return m_hyphenation; }
    QFont::Weight weight() const { return m_weight; }
    // Pages are turned (true) or the book scrolls (false).
    bool pagedMode() const { return m_pagedMode; }
    PageAnimation animation() const { return m_animation; }
    bool volumeKeys() const { return m_volumeKeys; }
    bool fullscreen() const { return m_fullscreen; }
    bool keepScreenOn() const { return m_keepScreenOn; }
    // Dimming of the page, 0 (none) to 1.
    double dim() const { return m_dim; }
    bool lockOrientation() const { return m_lockOrientation; }
    bool twoPageSpread() const { return m_twoPageSpread; }
    // "" follows the system; "de", "en", "ru" or "zh" choose one.
    const QString& language() const { return m_language; }

    // Equal when the JSON objects are: numbers numerically, colours by their ARGB integers.
    bool operator==(const ReaderSettings& other) const;

private:
    QString m_themeId = QStringLiteral("paper");
    std::optional<QString> m_dayThemeId;
    std::optional<QString> m_nightThemeId;
    std::optional<QColor> m_customBg;
    std::optional<QColor> m_customText;
    QString m_fontFamily = QStringLiteral("Georgia");
    double m_fontSize = 18;
    double m_lineHeight = 1.4;
    double m_marginH = 20;
    double m_marginV = 16;
    double m_firstLineIndent = 1.5;
    double m_paragraphSpacing = 0.3;
    TextAlign m_align = TextAlign::justify;
    bool m_hyphenation = true;
    QFont::Weight m_weight = QFont::Normal;
    bool m_pagedMode = true;
    PageAnimation m_animation = PageAnimation::slide;
    bool m_volumeKeys = false;
    bool m_fullscreen = false;
    bool m_keepScreenOn = true;
    double m_dim = 0;
    bool m_lockOrientation = false;
    bool m_twoPageSpread = false;
    QString m_language;
};

// Combines the field values in key order; equal settings hash equally.
size_t qHash(const ReaderSettings& settings, size_t seed = 0) noexcept;

template <>
struct std::hash<ReaderSettings> {
    size_t operator()(const ReaderSettings& s) const noexcept { return qHash(s); }
};
