/*
 * Opens the background tab in a panel fixture and checks both directions of its work: what a click
 * stores, and what the stored settings make the widgets show. The panel tests seed settings, open
 * the tab, click tiles, swatches or menu entries, and then compare f.settings() with the widgets'
 * state. The stored theme id and the two custom colours together decide which tile is checked and
 * whether the colour section shows. The contrast limit is also tested alone, as plain arithmetic
 * without a panel.
 */
#include "ui/reader/settings/background_tab.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "reader/day_night.h"
#include "settings/reading_theme.h"
#include "settings_test_support.h"
#include "ui/common/kit/dropdown_field.h"
#include "ui/common/kit/step_slider.h"
#include "ui/reader/settings/colour_chooser.h"
#include "ui/reader/settings/contrast.h"

namespace {

using settings_test::PanelFixture;

// fromRgba keeps the alpha byte of the number, while the QColor(QRgb) constructor used in the
// tests below ignores it and gives an opaque colour. With FF as the top byte both ways give equal
// colours, so they can be compared with each other.
const QColor kBlack = QColor::fromRgba(0xFF000000);
const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);

// Builds a change that the fixture, or a test itself, applies to existing settings. The colours
// are captured by value because the returned function runs after this call has ended. Passing
// nullopt for one of them gives the half-filled custom theme that
// OneCustomColourStoredSelectsNoTile needs.
SettingsChange custom(std::optional<QColor> bg, std::optional<QColor> text) {
    return [bg, text](const ReaderSettings& s) {
        return s.copyWith(
            {.themeId = QStringLiteral("custom"), .customBg = bg, .customText = text});
    };
}

// Returns a list and not a single key, so that a test can tell no checked tile from one, and would
// also catch two tiles checked at once. The keys come in tile order.
QStringList chosenTiles(BackgroundTab& tab) {
    QStringList keys;
    for (QAbstractButton* tile : tab.themeTiles())
        if (tile->isChecked()) keys.append(tile->objectName());
    return keys;
}

TEST(BackgroundTabTest, TheTilesAreTheTwelveThemesThenTheCustomOne) {
    PanelFixture f;
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    // This has to be an assertion that stops the test, since the lines below index the tiles up to
    // 12.
    ASSERT_EQ(tab->themeTiles().size(), 13);
    for (int i = 0; i < 12; ++i) {
        // Tile i must stand for theme i of readingThemes(), so a reordering of the themes has to
        // move the tiles with it.
        EXPECT_EQ(tab->themeTiles()[i]->objectName(),
                  QStringLiteral("theme-") + readingThemes()[i].id);
        EXPECT_EQ(tab->themeTiles()[i]->accessibleName(), themeName(readingThemes()[i].id));
    }
    EXPECT_EQ(tab->themeTiles()[12]->objectName(), QStringLiteral("theme-custom"));
    EXPECT_EQ(tab->themeTiles()[12]->accessibleName(), QStringLiteral("Custom color"));
    EXPECT_EQ(chosenTiles(*tab), QStringList{QStringLiteral("theme-paper")});
    // Comparing the whole list afterwards proves two things at once: sepia became checked and
    // paper was unchecked.
    f.click(QStringLiteral("theme-sepia"));
    EXPECT_EQ(f.settings().themeId(), QStringLiteral("sepia"));
    EXPECT_EQ(chosenTiles(*tab), QStringList{QStringLiteral("theme-sepia")});
}

