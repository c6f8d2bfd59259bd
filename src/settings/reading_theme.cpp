/*
 * Holds the built-in page themes and the offered fonts, and turns settings into the theme to paint
 * with. Complete custom colours give a theme built on the spot; otherwise the theme id is looked
 * up in the built-in list, whose first entry is the fallback. Display names come from separate
 * tables that pair an id with a translatable message.
 */
#include "settings/reading_theme.h"

#include <cmath>

#include "l10n/l10n.h"
#include "l10n/settings_messages.h"
#include "settings/reader_settings.h"

namespace {

const QString _custom = QStringLiteral("custom");

// The base of the other two builders, which add a picture to its result.
ReadingTheme _plain(const char* id, QRgb bg, QRgb text, QRgb link, bool dark) {
    return ReadingTheme{QString::fromLatin1(id),
                        QColor::fromRgba(bg),
                        QColor::fromRgba(text),
                        QColor::fromRgba(link),
                        std::nullopt,
                        std::nullopt,
                        PageInsets{},
                        dark};
}

ReadingTheme _textured(const char* id, QRgb bg, QRgb text, QRgb link) {
    // Textured and paged themes are light, hence the fixed false.
    ReadingTheme t = _plain(id, bg, text, link, false);
    // The path is built from the id, so renaming a theme means renaming its picture too.
    t.texture = QStringLiteral(":/assets/textures/") + t.id + QStringLiteral(".webp");
    return t;
}

ReadingTheme _paged(const char* id, QRgb bg, QRgb text, QRgb link, PageInsets insets) {
    ReadingTheme t = _plain(id, bg, text, link, false);
    t.pageImage = QStringLiteral(":/assets/pages/") + t.id + QStringLiteral(".webp");
    t.pageInsets = insets;
    return t;
}

// sRGB channel (0..1) to linear light, with the WCAG 2 threshold.
double _linear(int channel) {
    const double c = channel / 255.0;
    // Channel 10 is about 0.0392 and takes the straight part, giving about 0.003; channel 11 is
    // about 0.0431 and takes the power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Name {
    const char* id;
    const l10n::Message* message;
};

// Also holds "custom", which is not in readingThemes. A theme without an entry here would show its
// bare id.
const Name _themeNames[] = {
    {"paper", &msg::themePaper},
    {"sepia", &msg::themeSepia},
    {"gray", &msg::themeGray},
    {"mint", &msg::themeMint},
    {"night", &msg::themeNight},
    {"black", &msg::themeBlack},
    {"paper_grain", &msg::themePaperGrain},
    {"parchment", &msg::themeParchment},
    {"parchment_sheet", &msg::themeParchmentSheet},
    {"scroll", &msg::themeScroll},
    {"white_wood", &msg::themeWhiteWood},
    {"spring_leaves", &msg::themeSpringLeaves},
    {"custom", &msg::themeCustom},
};

const Name _fontLabels[] = {
    {"serif", &msg::fontSerif},
    {"sans-serif", &msg::fontSansSerif},
    {"monospace", &msg::fontMonospace},
};

// The message is translated at each call, so the result follows the language that is current then.
// The end pointer is exclusive.
QString _lookUp(const QString& key, const Name* begin, const Name* end) {
    for (const Name* n = begin; n != end; ++n)
        if (key == QLatin1String(n->id)) return L10n::current().text(*n->message);
    return key;
}

}  // namespace

const QList<ReadingTheme>& readingThemes() {
    // Built once, on the first call, and never changed, so references to its elements stay valid.
    static const QList<ReadingTheme> themes = {
        _plain("paper", 0xFFF8F5EE, 0xFF26231F, 0xFF1F5C8A, false),
        _plain("sepia", 0xFFF1E4C9, 0xFF4A3622, 0xFF7A3E12, false),
        _plain("gray", 0xFFDADCDE, 0xFF222528, 0xFF1C4F7A, false),
        _plain("mint", 0xFFDDEFE4, 0xFF1D3328, 0xFF0F5E4F, false),
        _plain("night", 0xFF1E2329, 0xFFC9CED4, 0xFF7FC8E8, true),
        _plain("black", 0xFF000000, 0xFFB4B4B4, 0xFF6FB8D8, true),
        _textured("paper_grain", 0xFFF3EDDF, 0xFF2B2620, 0xFF1F5C8A),
        _textured("parchment", 0xFFECDDBC, 0xFF3B2A16, 0xFF6E3410),
        _paged("parchment_sheet", 0xFFF3E0C0, 0xFF3B2A16, 0xFF6E3410, {0.06, 0.035}),
        _paged("scroll", 0xFFEADBBF, 0xFF3B2A16, 0xFF6E3410, {0.07, 0.105}),
        _paged("white_wood", 0xFFEDE9E6, 0xFF26282B, 0xFF1C4F7A, {0, 0}),
        _paged("spring_leaves", 0xFFECF5EC, 0xFF1F3A26, 0xFF0F5E4F, {0.11, 0.045}),
    };
    return themes;
}

const ReadingTheme& readingThemeById(const QString& id) {
    // Bound by reference because the function returns a reference into this list; a local copy
    // would be gone by then.
    const QList<ReadingTheme>& themes = readingThemes();
    for (const ReadingTheme& t : themes)
        if (t.id == id) return t;
    // "paper" is the fallback only because it stands first in the list.
    return themes.front();
}

double relativeLuminance(const QColor& color) {
    const QRgb rgb = color.rgba();
    // The three weights add up to 1, so white gives 1. Alpha plays no part.
    return 0.2126 * _linear(qRed(rgb)) + 0.7152 * _linear(qGreen(rgb)) +
           0.0722 * _linear(qBlue(rgb));
}

ReadingTheme resolveReadingTheme(const ReaderSettings& settings) {
    // With just one of the two colours set, "custom" goes on to readingThemeById, matches nothing
    // there and ends up as "paper".
    if (settings.themeId() == _custom && settings.customBg() && settings.customText()) {
        // Link colour and pictures stay unset, so links take the text colour and the page is
        // plain.
        ReadingTheme t;
        t.id = _custom;
        t.background = *settings.customBg();
        t.textColor = *settings.customText();
        // Luminance is linear light, so a middle grey counts as dark: 0xFF808080 gives about 0.22.
        t.dark = relativeLuminance(t.background) < 0.5;
        return t;
    }
    return readingThemeById(settings.themeId());
}

QString themeName(const QString& id) {
    return _lookUp(id, std::begin(_themeNames), std::end(_themeNames));
}

const QStringList& systemFontFamilies() {
    static const QStringList families = {
        QStringLiteral("Georgia"),
        QStringLiteral("Cambria"),
        QStringLiteral("Times New Roman"),
        QStringLiteral("Constantia"),
        QStringLiteral("Palatino Linotype"),
        QStringLiteral("Segoe UI"),
        QStringLiteral("Arial"),
        QStringLiteral("Verdana"),
        QStringLiteral("Tahoma"),
        QStringLiteral("Calibri"),
        QStringLiteral("Consolas"),
    };
    return families;
}

QString fontFamilyLabel(const QString& family) {
    return _lookUp(family, std::begin(_fontLabels), std::end(_fontLabels));
}
