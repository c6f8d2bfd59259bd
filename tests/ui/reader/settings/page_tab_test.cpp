/*
 * Checks the page and screen tabs through the same round trip: seed a setting, move a slider or
 * click a switch, then compare the stored value with the text in the row. The slider tests look
 * closely at numbers, since the text may be rounded or scaled while the store must receive the
 * exact step. Rows that depend on the mode or the window width are checked for hiding without
 * losing their stored values. The last test covers layout alone, with a subtitle too long for one
 * line.
 */
#include "ui/reader/settings/page_tab.h"

#include <gtest/gtest.h>

#include <QTest>

#include "settings_test_support.h"
#include "ui/common/kit/step_slider.h"
#include "ui/common/kit/toggle_switch.h"
#include "ui/reader/settings/screen_tab.h"

namespace {

using settings_test::PanelFixture;

// One step of a slider by the keyboard, as a user's arrow key.
void stepSlider(PanelFixture& f, const char* key, int steps = 1) {
    // The sign of steps chooses the arrow key and its size the number of presses, so -3 presses
    // Left three times. Events are settled once at the end, before the caller reads settings and
    // texts.
    auto* slider = f.find<StepSlider>(QString::fromLatin1(key));
    // A failed assertion leaves only this helper, and the calling test goes on to its next line.
    ASSERT_TRUE(slider) << key;
    slider->setFocus();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(slider, steps > 0 ? Qt::Key_Right : Qt::Key_Left);
    reader_test::settle();
}

TEST(PageTabTest, ScrollModeLeavesOutTheAnimationAndTwoPageRows) {
    PanelFixture f({1280, 900},
                   [](const ReaderSettings& s) { return s.copyWith({.pagedMode = false}); });
    PageTab* tab = f.on(ReaderSettingsPanel::pageTab).page();
    // The mode button must match the stored mode before the rows are judged, since the mode is
    // what hides them.
    EXPECT_TRUE(f.checked(QStringLiteral("mode-scroll")));
    EXPECT_FALSE(tab->animationRow()->isVisibleTo(tab));
    EXPECT_FALSE(tab->twoPagesRow()->isVisibleTo(tab));
    f.click(QStringLiteral("mode-pages"));
    EXPECT_TRUE(f.settings().pagedMode());
    EXPECT_TRUE(tab->animationRow()->isVisibleTo(tab));
    EXPECT_TRUE(tab->twoPagesRow()->isVisibleTo(tab));
    EXPECT_TRUE(f.checked(QStringLiteral("animation-slide")));
    f.click(QStringLiteral("animation-none"));
    EXPECT_EQ(f.settings().animation(), PageAnimation::none);
    // Back to scroll mode: the stored animation and two-page values stay.
    f.click(QStringLiteral("two-pages-switch"));
    // Both values are set away from what the test began with, so that a reset on leaving paged
    // mode would be noticed below.
    EXPECT_TRUE(f.settings().twoPageSpread());
    f.click(QStringLiteral("mode-scroll"));
    EXPECT_FALSE(tab->animationRow()->isVisibleTo(tab));
    EXPECT_EQ(f.settings().animation(), PageAnimation::none);
    EXPECT_TRUE(f.settings().twoPageSpread());
}

TEST(PageTabTest, TheTwoPageRowNeedsAWindowOf1100) {
    // The two widths lie directly on either side of the limit: 1099 hides the row and 1100 shows
    // it.
    for (int width : {1099, 1100}) {
        PanelFixture f({width, 900});
        PageTab* tab = f.on(ReaderSettingsPanel::pageTab).page();
        EXPECT_EQ(tab->twoPagesRow()->isVisibleTo(tab), width >= 1100) << width;
        // It follows the window while the panel is open.
        f.window->root.resize(width == 1100 ? 1000 : 1200, 900);
        QCoreApplication::processEvents();
        EXPECT_EQ(tab->twoPagesRow()->isVisibleTo(tab), width != 1100) << width;
    }
}

TEST(PageTabTest, MarginsShowWholePixelsAndWriteWholeSteps) {
    struct Case {
        double stored;
        const char* text;
        double slider;
        int steps;
        double written;
    };
    // The written values fit a step of 2 taken from the nearest even pixel, with a half going up:
    // 25 counts as 26, so one step right gives 28 and one left 24. In the same way 20.4 counts as
    // 20 and goes to 22, and 100 is held at 80 before it goes to 78.
    const Case cases[] = {
        // Off the steps: shown as it is, the slider between two steps; a step writes even pixels.
        {25, "25 px", 25, 1, 28},
        {25, "25 px", 25, -1, 24},
        {20, "20 px", 20, 1, 22},
        // Past the range: at the end.
        {100, "80 px", 80, -1, 78},
        {20.4, "20 px", 20.4, 1, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PanelFixture f({1280, 900}, [&](const ReaderSettings& s) {
            // Both margins get the same value, so one table row serves both sliders.
            return s.copyWith({.marginH = c.stored, .marginV = c.stored});
        });
        PageTab* tab = f.on(ReaderSettingsPanel::pageTab).page();
        for (SliderRow* row : {tab->marginHRow(), tab->marginVRow()}) {
            EXPECT_EQ(row->valueText(), QString::fromUtf8(c.text));
            // The slider keeps the fraction that the text drops: 20.4 reads "20 px" but stands at
            // 20.4.
            EXPECT_EQ(row->slider()->value(), c.slider);
        }
        stepSlider(f, "margin-h-slider", c.steps);
        EXPECT_EQ(f.settings().marginH(), c.written);
        stepSlider(f, "margin-v-slider", c.steps);
        EXPECT_EQ(f.settings().marginV(), c.written);
    }
}

TEST(PageTabTest, IndentShowsQuarterStepsRoundedAndWritesThemUnchanged) {
    PanelFixture f({1280, 900},
                   [](const ReaderSettings& s) { return s.copyWith({.firstLineIndent = 1.25}); });
    PageTab* tab = f.on(ReaderSettingsPanel::pageTab).page();
    // 1.25 lies exactly between two tenths and must round up to 1.3; rounding halves to the even
    // digit would give 1.2.
    EXPECT_EQ(tab->indentRow()->valueText(), QStringLiteral("1.3 em"));
    stepSlider(f, "indent-slider");
    // Quarters are exact in binary, so the stored values can be compared without a tolerance. From
    // 1.25 the steps lead to 1.5, then three back to 0.75, then two back to 0.25, which reads "0.3
    // em".
    EXPECT_EQ(f.settings().firstLineIndent(), 1.5);
    EXPECT_EQ(tab->indentRow()->valueText(), QStringLiteral("1.5 em"));
    stepSlider(f, "indent-slider", -3);
    EXPECT_EQ(f.settings().firstLineIndent(), 0.75);
    EXPECT_EQ(tab->indentRow()->valueText(), QStringLiteral("0.8 em"));
    stepSlider(f, "indent-slider", -2);
    EXPECT_EQ(tab->indentRow()->valueText(), QStringLiteral("0.3 em"));
}

TEST(PageTabTest, ThreeSpacingStepsFromZeroWriteExactlyPointThree) {
    PanelFixture f({1280, 900},
                   [](const ReaderSettings& s) { return s.copyWith({.paragraphSpacing = 0.0}); });
    PageTab* tab = f.on(ReaderSettingsPanel::pageTab).page();
    EXPECT_EQ(tab->spacingRow()->valueText(), QStringLiteral("0.0 em"));
    stepSlider(f, "spacing-slider", 3);
    // Adding 0.1 three times gives 0.30000000000000004 in doubles, and 7 * 0.1 gives
    // 0.7000000000000001. The exact comparisons here and below fail if such a sum or product is
    // stored as it comes.
    EXPECT_EQ(f.settings().paragraphSpacing(), 0.3);
    EXPECT_EQ(tab->spacingRow()->valueText(), QStringLiteral("0.3 em"));
    stepSlider(f, "spacing-slider", 4);
    EXPECT_EQ(f.settings().paragraphSpacing(), 0.7);
}

TEST(ScreenTabTest, DimmingShowsTheOpacityOfTheVeil) {
    struct Case {
        double dim;
        const char* text;
    };
    // The text is 80 times the setting, in percent: 1 gives 80%, 0.3 gives 24% and 0.0125 gives
    // 1%. Even full dimming therefore leaves part of the page's light.
    for (const Case& c :
         {Case{0, "0%"}, Case{1, "80%"}, Case{0.5, "40%"}, Case{0.0125, "1%"}, Case{0.3, "24%"}}) {
        PanelFixture f({1280, 900},
                       [&](const ReaderSettings& s) { return s.copyWith({.dim = c.dim}); });
        ScreenTab* tab = f.on(ReaderSettingsPanel::screenTab).screen();
        EXPECT_EQ(tab->dimRow()->valueText(), QString::fromUtf8(c.text)) << c.dim;
        // Assistive tools must read the same percentage as the row shows, not the raw setting.
        EXPECT_EQ(tab->dimRow()->slider()->accessibleDescription(), QString::fromUtf8(c.text));
    }
    PanelFixture f({1280, 900}, [](const ReaderSettings& s) { return s.copyWith({.dim = 0.0}); });
    ScreenTab* tab = f.on(ReaderSettingsPanel::screenTab).screen();
    stepSlider(f, "dim-slider");
    EXPECT_EQ(f.settings().dim(), 0.0125);
    EXPECT_EQ(tab->dimRow()->valueText(), QStringLiteral("1%"));
    // One step is 0.0125, one percent of opacity. With the step before, these 39 make 40, and 40 *
    // 0.0125 is 0.5.
    stepSlider(f, "dim-slider", 39);
    EXPECT_EQ(tab->dimRow()->valueText(), QStringLiteral("40%"));
    // A tiny tolerance is enough here, since it only has to absorb floating-point error.
    EXPECT_NEAR(f.settings().dim(), 0.5, 1e-12);
}

TEST(ScreenTabTest, TheSwitchesWriteTheirSettings) {
    PanelFixture f;
    ScreenTab* tab = f.on(ReaderSettingsPanel::screenTab).screen();
    EXPECT_FALSE(tab->fullscreenRow()->value());
    EXPECT_TRUE(tab->keepScreenOnRow()->value());
    EXPECT_EQ(tab->fullscreenRow()->subtitle(),
              QStringLiteral("Window fills the screen, like F11; exit with Esc"));
    f.click(QStringLiteral("fullscreen-switch"));
    EXPECT_TRUE(f.settings().fullscreen());
    EXPECT_TRUE(tab->fullscreenRow()->value());
    f.click(QStringLiteral("keep-screen-on-switch"));
    EXPECT_FALSE(f.settings().keepScreenOn());
    // A change made elsewhere (F11 in the reader) shows at once.
    f.set([](const ReaderSettings& s) { return s.copyWith({.fullscreen = false}); });
    EXPECT_FALSE(tab->fullscreenRow()->value());
    // The phone switches have no control and keep their values.
    EXPECT_FALSE(f.settings().volumeKeys());
    EXPECT_FALSE(f.settings().lockOrientation());
}

}  // namespace

namespace {

TEST(ScreenTabTest, ALongSubtitleWrapsInsideItsRow) {
    // The narrow window and the doubled subtitle together force a line break.
    settings_test::PanelFixture f({480, 900});
    f.on(ReaderSettingsPanel::screenTab);
    auto* row = f.find<SwitchRow>(QStringLiteral("fullscreen-switch"));
    ASSERT_TRUE(row);
    row->setFields(row->title(), row->subtitle() + QStringLiteral(" ") + row->subtitle(), false);
    reader_test::settle();
    QWidget* subtitle = nullptr;
    // The subtitle widget is found by its accessible name, which has to hold the whole text even
    // when it is drawn on several lines.
    for (QWidget* child : row->findChildren<QWidget*>())
        if (child->accessibleName() == row->subtitle()) subtitle = child;
    ASSERT_TRUE(subtitle);
    // Two lines at least, all of them inside the row, beside the switch.
    EXPECT_GE(subtitle->height(), 2 * 16);
    // The height must be just what the text needs at this width: less would cut off lines, more
    // would leave a gap. The row itself is held to the same rule below.
    EXPECT_EQ(subtitle->height(), subtitle->heightForWidth(subtitle->width()));
    EXPECT_LE(subtitle->geometry().bottom(), row->height());
    EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
    // The text must end before the switch begins, so wrapping may not run underneath it.
    EXPECT_LE(subtitle->geometry().right(), row->toggle()->geometry().left());
}

}  // namespace