TEST(BackgroundTabTest, WithABuiltInThemeTheColourSectionIsAbsent) {
    PanelFixture f({1280, 900}, [](const ReaderSettings& s) {
        return s.copyWith({.themeId = QStringLiteral("night")});
    });
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    // isVisibleTo(tab) asks whether the section would show if the tab did, so the result does not
    // depend on the window really being on screen.
    EXPECT_FALSE(tab->customSection()->isVisibleTo(tab));
    EXPECT_FALSE(tab->contrastWarning());
    // The custom tile shows the current theme's colours; a tap makes exactly them custom.
    const ReadingTheme night = readingThemeById(QStringLiteral("night"));
    // The tile's look is computed from the settings alone, without a tab, which lets the test
    // compare it with the theme before anything is clicked.
    const ReadingTheme tile = BackgroundTab::customTileTheme(f.settings());
    EXPECT_EQ(tile.background, night.background);
    EXPECT_EQ(tile.textColor, night.textColor);
    // The tap changes three settings together: the theme id and both colours. If only the id
    // changed, a colour could be missing, and then no tile would be checked, as
    // OneCustomColourStoredSelectsNoTile shows.
    f.click(QStringLiteral("theme-custom"));
    EXPECT_EQ(f.settings().themeId(), QStringLiteral("custom"));
    EXPECT_EQ(f.settings().customBg(), night.background);
    EXPECT_EQ(f.settings().customText(), night.textColor);
    EXPECT_TRUE(tab->customSection()->isVisibleTo(tab));
    EXPECT_EQ(chosenTiles(*tab), QStringList{QStringLiteral("theme-custom")});
    // The chooser edits the background at first.
    EXPECT_FALSE(tab->editingText());
    EXPECT_TRUE(f.checked(QStringLiteral("custom-target-bg")));
    EXPECT_EQ(tab->chooser()->color(), night.background);
}

// Custom colours survive a detour through a built-in theme, because choosing mint changes the
// theme id and leaves the two colours stored.
TEST(BackgroundTabTest, ABuiltInTileKeepsTheCustomColoursForLater) {
    PanelFixture f({1280, 900}, custom(QColor(0xFF102030), QColor(0xFFE0E0C0)));
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    f.click(QStringLiteral("theme-mint"));
    EXPECT_EQ(f.settings().themeId(), QStringLiteral("mint"));
    EXPECT_EQ(f.settings().customBg(), QColor(0xFF102030));
    EXPECT_EQ(f.settings().customText(), QColor(0xFFE0E0C0));
    // The custom tile still shows them.
    EXPECT_EQ(BackgroundTab::customTileTheme(f.settings()).background, QColor(0xFF102030));
    // Here the tap brings back the stored pair. It must not copy mint's colours over them,
    // although mint is the current theme; copying is for colours that are not stored.
    f.click(QStringLiteral("theme-custom"));
    EXPECT_EQ(f.settings().themeId(), QStringLiteral("custom"));
    EXPECT_EQ(f.settings().customBg(), QColor(0xFF102030));
    EXPECT_EQ(f.settings().customText(), QColor(0xFFE0E0C0));
    EXPECT_TRUE(tab->customSection()->isVisibleTo(tab));
}

// The id "custom" with only a background stored is not a usable custom theme. Neither the custom
// tile nor the paper tile is checked then, although paper is what the page falls back to.
TEST(BackgroundTabTest, OneCustomColourStoredSelectsNoTile) {
    PanelFixture f({1280, 900}, custom(QColor(0xFF223344), std::nullopt));
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    EXPECT_TRUE(chosenTiles(*tab).isEmpty());
    EXPECT_FALSE(tab->customSection()->isVisibleTo(tab));
    // The page shows "paper"; a tap fills the missing text colour from it.
    f.click(QStringLiteral("theme-custom"));
    // The stored background stays and only the gap is filled: 223344 is kept, and the text colour
    // comes from paper.
    EXPECT_EQ(f.settings().customBg(), QColor(0xFF223344));
    EXPECT_EQ(f.settings().customText(), readingThemeById(QStringLiteral("paper")).textColor);
    EXPECT_EQ(chosenTiles(*tab), QStringList{QStringLiteral("theme-custom")});
}

