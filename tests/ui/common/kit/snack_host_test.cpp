/*
 * Checks how a SnackHost shows one message at a time over a root widget: replacing, timing out,
 * waiting for an action, layout and stacking. The host is given a ManualScheduler, so the tests
 * step through time with advance() instead of waiting. They see that a bar is gone by an empty
 * currentText() or a null current().
 */
#include "ui/common/kit/snack_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/shell/app_theme.h"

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
    // Declared last and so destroyed first, before the clock and the root widget whose addresses
    // it was given.
    SnackHost host{&root, &clock};
};

TEST_F(SnackTest, ANewSnackReplacesTheOldOneAtOnce) {
    host.show(QStringLiteral("First"));
    host.show(QStringLiteral("Second"));
    EXPECT_EQ(host.currentText(), "Second");
    int visible = 0;
    // Only visible bars count, so a replaced bar that is hidden but still a child of root does not
    // matter.
    for (SnackBar* s : root.findChildren<SnackBar*>())
        if (s->isVisible()) ++visible;
    EXPECT_EQ(visible, 1);
}

TEST_F(SnackTest, WithoutAnActionItGoesAwayByItself) {
    host.show(QStringLiteral("Saved"));
    // One millisecond short of the end and then exactly at it, which pins the moment from both
    // sides.
    clock.advance(SnackHost::kDuration - 1ms);
    EXPECT_EQ(host.currentText(), "Saved");
    clock.advance(1ms);
    EXPECT_TRUE(host.currentText().isEmpty());
}

// A longer text stays longer, by its reading time: from the four seconds of a short one up to
// ten; a CJK character counts as a word.
TEST_F(SnackTest, ALongerTextStaysLongerUpToTenSeconds) {
    struct Case {
        const char* what;
        QString text;
        std::chrono::milliseconds stays;
    };
    // The times fit 70 ms a letter and 210 ms a Chinese character: 100 letters give 7000, 110 give
    // 7700 and 40 characters give 8400. 57 letters would give 3990 and are raised to 4000; 400
    // would give 28000 and are cut to 10000.
    const Case cases[] = {
        {"a word", QStringLiteral("Saved"), 4000ms},
        {"57 letters", QString(57, QChar('a')), 4000ms},
        {"100 letters", QString(100, QChar('a')), 7000ms},
        {"400 letters", QString(400, QChar('a')), 10000ms},
        {"40 Chinese characters", QString(40, QChar(0x4E66)), 8400ms},
        {"a Russian sentence of 110 letters", QString(110, QChar(0x0436)), 7700ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.show(c.text);
        clock.advance(c.stays - 1ms);
        EXPECT_EQ(host.currentText(), c.text);
        clock.advance(1ms);
        EXPECT_TRUE(host.currentText().isEmpty());
    }
}

TEST_F(SnackTest, WithAnActionItStaysUntilTaken) {
    int undone = 0;
    host.show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [&] { ++undone; });
    // Far beyond the ten seconds that the longest text without an action gets.
    clock.advance(60s);
    ASSERT_NE(host.current(), nullptr);
    ASSERT_NE(host.current()->actionButton(), nullptr);
    EXPECT_EQ(host.current()->actionButton()->text(), "Undo");
    // The clock does not move after the click, so the callback has to run and the bar has to go
    // within it.
    host.current()->actionButton()->click();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(host.current(), nullptr);
}

// The action sits inside the bar, on the same middle line as the text, for a text of one
// line and of several, with the program's button style (a button taller than a line of text).
TEST_F(SnackTest, TheActionIsLevelWithTheTextInsideTheBar) {
    root.setStyleSheet(AppTheme::light().styleSheet());
    for (const QString& text :
         {QStringLiteral("Bookmark removed"),
          QStringLiteral("The bookmark on page 12 of this book was removed; the book itself and "
                         "your place in it stay as they were")}) {
        // The narrow width makes the long text wrap, and the wide one gives the short text a
        // single line.
        for (const int width : {800, 360}) {
            root.resize(width, 600);
            host.show(text, QStringLiteral("Undo"), [] {});
            SnackBar* snack = host.current();
            ASSERT_NE(snack, nullptr);
            QCoreApplication::processEvents();
            const QRect action = snack->actionButton()->geometry();
            const auto* label = snack->findChild<ElidedLabel*>();
            ASSERT_NE(label, nullptr);
            const QRect shown = label->geometry();
            // Taken from the laid-out text and not from the label's own height, which may differ
            // from it.
            const double textMiddle = shown.top() + label->layoutText().height() / 2;
            EXPECT_TRUE(snack->rect().contains(action)) << width;
            EXPECT_GE(shown.top(), 0) << width;
            EXPECT_LE(shown.top() + label->layoutText().height(), snack->height()) << width;
            if (label->layoutText().lineCount() == 1) {
                EXPECT_NEAR(action.center().y() + 0.5, textMiddle, 1.0) << width;
            }
            // The text and the action are centred in the bar.
            EXPECT_NEAR(textMiddle, snack->height() / 2.0, 1.0) << width;
            // QRect::center() rounds down to a whole pixel: a button 36 high from 0 gives 17, and
            // with the half 17.5, against a true middle of 18. The tolerance of 1 covers this.
            EXPECT_NEAR(action.center().y() + 0.5, snack->height() / 2.0, 1.0) << width;
        }
    }
}

TEST_F(SnackTest, FloatsAtTheBottomBelowDialogs) {
    OverlayHost overlays(&root);
    auto* dialog = new DialogLayer(QStringLiteral("Dialog"));
    overlays.show(dialog);
    host.show(QStringLiteral("Moved"));
    SnackBar* snack = host.current();
    // The window is 600 high and the gap 16. QRect::bottom() is the last row inside the bar, hence
    // one less: 583.
    EXPECT_EQ(snack->geometry().bottom(), 600 - 16 - 1);
    EXPECT_EQ(snack->width(), 640);
    // The dialog stays above the snack bar.
    const QList<QObject*> order = root.children();
    // Children are listed from the bottom of the stack to the top. The dialog was shown first, so
    // the later bar must have been put under it. A dialog that is no direct child of root would
    // give -1 and fail here.
    EXPECT_GT(order.indexOf(dialog), order.indexOf(snack));
    const QImage img = snack->grab().toImage();
    EXPECT_EQ(img.pixelColor(snack->width() / 2, 2).rgb(), QColor(0xFF1F5470).rgb());
}

}  // namespace
