// The settings panel over the real reader screen: the side panel narrowing the page, every
// change laid out at once and at most once per frame, and the reading place kept.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "reader/layout/paginator.h"
#include "settings_test_support.h"
#include "test_support.h"
#include "ui/common/kit/side_panel.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_menu.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/reader/reading_area.h"
#include "ui/reader/settings/reader_settings_panel.h"
#include "ui/reader/settings/screen_tab.h"
#include "ui/reader/settings/settings_rows.h"

namespace {

using namespace std::chrono_literals;
using reader_screen_test::Fixture;

// Long paragraphs of different lengths, so that pages begin inside them.
QByteArray longParagraphs(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        text += "Paragraph " + QByteArray::number(i) + ".";
        for (int w = 0; w < 40 + (i * 37) % 90; ++w) text += " word" + QByteArray::number(w % 7);
        text += "\n";
    }
    return text;
}

// A window with the fixture's services and a reader screen of the file filling it, open.
struct Reader {
    reader_test::Window window;
    ReaderScreen* screen = nullptr;

    Reader(Fixture& f, QSize size, const QString& path, BookFormat format) : window(size) {
        f.provide(window.context);
        const BookRecord record = f.add(path, format);
        screen = reader_screen_test::shownScreen(f, window, record.id);
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return !screen->state().isLoading() && screen->state().paginator(); },
            std::chrono::seconds(60)));
        QCoreApplication::processEvents();
    }
    ReaderScreenState& state() { return screen->state(); }
    ReaderSettingsPanel* panel() {
        return window.root.findChild<ReaderSettingsPanel*>(QStringLiteral("reader-settings-panel"));
    }
    // The menu's "Settings" button.
    void openSettingsFromTheMenu() {
        state().openMenu();
        QCoreApplication::processEvents();
        QAbstractButton* settings = nullptr;
        for (QAbstractButton* b :
             screen->readingView()->bottomPanel()->findChildren<QAbstractButton*>())
            if (b->accessibleName() == QStringLiteral("Settings") ||
                b->text() == QStringLiteral("Settings"))
                settings = b;
        ASSERT_TRUE(settings);
        QTest::mouseClick(settings, Qt::LeftButton);
        reader_test::settle();
    }
    // Whether the page shown holds the position.
    bool shows(ReadingPosition p) {
        const PagePtr& page = state().paging().page();
        return page && page->start <= p && p < page->end;
    }
};

TEST(SettingsOverReaderTest, TheSidePanelNarrowsThePageUntilItCloses) {
    Fixture f;
    Reader r(f, {1280, 800}, f.write(QStringLiteral("b.txt"), longParagraphs(80)), BookFormat::txt);
    const double full = r.state().paging().readingAreaRect().width();
    EXPECT_EQ(full, 1280);
    r.openSettingsFromTheMenu();
    ASSERT_TRUE(r.panel());
    EXPECT_EQ(r.state().paging().sidePanelWidth(), 400);
    EXPECT_EQ(r.state().paging().readingAreaRect().width(), 880);
    // The pages follow once the new size has settled.
    f.time.advance(ReaderPaging::kResizeDelay);
    EXPECT_EQ(r.screen->readingArea()->width(), 880);
    // A change in the panel is laid out at once.
    r.window.root.findChild<QAbstractButton*>(QStringLiteral("size-plus"))->click();
    reader_test::settle();
    EXPECT_EQ(r.state().paginator()->spec().settings().fontSize(), 19);
    QTest::mouseClick(r.window.root.findChild<QWidget*>(QStringLiteral("settings-close")),
                      Qt::LeftButton);
    auto* layer = r.window.root.findChild<SidePanelLayer*>(QStringLiteral("reader-settings-side"));
    ASSERT_TRUE(layer);
    ASSERT_TRUE(reader_test::waitFor([&] { return r.state().paging().sidePanelWidth() == 0; }));
    EXPECT_EQ(r.state().paging().readingAreaRect().width(), 1280);
}

TEST(SettingsOverReaderTest, TheNarrowWindowGetsTheSheetAndKeepsItsWidth) {
    Fixture f;
    Reader r(f, {700, 800}, f.write(QStringLiteral("b.txt"), longParagraphs(40)), BookFormat::txt);
    r.openSettingsFromTheMenu();
    ASSERT_TRUE(r.panel());
    EXPECT_TRUE(r.window.root.findChild<QWidget*>(QStringLiteral("reader-settings-sheet")));
    EXPECT_EQ(r.state().paging().sidePanelWidth(), 0);
    EXPECT_EQ(r.state().paging().readingAreaRect().width(), 700);
}