TEST(BackgroundTabTest, TheContrastWarningShowsBelowFourAndAHalf) {
    struct Case {
        QColor bg;
        QColor text;
        const char* ratio;  // null: no warning
    };
    // The unrounded ratio decides and only the message is rounded, so 4.48 warns although it reads
    // "4.5". For 999999 on white the ratio is 1.05 / (0.3185 + 0.05), about 2.849, which is shown
    // as 2.8. Equal colours give 1.0 whether they are light or dark.
    const Case cases[] = {
        {kWhite, kWhite, "1.0"},
        {QColor(0xFF1E2329), QColor(0xFF1E2329), "1.0"},
        {kWhite, QColor(0xFF777777), "4.5"},  // 4.48: below, shown rounded
        {kWhite, QColor(0xFF999999), "2.8"},
        {kWhite, kBlack, nullptr},
        {kWhite, QColor(0xFF767676), nullptr},  // 4.54
    };
    for (const Case& c : cases) {
        // Names the case in a failure message by its text colour, since the checks below are the
        // same lines for each case.
        SCOPED_TRACE(c.text.name().toStdString());
        PanelFixture f({1280, 900}, custom(c.bg, c.text));
        BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
        // contrastWarning() gives null when there is nothing to warn about, so the cases without a
        // ratio must leave before the pointer is used.
        if (!c.ratio) {
            EXPECT_FALSE(tab->contrastWarning());
            continue;
        }
        ASSERT_TRUE(tab->contrastWarning());
        EXPECT_EQ(tab->contrastWarning()->objectName(), QStringLiteral("contrast-warning"));
        EXPECT_EQ(tab->contrastWarningText(),
                  QStringLiteral("The text almost blends into the background: contrast ") +
                      QString::fromLatin1(c.ratio) +
                      QStringLiteral(" to 1. For comfortable reading you need at least 4.5. Try "
                                     "a lighter or darker shade."));
    }
}

TEST(BackgroundTabTest, ExactlyTheReadableContrastGivesNoWarning) {
    // No pair of 8-bit colours has a ratio of exactly 4.5, so the rule is checked on the
    // threshold and on the ratios just around it.
    EXPECT_FALSE(4.5 < kReadableContrast);
    // nextafter gives the largest double below 4.5. Together with the check before it, this pins
    // the constant to exactly 4.5 and shows that the comparison must stay a strict "less than".
    EXPECT_TRUE(std::nextafter(4.5, 0.0) < kReadableContrast);
    // Comparisons with NaN are false, so a ratio that is not a number gives no warning.
    EXPECT_FALSE(std::nan("") < kReadableContrast);
}

// Black has no hue of its own: at brightness 0 each hue gives the same colour. The chooser
// therefore has to remember the hue itself, because reading it back from the stored black would
// throw the slider back.
TEST(BackgroundTabTest, HueOnBlackKeepsTheColourAndTheSliderWhereItWasMoved) {
    PanelFixture f({1280, 900}, custom(kBlack, kWhite));
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    ColorChooser* chooser = tab->chooser();
    EXPECT_EQ(chooser->color(), kBlack);
    EXPECT_TRUE(f.checked(QStringLiteral("swatch-ff000000")));
    StepSlider* hue = chooser->hueSlider();
    ASSERT_EQ(hue->objectName(), QStringLiteral("hsv-hue"));
    const int y = hue->height() / 2;
    // Press and release at the same point make a tap on the track. positionOf turns the hue into a
    // horizontal position, and the cast to int cuts off its fraction, which is why the checks
    // below allow a difference of 1.
    QTest::mousePress(hue, Qt::LeftButton, {}, QPoint(int(hue->positionOf(200)), y));
    QTest::mouseRelease(hue, Qt::LeftButton, {}, QPoint(int(hue->positionOf(200)), y));
    reader_test::settle();
    // The move must not alter the stored colour, only the chooser's own HSV value.
    EXPECT_EQ(f.settings().customBg(), kBlack);
    EXPECT_NEAR(hue->value(), 200, 1);
    EXPECT_NEAR(chooser->hsv().hue, 200, 1);
    // Brightness up now gives a colour of that hue.
    chooser->_set({chooser->hsv().hue, 1, 1, 255});
    // This reads the hue back from the stored colour, so 8-bit rounding adds to the pixel error
    // and the tolerance grows to 1.5. Hue 200 at full saturation and brightness is red 0, green
    // 170, blue 255; with red at 0 the saturation is exactly 1.
    const HsvColor made = hsvOf(*f.settings().customBg());
    EXPECT_NEAR(made.hue, 200, 1.5);
    EXPECT_EQ(made.saturation, 1);
}

