/*
 * Drives the search panel the way a reader does, with keys and clicks, and checks what it shows
 * and which searches it starts. Each test builds a panel in a sheet over a fake reader; typing
 * waits for a pause on a clock moved by hand, Enter does not wait, and both lead to a runner that
 * records the call before it answers. Tests must wait for the search to end before they read the
 * result, and for the rows to fill up where there are many. Some tests replace the answer to hold
 * a run back or make it fail.
 */
#include "ui/reader/panels/book_search_panel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "base/completion.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/text_field.h"
#include "ui/reader/panels/search_handler.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_test_support.h"

namespace {

using namespace std::chrono_literals;
using panels_test::FakeReader;
using panels_test::heading;
using panels_test::para;

QString u(const char* text) { return QString::fromUtf8(text); }

// The panel in a sheet over a fake reader, with manual time and a runner that tests control.
struct Panel {
    // The time and the reader outlive the window that holds the panel.
    ManualScheduler time;
    // Built in the constructor's body because it takes over the document; openSearch() gets it by
    // reference, so it must stay alive as long as the sheet.
    std::unique_ptr<FakeReader> reader;
    reader_test::Window window{{800, 900}};
    struct Call {
        QStringList texts;
        QString query;
    };
    // One entry for each search that was started, in order, so its size shows whether a key press
    // led to a search or not.
    QList<Call> calls;
    // Completes each call; by default the real search at once.
    std::function<QCoro::Task<SearchResult>(QStringList, QString)> answer;
    std::shared_ptr<reader_test::Running> running;
    // Not owned; stays null if no sheet appeared or its content is something else.
    SearchPanel* panel = nullptr;

    explicit Panel(BookDocument document) {
        reader = std::make_unique<FakeReader>(std::move(document));
        SearchPanelOptions options;
        options.scheduler = &time;
        // The call is recorded before it is answered, so a run that is held back or fails is
        // counted too. The lambda keeps a pointer to this object, which therefore must not move.
        options.runner = [this](QStringList texts, QString query) {
            calls.append({texts, query});
            if (answer) return answer(texts, query);
            return searchBlocks(texts, query);
        };
        // The sheet's task runs on while the test goes on; its done flag turns true when the sheet
        // has closed.
        running = reader_test::start(openSearch(window.screen, *reader, options));
        ReaderSheetFrame* frame = panels_test::waitForSheet(window.root);
        panel = frame ? qobject_cast<SearchPanel*>(frame->content()) : nullptr;
    }

    void type(const QString& text) { QTest::keyClicks(panel->field()->lineEdit(), text); }
    // Empties the field without key presses. Like typing, it takes effect in the panel's message
    // after the pause.
    void clear() { panel->field()->lineEdit()->clear(); }
    void enter() { QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return); }
    // Looks only at busy(), so the search must have been started before, by enter() or by moving
    // the time past the pause. It says nothing about whether all rows have arrived.
    testing::AssertionResult settled() {
        return reader_test::waitFor([&] { return !panel->busy(); });
    }
};

// "needle" is found three times: in block 1 at offset 2, and in block 3 at 8 and 22. Tests rely on
// these numbers, so a change of the texts changes their expected hits.
BookDocument chapters() {
    return BookDocument(
        {},
        {heading(u("  First chapter  ")), para(u("A needle in the hay.")), heading(u("Second")),
         para(u("Another needle, and a needle."))},
        {TocEntry{u("  First chapter  "), 1, 0, {}}, TocEntry{u("Second"), 1, 2, {}}});
}

