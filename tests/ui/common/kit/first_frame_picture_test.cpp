#include "ui/common/kit/first_frame_picture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->isShown(); }, 5000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->isShown() && madeWhenPostedRan; }, 5000));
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

}  // namespace
