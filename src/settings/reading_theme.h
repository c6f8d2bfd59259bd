#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ReaderSettings;

// Where the text sits inside a page picture, as fractions of the picture's width (left and
// right each) and height (top and bottom each).
struct PageInsets {
    double horizontal = 0;
    double vertical = 0;
};

// A colour scheme of the book page; an immutable value.
struct ReadingTheme {
    // A built-in theme's id or "custom"; the value ReaderSettings::themeId stores.
    QString id;
    // Opaque page colour.
    QColor background;
    QColor textColor;
    // None: links take the text colour.
    std::optional<QColor> linkColor;
    // Resource path (":/assets/textures/<id>.webp") of a picture tiled at its own size.
    std::optional<QString> texture;
    // Resource path (":/assets/pages/<id>.webp") of one page's picture, stretched over the page.
    std::optional<QString> pageImage;
    PageInsets pageInsets;
    // Light text on a dark page.
    bool dark = false;
};

// The twelve built-in themes in the order the settings panel shows them.
const QList<ReadingTheme>& readingThemes();

// The built-in theme with exactly this id, or "paper" (also for "custom" and "").
const ReadingTheme& readingThemeById(const QString& id);

// The theme to paint with: the custom theme when themeId is "custom" and both custom colours are
// set (dark when the background's relative luminance is below 0.5), else readingThemeById.
ReadingTheme resolveReadingTheme(const ReaderSettings& settings);

// WCAG 2 relative luminance of a colour's sRGB channels, 0 (black) to 1 (white).
double relativeLuminance(const QColor& color);

// Display name of a theme id in L10n's current language; an unknown id as it is.
QString themeName(const QString& id);

// The font families the reading settings offer; the first is the default family.
const QStringList& systemFontFamilies();

// Label of "serif", "sans-serif" and "monospace" (exact) in L10n's current language; any
// other family name unchanged.
QString fontFamilyLabel(const QString& family);
