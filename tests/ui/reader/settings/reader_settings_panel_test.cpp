/*
 * Checks the settings panel as a whole: which form it opens in, how it closes, how it resets, and
 * how it follows the store. The fixture's reader records the widths it is asked to keep free and
 * counts its updates, while the preferences count their writes; the tests compare these records
 * before and after an action. Closing and sliding take time, so the tests wait for them before
 * reading final geometry or the finished state. Settings are changed by clicks or directly through
 * the fixture, and both ways must show in the panel.
 */
#include "ui/reader/settings/reader_settings_panel.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "settings_test_support.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/side_panel.h"
#include "ui/common/kit/tab_bar.h"
#include "ui/reader/settings/page_tab.h"
#include "ui/reader/settings/settings_rows.h"
#include "ui/reader/settings/text_tab.h"

namespace {

using settings_test::PanelFixture;

// Below 800 a sheet that keeps nothing free; from 800 the side panel with 400 kept free.
TEST(ReaderSettingsPanelTest, TheFormFollowsTheWindowWidthAtOpening) {
    struct Case {
        int width;
        bool side;
    };
    // 799 and 800 sit on either side of the limit; 480 and 1920 stand for widths well away from
    // it.
    for (const Case& c : {Case{799, false}, Case{800, true}, Case{480, false}, Case{1920, true}}) {
        SCOPED_TRACE(c.width);
        PanelFixture f({c.width, 700});
        f.open();
        ASSERT_TRUE(f.panel());
        // Both lookups are needed: one form must exist and the other must not.
        EXPECT_EQ(f.find(QStringLiteral("reader-settings-side")) != nullptr, c.side);
        EXPECT_EQ(f.find(QStringLiteral("reader-settings-sheet")) != nullptr, !c.side);
        // A side panel asks for its 400 pixels once. A sheet makes no request at all, which is why
        // an empty list is expected and not a zero.
        EXPECT_EQ(f.reader->widths, c.side ? QList<double>{400} : QList<double>{});
        EXPECT_FALSE(f.running->done);
        if (c.side) {
            auto* layer = f.find<SidePanelLayer>(QStringLiteral("reader-settings-side"));
            // The barrier has no colour of its own, so the page stays visible in its real colours
            // while settings change.
            EXPECT_EQ(layer->barrierColor().alpha(), 0);
            EXPECT_EQ(layer->accessibleName(), QStringLiteral("Close settings"));
            // The panel moves in from the side, and its geometry is final only once the slide has
            // ended.
            ASSERT_TRUE(reader_test::waitFor([&] { return !layer->isSliding(); }));
            EXPECT_EQ(layer->panel()->geometry(), QRect(c.width - 400, 0, 400, 700));
        } else {
            auto* sheet = f.find<BottomSheet>(QStringLiteral("reader-settings-sheet"));
            EXPECT_EQ(sheet->barrierColor().alpha(), 0);
            // A sheet fills the window up to 680 pixels: at 480 it is 480 wide, at 799 it stops at
            // 680.
            EXPECT_EQ(sheet->panel()->width(), std::min(c.width, 680));
        }
        // The text tab is chosen.
        EXPECT_EQ(f.panel()->currentTab(), ReaderSettingsPanel::textTab);
        EXPECT_TRUE(f.panel()->tabBar()->tab(0)->isChecked());
    }
}

TEST(ReaderSettingsPanelTest, ClosingTheSidePanelAnyWayGivesTheWidthBack) {
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton);
        PanelFixture f({1000, 700});
        f.open();
        // In a window 1000 wide the panel covers x from 600 on, so the click at x = 100 below
        // lands on the layer beside it.
        auto* layer = f.find<SidePanelLayer>(QStringLiteral("reader-settings-side"));
        ASSERT_TRUE(layer);
        if (byButton) {
            f.click(QStringLiteral("settings-close"));
        } else {
            // A tap beside the panel, on the page.
            QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(100, 300));
        }
        // It slides out first, then closes.
        EXPECT_EQ(f.reader->widths, QList<double>{400});
        ASSERT_TRUE(reader_test::waitFor([&] { return f.running->done; }));
        // The final 0 releases the width, and it must come once only, whichever way the panel was
        // closed.
        EXPECT_EQ(f.reader->widths, (QList<double>{400, 0}));
        EXPECT_FALSE(f.running->error);
        reader_test::settle();
        EXPECT_FALSE(f.panel());
    }
}

