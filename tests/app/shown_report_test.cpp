/*
 * Checks the single line that names the screen on top of the navigation stack and the open overlay
 * layers. The fixture puts a stack and an overlay host on one root widget, and the tests compare
 * the whole line, so field order and placeholders count.
 */
#include "app/shown_report.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/shell/navigation_stack.h"

namespace {

QWidget* named(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    return widget;
}

class ScreenReportTest : public ::testing::Test {
protected:
    ScreenReportTest() {
        root.resize(400, 300);
        stack->setAnimated(false);
        stack->resize(root.size());
        stack->setHome(named("home-screen"));
        root.show();
    }
    // Declared first, because the other two members take its address when they are built.
    QWidget root;
    NavigationStack* stack = new NavigationStack(&root);
    OverlayHost overlays{&root};
};

TEST_F(ScreenReportTest, NamesTheScreenOnTopWithoutLayers) {
    EXPECT_EQ(screenReportLine(*stack, &overlays),
              QStringLiteral("screen top=home-screen view=- layers=none"));
    auto pushing = stack->push(named("other-screen"));
    // A null overlay host is accepted and reads like one without open layers.
    EXPECT_EQ(screenReportLine(*stack, nullptr),
              QStringLiteral("screen top=other-screen view=- layers=none"));
}

TEST_F(ScreenReportTest, NamesTheOpenLayersLowestFirstWithTheDialogsTitles) {
    auto* dialog = new DialogLayer(QStringLiteral("Added 2, already there 0"));
    dialog->setObjectName(QStringLiteral("add-summary"));
    overlays.show(dialog);
    auto* untitled = new DialogLayer;
    overlays.show(untitled);
    // A layer's title follows its object name in quotes; without a title the quotes go too, and
    // without a name the class name stands in.
    EXPECT_EQ(screenReportLine(*stack, &overlays),
              QStringLiteral("screen top=home-screen view=- "
                             "layers=add-summary:\"Added 2, already there 0\",DialogLayer"));
    untitled->close();
    dialog->close();
    EXPECT_EQ(screenReportLine(*stack, &overlays),
              QStringLiteral("screen top=home-screen view=- layers=none"));
}

}  // namespace