TEST(SearchPanelTest, OpensWithAnEmptyFieldThatHasTheKeysAndSaysWhatToDo) {
    Panel p(chapters());
    ASSERT_NE(p.panel, nullptr);
    EXPECT_EQ(p.reader->menuHidden, 1);
    auto* sheet = panels_test::waitForSheet(p.window.root);
    EXPECT_EQ(sheet->titleLabel()->text(), u("Search in book"));
    QLineEdit* edit = p.panel->field()->lineEdit();
    EXPECT_EQ(edit->objectName(), u("search-field"));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(edit->placeholderText(), u("What to look for"));
    // Focus may arrive only after some turns of the event loop, so it is waited for.
    EXPECT_TRUE(reader_test::waitFor([&] { return edit->hasFocus(); }));
    EXPECT_EQ(p.panel->shownPart(), u("message"));
    EXPECT_EQ(p.panel->message()->text(),
              u("Enter a word or phrase — I'll go through the whole book."));
}

TEST(SearchPanelTest, ShortQueriesStartNoWorkerAndClearingStartsAgain) {
    Panel p(chapters());
    const QString start = u("Enter a word or phrase — I'll go through the whole book.");
    const QString tooShort = u("Enter at least two characters.");
    // Spaces around the query do not count: " a " has one character left and is too short, "   "
    // has none and counts as an empty field. The texts are held by reference and must outlive the
    // table.
    const struct {
        const char* typed;
        const QString& shown;
    } cases[] = {{"a", tooShort}, {" a ", tooShort}, {"   ", start}};
    for (const auto& c : cases) {
        p.clear();
        p.type(u(c.typed));
        // Each query is tried both ways, first through the pause and then by Enter.
        p.time.advance(SearchPanel::kDebounce);
        EXPECT_EQ(p.panel->message()->text(), c.shown) << c.typed;
        p.enter();
        EXPECT_EQ(p.panel->message()->text(), c.shown) << c.typed;
        EXPECT_FALSE(p.panel->busy());
    }
    EXPECT_TRUE(p.calls.isEmpty());
    // The field still holds the three spaces of the last case, so this makes "   x", one character
    // after trimming.
    p.type(u("x"));
    p.time.advance(SearchPanel::kDebounce);
    EXPECT_EQ(p.panel->message()->text(), tooShort);
    p.clear();
    p.time.advance(SearchPanel::kDebounce);
    EXPECT_EQ(p.panel->message()->text(), start);
    EXPECT_TRUE(p.calls.isEmpty());
}

TEST(SearchPanelTest, TypingSearchesOnce350msAfterTheLastKey) {
    Panel p(chapters());
    p.type(u("nee"));
    // Less than the pause, so the next key starts it afresh: 649 ms after the first keys, but 349
    // ms after the last one, nothing has run yet.
    p.time.advance(300ms);
    p.type(u("d"));
    p.time.advance(349ms);
    EXPECT_TRUE(p.calls.isEmpty());
    p.time.advance(1ms);
    ASSERT_TRUE(p.settled());
    ASSERT_EQ(p.calls.size(), 1);
    EXPECT_EQ(p.calls[0].query, u("need"));
    // The texts of every block, made once.
    EXPECT_EQ(p.calls[0].texts.size(), 4);
    ASSERT_TRUE(p.panel->result());
    EXPECT_EQ(p.panel->result()->hits.size(), 3);
    EXPECT_EQ(p.panel->shownPart(), u("hits"));
}

