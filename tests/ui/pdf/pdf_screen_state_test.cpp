/*
 * Tests the state behind a PDF screen without building the screen: loading and its failures, taps
 * and keys, and the writes of page and reading time. Each state runs on the fixture's manual
 * clock, so a delay ends only when a test advances it. The library is a real one, so a test calls
 * settle() after the clock or a close has started a write, and only then reads the record. What
 * the viewer would be told is seen through signal spies, and lib.events shows whether the library
 * was changed.
 */
#include "ui/pdf/pdf_screen_state.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSignalSpy>
#include <future>

#include "formats/pdf/pdf_worker.h"
#include "pdf_screen_fixture.h"
#include "test_support.h"
#include "ui/common/error_details.h"
#include "ui/shell/app_context.h"

namespace {

using namespace std::chrono_literals;
using namespace pdf_fixtures;
using library_test::await;

class PdfScreenStateTest : public PdfScreenFixture {
protected:
    // A state that has loaded the book.
    std::unique_ptr<PdfScreenState> loaded(std::int64_t bookId,
                                           std::optional<int> initialPage = std::nullopt,
                                           bool pagedMode = false) {
        // Returns when loading has ended, whether it worked or not, so callers check ready() or
        // error() themselves. The settle() lets the writes started by loading finish, which keeps
        // them out of whatever a test counts afterwards.
        auto state = std::make_unique<PdfScreenState>(bookId, initialPage, &clock);
        awaitTask(state->load(lib.repo.get(), pagedMode));
        settle();
        return state;
    }

    // Drops a table behind the repository's back, so its next use fails.
    void dropTable(const char* table) {
        library_test::runSql(lib.databaseFile(), std::string("DROP TABLE ") + table);
    }

    static QStringList lines(const QString& text) { return text.split(u'\n'); }
};

const QString kGone = "This book is no longer in the library. Go back to the shelf and refresh it.";
const QString kUnexpected = "Couldn't open the PDF. Try opening the book again.";

}  // namespace

TEST_F(PdfScreenStateTest, OpensAtTheBookmarkPageElseTheSavedPageElseTheFirst) {
    struct Case {
        std::optional<int> initial, saved;
        int page;
    };
    // The initial page wins over the saved one, and the result is then held within 1 to 10: a
    // saved 25 becomes 10, and an initial 0 becomes 1.
    const Case cases[] = {
        {7, 3, 7},                        // from a bookmark: its page, whatever is stored
        {std::nullopt, 3, 3},             // the stored page
        {std::nullopt, std::nullopt, 1},  // nothing stored: page 1
        {std::nullopt, 25, 10},           // past the end: the last page
        {0, std::nullopt, 1},             // clamped at the start
    };
    for (const Case& c : cases) {
        // Each case gets its own book. The title repeats, but the fixture's file counter makes the
        // path, and with it the hash, different.
        const BookRecord book = addPdf(10, "Atlas", c.saved);
        auto state = loaded(book.id, c.initial);
        ASSERT_TRUE(state->ready()) << state->errorMessage().toStdString();
        EXPECT_FALSE(state->loading());
        EXPECT_EQ(state->session()->page(), c.page);
        EXPECT_EQ(state->session()->pageCount(), 10);
        EXPECT_EQ(state->document()->pageCount(), 10);
        EXPECT_EQ(state->book()->title, "Atlas");
        EXPECT_TRUE(record(book.id).lastOpenedAt.has_value());
        EXPECT_EQ(record(book.id).status, BookStatus::reading);
    }
}

