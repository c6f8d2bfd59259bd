// The keyboard over the real reader screen with the program's panels: where the keys are when a
// sheet or a dialog opens, what Escape and Return do there, and where the keys are afterwards.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "base/detached_task.h"
#include "reader/layout/paginator.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/reader/actions/book_actions.h"
#include "ui/reader/panels/book_search_panel.h"
#include "ui/reader/panels/bookmarks_handler.h"
#include "ui/reader/panels/toc_handler.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_menu.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/reader/reader_test_support.h"
#include "ui/reader/reading_area.h"
#include "ui/shell/navigation_stack.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;
using reader_screen_test::Fixture;

// Three chapters of thirty paragraphs; the third holds the book's one "zebra".
QByteArray chaptersBook() {
    QByteArray body;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        // The sections have no ids: these tests reach the chapters through the table of contents.
        // A chapter is a title and thirty paragraphs.
        body += "<section><title><p>Chapter " + QByteArray::number(chapter) + "</p></title>";
        for (int p = 0; p < 30; ++p) {
            body += "<p>Paragraph " + QByteArray::number(p) +
                    " of this chapter, with a few words that fill a line or two of the page.";
            if (chapter == 3 && p == 12) body += " A zebra stands here.";
            body += "</p>";
        }
        body += "</section>";
    }
    testing_support::Fb2File file;
    file.title = QStringLiteral("Keys");
    file.body = body;
    return file.bytes();
}

// A reader screen with the program's panels, pushed on a navigation stack over a home screen,
// in the active window, at the start of the second chapter's text.
struct Reader {
    Fixture f;
    reader_test::Window window{QSize(700, 800)};
    // A bare pointer, as the layout hands the stack to the window's screen, which then owns it.
    NavigationStack* stack = new NavigationStack;
    // Escape can take the screen off the stack and end its life, so the pointer is one that turns
    // null by itself.
    QPointer<ReaderScreen> screen;
    BookRecord record;
    // The push is started but not awaited, so its task is kept here for as long as the Reader
    // lives.
    QCoro::Task<> pushed;

    Reader() {
        // Page animation and, below, the stack's own are switched off before the screen is pushed,
        // so that pages and screens change at once.
        await(f.store->update([](const ReaderSettings& s) {
            return s.copyWith({.animation = PageAnimation::none});
        }));
        record = f.add(f.write(QStringLiteral("keys.fb2"), chaptersBook()), BookFormat::fb2);
        f.provide(window.context);
        stack->setAnimated(false);
        auto* layout = new QVBoxLayout(window.screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        // With a home screen below, an open book means a depth of 2, and leaving it brings the
        // depth to 1.
        stack->setHome(new QWidget);
        // Made active before the push, so that the screen can take the keyboard as it appears.
        QApplication::setActiveWindow(&window.root);
        screen = reader_screen_test::newScreen(f, record.id);
        pushed = stack->push(screen);
        // Both are needed: a page to jump from, and the keys on the reading view, since press
        // sends a key to whatever has the focus.
        EXPECT_TRUE(reader_test::waitFor([&] {
            return state().paging().page() != nullptr && focus() == screen->readingView();
        }));
        // The second chapter leaves a chapter on either side for the tests to move to. This jump
        // leaves no way back behind it, unlike goTo: after one goTo and one return, canReturn is
        // false.
        state().jump(chapterStart(1));
    }
    ~Reader() {
        // Whatever is still open goes before the screen it stands on.
        while (OverlayLayer* layer = top()) layer->close();
        reader_test::settle();
    }
    ReaderScreenState& state() { return screen->state(); }
    // Asks the window for its own focus widget, which does not depend on the platform having
    // really activated the window.
    QWidget* focus() const { return window.root.focusWidget(); }
    OverlayLayer* top() const { return panels_test::topLayer(window.root); }
    // The index counts chapters from 0, so 1 is the second, and must be within the table of
    // contents.
    ReadingPosition chapterStart(int index) {
        return {state().document()->toc()[index].blockIndex, 0};
    }
    // A key as the user types it: to whatever has the keyboard.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focus();
        // Without a focused widget the key is not sent. This ends the helper only, and the test
        // goes on with a failure recorded.
        ASSERT_NE(target, nullptr);
        // The cast picks QTest's overload for keys; a plain int would fit the one for characters
        // as well.
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        reader_test::settle();
    }
    void menuButton(const char* label) {
        // The menu has to be open and its events handled before its button can be clicked. An
        // unknown label does nothing, and waitForLayer then finds no layer.
        state().openMenu();
        QCoreApplication::processEvents();
        for (QAbstractButton* b : screen->readingView()->bottomPanel()->buttons())
            if (b->text() == QString::fromLatin1(label)) QTest::mouseClick(b, Qt::LeftButton);
    }
    bool keysInside(const QWidget* layer) const {
        return layer && focus() && layer->isAncestorOf(focus());
    }
    // The layer on top once it is a new one.
    OverlayLayer* waitForLayer(const OverlayLayer* before = nullptr) {
        // For a layer that opens over another, pass the lower one as `before`; otherwise that one
        // is on top already and would be returned at once. Gives null when nothing new appears in
        // time.
        OverlayLayer* found = nullptr;
        const bool shown = reader_test::waitFor([&] {
            found = top();
            return found && found != before && found->isVisible();
        });
        reader_test::settle();
        return shown ? found : nullptr;
    }
    testing::AssertionResult waitForClosed(const OverlayLayer* layer) {
        // Only compares addresses, so the layer may be gone already. It is also true when another
        // layer covers this one, which is why callers check what is on top afterwards.
        return reader_test::waitFor([&] { return top() != layer; });
    }
    // The first paragraph block of the page shown, right-clicked.
    void rightClickParagraph() {
        ReadingArea& area = *screen->readingArea();
        // Goes down the middle of the area in steps of 6 pixels and stops at the first block that
        // is no picture; a chapter's title counts too. Only the context menu event is sent,
        // without the button's press and release.
        for (int y = 40; y < area.height() - 40; y += 6) {
            const QPoint at(area.width() / 2, y);
            const std::optional<ReaderHit> hit = area.hit(area.mapToGlobal(QPointF(at)));
            if (hit && hit->block >= 0 && !hit->image) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, area.mapToGlobal(at));
                QApplication::sendEvent(&area, &event);
                return;
            }
        }
        // Reaching this line means the loop found nothing to click; the failure is recorded and
        // the caller goes on.
        ADD_FAILURE() << "no paragraph on the page";
    }
};