TEST(SearchPanelTest, EnterSearchesAtOnceAndEndsThePauseAfterTyping) {
    Panel p(chapters());
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    ASSERT_EQ(p.calls.size(), 1);
    EXPECT_EQ(p.calls[0].query, u("needle"));
    // Made after the hits have arrived, so it counts only a list that is filled a second time.
    QSignalSpy resets(p.panel->hitList()->model(), &QAbstractItemModel::modelReset);
    // Twice the pause, so a wait left over from typing would surely have ended and shown up as a
    // second call.
    p.time.advance(SearchPanel::kDebounce * 2);
    reader_test::settle();
    EXPECT_EQ(p.calls.size(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(p.panel->result()->hits.size(), 3);
}

// Whether its hits came by Enter or after the pause, a query on screen is not searched again
// and its list stays as it is.
TEST(SearchPanelTest, AQueryWhoseHitsShowIsNotSearchedAgain) {
    const struct {
        const char* name;
        std::function<void(Panel&)> again;
    } cases[] = {
        {"Enter again", [](Panel& p) { p.enter(); }},
        {"a space typed after it",
         [](Panel& p) {
             // The query is trimmed, so "needle " is the same query as "needle".
             p.type(u(" "));
             p.time.advance(SearchPanel::kDebounce);
         }},
        {"a letter typed and taken back",
         [](Panel& p) {
             p.type(u("s"));
             // Shorter than the pause, so "needles" is not searched; when the pause ends the field
             // reads "needle" again.
             p.time.advance(100ms);
             QTest::keyClick(p.panel->field()->lineEdit(), Qt::Key_Backspace);
             p.time.advance(SearchPanel::kDebounce);
         }},
    };
    for (const auto& c : cases) {
        for (const bool byEnter : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byEnter ? ", first by Enter" : ", first typed"));
            // A new panel for each pass, so the calls are counted from zero.
            Panel p(chapters());
            p.type(u("needle"));
            if (byEnter) {
                p.enter();
            } else {
                p.time.advance(SearchPanel::kDebounce);
            }
            ASSERT_TRUE(p.settled());
            ASSERT_EQ(p.calls.size(), 1);
            QSignalSpy resets(p.panel->hitList()->model(), &QAbstractItemModel::modelReset);
            c.again(p);
            reader_test::settle();
            EXPECT_EQ(p.calls.size(), 1);
            EXPECT_EQ(resets.count(), 0);
            EXPECT_EQ(p.panel->shownPart(), u("hits"));
        }
    }
}

TEST(SearchPanelTest, EnterWhileTheSameSearchRunsStartsNoOther) {
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "first by Enter" : "first typed");
        Panel p(chapters());
        Completion<SearchResult> release;
        // The run stays open until the test completes it, which keeps the panel busy for as long
        // as the test needs.
        p.answer = [&](QStringList, QString) -> QCoro::Task<SearchResult> {
            SearchResult r = co_await release;
            co_return r;
        };
        p.type(u("needle"));
        if (byEnter) {
            p.enter();
        } else {
            p.time.advance(SearchPanel::kDebounce);
        }
        ASSERT_TRUE(p.panel->busy());
        // Enter on a query that is already running, then a full pause: neither may add a call.
        p.enter();
        p.time.advance(SearchPanel::kDebounce);
        EXPECT_EQ(p.calls.size(), 1);
        release.complete(findMatches(p.calls[0].texts, u("needle")));
        ASSERT_TRUE(p.settled());
        EXPECT_EQ(p.calls.size(), 1);
        EXPECT_EQ(p.panel->result()->hits.size(), 3);
        // Another query still runs at once.
        p.answer = nullptr;
        // Typed behind "needle", so the field now reads "needles", a different query.
        p.type(u("s"));
        p.enter();
        ASSERT_TRUE(p.settled());
        ASSERT_EQ(p.calls.size(), 2);
        EXPECT_EQ(p.calls[1].query, u("needles"));
    }
}