TEST(BackgroundTabTest, TheChooserEditsTheChosenColourAndMarksItsSwatch) {
    PanelFixture f({1280, 900}, custom(QColor(0xFF123456), QColor(0xFF4A3622)));
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    ColorChooser* chooser = tab->chooser();
    EXPECT_EQ(chooser->color(), QColor(0xFF123456));
    // The background 123456 is none of the ready colours, so no swatch may be marked, not even a
    // near one.
    for (int i = 0; i < 18; ++i) EXPECT_FALSE(chooser->swatch(i)->isChecked());
    // The chooser is shared by both colours. Switching the target loads the text colour into it,
    // and that loading must not be taken for an edit and written to the background.
    f.click(QStringLiteral("custom-target-text"));
    EXPECT_TRUE(tab->editingText());
    EXPECT_EQ(chooser->color(), QColor(0xFF4A3622));
    EXPECT_TRUE(f.checked(QStringLiteral("swatch-ff4a3622")));
    // No setting changed by the switch.
    EXPECT_EQ(f.settings().customBg(), QColor(0xFF123456));
    // A swatch writes the text colour now.
    f.click(QStringLiteral("swatch-ff1d3328"));
    EXPECT_EQ(f.settings().customText(), QColor(0xFF1D3328));
    EXPECT_EQ(f.settings().customBg(), QColor(0xFF123456));
    EXPECT_TRUE(f.checked(QStringLiteral("swatch-ff1d3328")));
    EXPECT_FALSE(f.checked(QStringLiteral("swatch-ff4a3622")));
    // Going back to the background checks the other direction: the swatch writes the background
    // now, and the text colour set before stays.
    f.click(QStringLiteral("custom-target-bg"));
    f.click(QStringLiteral("swatch-fff3dde4"));
    EXPECT_EQ(f.settings().customBg(), QColor(0xFFF3DDE4));
    EXPECT_EQ(f.settings().customText(), QColor(0xFF1D3328));
}

TEST(BackgroundTabTest, TheSwatchesAreTheEighteenReadyColoursWithTheirLabels) {
    PanelFixture f({1280, 900}, custom(kWhite, kBlack));
    ColorChooser* chooser = f.on(ReaderSettingsPanel::backgroundTab).background()->chooser();
    ASSERT_EQ(ColorChooser::readyColors().size(), 18);
    // The spoken label has the six hex digits in capitals without alpha, while the object name has
    // all eight in small letters. Tests and lookups by name depend on the second form.
    EXPECT_EQ(chooser->swatch(0)->accessibleName(), QStringLiteral("Color #FFFFFF"));
    EXPECT_EQ(chooser->swatch(0)->objectName(), QStringLiteral("swatch-ffffffff"));
    EXPECT_EQ(chooser->swatch(17)->accessibleName(), QStringLiteral("Color #3A3A5C"));
    EXPECT_EQ(chooser->swatch(17)->objectName(), QStringLiteral("swatch-ff3a3a5c"));
    // The background is edited first and it is white here, so the first swatch is marked at
    // opening.
    EXPECT_TRUE(chooser->swatch(0)->isChecked());
}