TEST(ReaderKeysTest, EscapeClosesEachSheetAndDialogAndTheKeysGoBackToThePage) {
    struct Row {
        const char* name;
        std::function<void(Reader&)> open;
    };
    const Row rows[] = {
        {"contents", [](Reader& r) { r.menuButton("Contents"); }},
        {"bookmarks", [](Reader& r) { r.menuButton("Bookmarks"); }},
        {"search", [](Reader& r) { r.menuButton("Search"); }},
        {"search by Ctrl+F", [](Reader& r) { r.press(Qt::Key_F, Qt::ControlModifier); }},
        {"settings", [](Reader& r) { r.menuButton("Settings"); }},
        {"book status",
         [](Reader& r) {
             // Started detached because the dialog's task waits for an answer: awaiting it here
             // would block the test before it could press a key.
             startDetached(showStatusDialog(r.screen, r.record), QStringLiteral("test"));
         }},
        {"book card",
         [](Reader& r) {
             startDetached(showBookInfo(r.screen, r.record), QStringLiteral("test"));
         }},
        {"paragraph menu by a right click", [](Reader& r) { r.rightClickParagraph(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new reader for each row, so that no row starts with the focus or the layers of the one
        // before; SCOPED_TRACE names the row in a failure.
        Reader r;
        const ReadingPosition place = r.state().position();
        row.open(r);
        OverlayLayer* layer = r.waitForLayer();
        ASSERT_NE(layer, nullptr);
        // The menu the sheet was opened from must be gone, or Escape would have one more thing to
        // close.
        EXPECT_FALSE(r.state().menuOpen());
        EXPECT_TRUE(r.keysInside(layer)) << (r.focus() ? r.focus()->metaObject()->className() : "");
        r.press(Qt::Key_Escape);
        ASSERT_TRUE(r.waitForClosed(layer));
        // One Escape closes one thing: the layer goes, while the book stays open, on the same page
        // and with the keys back on it.
        EXPECT_EQ(r.top(), nullptr);
        EXPECT_EQ(r.focus(), r.screen->readingView());
        EXPECT_EQ(r.state().position(), place);
        EXPECT_EQ(r.stack->depth(), 2);
        // And Escape on the page now leaves the book, at that place.
        r.press(Qt::Key_Escape);
        EXPECT_EQ(r.stack->depth(), 1);
        // Saving goes on after the screen has left, so the stored place is polled for.
        ASSERT_TRUE(
            reader_test::waitFor([&] { return r.f.stored(r.record.id).position == place; }));
    }
}

TEST(ReaderKeysTest, ReturnPressesWhatTheKeysAreOnInTheDialogsAndMenus) {
    struct Row {
        const char* name;
        std::function<void(Reader&)> open;
        // What the key did, once the layer has closed; with the status stored before.
        std::function<bool(Reader&, BookStatus)> done;
    };
    // `open` brings up the layer and `done` tells whether Return had its effect. The card has
    // nothing to change, so for it the closing alone is the proof.
    const Row rows[] = {
        // The card's one button, "Close".
        {"book card",
         [](Reader& r) { startDetached(showBookInfo(r.screen, r.record), QStringLiteral("test")); },
         [](Reader&, BookStatus) { return true; }},
        // The status of the book, marked and focused: chosen again, nothing written.
        {"book status",
         [](Reader& r) {
             startDetached(showStatusDialog(r.screen, r.record), QStringLiteral("test"));
         },
         [](Reader& r, BookStatus before) { return r.f.stored(r.record.id).status == before; }},
        // The paragraph menu's first action: the paragraph goes to the clipboard.
        {"paragraph menu",
         [](Reader& r) {
             // Emptied first, so that text found later can only come from the menu's action.
             QApplication::clipboard()->clear();
             r.rightClickParagraph();
         },
         [](Reader&, BookStatus) { return !QApplication::clipboard()->text().isEmpty(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reader r;
        const ReadingPosition place = r.state().position();
        // Read before the dialog opens, to compare with what is stored after Return.
        const BookStatus before = r.f.stored(r.record.id).status;
        row.open(r);
        OverlayLayer* layer = r.waitForLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(r.keysInside(layer));
        r.press(Qt::Key_Return);
        ASSERT_TRUE(r.waitForClosed(layer));
        // Polled, because the effect of the key may come after the layer has closed.
        EXPECT_TRUE(reader_test::waitFor([&] { return row.done(r, before); }));
        EXPECT_EQ(r.focus(), r.screen->readingView());
        EXPECT_EQ(r.state().position(), place);
    }
}

TEST(ReaderKeysTest, ReturnOpensTheRowTheKeysAreOnInTheContentsAndTheSearch) {
    {
        // This reader lives in its own block, so its window is gone before the second one opens
        // and takes the keyboard.
        Reader r;
        r.menuButton("Contents");
        auto* sheet = r.waitForLayer();
        ASSERT_NE(sheet, nullptr);
        auto* list = qobject_cast<TocList*>(r.focus());
        ASSERT_NE(list, nullptr);
        // The keys start on the current chapter; Down goes to the next.
        EXPECT_EQ(list->currentIndex().row(), 1);
        // Down goes from row 1 to row 2, so Return must lead to chapterStart(2), the third
        // chapter.
        r.press(Qt::Key_Down);
        r.press(Qt::Key_Return);
        ASSERT_TRUE(r.waitForClosed(sheet));
        EXPECT_EQ(r.state().position(), r.chapterStart(2));
        EXPECT_TRUE(r.state().canReturn());
        EXPECT_EQ(r.focus(), r.screen->readingView());
    }
    Reader r;
    r.press(Qt::Key_F, Qt::ControlModifier);
    auto* sheet = r.waitForLayer();
    ASSERT_NE(sheet, nullptr);
    // The keys reach the field a little after the sheet is up; typing earlier would send the
    // letters elsewhere.
    ASSERT_TRUE(reader_test::waitFor([&] { return qobject_cast<QLineEdit*>(r.focus()); }));
    QTest::keyClicks(r.focus(), QStringLiteral("zebra"));
    r.press(Qt::Key_Return);
    auto* panel = sheet->findChild<SearchPanel*>();
    ASSERT_NE(panel, nullptr);
    // Waits for the row in the list as well as for the result, since Tab and Return need a hit to
    // land on.
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return panel->result() && panel->hitList()->model()->rowCount() == 1; }));
    // Tab from the field reaches the hits; Return opens the one the keys are on.
    r.press(Qt::Key_Tab);
    ASSERT_EQ(r.focus(), panel->hitList());
    r.press(Qt::Key_Return);
    ASSERT_TRUE(r.waitForClosed(sheet));
    ASSERT_TRUE(r.state().navigation().highlight());
    // Five is the length of "zebra", so the match itself is marked.
    EXPECT_EQ(r.state().navigation().highlight()->length, 5);
    EXPECT_EQ(r.focus(), r.screen->readingView());
}

TEST(ReaderKeysTest, TheBookmarksAndTheirNoteWorkByKeysAndEscapeStepsBackOneLayer) {
    Reader r;
    r.menuButton("Bookmarks");
    auto* sheet = r.waitForLayer();
    ASSERT_NE(sheet, nullptr);
    auto* panel = sheet->findChild<BookmarksPanel*>();
    ASSERT_NE(panel, nullptr);
    // The panel has no list until the stored bookmarks are read, and the button is tried only
    // after that.
    ASSERT_TRUE(reader_test::waitFor([&] { return panel->bookmarks().has_value(); }));
    // "Add bookmark" has the keys first; Return presses it.
    ASSERT_EQ(r.focus(), panel->addButton());
    r.press(Qt::Key_Return);
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return panel->bookmarks() && panel->bookmarks()->size() == 1; }));
    // Copied, since its id names the row's widget further down.
    const Bookmark mark = panel->bookmarks()->front();
    EXPECT_EQ(mark.position, r.state().position());
    // Tab reaches the row, then its note control; Return opens the note.
    r.press(Qt::Key_Tab);
    ASSERT_NE(r.focus(), nullptr);
    EXPECT_EQ(r.focus()->objectName(), QStringLiteral("bookmark-%1").arg(mark.id));
    r.press(Qt::Key_Tab);
    ASSERT_EQ(r.focus()->objectName(), QStringLiteral("bookmark-note"));
    r.press(Qt::Key_Return);
    // The sheet stays open below, so it is passed along to wait for the note's own layer.
    auto* note = r.waitForLayer(sheet);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(r.keysInside(note));
    // Escape closes the note alone: the keys are back on the sheet, the page did not move.
    const ReadingPosition place = r.state().position();
    r.press(Qt::Key_Escape);
    ASSERT_TRUE(r.waitForClosed(note));
    EXPECT_EQ(r.top(), sheet);
    EXPECT_TRUE(r.keysInside(sheet));
    EXPECT_EQ(r.state().position(), place);
    // Written by keys: the text, Tab to "Save", Return.
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return r.focus() && r.focus()->objectName() == QStringLiteral("bookmark-note"); }));
    // Escape left the keys on the note control they came from, so Return opens the same note
    // again.
    r.press(Qt::Key_Return);
    note = r.waitForLayer(sheet);
    ASSERT_NE(note, nullptr);
    QTest::keyClicks(r.focus(), QStringLiteral("A note"));
    QPushButton* save = nullptr;
    for (QPushButton* b : note->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Save")) save = b;
    ASSERT_NE(save, nullptr);
    // Four presses at the most: the test does not fix how many stops lie between the text and the
    // button, and the limit keeps the loop from running on if Tab never gets there.
    for (int i = 0; i < 4 && r.focus() != save; ++i) r.press(Qt::Key_Tab);
    ASSERT_EQ(r.focus(), save);
    r.press(Qt::Key_Return);
    ASSERT_TRUE(r.waitForClosed(note));
    // The dialog may close before the note is written, so the repository is asked until the text
    // is there.
    ASSERT_TRUE(reader_test::waitFor([&] {
        const QList<Bookmark> stored = await(r.f.library.repo->bookmarks(r.record.id));
        return stored.size() == 1 && stored.front().note == QStringLiteral("A note");
    }));
    // Saving, too, leads back to the sheet and not to the page; only the next Escape closes the
    // sheet.
    EXPECT_TRUE(r.keysInside(r.top()));
    r.press(Qt::Key_Escape);
    ASSERT_TRUE(r.waitForClosed(sheet));
    EXPECT_EQ(r.focus(), r.screen->readingView());
    EXPECT_EQ(r.state().position(), place);
    EXPECT_EQ(r.stack->depth(), 2);
}