TEST(ReaderSettingsPanelTest, TheSheetIs56PercentOfTheWindowHighAndKeepsItsHeight) {
    PanelFixture f({700, 900});
    f.open();
    auto* sheet = f.find<BottomSheet>(QStringLiteral("reader-settings-sheet"));
    ASSERT_TRUE(sheet);
    // 56 percent of 900 is 504. At the later height of 1200 the same share would be 672, so the
    // repeated 504 proves that the height was fixed at opening.
    EXPECT_EQ(sheet->panel()->height(), 504);
    f.window->root.resize(700, 1200);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->panel()->height(), 504);
    // The sheet stays at the bottom edge as the window grows. QRect::bottom() is the last pixel
    // inside, hence 1199 for a height of 1200.
    EXPECT_EQ(sheet->panel()->geometry().bottom(), 1199);
    // Neither does a wider window turn it into a side panel.
    f.window->root.resize(1300, 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->panel()->height(), 504);
    EXPECT_FALSE(f.find(QStringLiteral("reader-settings-side")));
    // The close button closes the sheet.
    f.click(QStringLiteral("settings-close"));
    ASSERT_TRUE(reader_test::waitFor([&] { return f.running->done; }));
    // A sheet reserves no width, so closing it has none to give back, and not even a 0 is
    // recorded.
    EXPECT_TRUE(f.reader->widths.isEmpty());
}

// Asks to reset and answers with the dialog's button of that key, or with Escape.
void answerReset(PanelFixture& f, const char* answer) {
    // A null answer means Escape; otherwise answer is the object name of the button to click.
    // Events are settled before the last check, because the dialog must be gone by then in each
    // case.
    f.click(QStringLiteral("reset-settings"));
    auto* dialog = f.find<DialogLayer>(QStringLiteral("reset-settings-dialog"));
    // This stops only the helper; the calling test continues with its own checks.
    ASSERT_TRUE(dialog);
    if (answer)
        f.click(QString::fromLatin1(answer));
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
    reader_test::settle();
    EXPECT_FALSE(f.find(QStringLiteral("reset-settings-dialog")));
}

TEST(ReaderSettingsPanelTest, KeepingOrDismissingTheResetChangesNothing) {
    // The cast gives both list elements the type const char*, which the loop needs to deduce the
    // list's type; a bare nullptr would not fit.
    for (const char* answer : {"reset-keep", static_cast<const char*>(nullptr)}) {
        PanelFixture f({1280, 800}, [](const ReaderSettings& s) {
            // Values unlike the defaults are needed here, or an unwanted reset would leave the
            // settings equal and go unnoticed.
            return s.copyWith({.fontSize = 30, .language = QStringLiteral("de")});
        });
        f.open();
        const ReaderSettings before = f.settings();
        // The count is taken after opening, so that only writes caused by the answer are compared.
        const int writes = f.preferences.writeCount();
        answerReset(f, answer);
        EXPECT_EQ(f.settings(), before);
        EXPECT_EQ(f.preferences.writeCount(), writes);
        EXPECT_EQ(f.reader->updates, 0);
    }
}

