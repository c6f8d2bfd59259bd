#include "ui/reader/reader_tap_hint.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <stdexcept>

#include "base/await_task.h"
#include "reader_test_support.h"
#include "settings/preferences_store.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/glyph_view.h"

namespace {

using reader_test::Window;

// A store whose every call fails.
class BrokenStore final : public PreferencesStore {
public:
    std::optional<QString> getString(const QString&) const override { fail(); }
    std::optional<bool> getBool(const QString&) const override { fail(); }
    void setString(const QString&, const QString&) override { fail(); }
    void setBool(const QString&, bool) override { fail(); }
    void remove(const QString&) override { fail(); }

private:
    [[noreturn]] static void fail() { throw PreferencesException(QStringLiteral("disk gone")); }
};

// A page that counts presses and turns when a press of its own is released, like the reader's
// tap zones.
class Page : public QWidget {
public:
    int presses = 0;
    int turns = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++presses;
        m_down = true;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (m_down) ++turns;
        m_down = false;
    }

private:
    bool m_down = false;
};

const QString kKey = QStringLiteral("reader.tap_hint_shown_v1");

TEST(TapHintPreferenceTest, ShouldShowReadsTheFlag) {
    struct Row {
        const char* what;
        std::function<void(MemoryPreferencesStore&)> stored;
        bool shows;
    };
    const Row rows[] = {
        {"missing", [](MemoryPreferencesStore&) {}, true},
        {"false", [](MemoryPreferencesStore& s) { s.setBool(kKey, false); }, true},
        {"true", [](MemoryPreferencesStore& s) { s.setBool(kKey, true); }, false},
        // A value that is no boolean counts as a failure.
        {"text", [](MemoryPreferencesStore& s) { s.setString(kKey, QStringLiteral("yes")); },
         false},
        {"text true", [](MemoryPreferencesStore& s) { s.setString(kKey, QStringLiteral("true")); },
         false},
    };
    for (const Row& r : rows) {
        MemoryPreferencesStore store;
        r.stored(store);
        EXPECT_EQ(awaitTask(ReaderTapHint::shouldShow(store)), r.shows) << r.what;
    }
    BrokenStore broken;
    EXPECT_FALSE(awaitTask(ReaderTapHint::shouldShow(broken)));
    EXPECT_EQ(ReaderTapHint::preferenceKey(), kKey);
}

TEST(TapHintPreferenceTest, MarkShownStoresTrueAndIgnoresFailures) {
    MemoryPreferencesStore store;
    awaitTask(ReaderTapHint::markShown(store));
    EXPECT_EQ(store.getBool(kKey), std::optional<bool>(true));
    EXPECT_FALSE(awaitTask(ReaderTapHint::shouldShow(store)));

    // A failed write leaves the hint due for the next time.
    MemoryPreferencesStore failing;
    failing.setFailWrites(true);
    EXPECT_NO_THROW(awaitTask(ReaderTapHint::markShown(failing)));
    failing.setFailWrites(false);
    EXPECT_TRUE(awaitTask(ReaderTapHint::shouldShow(failing)));
    BrokenStore broken;
    EXPECT_NO_THROW(awaitTask(ReaderTapHint::markShown(broken)));
}

// What a reader screen does with the hint: ask at start, show it over the page, hide it and
// remember at the first press.
struct HintedScreen {
    Window window;
    Page* page = new Page;
    ReaderTapHint* hint = nullptr;
    int dismissals = 0;

    explicit HintedScreen(PreferencesStore& store) {
        page->setParent(window.screen);
        page->setGeometry(QRect(QPoint(0, 0), window.screen->size()));
        page->show();
        if (!awaitTask(ReaderTapHint::shouldShow(store))) return;
        hint = new ReaderTapHint(
            [this, &store] {
                ++dismissals;
                if (!hint->isVisible()) return;
                hint->hide();
                ReaderTapHint::markShown(store);  // not awaited
            },
            window.screen);
        hint->setGeometry(QRect(QPoint(0, 0), window.screen->size()));
        hint->show();
        hint->raise();
        QCoreApplication::processEvents();
    }