TEST(ReaderKeysTest, TheFinishedOfferTakesTheKeysAndGivesThemBack) {
    Reader r;
    Paginator& paginator = *r.state().paginator();
    // Starts one page before the end, where no offer may be shown yet; Right then turns to the
    // last page and brings it.
    r.state().jump(paginator.previous(*paginator.lastPage())->start);
    EXPECT_EQ(r.top(), nullptr);
    r.press(Qt::Key_Right);
    auto* dialog = r.waitForLayer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("book-finished"));
    EXPECT_TRUE(r.keysInside(dialog));
    // The keys are on "Not now" first; Tab goes on to "Mark", and Return presses it.
    auto* mark = dialog->findChild<QAbstractButton*>(QStringLiteral("finished-mark"));
    ASSERT_NE(mark, nullptr);
    // Return presses the button that has the keys, so Tab is pressed, three times at the most,
    // until that is "Mark".
    for (int i = 0; i < 3 && r.focus() != mark; ++i) r.press(Qt::Key_Tab);
    ASSERT_EQ(r.focus(), mark);
    r.press(Qt::Key_Return);
    ASSERT_TRUE(r.waitForClosed(dialog));
    ASSERT_TRUE(reader_test::waitFor(
        [&] { return r.f.stored(r.record.id).status == BookStatus::finished; }));
    EXPECT_EQ(r.focus(), r.screen->readingView());
    // The offer opened over the last page, and that page is still shown once it is answered.
    EXPECT_EQ(r.state().paging().page(), paginator.lastPage());
}

