/*
 * Tests layers shown over a root widget, such as dialogs and bottom sheets: how they close, what
 * result they hand back, how large they are and where the keyboard goes. A test that needs the
 * result starts its layer through run, which leaves a coroutine waiting on the host's exec and
 * returns a holder that stays empty until the layer has closed. It then acts on the layer, calls
 * settle so that posted events and deletions take effect, and looks at the holder. Tests that only
 * measure a layer use the host's show.
 */
#include "ui/common/kit/overlay_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/snack_host.h"
#include "ui/shell/app_theme.h"

namespace {

// Lets everything a close sets off come to its end. Deferred deletions are sent by name because
// processEvents leaves them waiting when no event loop is running. Handling one event may post
// another, so it goes round three times.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Runs exec and keeps its result.
std::shared_ptr<std::optional<QVariant>> run(OverlayHost& host, OverlayLayer* layer) {
    // The outer optional tells "still waiting" from "closed without a result", which is a set
    // optional holding an invalid QVariant. It is shared, so the coroutine can still write to it
    // whether or not the test has kept its copy.
    auto result = std::make_shared<std::optional<QVariant>>();
    // Everything comes in as a parameter and nothing is captured: parameters live on in the
    // coroutine's frame, while captures would go with this temporary lambda at the end of the
    // statement. The task is dropped on purpose. A QCoro task starts at once and goes on without
    // its handle, so exec has been called by the time run returns. The host is held by reference
    // and has to outlive the wait.
    [](OverlayHost& h, OverlayLayer* l,
       std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
        auto showing = h.exec(l);
        *out = co_await std::move(showing);
    }(host, layer, result);
    return result;
}

class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        AppTheme::registerFonts();
        root.resize(800, 600);
        root.show();
    }
    // The host is declared after root, so it is destroyed first, while the widget it points to
    // still exists.
    QWidget root;
    OverlayHost host{&root};
};

TEST_F(OverlayTest, DialogClosesOnAnOutsideTapUnlessItSaysNot) {
    struct Row {
        bool closesOnOutsideTap;
        bool closed;
    };
    for (const Row& r : {Row{true, true}, Row{false, false}}) {
        auto* dialog = new DialogLayer(QStringLiteral("Title"));
        dialog->setText(QStringLiteral("Body"));
        dialog->setClosesOnOutsideTap(r.closesOnOutsideTap);
        auto result = run(host, dialog);
        EXPECT_EQ(OverlayHost::of(&root), &host);
        EXPECT_EQ(host.topLayer(), dialog);
        // The layer covers the whole root, not just the card, so a click beside the card still
        // goes to the dialog.
        EXPECT_EQ(dialog->geometry(), root.rect());
        // Inside the card: nothing happens.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->panel()->geometry().center());
        settle();
        EXPECT_FALSE(result->has_value());
        // Near the root's corner, well away from the centred card.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        settle();
        EXPECT_EQ(result->has_value(), r.closed);
        if (r.closed) {
            EXPECT_FALSE(result->value().isValid());  // dismissed: no result
        } else {
            // The second row's dialog ignored the tap and is still open. It is closed here with a
            // result, so that the host has no layers left at the end.
            static_cast<OverlayLayer*>(dialog)->close(7);
            settle();
            ASSERT_TRUE(result->has_value());
            EXPECT_EQ(result->value().toInt(), 7);
        }
    }
    EXPECT_EQ(host.layers().size(), 0);
}

