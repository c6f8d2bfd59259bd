/*
 * Tests PdfSession without any widgets, against a library holding one book and a clock that moves
 * only when told to. A page change is clamped, announced and written 600 ms after the last one,
 * while flush, pause and finish write without that wait. Bookmarks and reading time go through the
 * same repository. The tests count library events to tell one write from several, and call
 * settle() for writes that nobody awaits.
 */
#include "ui/pdf/pdf_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "base/scheduler.h"
#include "library/library_test_support.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;

// Every test gets its own library with a single PDF book in it.
class PdfSessionTest : public ::testing::Test {
protected:
    PdfSessionTest() {
        NewBook book;
        book.path = lib.dir.path() + "/book.pdf";
        book.format = BookFormat::pdf;
        book.title = "Atlas";
        book.author = "Ivo Brandt";
        book.hash = QString(40, u'a');
        bookId = await(lib.repo->insertBook(book)).id;
        // Inserting the book is left out of the count, so the numbers in the tests cover what
        // happens after the setup.
        lib.events = 0;
    }

    // The session is held by a shared pointer because finish() must be able to keep it alive after
    // its owner has let go.
    std::shared_ptr<PdfSession> session(int page, int count = 10) {
        return PdfSession::create(bookId, page, count, lib.repo.get(), &clock);
    }

    // Lets writes that were started but not awaited complete.
    void settle() {
        // Each round makes a trip to the repository and then runs the resumed code. That code may
        // start a further write, as when a page write is followed by a time write, so one round
        // may not be enough.
        for (int i = 0; i < 3; ++i) {
            (void)await(lib.repo->bookCount());
            QCoreApplication::processEvents();
        }
    }

    // Dereferences the result unchecked: the book must exist and the repository must still be
    // open.
    BookRecord record() { return *await(lib.repo->byId(bookId)); }

    // Adds the bookmark straight to the repository, past the session, so a session has to load its
    // bookmarks to see it.
    Bookmark pageMark(int page) {
        Bookmark b;
        b.bookId = bookId;
        b.pdfPage = page;
        b.excerpt = "mark";
        b.createdAt = QDateTime::currentDateTime();
        return await(lib.repo->addBookmark(b));
    }

    // First, so that it outlives everything that holds a call on it.
    ManualScheduler clock;
    library_test::Library lib;
    std::int64_t bookId = 0;
};

}  // namespace

