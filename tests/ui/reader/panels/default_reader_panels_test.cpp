// The program's panels reached from the real reader screen: its menu buttons, taps on links and
// long presses, in paged and in scroll mode.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "reader/layout/paginator.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/choice_list.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/text_field.h"
#include "ui/reader/handle/reader_panels.h"
#include "ui/reader/panels/book_search_panel.h"
#include "ui/reader/panels/bookmarks_handler.h"
#include "ui/reader/panels/link_handler.h"
#include "ui/reader/panels/toc_handler.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_menu.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/reader/reader_test_support.h"
#include "ui/reader/reading_area.h"
#include "ui/reader/scroll/scroll_reader.h"
#include "ui/reader/scroll/scroll_reader_state.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;
using reader_screen_test::Fixture;

QString u(const char* text) { return QString::fromUtf8(text); }

// Three chapters of twenty paragraphs; the first paragraph carries a note link and a link to
// the third chapter, and the third chapter holds the one "zebra" of the book.
QByteArray linkedBook() {
    QByteArray body;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        // The sections take the ids c1, c2 and c3, so the link to "#c3" has an anchor to go to;
        // the jump test looks it up by its name without the "#".
        body += "<section id=\"c" + QByteArray::number(chapter) + "\"><title><p>Chapter " +
                QByteArray::number(chapter) + "</p></title>";
        // Both links follow the first title, so a reader opened at the start of the book has them
        // on screen and a test can tap them without turning a page.
        if (chapter == 1)
            body +=
                "<p>Notes<a l:href=\"#n1\" type=\"note\">[1]</a> and then "
                "<a l:href=\"#c3\">the third chapter</a> close together.</p>";
        for (int p = 0; p < 20; ++p) {
            body += "<p>Paragraph " + QByteArray::number(p) +
                    " of this chapter, with a few words that fill a line or two of the page.";
            // The word starts 86 characters into its paragraph: "Paragraph 12" is 12, the rest of
            // the sentence 71, and " A " 3. A hit on it is therefore told apart from a jump to the
            // paragraph's start.
            if (chapter == 3 && p == 12) body += " A zebra stands here.";
            body += "</p>";
        }
        body += "</section>";
    }
    // The note goes into the file's notes rather than its body, which makes "n1" a note to open
    // and not a place to jump to.
    testing_support::Fb2File file;
    file.title = QStringLiteral("Links");
    file.body = body;
    file.notes = "<section id=\"n1\"><title><p>1</p></title><p>The text of the note.</p></section>";
    return file.bytes();
}

// Only the animation changes here: the paged cases rest on pagedMode being true already in the
// settings passed in.
ReaderSettings paged(const ReaderSettings& s) {
    return s.copyWith({.animation = PageAnimation::none});
}
ReaderSettings scrolled(const ReaderSettings& s) {
    return s.copyWith({.pagedMode = false, .animation = PageAnimation::none});
}

// A reader screen with the program's panels over the linked book.
struct Reader {
    // Declared before the window so that it is destroyed after it: the screen in the window works
    // with the store, the library and the clock held here.
    Fixture f;
    reader_test::Window window;
    ReaderScreen* screen = nullptr;

