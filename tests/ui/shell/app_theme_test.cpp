/*
 * Pins the look of the light theme: exact colours, the font data of the text roles, and the pixels
 * of a filled button drawn with the theme's style sheet. The first tests read values straight from
 * the theme object. The later ones need the shipped fonts registered first, then show a widget,
 * grab it into an image and compare single pixels with the accent colour. The style test also
 * changes the application-wide style and puts it back at its end.
 */
#include "ui/shell/app_theme.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include "ui/common/kit/buttons.h"

namespace {

TEST(AppThemeTest, ColoursOfTheLightTheme) {
    const AppTheme& t = AppTheme::light();
    const std::pair<QColor, QRgb> cases[] = {
        {t.primary, 0xFF46E0CC},
        {t.onPrimary, 0xFF182B3A},
        {t.secondary, 0xFF087266},
        {t.onSecondary, 0xFFFFFFFF},
        {t.tertiary, 0xFFFF8A3D},
        {t.onTertiary, 0xFF182B3A},
        {t.error, 0xFFC2362B},
        {t.onError, 0xFFFFFFFF},
        {t.errorContainer, 0xFFFDE5E2},
        {t.onErrorContainer, 0xFFC2362B},
        {t.primaryContainer, 0xFFD5F7F2},
        {t.onPrimaryContainer, 0xFF182B3A},
        {t.surface, 0xFFFFFFFF},
        {t.onSurface, 0xFF182B3A},
        {t.pageBackground(), 0xFFF4F7F8},
        {t.muted(), 0xFF4B5E6B},
        {t.outline, 0xFFC9D5DA},
        {t.divider(), 0xFFDCE4E7},
        {t.brandBar, 0xFF1F5470},
        {t.text, 0xFF182B3A},
    };
    // The packed value holds alpha in its top byte, so a colour that became translucent fails here
    // too.
    for (const auto& [colour, argb] : cases) EXPECT_EQ(colour.rgba(), argb) << std::hex << argb;
    const QColor focus = t.focusHighlight();
    // Here rgb() reports full opacity whatever the alpha is, so hue and translucency are checked
    // apart.
    EXPECT_EQ(focus.rgb(), QColor(0xFF087266).rgb());
    // The tolerance leaves room for a rounded alpha: in 8 bits 0.12 becomes 31/255, about 0.1216.
    EXPECT_NEAR(focus.alphaF(), 0.12, 0.005);
}

TEST(AppThemeTest, TextRoles) {
    // One expected row per role. Size is in pixels and spacing is an absolute length, not a
    // factor: for the 33.6 role, -0.02 x 33.6 = -0.672.
    struct Row {
        TextRole role;
        const char* family;
        qreal size;
        int weight;
        qreal lineHeight;
        qreal spacing;
        bool muted;
    };
    const Row rows[] = {
        // Commissioner roles: 800, 1.15, -0.02 x size.
        {TextRole::displaySmall, "Commissioner", 33.6, 800, 1.15, -0.672, false},
        {TextRole::headlineMedium, "Commissioner", 25.6, 800, 1.15, -0.512, false},
        {TextRole::headlineSmall, "Commissioner", 23.2, 800, 1.15, -0.464, false},
        {TextRole::titleLarge, "Commissioner", 18.4, 800, 1.15, -0.368, false},
        // Onest roles: 1.45, no spacing.
        {TextRole::titleMedium, "Onest", 17, 600, 1.45, 0, false},
        {TextRole::titleSmall, "Onest", 15, 600, 1.45, 0, false},
        {TextRole::bodyLarge, "Onest", 17, 400, 1.45, 0, false},
        {TextRole::bodyMedium, "Onest", 15, 400, 1.45, 0, false},
        {TextRole::bodySmall, "Onest", 13, 400, 1.45, 0, true},
        {TextRole::labelLarge, "Onest", 15, 600, 1.45, 0, false},
        {TextRole::labelMedium, "Onest", 13, 600, 1.45, 0, false},
        {TextRole::labelSmall, "Onest", 13, 500, 1.45, 0, true},
    };
    const AppTheme& t = AppTheme::light();
    for (const Row& r : rows) {
        const RoleStyle s = t.textStyle(r.role);
        // Adds the role's number to a failure message, since the expectations in the loop look the
        // same for all rows.
        SCOPED_TRACE(static_cast<int>(r.role));
        EXPECT_EQ(s.family, QLatin1String(r.family));
        EXPECT_DOUBLE_EQ(s.size, r.size);
        EXPECT_EQ(s.weight, r.weight);
        EXPECT_DOUBLE_EQ(s.lineHeight, r.lineHeight);
        EXPECT_NEAR(s.letterSpacing, r.spacing, 1e-9);
        EXPECT_EQ(s.muted, r.muted);
        // The muted flag decides the text colour: the muted grey for bodySmall and labelSmall, the
        // normal text colour for the other rows.
        EXPECT_EQ(t.textColor(r.role).rgba(), r.muted ? 0xFF4B5E6Bu : 0xFF182B3Au);
        const QFont f = s.font();
        EXPECT_EQ(f.families().value(0), QLatin1String(r.family));
        // QFont is asked in points, the table is in pixels, and 96 dots per inch link them: 25.6
        // pixels are 19.2 points, and 19.2 x 96 / 72 gives 25.6 again.
        EXPECT_NEAR(f.pointSizeF() * 96.0 / 72.0, r.size, 1e-6);
    }
}

TEST(AppThemeTest, FallBackChainAfterBothFamilies) {
    const QStringList expected{"Microsoft YaHei", "Noto Sans CJK SC", "Noto Sans SC", "sans-serif"};
    EXPECT_EQ(AppTheme::fallbackFamilies(), expected);
    // The first family is the role's own, so mid(1) leaves just the fallbacks.
    EXPECT_EQ(AppTheme::light().font(TextRole::bodyMedium).families().mid(1), expected);
    EXPECT_EQ(AppTheme::light().font(TextRole::titleLarge).families().mid(1), expected);
}

TEST(AppThemeTest, ShippedFontsAreRegisteredWithTheirWeights) {
    // An assertion rather than an expectation, because without the fonts the checks below would
    // describe whatever the system substitutes.
    ASSERT_TRUE(AppTheme::registerFonts());
    EXPECT_TRUE(QFontDatabase::families().contains("Onest"));
    EXPECT_TRUE(QFontDatabase::families().contains("Commissioner"));
    const std::pair<TextRole, const char*> cases[] = {{TextRole::bodyMedium, "Onest"},
                                                      {TextRole::labelSmall, "Onest"},
                                                      {TextRole::titleMedium, "Onest"},
                                                      {TextRole::headlineSmall, "Commissioner"}};
    for (const auto& [role, family] : cases) {
        // QFontInfo describes the font that was really matched, not the one requested, so a
        // missing family or weight shows up here as a substitute.
        const QFontInfo info(AppTheme::light().font(role));
        EXPECT_EQ(info.family(), QLatin1String(family));
        EXPECT_EQ(info.weight(), AppTheme::light().textStyle(role).weight);
    }
}

TEST(AppThemeTest, FilledButtonIsAnAccentPill) {
    // Registered before the button is measured, as its height depends on the line height of the
    // label's font.
    AppTheme::registerFonts();
    QWidget holder;
    // Set on the parent, since a style sheet also applies to the widgets below it.
    holder.setStyleSheet(AppTheme::light().styleSheet());
    QPushButton* button = filledButton(QStringLiteral("Add books"), &holder);
    holder.resize(300, 100);
    holder.show();
    button->resize(button->sizeHint());
    EXPECT_EQ(button->height(), 46);  // 12 + one 22-pixel line + 12
    // The holder is grabbed, not the button, so pixels outside the pill show what lies behind it.
    const QImage img =
        holder.grab(button->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
    // Just inside the left end's middle: accent; the corners lie outside the pill.
    EXPECT_EQ(img.pixelColor(4, img.height() / 2).rgb(), QColor(0xFF46E0CC).rgb());
    // With a height of 46 the radius is 23. This corner pixel is about 30 pixels from the centre
    // of the left arc, so it is outside, while the pixel tested above is about 19 away and inside.
    EXPECT_NE(img.pixelColor(1, 1).rgb(), QColor(0xFF46E0CC).rgb());
    EXPECT_NE(img.pixelColor(img.width() - 2, img.height() - 2).rgb(), QColor(0xFF46E0CC).rgb());
    // A radius of half the height: 4 px in from the corner along the top is still outside.
    EXPECT_NE(img.pixelColor(4, 1).rgb(), QColor(0xFF46E0CC).rgb());
    // Halfway along the top the edge is straight, so one pixel down is already accent.
    EXPECT_EQ(img.pixelColor(img.width() / 2, 1).rgb(), QColor(0xFF46E0CC).rgb());
}

// Over the Windows style (whose focus rectangle is dotted) as over Fusion, a focused pill shows
// only the style sheet's own frame: its inside stays the accent.
TEST(AppThemeTest, AFocusedPillShowsOnlyItsOwnFrameOverAnyStyle) {
    AppTheme::registerFonts();
    // Only the name is kept, because setStyle deletes the style object it replaces. The style is
    // created anew from this name at the end.
    const QString before = QApplication::style()->name();
    for (const char* style : {"Windows", "Fusion"}) {
        SCOPED_TRACE(style);
        QApplication::setStyle(QStyleFactory::create(QLatin1String(style)));
        QWidget holder;
        holder.setStyleSheet(AppTheme::light().styleSheet());
        QPushButton* button = filledButton(QStringLiteral("Done"), &holder);
        holder.resize(400, 120);
        // Much wider than the label needs: the text is centred around x = 150, which leaves the
        // left part free for the pixel scan.
        button->setGeometry(0, 0, 300, 46);
        holder.show();
        // A widget gets keyboard focus only in the active window, so activation and its events
        // come before setFocus.
        QApplication::setActiveWindow(&holder);
        QCoreApplication::processEvents();
        // The Tab reason matters: styles may draw a focus rectangle only after keyboard
        // navigation, and a mouse reason could hide the very thing being looked for.
        button->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(button->hasFocus());
        const QImage img =
            holder.grab(button->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
        // Left of the centred label, inside the frame: where a focus rectangle of the base
        // style would run.
        int stray = 0;
        // 15 rows around the middle line by 49 columns, 735 pixels. They are counted, so a stray
        // rectangle gives one failure with its size instead of hundreds.
        for (int y = 16; y <= 30; ++y)
            for (int x = 12; x <= 60; ++x)
                if (img.pixelColor(x, y).rgb() != QColor(0xFF46E0CC).rgb()) ++stray;
        EXPECT_EQ(stray, 0);
        // The style sheet's frame itself is there: the left end's edge is not the accent.
        EXPECT_NE(img.pixelColor(1, img.height() / 2).rgb(), QColor(0xFF46E0CC).rgb());
    }
    QApplication::setStyle(QStyleFactory::create(before));
}

}  // namespace
