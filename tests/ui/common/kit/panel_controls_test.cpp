// The kit's controls of side panels and settings: the side panel layer, the tab bar, the
// on/off switch and the drop-down field.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ui/common/kit/dropdown_field.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/side_panel.h"
#include "ui/common/kit/tab_bar.h"
#include "ui/common/kit/toggle_switch.h"
#include "ui/shell/app_theme.h"

namespace {

using namespace std::chrono_literals;

// Gives each test a shown window of 1000 x 700 with an overlay host. The side panels take their
// time from the manual clock, so a slide moves only when a test advances it.
class PanelControlsTest : public ::testing::Test {
protected:
    PanelControlsTest() {
        AppTheme::registerFonts();
        root.resize(1000, 700);
        root.show();
        QCoreApplication::processEvents();
    }
    QWidget root;
    OverlayHost host{&root};
    ManualScheduler time;
};

TEST_F(PanelControlsTest, TheSidePanelSlidesInFromTheRightEdgeAndOutBeforeClosing) {
    auto* layer = new SidePanelLayer(400, &time);
    layer->setContent(new QWidget);
    QSignalSpy closed(layer, &OverlayLayer::closed);
    host.show(layer);
    // One panel width beyond the edge at first, eased out: more than half way at half time.
    EXPECT_EQ(layer->panel()->geometry(), QRect(1000, 0, 400, 700));
    time.advance(96ms);
    // Half way between 1000 and 600 is 800. An eased-out slide covers more of its way early on, so
    // it is past that point but not yet at its end.
    EXPECT_LT(layer->panel()->x(), 800);
    EXPECT_GT(layer->panel()->x(), 600);
    // 96 + 100 = 196 ms in all, by which time the slide must be over.
    time.advance(100ms);
    EXPECT_EQ(layer->panel()->geometry(), QRect(600, 0, 400, 700));
    EXPECT_FALSE(layer->isSliding());
    // The barrier is fully transparent: what lies beside the panel is not dimmed.
    EXPECT_EQ(layer->barrierColor().alpha(), 0);
    // The window's resize keeps it at the edge, as high as the window.
    root.resize(1200, 800);
    QCoreApplication::processEvents();
    // The right edge is now at 1200, so a panel of 400 starts at 800.
    EXPECT_EQ(layer->panel()->geometry(), QRect(800, 0, 400, 800));
    // A press inside the panel does nothing; beside it the panel slides out, then closes.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(900, 300));
    EXPECT_FALSE(layer->isSliding());
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(layer->isSliding());
    EXPECT_EQ(closed.count(), 0);
    time.advance(96ms);
    // On its way from 800 to 1200, but still open: closed comes only once the slide has ended.
    EXPECT_GT(layer->panel()->x(), 800);
    EXPECT_EQ(closed.count(), 0);
    time.advance(100ms);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PanelControlsTest, EscapeAndDismissSlideTheSidePanelOutWithTheirResult) {
    auto* layer = new SidePanelLayer(400, &time);
    QSignalSpy closed(layer, &OverlayLayer::closed);
    host.show(layer);
    time.advance(200ms);
    // The first call fixes the result and starts the slide out; the result arrives with the closed
    // signal when the slide is over.
    layer->dismiss(QStringLiteral("done"));
    // A second dismiss or Escape while it leaves changes nothing.
    layer->dismiss(QStringLiteral("other"));
    QTest::keyClick(layer, Qt::Key_Escape);
    time.advance(200ms);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed[0][0].toString(), QStringLiteral("done"));

    auto* second = new SidePanelLayer(300, &time);
    QSignalSpy secondClosed(second, &OverlayLayer::closed);
    host.show(second);
    time.advance(200ms);
    QTest::keyClick(second, Qt::Key_Escape);
    // Escape also only starts the slide, so the clock has to move on before the layer closes.
    time.advance(200ms);
    EXPECT_EQ(secondClosed.count(), 1);
}

TEST_F(PanelControlsTest, ASidePanelWiderThanTheWindowTakesTheWindow) {
    root.resize(300, 500);
    QCoreApplication::processEvents();
    auto* layer = new SidePanelLayer(400, &time);
    host.show(layer);
    time.advance(200ms);
    // The panel gives up its 400 for the window's 300 and starts at 0, not at 300 - 400 = -100.
    EXPECT_EQ(layer->panel()->geometry(), QRect(0, 0, 300, 500));
}