    explicit Reader(std::function<ReaderSettings(const ReaderSettings&)> mode,
                    QSize size = {700, 800})
        : window(size) {
        // The settings are written before the screen exists, so it starts in the mode under test
        // instead of switching to it later.
        await(f.store->update(mode));
        const BookRecord record =
            f.add(f.write(QStringLiteral("links.fb2"), linkedBook()), BookFormat::fb2);
        f.provide(window.context);
        screen = reader_screen_test::shownScreen(f, window, record.id);
        // The tests read the document and the paginator straight away, so the constructor returns
        // only after waiting for both the end of loading and a paginator.
        EXPECT_TRUE(
            reader_test::waitFor([&] { return !state().isLoading() && state().paginator(); }));
        settle();
    }
    ReaderScreenState& state() { return screen->state(); }
    ReadingArea& area() { return *screen->readingArea(); }
    // Lets the scroll view lay out and report.
    void settle() {
        // Five steps of 50 ms move the fixture's clock by 250 ms in all. Events run after each
        // step, because what one step posts may start a timer that a later step has to reach.
        for (int i = 0; i < 5; ++i) {
            f.time.advance(50ms);
            QCoreApplication::processEvents();
        }
    }
    void menuButton(const char* label) {
        // Events run between opening the menu and the click, so that the buttons are in place. A
        // label that matches no button clicks nothing and reports nothing here; the caller notices
        // by the panel that is missing.
        state().openMenu();
        QCoreApplication::processEvents();
        for (QAbstractButton* b : screen->readingView()->bottomPanel()->buttons())
            if (b->text() == u(label)) QTest::mouseClick(b, Qt::LeftButton);
    }
    // The panel a menu button opened, once its sheet is there; null when none opened.
    template <typename T>
    T* openPanel(const char* label) {
        menuButton(label);
        // The cast gives null for a sheet with other content too, so a caller checks the pointer
        // before using it.
        ReaderSheetFrame* frame = panels_test::waitForSheet(window.root);
        EXPECT_FALSE(state().menuOpen());
        return frame ? qobject_cast<T*>(frame->content()) : nullptr;
    }
    // A point of the reading area whose hit satisfies `wanted`, scanning the area.
    std::optional<QPoint> pointWhere(std::function<bool(const ReaderHit&)> wanted) {
        // Goes row by row from the top left, so the first match is the topmost one. A step much
        // wider than 4 pixels could pass over the short "[1]". The hit test takes global
        // coordinates, while the point returned is local to the area, as the mouse helpers want
        // it.
        for (int y = 4; y < area().height() - 30; y += 4)
            for (int x = 4; x < area().width() - 4; x += 4) {
                const std::optional<ReaderHit> hit = area().hit(area().mapToGlobal(QPointF(x, y)));
                if (hit && wanted(*hit)) return QPoint(x, y);
            }
        return std::nullopt;
    }
    // Taps the link to `target` on the page; false when none is shown.
    bool tapLink(const QString& target) {
        // Hits carry the target without its "#", so "n1" is passed for the link written as "#n1".
        const std::optional<QPoint> link =
            pointWhere([&](const ReaderHit& hit) { return hit.link == target; });
        if (link) QTest::mouseClick(&area(), Qt::LeftButton, {}, *link);
        return link.has_value();
    }
    void longPress(QPoint at) {
        // The hold is made by moving the fixture's clock 600 ms between press and release, so no
        // real time passes. The release completes the gesture, and the tests that follow it also
        // show that it does not take the menu away.
        QTest::mousePress(&area(), Qt::LeftButton, {}, at);
        f.time.advance(600ms);
        QTest::mouseRelease(&area(), Qt::LeftButton, {}, at);
    }
    // Picks "Bookmark this paragraph" in the paragraph menu on top and checks what it stored.
    void bookmarkFromTheParagraphMenu() {
        ChoiceList* rows = nullptr;
        // The sheet is looked up anew on each try, as it opens some time after the press. A failed
        // ASSERT ends this helper only, not the test that called it.
        ASSERT_TRUE(reader_test::waitFor([&] {
            auto* sheet = panels_test::topLayer<BottomSheet>(window.root);
            rows = sheet ? sheet->findChild<ChoiceList*>() : nullptr;
            return rows != nullptr;
        }));
        // Rows count from 0, so this is the second one.
        QTest::mouseClick(rows->row(1), Qt::LeftButton);
        // The message is awaited before the repository is read, so that the read does not run
        // ahead of the write.
        ASSERT_TRUE(reader_test::waitFor(
            [&] { return window.snacks->currentText() == u("Bookmark added"); }));
        const QList<Bookmark> stored = await(f.library.repo->bookmarks(state().book()->id));
        ASSERT_EQ(stored.size(), 1);
        // Wherever in the paragraph the press fell, the bookmark sits at its start. Block 2 is the
        // lowest the callers look for, past the title and the paragraph with the links.
        EXPECT_EQ(stored[0].position->offset, 0);
        EXPECT_GE(stored[0].position->block, 2);
    }
    // The page shown holds the position (paged mode), or the line at the top does (scroll).
    bool shows(ReadingPosition at) {
        if (state().shownSettings().settings().pagedMode()) {
            // The end is exclusive: a position equal to a page's end belongs to the next page, so
            // one position is not shown by two pages in a row.
            const PagePtr page = state().paging().page();
            return page && page->start <= at && at < page->end;
        }
        // What the scroll view has at its top margin, as laid out.
        ScrollReader* view = area().scrollView();
        const std::optional<ReadingPosition> top =
            view ? view->state().topPosition() : std::nullopt;
        // The top line must belong to the same block and start fewer than 120 characters before
        // the position. For the zebra at offset 86 even the paragraph's first line passes, as 86 -
        // 0 < 120, while a line starting after the word fails.
        return top && top->block == at.block && top->offset <= at.offset &&
               at.offset - top->offset < 120;
    }
};

