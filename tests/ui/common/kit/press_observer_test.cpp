/*
 * Checks that a PressObserver on a layer reports the presses that land on that layer while the
 * widget below still gets them, unless the observer is told to take them. The fixture stacks a
 * press-counting target and a layer transparent to the mouse in one window. Presses go either to
 * the window's handle, where Qt picks the widget under the point, or straight to one widget. The
 * tests then compare the number of signals with the target's own count.
 */
#include "ui/common/kit/press_observer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// Takes presses, like a page under a hint.
class Target : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++presses;
        e->accept();
    }
};

class PressObserverTest : public ::testing::Test {
protected:
    // Runs before SetUp(), so the window is already on screen when the target joins it.
    PressObserverTest() {
        root.resize(400, 300);
        target->setGeometry(root.rect());
        // A layer over the left half that lets input through.
        layer->setGeometry(0, 0, 200, 300);
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        root.show();
        QCoreApplication::processEvents();
    }
    // The click goes to the window, not to a widget, so Qt's own search for the widget under the
    // point is part of the test.
    void click(QPoint at) {
        QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    QWidget root;
    // Has no parent until SetUp() hands it to root, which deletes it from then on.
    Target* target = new Target;
    QWidget* layer = new QWidget(&root);
    PressObserver* observer = nullptr;

    void SetUp() override {
        target->setParent(&root);
        // A child added to a window that is already visible stays hidden until it is shown.
        target->show();
        // setParent() put the target last among root's children, which is on top, so the layer has
        // to be raised over it again.
        layer->raise();
        observer = new PressObserver(layer);
    }
};

TEST_F(PressObserverTest, ReportsPressesInsideTheVisibleAreaAndLetsThemThrough) {
    QSignalSpy pressed(observer, &PressObserver::pressed);
    struct Row {
        QPoint at;
        bool reported;
    };
    // Inside the layer, outside it, at its right edge.
    for (const Row& r : {Row{{50, 50}, true}, Row{{300, 50}, false}, Row{{199, 299}, true},
                         Row{{200, 10}, false}}) {
        const int before = static_cast<int>(pressed.size());
        const int presses = target->presses;
        click(r.at);
        EXPECT_EQ(pressed.size() - before, r.reported ? 1 : 0) << r.at.x();
        EXPECT_EQ(target->presses, presses + 1) << r.at.x();
    }
    EXPECT_EQ(pressed.first().first().toPointF(), QPointF(root.mapToGlobal(QPoint(50, 50))));
    layer->hide();
    click({50, 50});
    // Still the two reports from the rows at (50, 50) and (199, 299): a hidden layer reports
    // nothing.
    EXPECT_EQ(pressed.size(), 2);
}

TEST_F(PressObserverTest, APressHandedOnToParentsCountsOnceAndEachNewPressCounts) {
    QSignalSpy pressed(observer, &PressObserver::pressed);
    // Two nested children that ignore presses: the press travels up to the target.
    auto* outer = new QWidget(target);
    outer->setGeometry(10, 10, 150, 150);
    auto* inner = new QWidget(outer);
    inner->setGeometry(10, 10, 100, 100);
    outer->show();
    inner->show();
    // The point is (20, 20) in inner. A plain QWidget ignores presses, so Qt offers this one to
    // inner, outer and target in turn, and the observer may count it only once.
    click({40, 40});
    EXPECT_EQ(target->presses, 1);
    EXPECT_EQ(pressed.size(), 1);
    // Presses sent to a widget directly, at one place, one after the other.
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pressed.size(), 3);
    // Two presses without timestamps, each released: still two.
    for (int i = 0; i < 2; ++i) {
        // Both presses carry the same position and no time, so neither can tell the second press
        // from a repeat of the first.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                          inner->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(inner, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5),
                            inner->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(inner, &release);
    }
    EXPECT_EQ(pressed.size(), 5);
}

TEST_F(PressObserverTest, ATakingObserverKeepsThePressItsMovesAndItsRelease) {
    observer->setTakesPresses(true);
    QSignalSpy pressed(observer, &PressObserver::pressed);
    int releases = 0;
    struct Releases : QObject {
        int& count;
        explicit Releases(int& c) : count(c) {}
        // Returns false so that the target still gets the event: the filter counts and takes
        // nothing.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) ++count;
            return false;
        }
    } counter(releases);
    target->installEventFilter(&counter);
    QWindow* w = root.windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(50, 50));
    // The move and the release are at x = 300, beyond the layer's 200 pixels. They are still kept
    // from the target because the press began on the layer.
    QTest::mouseMove(w, QPoint(300, 60));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(300, 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(target->presses, 0);
    EXPECT_EQ(releases, 0);
    // Outside the layer, presses are the target's as before.
    click({300, 50});
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(target->presses, 1);
    // One release from this click shows that the counter works and that the taking ended with the
    // earlier release.
    EXPECT_EQ(releases, 1);
}

TEST_F(PressObserverTest, OtherWindowsAndReleasesAreNotPresses) {
    QSignalSpy pressed(observer, &PressObserver::pressed);
    QWidget other;
    other.resize(400, 300);
    other.show();
    // The same local point as inside the layer, but in another window.
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(pressed.size(), 0);
}

}  // namespace