TEST_F(OverlayTest, ButtonsCloseWithTheirResultAndEscapeDismisses) {
    auto* dialog = new DialogLayer(QStringLiteral("Delete?"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* remove = new QPushButton(QStringLiteral("Delete"));
    dialog->addAction(cancel, 0);
    dialog->addAction(remove, 2);
    auto result = run(host, dialog);
    remove->click();
    settle();
    ASSERT_TRUE(result->has_value());
    // The result is the number given to addAction, not the button's place: the second button would
    // be 1 by place.
    EXPECT_EQ(result->value().toInt(), 2);

    auto* working = new DialogLayer(QStringLiteral("Working"));
    // Refuses both ways of dismissing, so only code could close this one; Escape must leave its
    // holder empty.
    working->setClosesOnBack(false);
    working->setClosesOnOutsideTap(false);
    auto second = run(host, working);
    QTest::keyClick(working, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(second->has_value());
    auto* plain = new DialogLayer(QStringLiteral("Plain"));
    auto third = run(host, plain);
    EXPECT_EQ(host.topLayer(), plain);  // the newest on top
    QTest::keyClick(plain, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(third->has_value());
    // Escape took away only the top layer; the one beneath is still open and on top again.
    EXPECT_EQ(host.topLayer(), working);
}

TEST_F(OverlayTest, DialogCardIsCentredAndAtMost560Wide) {
    auto* dialog = new DialogLayer(QStringLiteral("Title"));
    dialog->setText(QStringLiteral("Body"));
    host.show(dialog);
    const QRect card = dialog->panel()->geometry();
    // The window's 800 would leave 720 after a margin of 40 on each side, so the limit of 560
    // decides. At a width of 400 the margins decide and leave 320.
    EXPECT_EQ(card.width(), 560);
    EXPECT_NEAR(card.center().x(), 400, 1);
    EXPECT_NEAR(card.center().y(), 300, 1);
    root.resize(400, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->panel()->width(), 400 - 80);
    // Corner radius 24: the corner pixel shows the barrier, the middle of the edge the card.
    const QImage img = root.grab().toImage();
    const QRect c = dialog->panel()->geometry();
    // The arc's centre is 24 in from both edges, so this pixel is about 23 from it each way. That
    // is some 32 in a straight line, outside the radius of 24.
    EXPECT_NE(img.pixelColor(c.topLeft() + QPoint(1, 1)).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(img.pixelColor(c.center().x(), c.top() + 1).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(img.pixelColor(c.left() + 1, c.center().y()).rgb(), QColor(Qt::white).rgb());
}

TEST_F(OverlayTest, ABodyThatFitsNeverScrollsWithOrWithoutButtons) {
    for (bool buttons : {false, true}) {
        auto* dialog = new DialogLayer(QStringLiteral("Title"));
        // Four rows of 48, like a list of choices.
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (int i = 0; i < 4; ++i) {
            auto* row = new QWidget;
            row->setFixedHeight(48);
            rows->addWidget(row);
        }
        dialog->setBody(body);
        if (buttons) dialog->addAction(new QPushButton(QStringLiteral("OK")), 1);
        host.show(dialog);
        QCoreApplication::processEvents();
        auto* scroll = dialog->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // Four rows of 48 make 192, so the viewport has to show all of them without a scroll bar.
        EXPECT_GE(scroll->viewport()->height(), 192) << buttons;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << buttons;
        dialog->close();
        // Gets rid of the closed dialog before the next round shows its own.
        settle();
    }
}

TEST_F(OverlayTest, AOneLineTextLeavesTheButtonsWhole) {
    auto* dialog = new DialogLayer(QStringLiteral("Finished!"));
    dialog->setText(QStringLiteral("Mark as read?"));
    auto* mark = new QPushButton(QStringLiteral("Mark"));
    dialog->addAction(new QPushButton(QStringLiteral("Not now")), 0);
    dialog->addAction(mark, 1);
    host.show(dialog);
    QCoreApplication::processEvents();
    EXPECT_EQ(mark->height(), mark->sizeHint().height());
    // The button's rectangle in the panel's coordinates, so that it can be checked against the
    // card's edges.
    const QRect inCard(mark->mapTo(dialog->panel(), QPoint(0, 0)), mark->size());
    EXPECT_TRUE(dialog->panel()->rect().contains(inCard));
    EXPECT_LE(inCard.bottom(), dialog->panel()->height() - 24);
    // The row that holds the button is exactly as high as the button, neither squeezed nor
    // stretched.
    EXPECT_EQ(mark->parentWidget()->height(), mark->height());
}

TEST_F(OverlayTest, FocusGoesToTheFirstControlThatTakesIt) {
    auto* dialog = new DialogLayer(QStringLiteral("Title"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // In order, the body holds a text, a disabled field and a field that can be used. Only the
    // last may get the focus, and it has to come before the OK button.
    column->addWidget(new ElidedLabel(QStringLiteral("Text first"), TextRole::bodyMedium));
    auto* disabled = new QLineEdit;
    disabled->setEnabled(false);
    column->addWidget(disabled);
    auto* edit = new QLineEdit;
    column->addWidget(edit);
    dialog->setBody(body);
    dialog->addAction(new QPushButton(QStringLiteral("OK")), 1);
    host.show(dialog);
    // Not the title, the scrolling area or a disabled field: the first field that takes focus.
    EXPECT_EQ(root.focusWidget(), edit);
    dialog->close();
}

TEST_F(OverlayTest, TallDialogKeepsToItsHeightFraction) {
    root.resize(800, 1000);
    struct Row {
        double fraction;
        int height;
    };
    // Without a fraction the card keeps 24 from the window's top and bottom.
    for (const Row& r : {Row{0, 1000 - 48}, Row{0.92, 920}, Row{0.5, 500}}) {
        auto* dialog = new DialogLayer(QStringLiteral("Tall"));
        struct Tall : QWidget {
            // Asks for far more height than the root has, so the card's limit decides and not its
            // content.
            QSize sizeHint() const override { return {400, 3000}; }
        };
        dialog->setBody(new Tall);
        if (r.fraction > 0) dialog->setMaxHeightFraction(r.fraction);
        host.show(dialog);
        EXPECT_EQ(dialog->panel()->height(), r.height) << r.fraction;
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OverlayTest, DeletingTheRootDismissesWaitingDialogs) {
    auto root2 = std::make_unique<QWidget>();
    auto* host2 = new OverlayHost(root2.get());
    auto result = run(*host2, new DialogLayer(QStringLiteral("T")));
    // Takes the host's root away while the coroutine still waits. The wait must end all the same,
    // with an invalid result as for any dismissal, or the caller would never go on.
    root2.reset();
    settle();
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(result->value().isValid());
}

TEST_F(OverlayTest, DraggableSheetStaysInsideItsFractionsAndADragDownCloses) {
    auto* sheet = new BottomSheet;
    sheet->setContent(new QWidget);
    sheet->setDraggable(0.85, 0.4, 0.95);
    auto result = run(host, sheet);
    // The three numbers of setDraggable are the starting, lowest and highest share of the height.
    // Values beyond the limits are pulled back: 0.99 to 0.95 and 0.1 to 0.4.
    EXPECT_NEAR(sheet->fraction(), 0.85, 0.01);
    EXPECT_LE(sheet->panel()->width(), 680);
    sheet->setFraction(0.99);
    EXPECT_NEAR(sheet->fraction(), 0.95, 0.01);
    sheet->setFraction(0.1);
    EXPECT_NEAR(sheet->fraction(), 0.4, 0.01);

    // Drag the panel's top down by far more than its lowest height allows.
    const QPoint top = sheet->panel()->mapTo(sheet, QPoint(sheet->panel()->width() / 2, 4));
    QTest::mousePress(sheet->panel(), Qt::LeftButton, {}, sheet->panel()->mapFrom(sheet, top));
    // The sheet stands at its lowest, 0.4 of 600 or about 240 high, so 300 down goes past its
    // whole height. The points are fixed in the sheet's coordinates and mapped into the panel anew
    // at each step, because the panel may move under the pointer.
    for (int dy = 10; dy <= 300; dy += 10) {
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(sheet->panel()->mapFrom(sheet, top + QPoint(0, dy))), QPointF(),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(sheet->panel(), &move);
    }
    QTest::mouseRelease(sheet->panel(), Qt::LeftButton, {},
                        sheet->panel()->mapFrom(sheet, top + QPoint(0, 300)));
    settle();
    EXPECT_TRUE(result->has_value());
}

TEST_F(OverlayTest, SheetHasItsOwnSnackArea) {
    auto* sheet = new BottomSheet;
    auto* content = new QWidget;
    content->setMinimumHeight(200);
    sheet->setContent(content);
    host.show(sheet);
    SnackHost window(&root);
    // Looked up from inside the sheet, the sheet's own snack area is found; from the root it is
    // the window's.
    EXPECT_EQ(SnackHost::of(content), sheet->snackHost());
    EXPECT_EQ(SnackHost::of(&root), &window);
    sheet->snackHost()->show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [] {});
    EXPECT_EQ(sheet->snackHost()->current()->parentWidget(), sheet->panel());
    EXPECT_TRUE(window.currentText().isEmpty());
}

}  // namespace

namespace {

// A page under the layers that takes the keyboard and counts Escape, as a reader's page does.
class KeyPage : public QWidget {
public:
    int escapes = 0;
    KeyPage() { setFocusPolicy(Qt::StrongFocus); }

protected:
    // The base class is not called, so the event stays accepted and the page keeps the key. Any
    // Escape that gets past a layer to the page shows up in the count.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) ++escapes;
    }
};

}  // namespace

TEST_F(OverlayTest, TheKeyboardGoesBackToWhatHadItWhenALayerCloses) {
    // Qt gives real keyboard focus only to widgets of the active window.
    QApplication::setActiveWindow(&root);
    auto* page = new KeyPage;
    page->setParent(&root);
    page->setGeometry(root.rect());
    page->show();
    page->setFocus();
    QWidget* window = root.window();
    // A sheet over the page, a dialog over a button of the sheet.
    auto* sheet = new BottomSheet;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* first = new QPushButton(QStringLiteral("First"));
    auto* second = new QPushButton(QStringLiteral("Second"));
    // A button's default focus policy comes from the style; setting it keeps the test the same on
    // every platform.
    first->setFocusPolicy(Qt::TabFocus);
    second->setFocusPolicy(Qt::TabFocus);
    column->addWidget(first);
    column->addWidget(second);
    sheet->setContent(content);
    // Names the second button, so the check below can't pass just because the first control gets
    // the focus by default.
    sheet->setFirstFocus(second);
    auto sheetDone = run(host, sheet);
    settle();
    EXPECT_EQ(window->focusWidget(), second);
    // The sheet remembers who had the keyboard when it opened, and gives it back on closing.
    EXPECT_EQ(sheet->returnFocus(), page);
    auto* dialog = new DialogLayer(QStringLiteral("Note"));
    auto* field = new QLineEdit;
    dialog->setBody(field);
    auto dialogDone = run(host, dialog);
    settle();
    EXPECT_TRUE(dialog->isAncestorOf(window->focusWidget()));
    // Sent to whichever widget has the focus, the way a real key arrives, so a wrongly placed
    // focus makes the test fail.
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_TRUE(dialogDone->has_value());
    // Back on the sheet's control: Escape now closes the sheet, not something beneath.
    EXPECT_EQ(window->focusWidget(), second);
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_TRUE(sheetDone->has_value());
    EXPECT_EQ(window->focusWidget(), page);
    // Each Escape closed one layer, and neither reached the page beneath.
    EXPECT_EQ(page->escapes, 0);
}

TEST_F(OverlayTest, WhatHadTheKeyboardGoneTheLayerBelowTakesIt) {
    QApplication::setActiveWindow(&root);
    auto* sheet = new BottomSheet;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* row = new QPushButton(QStringLiteral("Row"));
    auto* other = new QPushButton(QStringLiteral("Other"));
    row->setFocusPolicy(Qt::TabFocus);
    other->setFocusPolicy(Qt::TabFocus);
    column->addWidget(row);
    column->addWidget(other);
    sheet->setContent(content);
    auto sheetDone = run(host, sheet);
    settle();
    ASSERT_EQ(root.window()->focusWidget(), row);
    auto* dialog = new DialogLayer(QStringLiteral("Sure?"));
    dialog->addAction(new QPushButton(QStringLiteral("Yes")), 1);
    auto dialogDone = run(host, dialog);
    settle();
    // The row is made again while the dialog is open (a list read again).
    delete row;
    // The control that had the focus before the dialog is gone, so there is nothing to give it
    // back to. It must fall to a remaining control of the sheet, and the sheet itself must stay
    // open.
    dialog->close();
    settle();
    ASSERT_TRUE(dialogDone->has_value());
    EXPECT_EQ(root.window()->focusWidget(), other);
    EXPECT_FALSE(sheetDone->has_value());
}

TEST_F(OverlayTest, ReturnPressesTheButtonThatHasTheKeyboard) {
    QApplication::setActiveWindow(&root);
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool presses;
    };
    // The keypad's Enter comes with a modifier of its own and must still press, while Return with
    // Ctrl must not.
    for (const Row& r : {Row{"Return", Qt::Key_Return, Qt::NoModifier, true},
                         Row{"Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                         Row{"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false},
                         Row{"Space", Qt::Key_Space, Qt::NoModifier, true},
                         Row{"a letter", Qt::Key_A, Qt::NoModifier, false}}) {
        SCOPED_TRACE(r.name);
        auto* dialog = new DialogLayer(QStringLiteral("Delete?"));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        auto* remove = new QPushButton(QStringLiteral("Delete"));
        cancel->setFocusPolicy(Qt::TabFocus);
        remove->setFocusPolicy(Qt::TabFocus);
        dialog->addAction(cancel, 0);
        dialog->addAction(remove, 2);
        auto result = run(host, dialog);
        settle();
        // Opened on its first button; Tab goes on to the next.
        ASSERT_EQ(root.window()->focusWidget(), cancel);
        // Moves off the first button, so that a result of 2 proves the focused button was pressed
        // and not simply the first one.
        QTest::keyClick(cancel, Qt::Key_Tab);
        ASSERT_EQ(root.window()->focusWidget(), remove);
        // With an empty text: QTest finds no character for the keypad's Enter.
        QTest::sendKeyEvent(QTest::Click, remove, static_cast<Qt::Key>(r.key), QString(),
                            r.modifiers);
        settle();
        EXPECT_EQ(result->has_value(), r.presses);
        if (result->has_value()) {
            EXPECT_EQ(result->value().toInt(), 2);
        } else {
            // The key pressed nothing and the dialog is still open; it is closed so that the next
            // row starts afresh.
            dialog->close();
            settle();
        }
    }
    // A line edit keeps its Return (it goes to a field's own handling), and no button is pressed.
    auto* dialog = new DialogLayer(QStringLiteral("Name"));
    auto* field = new QLineEdit;
    dialog->setBody(field);
    dialog->addAction(new QPushButton(QStringLiteral("Save")), 1);
    auto result = run(host, dialog);
    settle();
    ASSERT_EQ(root.window()->focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    // Return in the field neither pressed Save nor closed the dialog.
    EXPECT_FALSE(result->has_value());
    dialog->close();
    settle();
}