TEST(SearchPanelTest, OnlyTheNewestRunChangesThePanelAndTheOldHitsStayMeanwhile) {
    Panel p(chapters());
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    ASSERT_EQ(p.panel->result()->hits.size(), 3);

    // Two runs that wait until released, released in the wrong order.
    Completion<SearchResult> first, second;
    int started = 0;
    p.answer = [&](QStringList, QString) -> QCoro::Task<SearchResult> {
        // The first call after this point waits for one completion, later calls for the other. The
        // search for "needle" was made before, so "hay" is calls[1] and "another" is calls[2].
        Completion<SearchResult>& mine = started++ == 0 ? first : second;
        SearchResult r = co_await mine;
        co_return r;
    };
    p.clear();
    p.type(u("hay"));
    p.enter();
    EXPECT_TRUE(p.panel->busy());
    EXPECT_TRUE(p.panel->fieldSpinner()->isVisible());
    // The previous hits stay with the circle in the field.
    EXPECT_EQ(p.panel->shownPart(), u("hits"));
    p.clear();
    p.type(u("another"));
    p.enter();
    SearchResult newest;
    // Block 3, offset 0, length 7. The context is shorter than a real search would give, so this
    // result cannot be mistaken for one that was computed.
    newest.hits.append(SearchHit{3, 0, 7, {}, u("Another"), u(" needle")});
    second.complete(newest);
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(p.panel->query(), u("another"));
    EXPECT_EQ(*p.panel->result(), newest);
    // The older run ends last, with a valid hit for "hay"; it must be dropped because a newer run
    // has started since.
    first.complete(findMatches(p.calls[1].texts, u("hay")));
    // Gives the late result time to reach the panel; without it the next check could pass too
    // early.
    reader_test::settle();
    EXPECT_EQ(*p.panel->result(), newest);
    EXPECT_FALSE(p.panel->fieldSpinner()->isVisible());
}

TEST(SearchPanelTest, AFailedWorkerEndsTheBusyStateAndSaysSo) {
    Panel p(chapters());
    p.answer = [](QStringList, QString) -> QCoro::Task<SearchResult> {
        throw std::bad_alloc();
        // Never reached, but it makes the lambda a coroutine: the exception is kept in the task
        // and thrown where the task is awaited, not out of the call itself.
        co_return SearchResult{};
    };
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    EXPECT_FALSE(p.panel->fieldSpinner()->isVisible());
    ASSERT_TRUE(p.panel->failure());
    EXPECT_EQ(p.panel->shownPart(), u("message"));
    EXPECT_TRUE(p.panel->message()->text().startsWith(u("I couldn't search the book: ")))
        << p.panel->message()->text().toStdString();
    // The next run that works clears it.
    p.answer = nullptr;
    // The query is the same as before, but a failed run left no hits for it, so Enter searches
    // again.
    p.enter();
    ASSERT_TRUE(p.settled());
    EXPECT_FALSE(p.panel->failure());
    EXPECT_EQ(p.panel->shownPart(), u("hits"));
}

TEST(SearchPanelTest, NothingFoundSaysSo) {
    Panel p(chapters());
    p.type(u("missing"));
    p.enter();
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(p.panel->shownPart(), u("message"));
    EXPECT_EQ(p.panel->message()->text(), u("Nothing found"));
}

TEST(SearchPanelTest, MoreThanFiveHundredMatchesShowTheTruncationLine) {
    // The last count that fits and the first that does not. Each block holds one match, so the
    // number of blocks is the number of matches.
    for (int matches : {500, 501}) {
        QList<BlockPtr> blocks;
        for (int i = 0; i < matches; ++i) blocks << para(u("a cat sat"));
        Panel p(BookDocument({}, blocks));
        p.type(u("cat"));
        p.enter();
        ASSERT_TRUE(p.settled());
        // The rows come a few dozen at a time.
        EXPECT_LT(p.panel->hitList()->model()->rowCount(), 500);
        // The end of the search is not the end of the filling: the remaining rows come on later
        // turns of the event loop.
        ASSERT_TRUE(reader_test::waitFor([&] { return p.panel->hitsComplete(); }));
        EXPECT_EQ(p.panel->hitList()->model()->rowCount(), 500) << matches;
        EXPECT_EQ(p.panel->truncationLine()->isVisible(), matches > 500) << matches;
        if (matches > 500) {
            EXPECT_EQ(p.panel->truncationLine()->text(),
                      u("Lots of matches: showing the first 500"));
        }
    }
}