TEST(SettingsOverReaderTest, FontSizeTenThenFortyThenEighteenComesBackToTheSamePlace) {
    Fixture f;
    Reader r(f, {900, 800}, f.write(QStringLiteral("b.txt"), longParagraphs(300)), BookFormat::txt);
    // A page that begins inside a paragraph.
    for (int i = 0; i < 100 && r.state().paging().page()->start.offset == 0; ++i) {
        r.state().turn(1);
        f.time.advance(1s);
    }
    const ReadingPosition place = r.state().paging().page()->start;
    ASSERT_GT(place.offset, 0) << r.state().paging().page()->toString().toStdString() << " blocks "
                               << r.state().document()->blocks().size();
    for (double size : {10.0, 40.0, 18.0, 33.0, 12.0, 18.0}) {
        SCOPED_TRACE(size);
        f.time.advance(ReaderShownSettings::kFrame);
        library_test::await(f.store->update(
            [size](const ReaderSettings& s) { return s.copyWith({.fontSize = size}); }));
        EXPECT_EQ(r.state().paginator()->spec().settings().fontSize(), size);
        EXPECT_TRUE(r.shows(place));
        EXPECT_EQ(r.state().position(), place);
        EXPECT_EQ(r.screen->readingArea()->shownPage(0), r.state().paging().page());
    }
    // Back at the first size, the page begins where it began.
    EXPECT_EQ(r.state().paging().page()->start, place);
}

TEST(SettingsOverReaderTest, ChangesWithinOneFrameAreLaidOutOnceWithTheNewest) {
    Fixture f;
    Reader r(f, {900, 800}, f.write(QStringLiteral("b.txt"), longParagraphs(120)), BookFormat::txt);
    for (int i = 0; i < 5; ++i) r.state().turn(1);
    const ReadingPosition place = r.state().paging().page()->start;
    const int first = r.state().paging().layoutGeneration();
    const auto setSize = [&](double size) {
        library_test::await(f.store->update(
            [size](const ReaderSettings& s) { return s.copyWith({.fontSize = size}); }));
    };
    // The first change after a quiet frame is laid out at once.
    setSize(20);
    EXPECT_EQ(r.state().paging().layoutGeneration(), first + 1);
    EXPECT_FALSE(r.state().shownSettings().pending());
    // Those that follow within the frame wait; the pages shown keep their settings.
    setSize(22);
    setSize(24);
    EXPECT_TRUE(r.state().shownSettings().pending());
    EXPECT_EQ(r.state().paging().layoutGeneration(), first + 1);
    EXPECT_EQ(r.state().shownSettings().settings().fontSize(), 20);
    EXPECT_EQ(r.state().paginator()->spec().settings().fontSize(), 20);
    EXPECT_EQ(f.store->settings().fontSize(), 24);
    // At the frame's end one pagination with the newest: 22 is never shown.
    QList<double> shown;
    QObject watching;
    QObject::connect(&r.state(), &ReaderScreenState::changed, &watching, [&] {
        if (r.state().paginator())
            shown.append(r.state().paginator()->spec().settings().fontSize());
    });
    f.time.advance(ReaderShownSettings::kFrame);
    EXPECT_EQ(r.state().paging().layoutGeneration(), first + 2);
    EXPECT_EQ(r.state().paginator()->spec().settings().fontSize(), 24);
    EXPECT_EQ(r.state().shownSettings().settings().fontSize(), 24);
    EXPECT_FALSE(shown.contains(22));
    EXPECT_TRUE(r.shows(place));
    EXPECT_EQ(r.screen->readingArea()->shownPage(0), r.state().paging().page());
    // A change that needs no new pages is shown at once, even within the frame.
    library_test::await(
        f.store->update([](const ReaderSettings& s) { return s.copyWith({.dim = 0.5}); }));
    EXPECT_FALSE(r.state().shownSettings().pending());
    EXPECT_EQ(r.state().shownSettings().settings().dim(), 0.5);
    EXPECT_NEAR(r.screen->readingView()->dimLayer()->color().alphaF(), 0.4, 0.01);
}