// The parameter is true for paged mode and false for scroll mode, so each TEST_P here runs once in
// either.
class ReaderPanelsTest : public ::testing::TestWithParam<bool> {
protected:
    std::function<ReaderSettings(const ReaderSettings&)> mode() const {
        return GetParam() ? paged : scrolled;
    }
};

TEST_P(ReaderPanelsTest, ContentsOpenFromTheMenuAndAChapterIsShownWithAWayBack) {
    Reader r(mode());
    auto* list = r.openPanel<TocList>("Contents");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 3);
    EXPECT_EQ(list->current(), 0);
    // Taken before the click, because the pick closes the sheet that holds the list.
    const int third = list->rows()[2].entry.blockIndex;
    panels_test::clickRow(*list, 2);
    ASSERT_TRUE(
        reader_test::waitFor([&] { return panels_test::topLayer(r.window.root) == nullptr; }));
    r.settle();
    EXPECT_TRUE(r.shows({third, 0})) << r.state().position().toString().toStdString();
    // A pick in the contents counts as a jump, so the place left behind is remembered.
    EXPECT_TRUE(r.state().canReturn());
}

TEST_P(ReaderPanelsTest, ASearchHitShowsItsMatchMarked) {
    Reader r(mode());
    auto* panel = r.openPanel<SearchPanel>("Search");
    ASSERT_NE(panel, nullptr);
    // Typed in capitals while the book has the word in small letters: the search must ignore case
    // to find its one hit.
    QTest::keyClicks(panel->field()->lineEdit(), u("ZEBRA"));
    QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(reader_test::waitFor([&] { return panel->result().has_value(); }));
    ASSERT_EQ(panel->result()->hits.size(), 1);
    // Copied, since the panel goes away with the sheet once the hit is clicked.
    const SearchHit hit = panel->result()->hits.front();
    EXPECT_EQ(panel->hitList()->model()->index(0, 0).data(SearchPanel::kChapterRole).toString(),
              u("Chapter 3"));
    QCoreApplication::processEvents();
    panels_test::clickRow(*panel->hitList(), 0);
    ASSERT_TRUE(
        reader_test::waitFor([&] { return panels_test::topLayer(r.window.root) == nullptr; }));
    r.settle();
    // The highlight must start exactly at the hit and cover the five letters of "zebra"; the page
    // alone would not prove that.
    const ReadingPosition at{hit.block, hit.offset};
    EXPECT_TRUE(r.shows(at)) << r.state().position().toString().toStdString();
    ASSERT_TRUE(r.state().navigation().highlight());
    EXPECT_EQ(r.state().navigation().highlight()->position, at);
    EXPECT_EQ(r.state().navigation().highlight()->length, 5);
    EXPECT_TRUE(r.state().canReturn());
}

TEST_P(ReaderPanelsTest, BookmarksOpenFromTheMenuAndAddTheCurrentPlace) {
    Reader r(mode());
    auto* panel = r.openPanel<BookmarksPanel>("Bookmarks");
    ASSERT_NE(panel, nullptr);
    // The stored bookmarks load after the panel is shown, and the list has no value until then.
    // Adding keeps the panel open, so the new bookmark is read from it.
    ASSERT_TRUE(reader_test::waitFor([&] { return panel->bookmarks().has_value(); }));
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    ASSERT_TRUE(reader_test::waitFor([&] { return panel->bookmarks()->size() == 1; }));
    EXPECT_EQ(panel->bookmarks()->front().position, r.state().position());
    EXPECT_EQ(panel->bookmarks()->front().excerpt, r.state().excerptAt(r.state().position()));
}