TEST(SearchPanelTest, HitRowsShowTheirChapterAndContextWithEllipsesWhereTextGoesOn) {
    // The block made of this is one long word, so the context is cut inside it: 40 of the 60 x and
    // 40 of the 45 y stay, with "…" on both sides.
    const QString longBefore = QString(60, QLatin1Char('x'));
    Panel p(BookDocument(
        {},
        {heading(u("  First chapter  ")), para(u("short needle end")),
         para(longBefore + u("needle") + QString(45, QLatin1Char('y'))), para(u("needle"))},
        {TocEntry{u("  First chapter  "), 1, 0, {}}}));
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    QAbstractItemModel* model = p.panel->hitList()->model();
    // Three rows fit into the first step, so there is no need to wait for more.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data(SearchPanel::kKeyRole).toString(), u("search-hit-0"));
    EXPECT_EQ(model->index(2, 0).data(SearchPanel::kKeyRole).toString(), u("search-hit-2"));
    EXPECT_EQ(model->index(0, 0).data().toString(), u("short needle end"));
    EXPECT_EQ(model->index(1, 0).data().toString(), u("…") + QString(40, QLatin1Char('x')) +
                                                        u("needle") +
                                                        QString(40, QLatin1Char('y')) + u("…"));
    EXPECT_EQ(model->index(2, 0).data().toString(), u("needle"));
    // The chapter line is the chapter's title, trimmed.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model->index(row, 0).data(SearchPanel::kChapterRole).toString(),
                  u("First chapter"));
}

TEST(SearchPanelTest, HitRowsNameTheChapterWithItsPart) {
    Panel p(BookDocument(
        {},
        {heading(u("Book Three")), heading(u("V")), para(u("“Natásha!” cried the countess.")),
         heading(u("VI")), para(u("And Nata\u0301sha ran."))},
        {TocEntry{
            u("Book Three"), 1, 0, {TocEntry{u("V"), 2, 1, {}}, TocEntry{u("VI"), 2, 3, {}}}}}));
    // Typed without an accent, it finds both spellings: á as one character and a followed by a
    // separate mark.
    p.type(u("natasha"));
    p.enter();
    ASSERT_TRUE(p.settled());
    QAbstractItemModel* model = p.panel->hitList()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data(SearchPanel::kChapterRole).toString(), u("Book Three · V"));
    EXPECT_EQ(model->index(1, 0).data(SearchPanel::kChapterRole).toString(), u("Book Three · VI"));
    EXPECT_EQ(model->index(0, 0).data().toString(), u("“Natásha!” cried the countess."));
    EXPECT_EQ(p.panel->result()->hits[1].offset, 4);
    // Eight and not seven, because the separate accent is a code unit of its own and belongs to
    // the match. The hit starts after "And ", at 4.
    EXPECT_EQ(p.panel->result()->hits[1].length, 8);
}

TEST(SearchPanelTest, APickedHitClosesTheSheetAndShowsTheMatchMarked) {
    Panel p(chapters());
    // The place the reader leaves; it must turn up in the history so that the jump can be undone.
    p.reader->setPosition({1, 5});
    p.type(u("needle"));
    p.enter();
    ASSERT_TRUE(p.settled());
    // Posted work, such as the list's delayed layout, is done before a row is clicked.
    QCoreApplication::processEvents();
    // The third row is the second "needle" of block 3, at offset 22, six characters long.
    panels_test::clickRow(*p.panel->hitList(), 2);
    EXPECT_TRUE(reader_test::waitFor([&] { return p.running->done; }));
    EXPECT_EQ(p.reader->position(), (ReadingPosition{3, 22}));
    ASSERT_TRUE(p.reader->highlight);
    EXPECT_EQ(p.reader->highlight->position, (ReadingPosition{3, 22}));
    EXPECT_EQ(p.reader->highlight->length, 6);
    EXPECT_EQ(p.reader->history, (QList<ReadingPosition>{{1, 5}}));
}

}  // namespace