TEST(ReaderKeysTest, CtrlPlusAndCtrlMinusChangeTheTypeSizeAndAltLeftStillGoesBack) {
    Reader r;
    // Leaves a way back to the second chapter, which the changes of size below must not use up.
    r.state().goTo(r.chapterStart(2));
    const double size = r.f.store->settings().fontSize();
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        double change;
    };
    // Follows the size through the rows: one up, two up, back to one up, then two up, and still
    // two up after the last key.
    double expected = size;
    // Plus counts with Shift, on the keypad, and as "=" pressed with Ctrl alone. Minus without
    // Ctrl must change nothing.
    for (const Row& row :
         {Row{Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1},
          Row{Qt::Key_Equal, Qt::ControlModifier, 1}, Row{Qt::Key_Minus, Qt::ControlModifier, -1},
          Row{Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1},
          Row{Qt::Key_Minus, Qt::NoModifier, 0}}) {
        r.press(row.key, row.modifiers);
        expected += row.change;
        ASSERT_TRUE(reader_test::waitFor([&] {
            return r.f.store->settings().fontSize() == expected;
        })) << row.key;
    }
    // The place survives the new pages, and the jump made before is still there to go back.
    EXPECT_EQ(r.state().position(), r.chapterStart(2));
    ASSERT_TRUE(r.state().canReturn());
    // Uses up the only return there is, inside the book: the stack keeps its depth of 2.
    r.press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_FALSE(r.state().canReturn());
    EXPECT_EQ(r.state().position(), r.chapterStart(1));
    EXPECT_EQ(r.stack->depth(), 2);
}