TEST_F(PdfScreenStateTest, LoadsTheOutlineAndBookmarksAndTakesTheLayoutFromTheSettings) {
    const QString path = lib.dir.filePath("outline.pdf");
    ASSERT_TRUE(writeFile(path, outlinePdf()));
    const BookRecord book = addFile(path);
    pageMark(book.id, 2);
    auto paged = loaded(book.id, std::nullopt, true);
    ASSERT_TRUE(paged->ready());
    EXPECT_TRUE(paged->byPage());
    EXPECT_FALSE(paged->night());
    EXPECT_TRUE(paged->barsVisible());
    ASSERT_EQ(paged->outline().size(), 3);
    EXPECT_EQ(paged->outline()[0], (PdfOutlineItem{"Chapter  One", 1, 0}));
    ASSERT_EQ(paged->session()->bookmarks().size(), 1);
    EXPECT_TRUE(paged->session()->isBookmarked(2));
    // The same book loaded again with only the argument changed, which shows that the layout comes
    // from the pagedMode passed to load().
    EXPECT_FALSE(loaded(book.id, std::nullopt, false)->byPage());
}

TEST_F(PdfScreenStateTest, EachFailureShowsItsMessageAndOnlyUnexpectedOnesHaveDetails) {
    const QString damaged = lib.dir.filePath("damaged.pdf");
    ASSERT_TRUE(writeFile(damaged, "%PDF-1.4\nnot really"));
    const QString empty = lib.dir.filePath("empty.pdf");
    ASSERT_TRUE(writeFile(empty, zeroPagePdf()));
    // This path is never written. addFile() only stores a record, so the book exists in the
    // library while its file does not.
    const QString missing = lib.dir.filePath("gone.pdf");
    struct Case {
        const char* name;
        std::int64_t bookId;
        QString message;
    };
    const Case cases[] = {
        {"no record", 9999, kGone},
        {"no file", addFile(missing).id,
         "PDF file not found: " + missing + ". Refresh the library or add the book again."},
        {"damaged", addFile(damaged).id,
         "Couldn't open this PDF: the file is damaged or isn't a PDF. Try downloading it again."},
        {"no pages", addFile(empty).id, "This PDF has no pages."},
    };
    for (const Case& c : cases) {
        auto state = loaded(c.bookId);
        EXPECT_FALSE(state->loading()) << c.name;
        EXPECT_FALSE(state->ready()) << c.name;
        ASSERT_TRUE(state->error()) << c.name;
        EXPECT_EQ(state->errorMessage(), c.message) << c.name;
        EXPECT_FALSE(state->errorDetailsText()) << c.name;
        EXPECT_FALSE(state->session()) << c.name;
    }
    // Nothing was marked opened.
    for (const BookRecord& b : await(lib.repo->all()))
        EXPECT_FALSE(b.lastOpenedAt) << b.path.toStdString();
}

TEST_F(PdfScreenStateTest, APasswordProtectedFileHasItsMessageWithoutDetails) {
    const QString plain = lib.dir.filePath("plain.pdf");
    const QString locked = lib.dir.filePath("locked.pdf");
    ASSERT_TRUE(writeFile(plain, writerPdf(2)));
    // The encrypted file is made by an external tool, so the test is skipped, not failed, where
    // that tool can't do it.
    if (!encryptWithQpdf(plain, locked, "secret", "owner")) GTEST_SKIP() << "qpdf is missing";
    auto state = loaded(addFile(locked).id);
    EXPECT_EQ(state->errorMessage(),
              "This PDF is password-protected, and I can't read password-protected files yet. "
              "Remove the password in another program and add the book again.");
    EXPECT_FALSE(state->errorDetailsText());
}

