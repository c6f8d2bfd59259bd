#include "ui/common/kit/first_frame_picture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "test_support.h"
#include "ui/common/kit/after_posted_work.h"

namespace {

struct Counted {
    int made = 0;
    int shown = 0;
    QImage last;
};

FirstFramePicture* picture(QWidget* widget, const QString& key, Counted& c, QColor colour) {
    return new FirstFramePicture(
        widget, key,
        [&c, colour] {
            ++c.made;
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        },
        [&c](const QImage& image) {
            ++c.shown;
            c.last = image;
        });
}

TEST(FirstFramePictureTest, MadeOnTheTurnAfterTheFirstPaintAndOnceARun) {
    Counted first;
    QWidget a;
    a.resize(50, 50);
    FirstFramePicture* p = picture(&a, QStringLiteral("test|red"), first, Qt::red);
    EXPECT_FALSE(p->isShown());
    EXPECT_TRUE(FirstFramePicture::made(QStringLiteral("test|red")).isNull());
    a.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return p->isShown(); }));
    EXPECT_EQ(first.made, 1);
    EXPECT_EQ(first.shown, 1);
    EXPECT_EQ(first.last.pixelColor(0, 0), QColor(Qt::red));
    // Painting again makes nothing more.
    a.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(first.shown, 1);

    // The next widget of the same key shows the picture at once, without making it again.
    Counted second;
    QWidget b;
    FirstFramePicture* q = picture(&b, QStringLiteral("test|red"), second, Qt::blue);
    EXPECT_TRUE(q->isShown());
    EXPECT_EQ(second.made, 0);
    EXPECT_EQ(second.last.pixelColor(0, 0), QColor(Qt::red));
}

// A widget painted after the picture's in the same frame posts work for the next turn (as the
// first frame's report does): that work runs before the picture is made.
TEST(FirstFramePictureTest, MadeAfterWhatTheFramePosted) {
    class Posting final : public QWidget {
    public:
        using QWidget::QWidget;
        std::function<void()> posted;

    protected:
        void paintEvent(QPaintEvent*) override {
            if (posted) QTimer::singleShot(0, this, std::exchange(posted, nullptr));
        }
    };
    Counted c;
    QWidget window;
    window.resize(60, 60);
    auto* pictured = new QWidget(&window);
    pictured->setGeometry(0, 0, 30, 30);
    auto* later = new Posting(&window);
    later->setGeometry(30, 0, 30, 30);
    std::optional<int> madeWhenPostedRan;
    later->posted = [&] { madeWhenPostedRan = c.made; };
    FirstFramePicture* p = picture(pictured, QStringLiteral("test|posted"), c, Qt::yellow);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return p->isShown() && madeWhenPostedRan; }));
    EXPECT_EQ(*madeWhenPostedRan, 0);
    EXPECT_EQ(c.made, 1);
}

TEST(FirstFramePictureTest, NeverMadeForAWidgetNeverPaintedUnlessAskedFor) {
    Counted hidden;
    {
        QWidget w;
        FirstFramePicture* p = picture(&w, QStringLiteral("test|hidden"), hidden, Qt::green);
        QCoreApplication::processEvents();
        EXPECT_FALSE(p->isShown());
    }
    EXPECT_EQ(hidden.made, 0);
    Counted asked;
    QWidget w;
    FirstFramePicture* p = picture(&w, QStringLiteral("test|hidden"), asked, Qt::green);
    p->ensure();
    EXPECT_TRUE(p->isShown());
    EXPECT_EQ(asked.made, 1);
    EXPECT_EQ(asked.last.pixelColor(0, 0), QColor(Qt::green));
}

// A picture that cannot be made is asked for once and never shown.
TEST(FirstFramePictureTest, ANullPictureIsNotShown) {
    Counted c;
    const auto none = [&c](QWidget* widget) {
        return new FirstFramePicture(
            widget, QStringLiteral("test|null"),
            [&c] {
                ++c.made;
                return QImage();
            },
            [&c](const QImage&) { ++c.shown; });
    };
    QWidget w;
    none(&w)->ensure();
    QWidget v;
    EXPECT_TRUE(none(&v)->isShown());
    EXPECT_EQ(c.made, 1);
    EXPECT_EQ(c.shown, 0);
}

// Work posted now and what it posts in turn has run: a picture whose frame was painted before
// would have been made by then.
void runPostedWork() {
    QObject context;
    bool ran = false;
    afterPostedWork(&context, [&ran] { ran = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran; }));
}

class PaintCount final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;
    std::function<void()> posted;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        if (posted) QTimer::singleShot(0, this, std::exchange(posted, nullptr));
    }
};

// While a screen holds pictures, a painted one waits; it is made after the next paint of the
// content that releases the hold, after what that frame posted.
TEST(FirstFramePictureTest, AHeldPictureWaitsForTheContentsFrame) {
    Counted c;
    PaintCount header;
    header.resize(40, 40);
    FirstFramePicture::hold();
    FirstFramePicture* p = picture(&header, QStringLiteral("test|held"), c, Qt::cyan);
    header.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return header.paints > 0; }));
    runPostedWork();
    runPostedWork();
    EXPECT_FALSE(p->isShown());
    EXPECT_EQ(c.made, 0);

    PaintCount content;
    content.resize(40, 40);
    std::optional<int> madeWhenPostedRan;
    content.posted = [&] { madeWhenPostedRan = c.made; };
    FirstFramePicture::releaseAfterPaint(&content);
    runPostedWork();
    EXPECT_EQ(c.made, 0);  // not before the content has painted
    content.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return p->isShown() && madeWhenPostedRan; }));
    EXPECT_EQ(*madeWhenPostedRan, 0);
    EXPECT_EQ(c.made, 1);
    EXPECT_EQ(c.last.pixelColor(0, 0), QColor(Qt::cyan));

    // Released: the next picture is made after its own first frame again.
    Counted next;
    QWidget other;
    other.resize(20, 20);
    FirstFramePicture* q = picture(&other, QStringLiteral("test|after-hold"), next, Qt::gray);
    other.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return q->isShown(); }));
}

// Holds add up; content that goes before it paints still gives its hold back.
TEST(FirstFramePictureTest, EveryHoldMustBeReleased) {
    Counted c;
    QWidget w;
    w.resize(20, 20);
    FirstFramePicture::hold();
    FirstFramePicture::hold();
    FirstFramePicture* p = picture(&w, QStringLiteral("test|two-holds"), c, Qt::magenta);
    w.show();
    runPostedWork();
    runPostedWork();
    FirstFramePicture::release();
    runPostedWork();
    EXPECT_FALSE(p->isShown());
    {
        QWidget unpainted;
        FirstFramePicture::releaseAfterPaint(&unpainted);
    }
    EXPECT_TRUE(p->isShown());
    EXPECT_EQ(c.made, 1);
}

}  // namespace
