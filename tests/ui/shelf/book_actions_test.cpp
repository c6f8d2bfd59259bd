/*
 * Tests the short messages and the problem dialog that the shelf shows over a window. showSnack()
 * finds the SnackHost of the widget it is given, and showProblem() opens a DialogLayer on the
 * OverlayHost and finishes when that dialog closes. The dialog is awaited inside a detached
 * coroutine, so a test calls settle() after opening or closing it and reads the result from a
 * shared flag.
 */
#include "ui/shelf/book_actions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "base/detached_task.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "shelf_test_support.h"

namespace {

using shelf_test::settle;

// Gives each test a shown window with one host for dialogs and one for snacks. The window is
// declared first because both hosts take its address, and it is destroyed after them.
class ShelfMessagesTest : public ::testing::Test {
protected:
    ShelfMessagesTest() {
        root.resize(800, 600);
        root.show();
    }

    // Button texts of the open problem dialog, in their order in the row.
    QStringList buttonTexts() const {
        QStringList texts;
        auto* dialog = qobject_cast<DialogLayer*>(host.topLayer());
        if (!dialog) return texts;
        QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
        std::sort(buttons.begin(), buttons.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        // Collects object names, not visible labels, so the expected lists do not depend on
        // wording or language. Sorting by x makes the order that of the screen, since
        // findChildren() follows the object tree.
        for (QAbstractButton* b : buttons) texts.append(b->objectName());
        return texts;
    }

    QWidget root;
    OverlayHost host{&root};
    SnackHost snacks{&root};
};

// The new text must be current right away, before settle() runs. The count of one SnackBar
// afterwards shows that the replaced bar does not stay behind in the window.
TEST_F(ShelfMessagesTest, ASecondSnackReplacesTheFirstAtOnce) {
    showSnack(&root, QStringLiteral("Deleted “Dune”"));
    ASSERT_NE(snacks.current(), nullptr);
    showSnack(&root, QStringLiteral("Moved “Frank Herbert”: Dune"));
    EXPECT_EQ(snacks.currentText(), QStringLiteral("Moved “Frank Herbert”: Dune"));
    settle();
    EXPECT_EQ(root.findChildren<SnackBar*>().size(), 1);
}

// A snack is optional: a widget without a host and a null widget are both accepted quietly, and
// the message does not end up on the fixture's own host.
TEST_F(ShelfMessagesTest, ASnackWithoutAHostDoesNothing) {
    QWidget lonely;
    showSnack(&lonely, QStringLiteral("nobody sees this"));
    showSnack(nullptr, QStringLiteral("nor this"));
    EXPECT_EQ(snacks.current(), nullptr);
}

TEST_F(ShelfMessagesTest, TheProblemDialogOffersDetailsOnlyWithAnError) {
    struct Row {
        std::exception_ptr error;
        QStringList buttons;
    };
    const Row rows[] = {
        {std::make_exception_ptr(std::runtime_error("disk on fire")),
         {QStringLiteral("problem-details"), QStringLiteral("problem-got-it")}},
        {nullptr, {QStringLiteral("problem-got-it")}},
    };
    for (const Row& row : rows) {
        auto closed = std::make_shared<bool>(false);
        // The values go in as parameters, not captures. The lambda object is gone once this
        // statement ends, while parameters are copied into the coroutine frame and stay valid
        // across co_await.
        startDetached(
            [](QWidget* root, std::exception_ptr error,
               std::shared_ptr<bool> closed) -> QCoro::Task<> {
                auto showing = showProblem(root, QStringLiteral("Couldn't delete"),
                                           QStringLiteral("The file is in use."), error);
                co_await showing;
                *closed = true;
            }(&root, row.error, closed),
            "problem dialog");
        settle();
        EXPECT_EQ(buttonTexts(), row.buttons);
        if (row.error) {
            auto* details = host.topLayer()->findChild<CopyDetailsButton*>();
            ASSERT_NE(details, nullptr);
            // The details hold the dialog's title together with the exception's text, so what is
            // copied explains both what failed and why.
            EXPECT_TRUE(details->details().contains(QStringLiteral("Couldn't delete")));
            EXPECT_TRUE(details->details().contains(QStringLiteral("disk on fire")));
        }
        auto* gotIt = host.topLayer()->findChild<QAbstractButton*>(QStringLiteral("problem-got-it"));
        ASSERT_NE(gotIt, nullptr);
        gotIt->click();
        settle();
        // The flag is set after co_await, so true means that the coroutine resumed and not just
        // that the dialog disappeared.
        EXPECT_TRUE(*closed);
        EXPECT_EQ(host.topLayer(), nullptr);
    }
}

TEST_F(ShelfMessagesTest, ATapOutsideClosesTheProblemDialog) {
    auto closed = std::make_shared<bool>(false);
    startDetached(
        [](QWidget* root, std::shared_ptr<bool> closed) -> QCoro::Task<> {
            auto showing =
                showProblem(root, QStringLiteral("Couldn't move"), QStringLiteral("No room."));
            co_await showing;
            *closed = true;
        }(&root, closed),
        "problem dialog");
    settle();
    ASSERT_NE(host.topLayer(), nullptr);
    // The point (4, 4) is in the corner of the layer, away from the dialog's content. Closing this
    // way must also resume the awaiting code, or the caller would wait forever.
    QTest::mouseClick(host.topLayer(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    EXPECT_TRUE(*closed);
}

}  // namespace