TEST_F(PdfScreenStateTest, AnUnexpectedFailureNamesTheBookInItsDetails) {
    const BookRecord book = addPdf(3, "Atlas of Clouds");
    // Dropped only after the book was added. Loading can still read the book's record and fails
    // later, at the bookmarks, which is why the details can give the title.
    dropTable("bookmarks");
    auto state = loaded(book.id);
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->errorMessage(), kUnexpected);
    const std::optional<QString> details = state->errorDetailsText();
    ASSERT_TRUE(details);
    // The details are checked line by line: the program first, then the book, then the text of the
    // error, which has to name the missing table.
    const QStringList detailLines = lines(*details);
    ASSERT_GE(detailLines.size(), 3);
    EXPECT_TRUE(detailLines[0].startsWith("[Lunoka]Reader 1.1.0, "));
    EXPECT_EQ(detailLines[1], "The PDF “Atlas of Clouds” didn't open");
    EXPECT_TRUE(detailLines[2].contains("bookmarks")) << detailLines[2].toStdString();
    EXPECT_FALSE(state->session());
    EXPECT_FALSE(state->document());

    // Before the book was read, the id stands for its title.
    PdfScreenState early(4242, std::nullopt, &clock);
    QSignalSpy changed(&early, &PdfScreenState::changed);
    // Reports a failure directly, without load(), so no record was ever read and the text has to
    // fall back on the id 4242.
    early.fail(std::make_exception_ptr(ServiceNotFoundError("No SettingsStore")), {});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(early.loading());
    EXPECT_EQ(early.errorMessage(), kUnexpected);
    ASSERT_TRUE(early.errorDetailsText());
    EXPECT_EQ(lines(*early.errorDetailsText())[1], "The PDF “4242” didn't open");
}

TEST_F(PdfScreenStateTest, TapsTurnInTheOuterZonesAndToggleTheBarsInBetween) {
    const BookRecord book = addPdf(10);
    // At this width the outer zones end at 110 and begin at 390. A tap at 109.5 turns back and one
    // at 390.5 turns forward, while 110 and 390 themselves still toggle the bars.
    constexpr qreal W = 500;
    struct Case {
        PdfTapKind kind;
        qreal x;
        bool handled;
        int page;
        bool barsVisible;
        bool fitWidth;
    };
    const Case cases[] = {
        {PdfTapKind::singleTap, 0, true, 4, true, false},
        {PdfTapKind::singleTap, 109.5, true, 4, true, false},
        {PdfTapKind::singleTap, 0.22 * W, true, 5, false, false},  // exactly 0.22 × W: middle
        {PdfTapKind::singleTap, 250, true, 5, false, false},
        {PdfTapKind::singleTap, 0.78 * W, true, 5, false, false},  // exactly 0.78 × W: middle
        {PdfTapKind::singleTap, 390.5, true, 6, true, false},
        {PdfTapKind::singleTap, W, true, 6, true, false},
        {PdfTapKind::doubleTap, 450, true, 5, true, true},  // fits the width, turns nothing
        {PdfTapKind::otherTap, 10, false, 5, true, false},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, on page 5 with its bars visible, so a turn or a toggle
        // can't carry over into the next one.
        auto state = loaded(book.id, 5);
        QSignalSpy goTo(state.get(), &PdfScreenState::goToRequested);
        QSignalSpy fit(state.get(), &PdfScreenState::fitWidthRequested);
        EXPECT_EQ(state->tap(c.kind, c.x, W), c.handled) << c.x;
        EXPECT_EQ(state->session()->page(), c.page) << c.x;
        EXPECT_EQ(state->barsVisible(), c.barsVisible) << c.x;
        // A turn asks the viewer for the new page exactly once; a tap that leaves the page alone
        // must not send it anywhere.
        EXPECT_EQ(goTo.count(), c.page != 5 ? 1 : 0) << c.x;
        if (c.page != 5 && !goTo.isEmpty()) {
            EXPECT_EQ(goTo.first().first().toInt(), c.page);
        }
        // Fatal, because the lines below read the first signal and would fail on an empty spy.
        ASSERT_EQ(fit.count(), c.fitWidth ? 1 : 0) << c.x;
        if (c.fitWidth) {
            EXPECT_EQ(fit.first().first().toInt(), 5);
        }
    }
}