    // A click as the platform delivers it: through the window, to whatever lies under it.
    void click(QPoint at) {
        QWindow* w = window.root.windowHandle();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
};

TEST(TapHintTest, ShowsOnceAndTheDismissingTapGoesNoFurther) {
    MemoryPreferencesStore store;
    {
        HintedScreen first(store);
        ASSERT_NE(first.hint, nullptr);
        EXPECT_TRUE(first.hint->isVisible());
        // A tap in the right third: the hint goes, and the page neither sees it nor turns.
        first.click(QPoint(700, 300));
        EXPECT_EQ(first.dismissals, 1);
        EXPECT_FALSE(first.hint->isVisible());
        EXPECT_EQ(first.page->presses, 0);
        EXPECT_EQ(first.page->turns, 0);
        EXPECT_EQ(store.getBool(kKey), std::optional<bool>(true));
        // Later taps only turn pages.
        first.click(QPoint(700, 300));
        EXPECT_EQ(first.dismissals, 1);
        EXPECT_EQ(first.page->turns, 1);
    }
    HintedScreen later(store);
    EXPECT_EQ(later.hint, nullptr);
}

TEST(TapHintTest, APressOnAChildOfThePageDismissesOnceAndReachesNothing) {
    MemoryPreferencesStore store;
    HintedScreen screen(store);
    ASSERT_NE(screen.hint, nullptr);
    // A child of the page that ignores presses: Qt would hand the press on to the page.
    auto* label = new QWidget(screen.page);
    label->setGeometry(100, 100, 200, 50);
    label->show();
    screen.click(QPoint(150, 120));
    EXPECT_EQ(screen.dismissals, 1);
    EXPECT_EQ(screen.page->presses, 0);
    // Once the hint is hidden, presses reach the page again.
    screen.click(QPoint(150, 120));
    EXPECT_EQ(screen.page->presses, 1);
    EXPECT_EQ(screen.dismissals, 1);
}

TEST(TapHintTest, ColumnsMatchTheTapThirdsAndCarryTheTexts) {
    MemoryPreferencesStore store;
    HintedScreen screen(store);
    ASSERT_NE(screen.hint, nullptr);
    for (int i = 0; i < 3; ++i) {
        const QRect c = screen.hint->column(i)->geometry();
        EXPECT_NEAR(c.left(), 800 * i / 3, 1) << i;
        EXPECT_NEAR(c.width(), 800 / 3, 1) << i;
    }
    QStringList texts;
    for (ElidedLabel* label : screen.hint->findChildren<ElidedLabel*>()) texts << label->text();
    for (const char* text :
         {"Back", "Click on the left", "Menu", "Click in the middle: contents, bookmarks, settings",
          "Next", "Click on the right",
          "You can also turn pages with the ← → arrows or the mouse wheel. Long press on a "
          "paragraph to copy it or bookmark it.",
          "Tap anywhere to close this hint"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // The page shows through the veil.
    const QImage img = screen.window.root.grab().toImage();
    const QColor veil = img.pixelColor(400, 5);
    EXPECT_LT(veil.lightness(), 100);
}

// However the captions wrap, the columns' symbols and titles stay on one level: in a narrow
// window the middle caption takes more lines than the others, and more than three.
TEST(TapHintTest, SymbolsAndTitlesStayLevelWhenOneCaptionWrapsLonger) {
    for (const QSize size : {QSize(800, 600), QSize(330, 600), QSize(260, 700)}) {
        Window window(size);
        auto* hint = new ReaderTapHint([] {}, window.screen);
        hint->setGeometry(QRect(QPoint(0, 0), window.screen->size()));
        hint->show();
        QCoreApplication::processEvents();
        QList<int> symbols, titles, captionLines;
        for (int i = 0; i < 3; ++i) {
            QWidget* column = hint->column(i);
            const QList<GlyphView*> glyphs = column->findChildren<GlyphView*>();
            const QList<ElidedLabel*> labels = column->findChildren<ElidedLabel*>();
            ASSERT_EQ(glyphs.size(), 1);
            ASSERT_EQ(labels.size(), 2);
            symbols << glyphs[0]->mapTo(hint, QPoint(0, 0)).y();
            titles << labels[0]->mapTo(hint, QPoint(0, 0)).y();
            captionLines << labels[1]->layoutText().lineCount();
            // The caption is shown whole.
            EXPECT_FALSE(labels[1]->layoutText().isElided()) << i;
            EXPECT_GE(labels[1]->height(), qRound(labels[1]->layoutText().height())) << i;
        }
        EXPECT_EQ(symbols[0], symbols[1]) << size.width();
        EXPECT_EQ(symbols[1], symbols[2]) << size.width();
        EXPECT_EQ(titles[0], titles[1]) << size.width();
        EXPECT_EQ(titles[1], titles[2]) << size.width();
        if (size.width() < 400) {
            EXPECT_GT(captionLines[1], 3) << size.width();
        }
    }
}

TEST(TapHintTest, APressOutsideTheHintOrWhileHiddenDoesNotDismiss) {
    MemoryPreferencesStore store;
    HintedScreen screen(store);
    ASSERT_NE(screen.hint, nullptr);
    screen.hint->setGeometry(0, 0, 400, 300);
    screen.click(QPoint(600, 500));
    EXPECT_EQ(screen.dismissals, 0);
    EXPECT_EQ(screen.page->presses, 1);
    screen.hint->hide();
    screen.click(QPoint(100, 100));
    EXPECT_EQ(screen.dismissals, 0);
}

}  // namespace