TEST(ReaderKeysTest, TheMenuNamesTheChapterTheContentsMark) {
    // A title page of its own before the first chapter: its page ends where the next begins.
    Fixture f;
    // The blocks count from 0: "Title page", its one line, "Imprint", then the imprint's lines.
    // Position {4, 0} is thus the second of those lines.
    QByteArray html = "<html><body><h1>Title page</h1><p>By someone.</p><h1>Imprint</h1>";
    for (int i = 0; i < 60; ++i) html += "<p>A line of the imprint and of what follows it.</p>";
    html += "<h1>Chapter One</h1>";
    for (int i = 0; i < 60; ++i) html += "<p>The first chapter goes on and on here.</p>";
    html += "</body></html>";
    const BookRecord record = f.add(f.write(QStringLiteral("t.html"), html), BookFormat::html);
    reader_test::Window window(QSize(700, 800));
    f.provide(window.context);
    ReaderScreen* screen = reader_screen_test::shownScreen(f, window, record.id);
    ASSERT_TRUE(reader_test::waitFor([&] { return screen->state().paging().page() != nullptr; }));
    ReaderScreenState& state = screen->state();
    Paginator& paginator = *state.paginator();
    for (const ReadingPosition at : {ReadingPosition{0, 0}, ReadingPosition{4, 0}}) {
        state.jump(at);
        state.openMenu();
        QCoreApplication::processEvents();
        // Works out the marked row from the same table of contents and the paginator's chapter for
        // the position, then expects the menu's label to carry that row's title.
        const QList<TocRow> rows = flattenToc(state.document()->toc());
        const int marked = currentTocRow(rows, paginator.chapterOf(state.position()));
        ASSERT_GE(marked, 0);
        EXPECT_EQ(screen->readingView()->bottomPanel()->chapterLabel()->text(),
                  TocList::shownTitle(rows[marked]));
        // Closed again so that the next round opens the menu afresh at its own place.
        state.hideMenu();
    }
    // The loop compares two answers with each other and would pass if both named the same wrong
    // chapter, so the title is spelled out here once.
    state.jump({0, 0});
    state.openMenu();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->readingView()->bottomPanel()->chapterLabel()->text(),
              QStringLiteral("Title page"));
}

}  // namespace
