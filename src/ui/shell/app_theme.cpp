/*
 * Turns one fixed set of colours and text roles into what Qt draws with: fonts, a palette and one
 * style sheet. A text role becomes a RoleStyle, which yields its QFont through themeFont() and
 * says whether its text is muted. The palette and the sheet read the same colour members, so a
 * control that the sheet leaves alone still matches the rest. apply() installs everything on a
 * live QApplication, and its order matters, because setting the style or the sheet disturbs what
 * was set before.
 */
#include "ui/shell/app_theme.h"

#include <QApplication>
#include <QFontDatabase>

#include "settings/reading_fonts.h"

namespace {

// Commissioner roles tighten by 0.02 of their size.
constexpr qreal kHeadingTracking = -0.02;

RoleStyle _heading(qreal size) {
    return {AppTheme::headingFamily(), size, 800, 1.15, size * kHeadingTracking, false};
}

// Running text has looser lines than headings and no tracking: size 15 gives a line of 21.75, size
// 17 one of 24.65.
RoleStyle _text(qreal size, int weight, bool muted = false) {
    return {AppTheme::textFamily(), size, weight, 1.45, 0, muted};
}

// Drops the alpha, so a translucent colour must go through _rgba() instead.
QString _rgb(const QColor& c) { return c.name(QColor::HexRgb); }

// Alpha is written on the same 0 to 255 scale as the colours, not as a fraction: 12 % opacity
// comes out as about 31.
QString _rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

}  // namespace

// The wanted family comes first and the fall-backs follow, so Qt looks further down the list only
// for characters the family lacks. A size of 15 pixels becomes 11.25 points; setPixelSize() takes
// whole numbers and could not hold 33.6.
QFont themeFont(const QString& family, qreal pixelSize, int weight, qreal letterSpacing) {
    QFont font;
    QStringList families{family};
    families += AppTheme::fallbackFamilies();
    font.setFamilies(families);
    // Point sizes keep fractional pixel sizes; logical pixels are 1/96 inch.
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    // Qt 6 weights use the usual 1 to 1000 scale, so a number such as 600 can be cast as it is.
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Absolute spacing is in pixels, as the roles give it; zero leaves the font's own spacing
    // untouched.
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont RoleStyle::font() const { return themeFont(family, size, weight, letterSpacing); }

// Built at the first call and kept until the program ends, so callers may hold on to the
// reference.
const AppTheme& AppTheme::light() {
    static const AppTheme theme;
    return theme;
}

const QStringList& AppTheme::fallbackFamilies() {
    static const QStringList families{QStringLiteral("Microsoft YaHei"),
                                      QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("Noto Sans SC"), QStringLiteral("sans-serif")};
    return families;
}

// The alpha is set on a copy; the secondary colour itself stays opaque for text and frames.
QColor AppTheme::focusHighlight() const {
    QColor c = secondary;
    c.setAlphaF(0.12f);
    return c;
}

// The switch has no default label, so a compiler can warn when a new role is left out of it. Only
// bodySmall and labelSmall are muted, and textColor() follows that flag.
RoleStyle AppTheme::textStyle(TextRole role) const {
    switch (role) {
        case TextRole::displaySmall:
            return _heading(33.6);
        case TextRole::headlineMedium:
            return _heading(25.6);
        case TextRole::headlineSmall:
            return _heading(23.2);
        case TextRole::titleLarge:
            return _heading(18.4);
        case TextRole::titleMedium:
            return _text(17, 600);
        case TextRole::titleSmall:
            return _text(15, 600);
        case TextRole::bodyLarge:
            return _text(17, 400);
        case TextRole::bodyMedium:
            return _text(15, 400);
        case TextRole::bodySmall:
            return _text(13, 400, true);
        case TextRole::labelLarge:
            return _text(15, 600);
        case TextRole::labelMedium:
            return _text(13, 600);
        case TextRole::labelSmall:
            return _text(13, 500, true);
    }
    // Reached only by a value outside the enum, which then looks like bodyMedium.
    return _text(15, 400);
}

QColor AppTheme::textColor(TextRole role) const { return textStyle(role).muted ? muted() : text; }

// setColor() without a group fills the active, inactive and disabled groups alike, so the disabled
// colours have to be set last; placed earlier they would be overwritten. Only the three text roles
// fade, to 38 % of the text colour, while fills and borders stay the same.
QPalette AppTheme::palette() const {
    QPalette p;
    p.setColor(QPalette::Window, pageBackground());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, pageBackground());
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, muted());
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, secondary);
    p.setColor(QPalette::BrightText, onError);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::Link, secondary);
    p.setColor(QPalette::ToolTipBase, brandBar);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Light, surface);
    p.setColor(QPalette::Midlight, outlineVariant);
    p.setColor(QPalette::Mid, outline);
    p.setColor(QPalette::Dark, muted());
    p.setColor(QPalette::Shadow, text);
    QColor disabled = text;
    disabled.setAlphaF(0.38f);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// Fills a template whose %NAME% marks stand for colours. A focus frame must not move the layout,