TEST_F(PdfScreenStateTest, KeysTurnPagesAndAtTheEndsWriteNothing) {
    const BookRecord book = addPdf(10);
    struct Case {
        int start, key;
        bool handled;
        int page;
    };
    const Case cases[] = {
        {5, Qt::Key_Left, true, 4},       {5, Qt::Key_PageUp, true, 4}, {5, Qt::Key_Right, true, 6},
        {5, Qt::Key_PageDown, true, 6},   {5, Qt::Key_Up, false, 5},    {5, Qt::Key_Home, false, 5},
        {10, Qt::Key_PageDown, true, 10}, {1, Qt::Key_PageUp, true, 1},
    };
    for (const Case& c : cases) {
        auto state = loaded(book.id, c.start);
        QSignalSpy goTo(state.get(), &PdfScreenState::goToRequested);
        // Starts the count again after loading, so only what the key causes is counted.
        lib.events = 0;
        EXPECT_EQ(state->key(c.key), c.handled) << c.key;
        EXPECT_EQ(state->session()->page(), c.page) << c.key;
        // At the ends the viewer is only sent to the same page again.
        EXPECT_EQ(goTo.count(), c.handled ? 1 : 0) << c.key;
        // Longer than the 600 ms write delay, so a page change would be written by now. PageDown
        // on page 10 is handled and emits one request, yet leaves no event.
        clock.advance(1s);
        settle();
        EXPECT_EQ(lib.events, c.page != c.start ? 1 : 0) << c.key;
    }
    // Before the reading record exists nothing is handled.
    PdfScreenState early(book.id, std::nullopt, &clock);
    // Without a session a key is reported as unhandled, and goTo() has no effect and creates no
    // session.
    EXPECT_FALSE(early.key(Qt::Key_Right));
    early.goTo(3);
    EXPECT_FALSE(early.session());
}

TEST_F(PdfScreenStateTest, ThePageIsWritten600msAfterTheLastChange) {
    const BookRecord book = addPdf(10);
    auto state = loaded(book.id, 1);
    lib.events = 0;
    // The page changes at 0, 200 and 400 ms, and the clock then goes on to 999 ms. A delay counted
    // from the first change would have written at 600 ms; since each change restarts it, the write
    // comes at 1000 ms.
    state->goTo(2);
    clock.advance(200ms);
    state->step(+1);
    clock.advance(200ms);
    state->goTo(99);  // clamped to the last page
    clock.advance(599ms);
    settle();
    EXPECT_EQ(lib.events, 0);
    // Loading opened the book at page 1 but stored no page, so the field stays empty until the
    // first delayed write.
    EXPECT_EQ(record(book.id).pdfPage, std::nullopt);
    clock.advance(1ms);
    settle();
    // Three changes end in a single write that holds only the last page. Page 99 was limited to 10
    // of 10, hence the progress of 1.0.
    EXPECT_EQ(lib.events, 1);
    EXPECT_EQ(record(book.id).pdfPage, 10);
    EXPECT_DOUBLE_EQ(record(book.id).progress, 1.0);
}

TEST_F(PdfScreenStateTest, LeavingTheForegroundWritesAtOnceAndStopsCountingTime) {
    const BookRecord book = addPdf(10);
    auto state = loaded(book.id, 1);
    clock.advance(5s);
    state->goTo(3);
    // The clock has not moved since goTo(3), so the page can't have been written by the delay;
    // leaving the foreground has to write it, together with the 5 seconds read so far.
    state->setForeground(false);
    settle();
    EXPECT_EQ(record(book.id).pdfPage, 3);
    EXPECT_EQ(record(book.id).readingSeconds, 5);
    clock.advance(10min);  // in the background
    state->setForeground(true);
    clock.advance(2s);
    // Destroying the state commits what is left: 5 seconds from before, none of the 10 minutes in
    // the background, and 2 after the return make 7.
    state.reset();
    settle();
    EXPECT_EQ(record(book.id).readingSeconds, 7);
}

