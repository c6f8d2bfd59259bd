#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

class QApplication;

// Text roles of the application theme, from the largest heading to the smallest label.
enum class TextRole {
    displaySmall,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

// One text role: sizes in logical pixels, the line height as a multiple of the size.
struct RoleStyle {
    QString family;
    qreal size = 15;
    int weight = 400;
    qreal lineHeight = 1.45;
    qreal letterSpacing = 0;  // logical pixels, negative tightens
    bool muted = false;       // drawn in the muted colour instead of the text colour

    // The font with the CJK fall-back chain after the family.
    QFont font() const;
    // Height of one line box.
    qreal lineBox() const { return size * lineHeight; }
};

// The one look of every screen outside the book pages: colours, the two font families, the
// text roles and the component shapes; `apply` gives the application its palette and one style
// sheet. Immutable; `light()` is the only instance.
class AppTheme {
public:
    static const AppTheme& light();

    QColor primary{0xFF46E0CC};
    QColor onPrimary{0xFF182B3A};
    QColor secondary{0xFF087266};
    QColor onSecondary{0xFFFFFFFF};
    QColor tertiary{0xFFFF8A3D};
    QColor onTertiary{0xFF182B3A};
    QColor error{0xFFC2362B};
    QColor onError{0xFFFFFFFF};
    QColor errorContainer{0xFFFDE5E2};
    QColor onErrorContainer{0xFFC2362B};
    // The fill of a button that destroys something (a file), with a white label.
    QColor dangerFill{0xFFE5483B};
    QColor primaryContainer{0xFFD5F7F2};
    QColor onPrimaryContainer{0xFF182B3A};
    QColor surface{0xFFFFFFFF};
    QColor onSurface{0xFF182B3A};
    // Also the page background of every screen.
    QColor surfaceContainerHighest{0xFFF4F7F8};
    // Also the muted text.
    QColor onSurfaceVariant{0xFF4B5E6B};
    QColor outline{0xFFC9D5DA};
    // Also dividers and thin borders.
    QColor outlineVariant{0xFFDCE4E7};
    // Brand bar, top bars and snack bars.
    QColor brandBar{0xFF1F5470};
    QColor text{0xFF182B3A};

    QColor pageBackground() const { return surfaceContainerHighest; }
    QColor muted() const { return onSurfaceVariant; }
    QColor divider() const { return outlineVariant; }
    // The secondary colour at 12 % opacity.
    QColor focusHighlight() const;

    static constexpr qreal kCardRadius = 24;
    static constexpr qreal kDialogRadius = 24;
    static constexpr qreal kSnackRadius = 14;
    static constexpr qreal kInputRadius = 8;
    // Pill shapes: a radius that the painters clamp to half the shorter side.
    static constexpr qreal kPillRadius = 999;
    // Fade-forward page change: its length and how far the new page moves in from the right.
    static constexpr int kPageTransitionMs = 300;
    static constexpr qreal kPageTransitionShift = 32;

    static QString textFamily() { return QStringLiteral("Onest"); }
    static QString headingFamily() { return QStringLiteral("Commissioner"); }
    // The families tried after either font, in order, for Chinese text.
    static const QStringList& fallbackFamilies();

    RoleStyle textStyle(TextRole role) const;
    QFont font(TextRole role) const { return textStyle(role).font(); }
    // The text colour of the role: muted roles take the muted colour.
    QColor textColor(TextRole role) const;

    QPalette palette() const;
    // One style sheet for the standard controls: buttons by their "kind" property ("filled",
    // "outlined", "text", "danger"; an outlined one with the "tone" "error" takes the error
    // colour), cards (QFrame with kind "card"), input fields, dividers, menus.
    QString styleSheet() const;

    // Registers the shipped Onest and Commissioner fonts from the resources; later calls do
    // nothing. Returns whether every file was registered.
    static bool registerFonts();
    // Fonts, palette, style sheet and the default font of the application.
    void apply(QApplication& app) const;

private:
    AppTheme() = default;
};

// A font of `family` at `pixelSize` logical pixels with the theme's fall-back chain.
QFont themeFont(const QString& family, qreal pixelSize, int weight, qreal letterSpacing = 0);