TEST_P(ReaderPanelsTest, ATapOnANoteLinkOpensTheNoteOverThePage) {
    Reader r(mode());
    const ReadingPosition before = r.state().position();
    ASSERT_TRUE(r.tapLink(u("n1")));
    FootnoteView* view = nullptr;
    ASSERT_TRUE(reader_test::waitFor([&] {
        auto* sheet = panels_test::topLayer<BottomSheet>(r.window.root);
        view = sheet ? qobject_cast<FootnoteView*>(sheet->content()) : nullptr;
        return view != nullptr;
    }));
    EXPECT_EQ(view->text(), u("The text of the note."));
    // A note is read over the page: the position stays and nothing is remembered to go back to.
    EXPECT_EQ(r.state().position(), before);
    EXPECT_FALSE(r.state().canReturn());
}

TEST_P(ReaderPanelsTest, ATapOnALinkInsideTheBookJumpsAndTheWayBackReturns) {
    Reader r(mode());
    const ReadingPosition before = r.state().position();
    ASSERT_TRUE(r.tapLink(u("c3")));
    r.settle();
    const int third = r.state().document()->anchors().value(u("c3"));
    EXPECT_TRUE(r.shows({third, 0}));
    ASSERT_TRUE(r.state().canReturn());
    r.state().returnBack();
    r.settle();
    EXPECT_TRUE(r.shows(before));
}

TEST_P(ReaderPanelsTest, ALongPressOnAParagraphOffersTheParagraphMenu) {
    Reader r(mode());
    // A link or a picture may answer a press in its own way, so the point has to lie on plain
    // text.
    const std::optional<QPoint> text = r.pointWhere(
        [](const ReaderHit& hit) { return hit.block >= 2 && !hit.link && !hit.image; });
    ASSERT_TRUE(text);
    r.longPress(*text);
    r.bookmarkFromTheParagraphMenu();
}

// The mouse's right button is the desktop's long press: the same menu, the page unturned.
TEST_P(ReaderPanelsTest, ARightClickOnAParagraphOffersTheParagraphMenu) {
    Reader r(mode());
    const std::optional<QPoint> text = r.pointWhere(
        [](const ReaderHit& hit) { return hit.block >= 2 && !hit.link && !hit.image; });
    ASSERT_TRUE(text);
    const ReadingPosition shown = r.state().position();
    // The window system's order: the right button's press, the context menu, the release.
    QTest::mousePress(&r.area(), Qt::RightButton, {}, *text);
    // The context menu event is sent by hand and handled before sendEvent returns, which keeps it
    // between press and release.
    QContextMenuEvent context(QContextMenuEvent::Mouse, *text, r.area().mapToGlobal(*text));
    QApplication::sendEvent(&r.area(), &context);
    QTest::mouseRelease(&r.area(), Qt::RightButton, {}, *text);
    r.bookmarkFromTheParagraphMenu();
    // Neither the press nor the release may act as a tap, which could turn the page or open the
    // reader's menu.
    EXPECT_EQ(r.state().position(), shown);
    EXPECT_FALSE(r.state().menuOpen());
}

INSTANTIATE_TEST_SUITE_P(PagedAndScroll, ReaderPanelsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Paged" : "Scroll"; });

// A pick made while a new size waits to be paginated lands on the page of the new pagination.
TEST(ReaderPanelsRepaginationTest, APickDuringARepaginationLandsOnTheNewPage) {
    Reader r(paged, {700, 800});
    // Six blocks past the third chapter's entry and ten characters in, so the target is neither a
    // chapter's start nor the start of a paragraph.
    const ReadingPosition target{r.state().document()->toc()[2].blockIndex + 6, 10};
    const QSizeF before = r.state().paginator()->spec().size();
    r.window.root.resize(520, 640);
    QCoreApplication::processEvents();
    // The precondition of the test: the new size is known but the old pages are still in use when
    // the pick is made.
    ASSERT_TRUE(r.state().paging().resizePending());
    r.state().goTo(target);
    r.state().setHighlight(target, 4);
    // Moving the clock by exactly the delay is enough for the waiting pagination to run.
    r.f.time.advance(ReaderPaging::kResizeDelay);
    QCoreApplication::processEvents();
    ASSERT_FALSE(r.state().paging().resizePending());
    EXPECT_NE(r.state().paginator()->spec().size(), before);
    EXPECT_TRUE(r.shows(target));
    ASSERT_TRUE(r.state().navigation().highlight());
    // A settings change installs at once, and the page follows too.
    await(r.f.store->update([](const ReaderSettings& s) { return s.copyWith({.fontSize = 26}); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.shows(target));
}

}  // namespace