TEST(SettingsOverReaderTest, FullScreenInThePanelIsTheSettingThatF11Changes) {
    Fixture f;
    Reader r(f, {1280, 800}, f.write(QStringLiteral("b.txt"), longParagraphs(20)), BookFormat::txt);
    r.state().input().onKey(Qt::Key_F11, {}, false);
    reader_test::settle();
    EXPECT_TRUE(f.store->settings().fullscreen());
    r.openSettingsFromTheMenu();
    ASSERT_TRUE(r.panel());
    r.panel()->setCurrentTab(ReaderSettingsPanel::screenTab);
    auto* row = r.window.root.findChild<SwitchRow*>(QStringLiteral("fullscreen-switch"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->value());
    row->click();
    reader_test::settle();
    EXPECT_FALSE(f.store->settings().fullscreen());
    EXPECT_FALSE(row->value());
}

// War and Peace: the font size, the margins and the reading mode changed in turn from the
// panel keep the page at the place it was.
TEST(SettingsOverReaderTest, WarAndPeaceKeepsItsPlaceThroughSizeMarginsAndMode) {
    const QString dir = testing_support::corpusDir();
    const QString path = dir + QStringLiteral("/war-and-peace/war-and-peace.pandoc-notes.fb2");
    if (dir.isEmpty() || !QFile::exists(path)) GTEST_SKIP() << "corpus absent";
    Fixture f;
    // The page numbers' warm-up counts the book in steps of one turn each: as in the program, it
    // gets a few steps into a frame, not the whole book into each of the ~30 frames here.
    f.time.setTurnCost(2ms);
    Reader r(f, {1280, 800}, path, BookFormat::fb2);
    ASSERT_FALSE(r.state().error());
    r.state().goTo(r.state().paginator()->positionAtProgress(0.37));
    for (int i = 0; i < 3; ++i) r.state().turn(1);
    f.time.advance(1s);
    const ReadingPosition place = r.state().paging().page()->start;
    r.openSettingsFromTheMenu();
    ASSERT_TRUE(r.panel());
    f.time.advance(ReaderPaging::kResizeDelay);
    ASSERT_TRUE(r.shows(place));
    const auto click = [&](const char* key) {
        f.time.advance(ReaderShownSettings::kFrame);
        auto* control = r.window.root.findChild<QWidget*>(QString::fromLatin1(key));
        ASSERT_TRUE(control) << key;
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        reader_test::settle();
    };
    const auto step = [&](const char* key, int steps) {
        auto* slider = r.window.root.findChild<QWidget*>(QString::fromLatin1(key));
        ASSERT_TRUE(slider) << key;
        slider->setFocus();
        for (int i = 0; i < std::abs(steps); ++i) {
            f.time.advance(ReaderShownSettings::kFrame);
            QTest::keyClick(slider, steps > 0 ? Qt::Key_Right : Qt::Key_Left);
        }
        reader_test::settle();
    };
    for (int i = 0; i < 6; ++i) click("size-plus");
    EXPECT_EQ(r.state().paginator()->spec().settings().fontSize(), 24);
    EXPECT_TRUE(r.shows(place));
    r.panel()->setCurrentTab(ReaderSettingsPanel::pageTab);
    step("margin-h-slider", 10);
    EXPECT_EQ(r.state().paginator()->spec().settings().marginH(), 40);
    EXPECT_TRUE(r.shows(place));
    step("margin-v-slider", -4);
    EXPECT_TRUE(r.shows(place));
    r.panel()->setCurrentTab(ReaderSettingsPanel::textTab);
    for (int i = 0; i < 6; ++i) click("size-minus");
    EXPECT_EQ(r.state().paginator()->spec().settings().fontSize(), 18);
    EXPECT_TRUE(r.shows(place));
    // To the scroll view and back: it starts at the line that holds the place, and the page
    // then shown holds it too.
    r.panel()->setCurrentTab(ReaderSettingsPanel::pageTab);
    click("mode-scroll");
    EXPECT_FALSE(r.state().shownSettings().settings().pagedMode());
    ASSERT_TRUE(r.screen->readingArea()->scrollView());
    EXPECT_LE(r.state().position(), place);
    EXPECT_EQ(r.state().position().block, place.block);
    f.time.advance(1s);
    click("mode-pages");
    EXPECT_TRUE(r.state().shownSettings().settings().pagedMode());
    EXPECT_TRUE(r.shows(place));
}

}  // namespace