// so border and padding add up to the same sum in both states: an outlined button has 1 + 11 above
// its label at rest and 2 + 10 in focus, an input field 1 + 8 and then 2 + 7. Keep the sums when
// changing either number. Cards have no padding here to take up their wider frame.
QString AppTheme::styleSheet() const {
    // Button labels use the label-large role: Onest 15, weight 600, one 22-pixel line; with 12
    // above and below every button is 46 high, so a radius of 23 makes the pill (style sheets
    // do not clamp larger radii). The keyboard's button is framed 2 wide, its padding 2 less,
    // so it keeps its size. The frames are the program's own: no focus rectangle of the style's
    // (a dotted one in Windows' styles) is drawn over them.
    QString css = QStringLiteral(R"(
QPushButton {
    background: transparent; color: %SECONDARY%; border: none; border-radius: 23px;
    padding: 12px 12px; min-height: 22px; max-height: 22px; font-size: 15px; font-weight: 600;
    outline: none;
}
QPushButton:hover { background: %FOCUS%; }
QPushButton:disabled { color: %DISABLED%; }
QPushButton[kind="filled"] {
    background: %PRIMARY%; color: %ONPRIMARY%; padding: 12px 24px;
}
QPushButton[kind="filled"]:hover { background: %PRIMARYHOVER%; }
QPushButton[kind="filled"]:disabled { background: %DISABLEDFILL%; color: %DISABLED%; }
QPushButton[kind="outlined"] {
    background: transparent; color: %TEXT%; border: 1px solid %DIVIDER%; padding: 11px 23px;
}
QPushButton[kind="outlined"]:hover { background: %FOCUS%; }
QPushButton[kind="outlined"][tone="error"] { color: %ERROR%; }
QPushButton[kind="danger"] { background: %DANGER%; color: white; padding: 12px 24px; }
QPushButton[kind="danger"]:hover { background: %DANGERHOVER%; }
QPushButton:focus { border: 2px solid %SECONDARY%; padding: 10px 10px; }
QPushButton[kind="outlined"]:focus { border: 2px solid %SECONDARY%; padding: 10px 22px; }
QPushButton[kind="filled"]:focus, QPushButton[kind="danger"]:focus {
    border: 2px solid %TEXT%; padding: 10px 22px;
}
QFrame[kind="card"] {
    background: %SURFACE%; border: 1px solid %DIVIDER%; border-radius: 24px; outline: none;
}
QFrame[kind="card"]:focus { border: 2px solid %SECONDARY%; }
QFrame[kind="divider"] { background: %DIVIDER%; border: none; }
QLineEdit, QTextEdit, QPlainTextEdit {
    background: %SURFACE%; color: %TEXT%; border: 1px solid %DIVIDER%; border-radius: 8px;
    padding: 8px 12px; font-size: 15px; selection-background-color: %PRIMARYCONTAINER%;
    selection-color: %TEXT%; outline: none;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus {
    border: 2px solid %SECONDARY%; padding: 7px 11px;
}
QProgressBar {
    background: %DIVIDER%; border: none; border-radius: 2px; max-height: 4px; min-height: 4px;
}
QProgressBar::chunk { background: %PRIMARY%; border-radius: 2px; }
QToolTip {
    background: %BRAND%; color: white; border: none; border-radius: 4px; padding: 4px 8px;
    font-size: 13px;
}
QMenu {
    background: %SURFACE%; color: %TEXT%; border: 1px solid %DIVIDER%; border-radius: 8px;
    padding: 4px 0px; font-size: 15px;
}
QMenu::item { padding: 10px 24px 10px 16px; }
QMenu::item:selected { background: %FOCUS%; }
QMenu::separator { height: 1px; background: %DIVIDER%; margin: 4px 0px; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }
QScrollBar::handle:vertical { background: %OUTLINE%; border-radius: 4px; min-height: 32px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0px; }
QScrollBar::handle:horizontal { background: %OUTLINE%; border-radius: 4px; min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    // darker(106) divides the HSV value by 1.06, so the primary's 224 becomes about 211; the
    // danger fill darkens a little more, from 229 to about 208.
    QColor primaryHover = primary.darker(106);
    QColor disabled = text;
    disabled.setAlphaF(0.38f);
    QColor disabledFill = text;
    disabledFill.setAlphaF(0.12f);
    // The closing percent sign belongs to the key, so %PRIMARY% cannot match inside %PRIMARYHOVER%
    // and the entries may stand in any order. A mark used in the template without an entry here
    // would stay in the sheet as plain text.
    const std::pair<const char*, QString> values[] = {
        {"%SECONDARY%", _rgb(secondary)},
        {"%PRIMARY%", _rgb(primary)},
        {"%PRIMARYHOVER%", _rgb(primaryHover)},
        {"%ERROR%", _rgb(error)},
        {"%DANGER%", _rgb(dangerFill)},
        {"%DANGERHOVER%", _rgb(dangerFill.darker(110))},
        {"%ONPRIMARY%", _rgb(onPrimary)},
        {"%PRIMARYCONTAINER%", _rgb(primaryContainer)},
        {"%TEXT%", _rgb(text)},
        {"%SURFACE%", _rgb(surface)},
        {"%DIVIDER%", _rgb(divider())},
        {"%OUTLINE%", _rgb(outline)},
        {"%BRAND%", _rgb(brandBar)},
        {"%FOCUS%", _rgba(focusHighlight())},
        {"%DISABLED%", _rgba(disabled)},
        {"%DISABLEDFILL%", _rgba(disabledFill)},
    };
    for (const auto& [key, value] : values) css.replace(QLatin1String(key), value);
    return css;
}

// The lambda initialises a static, so its body runs once and later calls return the first result,
// a failure included. The font database needs the application object, so the first call must come
// after it is made.
bool AppTheme::registerFonts() {
    static const bool registered = [] {
        bool ok = true;
        for (const char* file : {"Onest-Regular.ttf", "Onest-Medium.ttf", "Onest-SemiBold.ttf",
                                 "Commissioner-ExtraBold.ttf"}) {
            const QString path = QStringLiteral(":/assets/fonts/") + QLatin1String(file);
            // addApplicationFont() returns -1 on failure. The &= still makes the call when ok is
            // already false, so one bad file does not keep the others from being registered.
            ok &= QFontDatabase::addApplicationFont(path) >= 0;
        }
        // The reading fonts' free stand-ins, for the pages and the font samples alike.
        installFontSubstitutes();
        return ok;
    }();
    return registered;
}

// The result of the registration is not used: without a font file the program still starts, and Qt
// picks another family from the font's list.
void AppTheme::apply(QApplication& app) const {
    registerFonts();
    // One look on every platform: what the style sheet leaves to the style, Fusion draws.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Set after the style, because changing the style puts the palette back to its defaults.
    app.setPalette(palette());
    app.setStyleSheet(styleSheet());
    // After the style sheet: setting it gives menus, labels and buttons the platform theme's
    // fonts again (Windows' own), and the font set for no class clears those.
    app.setFont(font(TextRole::bodyMedium));
}
