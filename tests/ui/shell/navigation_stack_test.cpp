/*
 * Drives a stack of screens in which a push is a coroutine that completes when its screen closes.
 * The push helper starts one and hands back a completion flag and a guarded pointer to the screen.
 * Closing takes effect on the stack at once, but the waiting coroutine and the deletion of the
 * screen need settle() to run the event loop first. The fixture switches animation off, so states
 * can be checked right after a call; the lifetime tests build their own stacks.
 */
#include "ui/shell/navigation_stack.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <memory>

#include "test_support.h"
#include "ui/shell/app_context.h"

namespace {

// Starts a push and records when it completes.
struct Pushed {
    // Shared between the test and the coroutine, so the flag stays valid whichever of them ends
    // first.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    // Turns null when the widget is deleted, which is how the tests see that a closed screen is
    // gone.
    QPointer<QWidget> screen;
};

Pushed push(NavigationStack& stack, QWidget* screen) {
    Pushed p;
    p.screen = screen;
    auto done = p.done;
    // The lambda captures nothing on purpose: captures would live in this temporary and dangle
    // after the first suspension, while parameters are kept in the coroutine's own frame. The
    // returned task is dropped and the coroutine runs on by itself.
    [](NavigationStack& s, QWidget* w, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        auto pushing = s.push(w);
        co_await std::move(pushing);
        *flag = true;
    }(stack, screen, done);
    return p;
}

// Deferred deletions are sent explicitly, as processEvents alone does not deliver them outside a
// running event loop. Several rounds are made because handling one event can post the next, such
// as a resumed push followed by a deletion.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

class NavigationStackTest : public ::testing::Test {
protected:
    NavigationStackTest() {
        stack.setAnimated(false);
        stack.resize(400, 300);
        stack.setHome(home);
        stack.show();
    }
    NavigationStack stack;
    // Created before the constructor body runs, so setHome gets a real widget although this member
    // is declared last.
    QWidget* home = new QWidget;
};

TEST_F(NavigationStackTest, APushCompletesWhenItsScreenCloses) {
    Pushed reader = push(stack, new QWidget);
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_EQ(stack.top(), reader.screen);
    EXPECT_TRUE(reader.screen->isVisible());
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(*reader.done);

    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(stack.top(), home);
    EXPECT_TRUE(home->isVisible());
    settle();  // the waiting push resumes on the next turn of the event loop
    EXPECT_TRUE(*reader.done);
    EXPECT_TRUE(reader.screen.isNull());  // deleted once closed
}

// All three ways of closing a screen report false for the first one and leave the depth at 1.
TEST_F(NavigationStackTest, TheHomeScreenIsNeverPopped) {
    EXPECT_FALSE(stack.pop());
    EXPECT_FALSE(stack.requestBack());
    EXPECT_FALSE(stack.remove(home));
    EXPECT_EQ(stack.depth(), 1);
}

TEST_F(NavigationStackTest, GoHomeClosesEveryScreenAboveTheFirst) {
    Pushed collection = push(stack, new QWidget);
    Pushed reader = push(stack, new QWidget);
    EXPECT_EQ(stack.depth(), 3);
    stack.goHome();
    EXPECT_EQ(stack.depth(), 1);
    settle();
    EXPECT_TRUE(*collection.done);
    EXPECT_TRUE(*reader.done);
    EXPECT_EQ(stack.top(), home);
    EXPECT_TRUE(home->isVisible());
}

TEST_F(NavigationStackTest, RemovingAScreenBelowTheTopKeepsTheTop) {
    Pushed card = push(stack, new QWidget);
    Pushed reader = push(stack, new QWidget);
    EXPECT_TRUE(stack.remove(card.screen));
    settle();
    EXPECT_TRUE(*card.done);
    // Closing one screen completes its own push and no other; the reader above it still waits.
    EXPECT_FALSE(*reader.done);
    EXPECT_EQ(stack.top(), reader.screen);
    EXPECT_EQ(stack.depth(), 2);
}

// Refuses to close until allow is set and counts the questions, so a test can tell a refusal from
// not being asked at all.
class RefusingScreen : public QWidget, public BackHandler {
public:
    bool allow = false;
    int asked = 0;
    bool allowBack() override {
        ++asked;
        return allow;
    }
};

TEST_F(NavigationStackTest, BackAsksTheScreenButGoHomeDoesNot) {
    auto* screen = new RefusingScreen;
    Pushed p = push(stack, screen);
    EXPECT_FALSE(stack.requestBack());
    EXPECT_EQ(screen->asked, 1);
    EXPECT_EQ(stack.depth(), 2);
    // Escape takes the same path as requestBack: the count goes from 1 to 2 and the screen stays.
    QTest::keyClick(&stack, Qt::Key_Escape);
    EXPECT_EQ(screen->asked, 2);
    EXPECT_EQ(stack.depth(), 2);
    stack.goHome();
    EXPECT_EQ(screen->asked, 2);  // before settling: the closed screen is deleted then
    settle();
    EXPECT_TRUE(*p.done);
    EXPECT_TRUE(p.screen.isNull());
}

TEST_F(NavigationStackTest, AScreenDeletedElsewhereCountsAsClosed) {
    Pushed p = push(stack, new QWidget);
    // Deleted behind the stack's back. The stack must notice, complete the push and show the
    // screen below again.
    delete p.screen.data();
    settle();
    EXPECT_TRUE(*p.done);
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_TRUE(home->isVisible());
}

TEST(NavigationStackLifetimeTest, DestroyingTheStackCompletesWaitingPushes) {
    auto stack = std::make_unique<NavigationStack>();
    stack->setAnimated(false);
    stack->setHome(new QWidget);
    Pushed p = push(*stack, new QWidget);
    // The coroutine still holds a reference to the stack here. After resuming it touches just the
    // shared flag, so the reference is not used again.
    stack.reset();
    settle();
    EXPECT_TRUE(*p.done);
}

TEST(NavigationStackLifetimeTest, TheFadeForwardChangeEndsWithOnlyTheTopShown) {
    NavigationStack stack;
    stack.resize(400, 300);
    auto* home = new QWidget;
    stack.setHome(home);
    stack.show();
    Pushed p = push(stack, new QWidget);
    // Animation is left on in this test, so both screens are visible until the change has ended.
    EXPECT_TRUE(stack.isAnimating());
    EXPECT_TRUE(home->isVisible());  // under the page that fades in
    ASSERT_TRUE(testing_support::waitUntil([&] { return !stack.isAnimating(); }, "the fade in"));
    EXPECT_FALSE(stack.isAnimating());
    EXPECT_FALSE(home->isVisible());
    // The page must end in its final place with no graphics effect left over from the fade.
    EXPECT_EQ(p.screen->pos(), QPoint(0, 0));
    EXPECT_EQ(p.screen->graphicsEffect(), nullptr);
    stack.pop();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !stack.isAnimating(); }, "the fade out"));
    settle();
    EXPECT_TRUE(p.screen.isNull());
    EXPECT_TRUE(home->isVisible());
}

TEST(NavigationStackLifetimeTest, FoundFromScreensAndFromTheContext) {
    QWidget root;
    AppContext context(&root);
    auto* stack = new NavigationStack(&root);
    context.provide(stack);
    auto* screen = new QWidget;
    stack->setHome(screen);
    auto* inside = new QWidget(screen);
    auto* overlay = new QWidget(&root);  // a layer beside the stack
    EXPECT_EQ(NavigationStack::of(inside), stack);
    // The overlay has no stack among its ancestors, so it can be found only through the context on
    // the root.
    EXPECT_EQ(NavigationStack::of(overlay), stack);
    QWidget loose;
    EXPECT_EQ(NavigationStack::of(&loose), nullptr);
}

}  // namespace