TEST_F(PdfScreenStateTest, ReadingTimeIsCommittedEvery30Seconds) {
    const BookRecord book = addPdf(3);
    auto state = loaded(book.id);
    // One second short of the interval, so the record still shows 0. The time is then stored in
    // steps, 30 and 60, and not continuously.
    clock.advance(29s);
    settle();
    EXPECT_EQ(record(book.id).readingSeconds, 0);
    clock.advance(1s);
    settle();
    EXPECT_EQ(record(book.id).readingSeconds, 30);
    clock.advance(30s);
    settle();
    EXPECT_EQ(record(book.id).readingSeconds, 60);
}

TEST_F(PdfScreenStateTest, ClosingWritesThroughAChainThatOutlivesTheState) {
    const BookRecord book = addPdf(10);
    auto state = loaded(book.id, 1);
    // Weak pointers, so that the test can watch the session and the document without keeping
    // either alive.
    std::weak_ptr<PdfSession> session = state->session();
    std::weak_ptr<const PdfDocument> document = state->document();
    state->goTo(4);
    // Below the 30 second interval, so these 12 seconds can reach the record only through closing.
    clock.advance(12s);
    state.reset();  // the screen goes at once; its writes are still to come
    // The document must go together with the state, while the session may live on until its last
    // writes are done, which is why its expiry is checked only after settle().
    EXPECT_FALSE(document.lock());
    settle();
    EXPECT_EQ(record(book.id).pdfPage, 4);
    EXPECT_EQ(record(book.id).readingSeconds, 12);
    EXPECT_TRUE(session.expired());
    EXPECT_TRUE(testing_support::waitUntil([] { return PdfDocument::openCount() == 0; },
                                           testing_support::kWorkLimit));
    // The timers went with it.
    clock.advance(1min);
    // A minute is enough for two more commits of 30 seconds, so a timer left running would raise
    // the stored 12.
    settle();
    EXPECT_EQ(record(book.id).readingSeconds, 12);
}

TEST_F(PdfScreenStateTest, ClosingWhileTheFileOpensLetsTheDocumentGoAndStartsNoRecord) {
    const BookRecord book = addPdf(4);
    // The wait for a count of 0 at the end means something only if no document is left open from
    // before.
    ASSERT_EQ(PdfDocument::openCount(), 0);
    // Holds the PDF lane, so the opening (the engine's start, then the document) waits.
    std::promise<void> gate;
    // Shared, because the posted lambda holds its own copy of the future, and a plain std::future
    // can't be copied.
    std::shared_future<void> open = gate.get_future().share();
    currentPdfLane()->post([open] { open.wait(); });
    // Taken before loading starts, so the wait below can look for two further tasks and not for a
    // fixed total.
    const long long before = pdfTasksStarted();

    auto state = std::make_unique<PdfScreenState>(book.id, std::nullopt, &clock);
    // Started without waiting: the opening can't get past the held lane, so awaiting it here would
    // block before the gate is ever opened.
    runPdfTaskDetached(state->load(lib.repo.get(), false), "test");
    // The record has been read: the opening is under way.
    ASSERT_TRUE(testing_support::waitUntil([&] { return state->book().has_value(); },
                                           testing_support::kWorkLimit));
    // The state has to go before the gate opens; the other way round, the document could still
    // reach a living state and start a session.
    state.reset();
    gate.set_value();
    // Both tasks ran, so the document opened after all; it was closed at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return pdfTasksStarted() >= before + 2; },
                                           testing_support::kWorkLimit));
    // The count is also 0 before the document has opened, so this wait proves something only after
    // the one for the two tasks.
    EXPECT_TRUE(testing_support::waitUntil([] { return PdfDocument::openCount() == 0; },
                                           testing_support::kWorkLimit));
    settle();
    // The book counts as unopened although its file was opened for a moment: no opening time is
    // stored and the library reports no change.
    EXPECT_FALSE(record(book.id).lastOpenedAt);
    EXPECT_EQ(lib.events, 0);
}