TEST_F(PdfSessionTest, StartPageIsClamped) {
    struct Case {
        int initial, count, page;
    };
    // Pages below 1 become 1 and pages beyond the end become the last one: 11 of 10 gives 10. With
    // no pages at all the result is still 1, so the lower limit wins.
    const Case cases[] = {{0, 10, 1}, {-4, 10, 1}, {11, 10, 10}, {7, 10, 7}, {5, 0, 1}, {3, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(session(c.initial, c.count)->page(), c.page) << c.initial << " of " << c.count;
}

TEST_F(PdfSessionTest, ProgressRunsFromFirstToLastPage) {
    struct Case {
        int page, count;
        double progress;
    };
    // Progress is (page - 1) / (count - 1), so page 4 of 10 gives 3/9. One page or none would make
    // the divisor zero or negative, and the result is then 0.
    const Case cases[] = {
        {1, 10, 0.0}, {10, 10, 1.0}, {4, 10, 1.0 / 3.0}, {1, 1, 0.0}, {1, 0, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(session(c.page, c.count)->progress(), c.progress) << c.page;
}

TEST_F(PdfSessionTest, SamePageNeitherNotifiesNorSchedules) {
    // Starts on the last page, so that 25 clamps to the page already shown and must count as no
    // change. The later 0 clamps to 1, which is one.
    auto s = session(10);
    QSignalSpy changed(s.get(), &PdfSession::changed);
    s->pageChanged(10);
    s->pageChanged(25);  // clamps to the current last page
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(clock.pending(), 0);
    EXPECT_FALSE(s->dirty());
    s->pageChanged(0);
    EXPECT_EQ(s->page(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(clock.pending(), 1);
}

TEST_F(PdfSessionTest, QuickPageChangesGiveOneWriteAfterTheLast) {
    // Gives the book a text position first, so that the check below can show a page write clearing
    // it.
    await(lib.repo->savePosition(bookId, 0.5, ReadingPosition{3, 4}));
    lib.events = 0;
    auto s = session(1);
    QSignalSpy changed(s.get(), &PdfSession::changed);
    // The changes fall at 0, 200 and 400 ms, and each restarts the delay. The loop ends at 600 ms,
    // when a timer kept from the first change would already be due; the write is expected at 1000
    // ms.
    for (int page : {2, 3, 4}) {
        s->pageChanged(page);
        clock.advance(200ms);
    }
    EXPECT_EQ(changed.count(), 3);
    clock.advance(399ms);  // 599 ms after the third change
    settle();
    EXPECT_EQ(lib.events, 0);
    clock.advance(1ms);
    settle();
    EXPECT_EQ(lib.events, 1);
    const BookRecord r = record();
    EXPECT_EQ(r.pdfPage, 4);
    EXPECT_DOUBLE_EQ(r.progress, 3.0 / 9.0);
    EXPECT_EQ(r.position, std::nullopt);
    // A long wait with no new change, to catch a timer that was left running or started again.
    clock.advance(5s);
    settle();
    EXPECT_EQ(lib.events, 1);
}

TEST_F(PdfSessionTest, FlushWritesAtOnceAndOnlyAChange) {
    auto s = session(2);
    await(s->flush());
    EXPECT_EQ(lib.events, 0);
    s->pageChanged(5);
    await(s->flush());
    EXPECT_EQ(lib.events, 1);
    EXPECT_EQ(record().pdfPage, 5);
    EXPECT_EQ(clock.pending(), 0);  // the pending write was cancelled
    // The first flush cleared the change, so a second one finds nothing to write.
    await(s->flush());
    EXPECT_EQ(lib.events, 1);
}

TEST_F(PdfSessionTest, ToggleAddsAPageBookmarkAndRemovesIt) {
    auto s = session(7);
    QSignalSpy changed(s.get(), &PdfSession::changed);
    await(s->toggleBookmark());
    ASSERT_EQ(s->bookmarks().size(), 1);
    const Bookmark added = s->bookmarks().first();
    EXPECT_EQ(added.excerpt, "Page 7");
    EXPECT_EQ(added.pdfPage, 7);
    EXPECT_EQ(added.position, std::nullopt);
    EXPECT_EQ(added.note, std::nullopt);
    EXPECT_TRUE(s->isBookmarked(7));
    EXPECT_FALSE(s->isBookmarked(6));
    // Adding and reading the list back are announced together, as a single change.
    EXPECT_EQ(changed.count(), 1);
    await(s->toggleBookmark());
    EXPECT_TRUE(s->bookmarks().isEmpty());
    EXPECT_FALSE(s->isBookmarked(7));
    EXPECT_TRUE(await(lib.repo->bookmarks(bookId)).isEmpty());
}

TEST_F(PdfSessionTest, AToggleWhileOneIsUnderWayDoesNothing) {
    auto s = session(7);
    // The task starts running when it is called, not when it is awaited, so the session is already
    // toggling on the next line.
    auto first = s->toggleBookmark();
    EXPECT_TRUE(s->isToggling());
    auto second = s->toggleBookmark();
    await(std::move(second));
    // The second call returned early and must leave the flag alone. Clearing it would let a third
    // toggle start while the first is still writing.
    EXPECT_TRUE(s->isToggling());
    await(std::move(first));
    EXPECT_FALSE(s->isToggling());
    ASSERT_EQ(s->bookmarks().size(), 1);
    EXPECT_EQ(await(lib.repo->bookmarks(bookId)).size(), 1);
    // The next one runs again.
    await(s->toggleBookmark());
    EXPECT_TRUE(await(lib.repo->bookmarks(bookId)).isEmpty());
}

TEST_F(PdfSessionTest, ExcerptIsInTheInterfaceLanguage) {
    // Set before the toggle, because the excerpt is stored as finished text in the language of
    // that moment.
    testing_support::useLanguage(Language::de);
    auto s = session(3);
    await(s->toggleBookmark());
    ASSERT_EQ(s->bookmarks().size(), 1);
    EXPECT_EQ(s->bookmarks().first().excerpt, "Seite 3");
}

TEST_F(PdfSessionTest, ToggleOnAPageWithSeveralRemovesThemAll) {
    pageMark(4);
    pageMark(4);
    const Bookmark other = pageMark(5);
    auto s = session(4);
    await(s->loadBookmarks());
    EXPECT_EQ(s->bookmarks().size(), 3);
    // Removes both bookmarks on page 4 in one go. Removing just one would leave the page marked
    // after the user had switched it off.
    await(s->toggleBookmark());
    ASSERT_EQ(s->bookmarks().size(), 1);
    EXPECT_EQ(s->bookmarks().first().id, other.id);
}

TEST_F(PdfSessionTest, OnlyPageBookmarksAreListedNewestFirst) {
    Bookmark flowing;
    flowing.bookId = bookId;
    // This bookmark has a text position and no PDF page, so the session must leave it out of its
    // list.
    flowing.position = ReadingPosition{2, 0};
    flowing.excerpt = "text";
    flowing.createdAt = QDateTime::currentDateTime();
    await(lib.repo->addBookmark(flowing));
    const Bookmark first = pageMark(2);
    const Bookmark second = pageMark(9);
    auto s = session(1);
    await(s->loadBookmarks());
    ASSERT_EQ(s->bookmarks().size(), 2);
    EXPECT_EQ(s->bookmarks()[0].id, second.id);
    EXPECT_EQ(s->bookmarks()[1].id, first.id);
    // Removal also refreshes the session's list, with no separate load.
    await(s->removeBookmark(second));
    ASSERT_EQ(s->bookmarks().size(), 1);
    EXPECT_EQ(s->bookmarks()[0].id, first.id);
}

TEST_F(PdfSessionTest, ReadingTimeCountsWholeSecondsInTheForegroundOnly) {
    auto s = session(1);
    // 65.7 seconds count as 65 when the interval ends. The 5.5 seconds after the return count as
    // 5, which gives the 70 stored below.
    clock.advance(65'700ms);
    s->setActive(false);
    EXPECT_EQ(s->pendingSeconds(), 65);
    clock.advance(10min);
    // Leaving the foreground twice must not close the interval twice, or the ten minutes in
    // between would be added.
    s->setActive(false);  // no change
    EXPECT_EQ(s->pendingSeconds(), 65);
    s->setActive(true);
    clock.advance(5'500ms);
    await(s->commitTime());
    EXPECT_EQ(s->pendingSeconds(), 0);
    EXPECT_EQ(record().readingSeconds, 70);
    EXPECT_EQ(lib.events, 1);
    // The fraction of the interval is dropped, not carried on.
    clock.advance(999ms);
    await(s->commitTime());
    clock.advance(999ms);
    await(s->commitTime());
    EXPECT_EQ(lib.events, 1);
    EXPECT_EQ(record().readingSeconds, 70);
}

TEST_F(PdfSessionTest, DisposeDropsListenersAndThePendingWrite) {
    auto s = session(1);
    QSignalSpy changed(s.get(), &PdfSession::changed);
    s->pageChanged(3);
    // The page change has a write waiting at this point. Moving the clock 1 s on, past the 600 ms
    // delay, shows that it was cancelled.
    s->dispose();
    EXPECT_TRUE(s->disposed());
    clock.advance(1s);
    settle();
    EXPECT_EQ(lib.events, 0);
    pageMark(3);
    // A load that ends after dispose still fills the list but sends no signal, so work finishing
    // late cannot reach a closed screen.
    await(s->loadBookmarks());
    EXPECT_EQ(s->bookmarks().size(), 1);
    EXPECT_EQ(changed.count(), 1);  // only the page change before dispose
}

TEST_F(PdfSessionTest, FinishKeepsTheSessionUntilItsWritesAreDone) {
    auto s = session(1);
    std::weak_ptr<PdfSession> watch = s;
    clock.advance(12s);
    s->pageChanged(6);
    // The owner closes and lets go at once.
    PdfSession::finish(std::move(s));
    EXPECT_FALSE(watch.expired());
    settle();
    EXPECT_TRUE(watch.expired());
    const BookRecord r = record();
    EXPECT_EQ(r.pdfPage, 6);
    EXPECT_EQ(r.readingSeconds, 12);
    // The page and the reading time are written separately, which makes two events.
    EXPECT_EQ(lib.events, 2);
}

TEST_F(PdfSessionTest, PauseWritesARecentPageAndTheTimeAtOnce) {
    auto s = session(1);
    clock.advance(8s);
    s->pageChanged(2);
    // Still within the 600 ms delay, so page 2 can be in the record only because pause() wrote it.
    // The 8.3 seconds count as 8.
    clock.advance(300ms);
    PdfSession::pause(s);
    settle();
    EXPECT_FALSE(s->active());
    EXPECT_EQ(record().pdfPage, 2);
    EXPECT_EQ(record().readingSeconds, 8);
    // Time in the background is not counted; counting resumes from the return.
    clock.advance(1h);
    s->setActive(true);
    clock.advance(3s);
    await(s->commitTime());
    // 8 seconds from before the pause and 3 from after the return; the hour between them is left
    // out.
    EXPECT_EQ(record().readingSeconds, 11);
}

TEST_F(PdfSessionTest, WritesStopWhenTheRepositoryIsGone) {
    auto s = session(1);
    s->pageChanged(4);
    await(lib.repo->close());
    lib.repo.reset();
    // Lets the delayed write come due with no repository left. That write and the calls below must
    // simply end, leaving nothing marked as unsaved and no bookmark in the list.
    clock.advance(1s);
    await(s->flush());
    await(s->commitTime());
    await(s->toggleBookmark());
    EXPECT_FALSE(s->dirty());
    EXPECT_TRUE(s->bookmarks().isEmpty());
}