TEST(ReaderSettingsPanelTest, ResetAtTheDefaultsWritesNothing) {
    PanelFixture f({1280, 800}, [](const ReaderSettings&) { return ReaderSettings::defaults(); });
    f.open();
    QSignalSpy changes(f.store.get(), &SettingsStore::changed);
    const int writes = f.preferences.writeCount();
    answerReset(f, "reset-confirm");
    // Confirming still goes through the reader's update once, but the new settings equal the old
    // ones, so the store neither signals nor writes.
    EXPECT_EQ(f.reader->updates, 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(f.preferences.writeCount(), writes);
}

TEST(ReaderSettingsPanelTest, ResetTakesEverySettingBackToItsDefault) {
    PanelFixture f({1280, 800}, [](const ReaderSettings& s) {
        // Fields from several tabs, and some without a control in the panel, are moved at once, so
        // a reset that covered only visible controls would fail the comparison with the defaults.
        return s.copyWith({.themeId = QStringLiteral("custom"),
                           .dayThemeId = QStringLiteral("sepia"),
                           .nightThemeId = QStringLiteral("black"),
                           .customBg = QColor(Qt::black),
                           .customText = QColor(Qt::white),
                           .fontSize = 30,
                           .marginH = 50,
                           .pagedMode = false,
                           .volumeKeys = true,
                           .fullscreen = true,
                           .dim = 0.5,
                           .lockOrientation = true,
                           .twoPageSpread = true,
                           .language = QStringLiteral("de")});
    });
    f.open();
    // A tab other than the first is chosen before the reset; otherwise a panel that jumped back to
    // the text tab would pass unnoticed.
    f.panel()->setCurrentTab(ReaderSettingsPanel::pageTab);
    const int writes = f.preferences.writeCount();
    answerReset(f, "reset-confirm");
    EXPECT_EQ(f.settings(), ReaderSettings::defaults());
    EXPECT_FALSE(f.settings().dayThemeId());
    EXPECT_FALSE(f.settings().customBg());
    EXPECT_EQ(f.settings().language(), QString());
    // The whole reset is a single write, not one for each field.
    EXPECT_EQ(f.preferences.writeCount(), writes + 1);
    // The panel shows the defaults on the tab it was on.
    EXPECT_EQ(f.panel()->currentTab(), ReaderSettingsPanel::pageTab);
    EXPECT_EQ(f.panel()->page()->marginHRow()->valueText(), QStringLiteral("20 px"));
}

TEST(ReaderSettingsPanelTest, AnyChangeOfTheStoreShowsAtOnceOnTheTabShown) {
    PanelFixture f({1280, 800});
    f.open();
    f.click(QStringLiteral("settings-tab-page"));
    EXPECT_EQ(f.panel()->currentTab(), ReaderSettingsPanel::pageTab);
    // One change touches settings of two tabs. The text tab is hidden at this moment and must
    // still show 25, while the change may not bring it to the front.
    f.set([](const ReaderSettings& s) { return s.copyWith({.fontSize = 25, .marginH = 40}); });
    EXPECT_EQ(f.panel()->page()->marginHRow()->valueText(), QStringLiteral("40 px"));
    EXPECT_EQ(f.panel()->text()->sizeText(), QStringLiteral("25 pt"));
    EXPECT_EQ(f.panel()->currentTab(), ReaderSettingsPanel::pageTab);
    EXPECT_TRUE(f.panel()->tabBar()->tab(ReaderSettingsPanel::pageTab)->isChecked());
    EXPECT_FALSE(f.panel()->tabBar()->tab(ReaderSettingsPanel::textTab)->isChecked());
}

// Each control computes its change from the store's settings at that moment, so two quick
// changes of different controls keep both.
TEST(ReaderSettingsPanelTest, QuickChangesOfDifferentControlsNeverUndoEachOther) {
    PanelFixture f({1280, 800});
    f.open();
    // The three clicks follow each other without settling in the test. A control that kept an old
    // copy of the settings would write back the former size or alignment along with its own
    // change.
    f.click(QStringLiteral("size-plus"));
    f.click(QStringLiteral("align-left"));
    f.click(QStringLiteral("hyphenation-switch"));
    EXPECT_EQ(f.settings().fontSize(), 19);
    EXPECT_EQ(f.settings().align(), TextAlign::left);
    EXPECT_FALSE(f.settings().hyphenation());
    // Each click reaches the reader as an update of its own; they are not merged into one.
    EXPECT_EQ(f.reader->updates, 3);
}

TEST(ReaderSettingsPanelTest, TabLabelsStayOnOneLineAndShrinkToFit) {
    PanelFixture f({400, 700});
    f.open();
    TabBar* tabs = f.panel()->tabBar();
    // German "Hintergrund" does not fit a quarter of a narrow sheet at its natural size.
    tabs->setLabels({QStringLiteral("Text"), QStringLiteral("Hintergrundfarbe"),
                     QStringLiteral("Seite"), QStringLiteral("Bildschirm")});
    QCoreApplication::processEvents();
    // Theme fonts carry their pixel size as points at 96 dpi.
    const auto pixels = [&](int i) { return tabs->labelFont(i).pointSizeF() * 96 / 72; };
    // Shrinking is done for each label alone: the long one gets smaller while the short first one
    // keeps its full 15 pixels.
    EXPECT_LT(pixels(1), 15);
    EXPECT_DOUBLE_EQ(pixels(0), 15);
    // Each label, measured in its own font, must leave 16 pixels of its tab free. With four tabs
    // in a width of 400, a tab has about 100 pixels and its text at most 84.
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_LE(QFontMetricsF(tabs->labelFont(i)).horizontalAdvance(tabs->tab(i)->text()),
                  tabs->tab(i)->width() - 16)
            << i;
}

}  // namespace
