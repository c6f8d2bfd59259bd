#include "ui/common/kit/snack_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include "app/app_theme.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"

namespace {

using namespace std::chrono_literals;

class SnackTest : public ::testing::Test {
protected:
    SnackTest() {
        AppTheme::registerFonts();
        root.resize(800, 600);
        root.show();
    }
    QWidget root;
    ManualScheduler clock;
    SnackHost host{&root, &clock};
};

TEST_F(SnackTest, ANewSnackReplacesTheOldOneAtOnce) {
    host.show(QStringLiteral("First"));
    host.show(QStringLiteral("Second"));
    EXPECT_EQ(host.currentText(), "Second");
    int visible = 0;
    for (SnackBar* s : root.findChildren<SnackBar*>())
        if (s->isVisible()) ++visible;
    EXPECT_EQ(visible, 1);
}

TEST_F(SnackTest, WithoutAnActionItGoesAwayByItself) {
    host.show(QStringLiteral("Saved"));
    clock.advance(SnackHost::kDuration - 1ms);
    EXPECT_EQ(host.currentText(), "Saved");
    clock.advance(1ms);
    EXPECT_TRUE(host.currentText().isEmpty());
}

TEST_F(SnackTest, WithAnActionItStaysUntilTaken) {
    int undone = 0;
    host.show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [&] { ++undone; });
    clock.advance(60s);
    ASSERT_NE(host.current(), nullptr);
    ASSERT_NE(host.current()->actionButton(), nullptr);
    EXPECT_EQ(host.current()->actionButton()->text(), "Undo");
    host.current()->actionButton()->click();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(host.current(), nullptr);
}

TEST_F(SnackTest, FloatsAtTheBottomBelowDialogs) {
    OverlayHost overlays(&root);
    auto* dialog = new DialogLayer(QStringLiteral("Dialog"));
    overlays.show(dialog);
    host.show(QStringLiteral("Moved"));
    SnackBar* snack = host.current();
    EXPECT_EQ(snack->geometry().bottom(), 600 - 16 - 1);
    EXPECT_EQ(snack->width(), 640);
    // The dialog stays above the snack bar.
    const QList<QObject*> order = root.children();
    EXPECT_GT(order.indexOf(dialog), order.indexOf(snack));
    const QImage img = snack->grab().toImage();
    EXPECT_EQ(img.pixelColor(snack->width() / 2, 2).rgb(), QColor(0xFF1F5470).rgb());
}

}  // namespace