TEST(BackgroundTabTest, TheDayAndNightFieldsOfferTheTwelveThemes) {
    PanelFixture f({1280, 900});
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    DropdownField* day = tab->dayTheme();
    DropdownField* night = tab->nightTheme();
    EXPECT_EQ(day->label(), QStringLiteral("Day background"));
    EXPECT_EQ(night->label(), QStringLiteral("Night background"));
    ASSERT_EQ(day->count(), 12);
    EXPECT_EQ(day->currentText(), QStringLiteral("Paper"));
    EXPECT_EQ(night->currentText(), QStringLiteral("Night"));
    // The menu is read only after openMenu(), and checked for null before its actions are used.
    day->openMenu();
    ASSERT_TRUE(day->menu());
    ASSERT_EQ(day->menu()->actions().size(), 12);
    // The actions follow the order of the themes, so index 1 is sepia and index 5, used for the
    // night field below, is black. trigger() chooses an entry without a mouse click on the menu.
    day->menu()->actions()[1]->trigger();
    reader_test::settle();
    EXPECT_EQ(f.settings().dayThemeId(), QStringLiteral("sepia"));
    EXPECT_EQ(day->currentText(), QStringLiteral("Sepia"));
    night->openMenu();
    night->menu()->actions()[5]->trigger();
    reader_test::settle();
    EXPECT_EQ(f.settings().nightThemeId(), QStringLiteral("black"));
    // An id that is no theme at all shows as the paper it switches to.
    PanelFixture other({1280, 900}, [](const ReaderSettings& s) {
        return s.copyWith({.dayThemeId = QStringLiteral("velvet")});
    });
    EXPECT_EQ(other.on(ReaderSettingsPanel::backgroundTab).background()->dayTheme()->currentText(),
              QStringLiteral("Paper"));
}

// A dark custom colour switched to the day theme stores "custom" as the night theme: the field
// shows it as stored, and choosing it stores it.
TEST(BackgroundTabTest, TheCustomColourIsShownAsTheStoredNightTheme) {
    const QColor darkBlue = QColor::fromRgba(0xFF101830), cream = QColor::fromRgba(0xFFF0E8D0);
    PanelFixture f({1280, 900}, [&](const ReaderSettings& s) {
        return toggleDayNight(custom(darkBlue, cream)(s));
    });
    // These two assertions guard the setup: the dark custom theme must have gone to paper and left
    // "custom" behind as the night theme, or the checks on the fields would prove nothing.
    ASSERT_EQ(f.settings().themeId(), QStringLiteral("paper"));
    ASSERT_EQ(f.settings().nightThemeId(), QStringLiteral("custom"));
    BackgroundTab* tab = f.on(ReaderSettingsPanel::backgroundTab).background();
    DropdownField* day = tab->dayTheme();
    DropdownField* night = tab->nightTheme();
    // A thirteenth entry joins the twelve themes here. The day field below gets it too, although
    // its own theme is paper.
    ASSERT_EQ(night->count(), 13);
    EXPECT_EQ(night->entries().last(), QStringLiteral("Custom color"));
    EXPECT_EQ(night->currentText(), QStringLiteral("Custom color"));
    EXPECT_EQ(day->currentText(), QStringLiteral("Paper"));
    day->openMenu();
    ASSERT_TRUE(day->menu());
    ASSERT_EQ(day->menu()->actions().size(), 13);
    day->menu()->actions()[12]->trigger();
    reader_test::settle();
    EXPECT_EQ(f.settings().dayThemeId(), QStringLiteral("custom"));
    EXPECT_EQ(day->currentText(), QStringLiteral("Custom color"));
    // The switch goes back to the custom colours the field names.
    EXPECT_EQ(resolveReadingTheme(toggleDayNight(f.settings())).background, darkBlue);

    // Without custom colours a stored "custom" still shows as itself.
    PanelFixture bare({1280, 900}, [](const ReaderSettings& s) {
        return s.copyWith({.dayThemeId = QStringLiteral("custom")});
    });
    DropdownField* bareDay = bare.on(ReaderSettingsPanel::backgroundTab).background()->dayTheme();
    // The stored id is enough to bring the extra entry; no colours are needed for it.
    EXPECT_EQ(bareDay->count(), 13);
    EXPECT_EQ(bareDay->currentText(), QStringLiteral("Custom color"));
}

}  // namespace