TEST_F(PanelControlsTest, TheTabBarChoosesOneTabAndShrinksLongLabels) {
    TabBar tabs(&root);
    // Each tab is given a name and a text. The name becomes the object name, which stays when the
    // labels change.
    tabs.setTabs({{QStringLiteral("a"), QStringLiteral("One")},
                  {QStringLiteral("b"), QStringLiteral("A label far too long for its tab")}});
    // Two equal tabs in 240 get at most 120 each, too little for the second label at its natural
    // size.
    tabs.resize(240, tabs.sizeHint().height());
    tabs.show();
    QCoreApplication::processEvents();
    QSignalSpy chosen(&tabs, &TabBar::chosen);
    EXPECT_EQ(tabs.currentIndex(), -1);
    tabs.setCurrentIndex(0);
    // Setting the index from code reports nothing; only the user's click below does.
    EXPECT_EQ(chosen.count(), 0);
    QTest::mouseClick(tabs.tab(1), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
    EXPECT_TRUE(tabs.tab(1)->isChecked());
    EXPECT_FALSE(tabs.tab(0)->isChecked());
    EXPECT_EQ(tabs.tab(0)->width(), tabs.tab(1)->width());
    const qreal natural = AppTheme::light().textStyle(TextRole::labelLarge).size;
    // Turns points into pixels at 96 to the inch: 10.5 pt, for example, is 10.5 * 96 / 72 = 14 px.
    // The short label keeps the theme's size and the long one goes below it.
    EXPECT_DOUBLE_EQ(tabs.labelFont(0).pointSizeF() * 96 / 72, natural);
    EXPECT_LT(tabs.labelFont(1).pointSizeF() * 96 / 72, natural);
    // New texts must leave the names and the chosen tab as they were.
    tabs.setLabels({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    EXPECT_EQ(tabs.tab(1)->text(), QStringLiteral("Zwei"));
    EXPECT_EQ(tabs.tab(1)->objectName(), QStringLiteral("b"));
    EXPECT_TRUE(tabs.tab(1)->isChecked());
}

TEST_F(PanelControlsTest, TheSwitchNeverFlipsByItself) {
    ToggleSwitch toggle(&root);
    toggle.show();
    QSignalSpy clicks(&toggle, &QAbstractButton::clicked);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // A click is only reported. The state changes through setOn alone, so the owner decides
    // whether the switch follows.
    EXPECT_FALSE(toggle.isOn());
    toggle.setOn(true);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(PanelControlsTest, TheDropdownOffersItsEntriesAndReportsTheOnePicked) {
    DropdownField field(QStringLiteral("Theme"), &root);
    field.setObjectName(QStringLiteral("field"));
    field.setEntries({QStringLiteral("Paper"), QStringLiteral("Sepia"), QStringLiteral("Night")});
    // Counted from 0, so 2 is the last of the three entries.
    field.setCurrentIndex(2);
    field.resize(240, field.sizeHint().height());
    field.show();
    QSignalSpy chosen(&field, &DropdownField::chosen);
    EXPECT_EQ(field.currentText(), QStringLiteral("Night"));
    // The click has to return with the menu open: one that ran its own event loop would hold the
    // test here.
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_TRUE(field.menu());
    const QList<QAction*> actions = field.menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[0]->isChecked());
    // Picks the entry without the mouse, so the menu is closed by hand further down.
    actions[1]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
    EXPECT_EQ(field.currentText(), QStringLiteral("Sepia"));
    field.menu()->close();
    // The keyboard opens it too; setCurrentIndex reports nothing.
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Space);
    ASSERT_TRUE(field.menu());
    // The check mark has moved to the entry picked before.
    EXPECT_TRUE(field.menu()->actions()[1]->isChecked());
    field.menu()->close();
    // There are only three entries, so 7 is out of range and leaves none chosen, again without a
    // signal.
    field.setCurrentIndex(7);
    EXPECT_EQ(field.currentIndex(), -1);
    EXPECT_EQ(chosen.count(), 1);
}

}  // namespace
