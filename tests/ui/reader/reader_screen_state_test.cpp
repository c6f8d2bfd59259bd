/*
 * Drives the state of the reader screen from opening a book to closing it, against a library of
 * the test's own and a clock that the test advances. openState() starts a state and waits until
 * loading ends, so a typical test begins with an open book or a reported failure. It then jumps,
 * turns, scrolls or changes the application state, and checks the paging, the signals and the
 * stored record. Writes are counted by the library's change events: eventsReach() waits for the
 * expected ones, and noMoreEvents() lets running writes finish and checks that no other came.
 */
#include "ui/reader/reader_screen_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <functional>

#include "formats/book_parse_exception.h"
#include "formats/io/book_io.h"
#include "l10n/l10n.h"
#include "library/files/file_system_error.h"
#include "reader/layout/paginator.h"
#include "reader/reading_timer.h"
#include "reader_screen_support.h"
#include "test_support.h"
#include "ui/common/problem_texts.h"
#include "ui/reader/handle/excerpt.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;
using reader_screen_test::Fixture;
using reader_screen_test::linesBook;
using reader_screen_test::StalledDatabase;
using reader_screen_test::startTask;

// The size is given before start(), so the book can be paged as soon as it has loaded. A failed
// opening also ends the loading, so callers check error() themselves. If the wait runs out, the
// test is marked failed but the state is still returned, because a function with a result cannot
// use ASSERT.
std::unique_ptr<ReaderScreenState> openState(Fixture& f, std::int64_t id,
                                             std::optional<ReadingPosition> initial = {},
                                             QSizeF area = {600, 800}) {
    auto state = std::make_unique<ReaderScreenState>(id, initial);
    state->layoutScreen(area);
    state->start(f.services());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !state->isLoading(); },
                                           testing_support::kWorkLimit));
    return state;
}

// Runs the event loop until the library has seen `count` change events.
testing::AssertionResult eventsReach(Fixture& f, int count) {
    return testing_support::waitUntil([&] { return f.library.events >= count; },
                                      testing_support::kWorkLimit);
}

// The writes under way end and no further change event comes.
bool noMoreEvents(Fixture& f, int count) {
    library_test::drain(*f.library.repo);
    return f.library.events == count;
}

TEST(ReaderScreenStateTest, OpensAtTheBookmarkElseTheSavedPlaceElseTheStart) {
    struct Case {
        const char* name;
        std::optional<ReadingPosition> initial;
        std::optional<ReadingPosition> saved;
        // -1: the last block.
        ReadingPosition expected;
    };
    // The bookmark is chosen before its range is checked: {400, 1} in a book of 400 blocks leads
    // to {399, 0}, even though the saved place {2, 0} is valid. A block past the end becomes the
    // last one and a negative block the first, both with offset 0, while an offset too large for a
    // valid block is kept as given.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, {0, 0}},
        {"saved place", std::nullopt, ReadingPosition{120, 5}, {120, 5}},
        {"the bookmark wins", ReadingPosition{40, 3}, ReadingPosition{120, 5}, {40, 3}},
        // The offset is the paginator's to clamp; the block is kept.
        {"offset past its block", ReadingPosition{7, 9999}, std::nullopt, {7, 9999}},
        {"saved place past the end", std::nullopt, ReadingPosition{5000, 7}, {-1, 0}},
        {"bookmark past the end", ReadingPosition{400, 1}, ReadingPosition{2, 0}, {-1, 0}},
        {"negative block", ReadingPosition{-3, 2}, std::nullopt, {0, 0}},
    };
    for (const Case& c : cases) {
        Fixture f;
        const QString path = f.write(QStringLiteral("book.txt"), linesBook(400));
        const BookRecord record = f.add(path, BookFormat::txt, c.saved);
        auto state = openState(f, record.id, c.initial);
        ASSERT_FALSE(state->error()) << c.name << ": " << state->error()->toStdString();
        ASSERT_TRUE(state->book() && state->document()) << c.name;
        const int blocks = static_cast<int>(state->document()->blocks().size());
        ASSERT_EQ(blocks, 400) << c.name;
        const ReadingPosition expected =
            c.expected.block < 0 ? ReadingPosition{blocks - 1, 0} : c.expected;
        EXPECT_EQ(state->position(), expected) << c.name;
        ASSERT_TRUE(state->paging().page()) << c.name;
        // The state keeps an offset such as 9999, which lies on no page, so the page is checked
        // against the clamped place.
        const ReadingPosition shown = state->paginator()->_clamp(expected);
        EXPECT_LE(state->paging().page()->start, shown) << c.name;
        // A page covers the places from its start up to, but not including, its end. The two other
        // conditions let through a page with equal start and end, and the end of the book, where
        // no later page could hold the place.
        EXPECT_TRUE(shown < state->paging().page()->end ||
                    state->paging().page()->end == state->paging().page()->start ||
                    state->paging().progress() == 1.0)
            << c.name;
        // Opening marks the book opened, once.
        const BookRecord now = f.stored(record.id);
        EXPECT_TRUE(now.lastOpenedAt) << c.name;
        EXPECT_EQ(now.status, BookStatus::reading) << c.name;
    }
}

TEST(ReaderScreenStateTest, TenMovesInARowGiveOneSaveOneSecondAfterTheLast) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(600)), BookFormat::txt);
    auto state = openState(f, record.id);
    ASSERT_TRUE(state->paging().page());
    // Counted after opening, because marking the book opened is itself a change event.
    const int opened = f.library.events;
    PagePtr page = state->paging().page();
    for (int i = 0; i < 10; ++i) {
        page = state->paginator()->next(*page);
        ASSERT_TRUE(page);
        state->jump(page->start);
        EXPECT_EQ(state->paging().page(), page);
        // The nine gaps of 400 ms add up to 3.6 s, yet none lasts a full second, so the save keeps
        // being put off. After the tenth jump the clock stands still, and the whole second is
        // measured below as 999 ms and then 1 ms.
        if (i < 9) f.time.advance(400ms);
    }
    f.time.advance(999ms);
    EXPECT_TRUE(noMoreEvents(f, opened)) << "saved before a second had passed";
    f.time.advance(1ms);
    ASSERT_TRUE(eventsReach(f, opened + 1));
    EXPECT_TRUE(noMoreEvents(f, opened + 1));
    const BookRecord saved = f.stored(record.id);
    EXPECT_EQ(saved.position, page->start);
    // The stored position is the start of the page, but the progress is measured at its end.
    EXPECT_DOUBLE_EQ(saved.progress, state->paginator()->progressOf(page->end));
    EXPECT_DOUBLE_EQ(saved.progress, state->paging().progress());
    EXPECT_FALSE(state->persistence().dirty());
}

TEST(ReaderScreenStateTest, LosingFocusWritesThePlaceAndTheReadingTimeWithoutAMove) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    auto state = openState(f, record.id);
    const int opened = f.library.events;
    f.time.advance(10s);
    // 10 s gathered: below the 30 s the tick writes at.
    EXPECT_TRUE(noMoreEvents(f, opened));
    // Emitted on the application object, so this also checks that the state listens to the signal;
    // later steps call the slot directly.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    // Two events: one write for the place, one for the time.
    ASSERT_TRUE(eventsReach(f, opened + 2));
    const BookRecord saved = f.stored(record.id);
    EXPECT_EQ(saved.readingSeconds, 10);
    EXPECT_EQ(saved.position, state->position());
    EXPECT_DOUBLE_EQ(saved.progress, state->paging().progress());
    // Above zero even on the first page, since progress is taken at the end of the page.
    EXPECT_GT(saved.progress, 0);
    // Paused: the time away is not counted.
    f.time.advance(1h);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    f.time.advance(5s);
    // Hidden pauses just as Inactive does. The 5 s since coming back join the 10 s already stored,
    // and the hour between them is left out, which gives 15.
    state->applicationStateChanged(Qt::ApplicationHidden);
    ASSERT_TRUE(testing_support::waitUntil([&] { return f.stored(record.id).readingSeconds == 15; },
                                           testing_support::kWorkLimit));
}

TEST(ReaderScreenStateTest, AClockGoingBackwardsCreditsNothing) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    auto state = openState(f, record.id);
    state->jump({3, 0});
    f.time.advance(10s);
    // The wall clock now reads 50 minutes or so before the opening. The 10 s gathered earlier must
    // neither be lost nor turn into a negative amount, so exactly 10 is stored.
    f.time.shiftWallClock(-std::chrono::hours(1));
    state->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(testing_support::waitUntil([&] { return f.stored(record.id).readingSeconds == 10; },
                                           testing_support::kWorkLimit));
    // Counting goes on normally from the new time.
    state->applicationStateChanged(Qt::ApplicationActive);
    f.time.advance(20s);
    state->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(testing_support::waitUntil([&] { return f.stored(record.id).readingSeconds == 30; },
                                           testing_support::kWorkLimit));
    // The count is read before noMoreEvents() waits for the writes, so an event that arrives
    // during the wait makes the comparison fail.
    EXPECT_TRUE(noMoreEvents(f, f.library.events));
    EXPECT_EQ(f.stored(record.id).readingSeconds, 30);
}

TEST(ReaderScreenStateTest, AnHourWithoutActivityCredits180Seconds) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    auto state = openState(f, record.id);
    // The jump is the last activity before the long silence. Time is credited for 180 s after it,
    // which makes six portions of 30 s, and the remaining 57 minutes of the hour are dropped.
    state->jump({5, 0});
    f.time.advance(1h);
    // Written by the tick in 30 s portions, nothing more once the user is idle.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return f.stored(record.id).readingSeconds == 180; }, testing_support::kWorkLimit));
    // A second idle hour and the pause after it must add nothing to the 180 s, so no leftover may
    // be waiting to be written.
    f.time.advance(1h);
    state->applicationStateChanged(Qt::ApplicationInactive);
    library_test::drain(*f.library.repo);
    EXPECT_EQ(f.stored(record.id).readingSeconds, 180);
    // The next move counts again from its own moment.
    state->applicationStateChanged(Qt::ApplicationActive);
    state->jump({6, 0});
    f.time.advance(7s);
    state->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return f.stored(record.id).readingSeconds == 187; }, testing_support::kWorkLimit));
}

TEST(ReaderScreenStateTest, TheFinishedOfferComesOnceAtTheFirstPageTurnedToPast995) {
    Fixture f;
    // The book is long so that one page is a small step in progress. In a short book the page that
    // passes 0.995 could be the last one, and the test could not tell the two apart.
    const BookRecord record =
        f.add(f.write(QStringLiteral("long.txt"), linesBook(8000)), BookFormat::txt);
    auto state = openState(f, record.id);
    QSignalSpy offers(&state->navigation(), &ReaderNavigation::finishedOfferDue);
    Paginator& paginator = *state->paginator();
    // Starting at 0.98 leaves few pages to turn before the threshold.
    state->jump(paginator.pageAt(paginator.positionAtProgress(0.98))->start);
    PagePtr firstOffered;
    double before = 0;
    while (state->paging().page() != paginator.lastPage()) {
        const PagePtr from = state->paging().page();
        state->turn(1);
        // A turn that stays on the same page would keep this loop running forever, so the test
        // stops here.
        ASSERT_NE(state->paging().page(), from);
        const double progress = paginator.progressOf(state->paging().page()->end);
        if (!firstOffered && progress >= ReaderPaging::kFinishedProgress)
            firstOffered = state->paging().page();
        // The count must be zero up to the page that reaches the threshold, one on that very page,
        // and still one on the pages that follow.
        EXPECT_EQ(offers.count(), firstOffered ? 1 : 0)
            << state->paging().page()->toString().toStdString();
        // Keeps the progress of the last page without an offer, to show afterwards that the offer
        // did not come late.
        if (!firstOffered) before = progress;
    }
    ASSERT_TRUE(firstOffered);
    EXPECT_LT(before, 0.995);
    // The offer is not kept for the last page: its threshold is the progress.
    EXPECT_NE(firstOffered, paginator.lastPage());
    EXPECT_TRUE(state->navigation().finishOffered());
    // Once per opening.
    state->jump(paginator.previous(*firstOffered)->start);
    // This turn crosses the threshold a second time from the page before it, and the count has to
    // stay at one.
    state->turn(1);
    EXPECT_EQ(offers.count(), 1);
}

TEST(ReaderScreenStateTest, AJumpToTheEndAsksNothingReadingOntoItDoes) {
    struct Case {
        const char* name;
        std::function<void(ReaderScreenState&)> jump;
    };
    // Ways of arriving at the last page that skip the text in between. The progress reaches the
    // finished threshold in each case, so the offer has to depend on how the page was reached and
    // not on the progress alone.
    const Case cases[] = {
        {"End", [](ReaderScreenState& s) { s.input().onKey(Qt::Key_End, Qt::NoModifier, false); }},
        {"a link or the contents",
         [](ReaderScreenState& s) { s.goTo(s.paginator()->lastPage()->start); }},
        {"the slider", [](ReaderScreenState& s) { s.seekTo(1.0); }},
        {"going back",
         [](ReaderScreenState& s) {
             // The second goTo() leaves the end for the start, so returnBack() has the last page
             // to go back to.
             s.goTo(s.paginator()->lastPage()->start);
             s.goTo({0, 0});
             s.returnBack();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const BookRecord record =
            f.add(f.write(QStringLiteral("b.txt"), linesBook(600)), BookFormat::txt);
        // Opening at block 20 keeps the start well away from the last page, so the jump really
        // moves.
        auto state = openState(f, record.id, ReadingPosition{20, 0});
        QSignalSpy offers(&state->navigation(), &ReaderNavigation::finishedOfferDue);
        c.jump(*state);
        ASSERT_EQ(state->paging().page(), state->paginator()->lastPage());
        EXPECT_GE(state->paging().progress(), ReaderPaging::kFinishedProgress);
        // A turn forward on the last page moves nothing and asks nothing.
        state->turn(1);
        EXPECT_EQ(offers.count(), 0);
        // A page back and forward again is reading onto the end.
        state->turn(-1);
        EXPECT_EQ(offers.count(), 0);
        state->turn(1);
        EXPECT_EQ(offers.count(), 1);
    }
}

TEST(ReaderScreenStateTest, InScrollModeTheOfferComesWhenScrollingReachesTheLastBlock) {
    Fixture f;
    QByteArray text = linesBook(10);
    // The eleventh block is far longer than the ten short lines before it. Its start therefore
    // lies below half of the book, and an offer made there cannot come from the 0.995 threshold
    // that paged mode uses.
    text += QByteArray(20000, 'x') + "\n";
    const BookRecord record = f.add(f.write(QStringLiteral("s.txt"), text), BookFormat::txt);
    // Stored before a state is opened, so both openings below begin in scroll mode.
    await(
        f.store->update([](const ReaderSettings& s) { return s.copyWith({.pagedMode = false}); }));
    const int last = 10;
    {
        // Sent to the end (End) or jumped into the last block: no offer, however it scrolls on.
        auto state = openState(f, record.id);
        QSignalSpy offers(&state->navigation(), &ReaderNavigation::finishedOfferDue);
        state->input().onKey(Qt::Key_End, Qt::NoModifier, false);
        // Scrolling on inside the last block is no entry into it: the End key had already put the
        // place there.
        state->scrollPositionReported({last, 19000});
        state->scrollPositionReported({last, 19500});
        // Leaving and jumping back in checks that a jump into the last block stays silent, as does
        // the scroll report that follows it.
        state->jump({2, 0});
        state->jump({last, 0});
        state->scrollPositionReported({last, 40});
        EXPECT_EQ(offers.count(), 0);
    }
    // A fresh opening, since the offer belongs to one opening and the first state is gone by now.
    auto state = openState(f, record.id);
    ASSERT_EQ(state->document()->blocks().size(), last + 1);
    QSignalSpy offers(&state->navigation(), &ReaderNavigation::finishedOfferDue);
    // Scroll mode has no current page; the place comes from the scroll reports.
    EXPECT_FALSE(state->paging().page());
    // This report puts the place before the last block, wherever the book was opened, so that the
    // next one is a step from block 9 into block 10 by scrolling.
    state->scrollPositionReported({last - 1, 0});
    EXPECT_EQ(offers.count(), 0);
    state->scrollPositionReported({last, 0});
    EXPECT_LT(state->paging().progress(), 0.5);
    EXPECT_EQ(offers.count(), 1);
}

TEST(ReaderScreenStateTest, ASettingsChangeRepaginatesAndKeepsThePlace) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(600)), BookFormat::txt);
    auto state = openState(f, record.id, ReadingPosition{300, 10});
    QSignalSpy changes(state.get(), &ReaderScreenState::changed);
    const Paginator* before = state->paginator();
    const PagePtr page = state->paging().page();
    // The same size again changes nothing.
    state->layoutScreen({600, 800});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(state->paging().page(), page);
    // A change of settings takes effect without moving the clock. A change of size, further down,
    // has to wait for the resize delay.
    await(f.store->update([](const ReaderSettings& s) { return s.copyWith({.fontSize = 26}); }));
    EXPECT_GE(changes.count(), 1);
    EXPECT_NE(state->paginator(), before);
    EXPECT_EQ(state->paginator()->spec().settings().fontSize(), 26);
    ASSERT_TRUE(state->paging().page());
    EXPECT_NE(state->paging().page(), page);
    // The place keeps its exact offset and does not move to the start of the new page. Otherwise
    // each change of font size could carry the reader back a little. The new page only has to
    // contain the place.
    EXPECT_EQ(state->position(), (ReadingPosition{300, 10}));
    EXPECT_LE(state->paging().page()->start, state->position());
    EXPECT_LT(state->position(), state->paging().page()->end);
    // A narrower area lays the book out for its width once the size has settled.
    state->layoutScreen({320, 800});
    // Until the delay has passed the old layout stays in use, so the width is still 600.
    EXPECT_EQ(state->paginator()->spec().size().width(), 600);
    f.time.advance(ReaderPaging::kResizeDelay);
    EXPECT_EQ(state->paginator()->spec().size().width(), 320);
    // The text gets the height that remains under the status bar, not the full 800.
    EXPECT_EQ(state->paginator()->spec().size().height(), 800 - ReaderPaging::kStatusBarHeight);
}

// How a failed opening reads: its text, and whether the error is kept for the details.
struct FailureCase {
    const char* name;
    // Prepares the library and returns the id to open, which need not belong to a record.
    std::function<std::int64_t(Fixture&)> make;
    // Called after the opening and given the fixture, because one of the texts contains the name
    // of the library's own folder.
    std::function<QString(Fixture&)> text;
    bool details;
};

// Parses the damaged bytes directly to learn the parser's own message, so the expected text
// follows its wording. The bytes and the file name must stay the same as in the damaged file case
// below. If parsing succeeds, the fallback text makes that case fail.
QString brokenFb2Message() {
    try {
        (void)await(parseBook(QByteArray("<?xml version=\"1.0\"?><FictionBook><body><p>cut"),
                              BookFormat::fb2, QStringLiteral("broken.fb2")));
    } catch (const BookParseException& e) {
        return e.message();
    }
    return QStringLiteral("(no parse failure)");
}

TEST(ReaderScreenStateTest, EachFailureHasItsOwnText) {
    // A missing record or file is explained fully by its text, so no error object or stack is
    // kept. A file that exists but fails while being parsed or read keeps both for the details.
    std::vector<FailureCase> cases = {
        {"no record", [](Fixture&) { return std::int64_t(4242); },
         [](Fixture&) {
             return QStringLiteral(
                 "This book is no longer in the library. Go back to the shelf "
                 "and open another one.");
         },
         false},
        {"no file",
         [](Fixture& f) {
             return f
                 .add(f.library.dir.path() + QStringLiteral("/gone/Lost book.fb2"), BookFormat::fb2)
                 .id;
         },
         [](Fixture&) {
             return QStringLiteral(
                 "The file “Lost book.fb2” is not in the library folder. "
                 "Refresh the library on the shelf or add the book again.");
         },
         false},
        {"a folder where the file was",
         [](Fixture& f) { return f.add(f.library.dir.path(), BookFormat::txt).id; },
         [](Fixture& f) {
             return QStringLiteral(
                        "The file “%1” is not in the library folder. Refresh the "
                        "library on the shelf or add the book again.")
                 .arg(QFileInfo(f.library.dir.path()).fileName());
         },
         false},
        {"a damaged file",
         [](Fixture& f) {
             return f
                 .add(f.write(QStringLiteral("broken.fb2"),
                              "<?xml version=\"1.0\"?><FictionBook><body><p>cut"),
                      BookFormat::fb2)
                 .id;
         },
         [](Fixture&) { return brokenFb2Message(); }, true},
    };
    // A file that opens but cannot be read: Linux's own (wine shows it to a Windows program on
    // its drive Z:, cmake/windows_tests.cmake).
    if (QSysInfo::kernelType() == QLatin1String("linux") &&
        QFileInfo(QStringLiteral("/proc/self/mem")).isFile()) {
        // The file passes the check for a regular file and can be opened, but reading from its
        // beginning gives an I/O error, since no memory is mapped there.
        cases.push_back(
            {"an unreadable file",
             [](Fixture& f) { return f.add(QStringLiteral("/proc/self/mem"), BookFormat::txt).id; },
             [](Fixture&) {
                 // The same kind of error is built by hand and put into words by humanError(), so
                 // the expected text does not depend on how the system phrases it.
                 const FileSystemException failed(QStringLiteral("read"),
                                                  QStringLiteral("/proc/self/mem"),
                                                  std::make_error_code(std::errc::io_error));
                 return QStringLiteral(
                            "Couldn't read the book file: %1. Check that it's in "
                            "place and try again.")
                     .arg(humanError(failed));
             },
             true});
    }
    for (const FailureCase& c : cases) {
        Fixture f;
        const std::int64_t id = c.make(f);
        // Taken after make(), because adding a record raises an event of its own.
        const int before = f.library.events;
        auto state = openState(f, id);
        ASSERT_TRUE(state->error()) << c.name;
        EXPECT_EQ(*state->error(), c.text(f)) << c.name;
        EXPECT_EQ(bool(state->errorObject()), c.details) << c.name;
        EXPECT_EQ(!state->errorStack().isEmpty(), c.details) << c.name;
        EXPECT_FALSE(state->book()) << c.name;
        EXPECT_FALSE(state->document()) << c.name;
        EXPECT_EQ(state->errorDetailsHeading(), QStringLiteral("The book “%1” didn't open").arg(id))
            << c.name;
        // A failed screen runs no timers and writes nothing, also when it closes.
        EXPECT_EQ(f.time.activeTimers(), 0) << c.name;
        state->close();
        EXPECT_TRUE(noMoreEvents(f, before)) << c.name;
        // The wake lock was not even asked for, so there is no request to release.
        EXPECT_TRUE(f.wakeLock->wishes.isEmpty()) << c.name;
    }
}

TEST(ReaderScreenStateTest, ADatabaseFailureReadsAsADamagedBook) {
    Fixture f;
    // No directory can be created under /proc, so this database cannot be opened. The repository
    // is declared before the state that uses it and is therefore destroyed after it.
    auto failing = std::make_unique<LibraryRepository>(
        []() -> QCoro::Task<QString> { co_return QStringLiteral("/proc/no/such/dir/library.db"); },
        f.library.paths);
    ReaderScreenState::Services services = f.services();
    // The other services stay those of the fixture, which leaves the database as the one thing
    // that fails.
    services.repository = failing.get();
    ReaderScreenState state(1, std::nullopt);
    state.start(services);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !state.isLoading(); },
                                           testing_support::kWorkLimit));
    ASSERT_TRUE(state.error());
    // The reader sees the general text for a book that didn't open, while the error object keeps
    // the actual cause.
    EXPECT_EQ(*state.error(), QStringLiteral("The book file is damaged or unusually structured. "
                                             "Try adding it again."));
    EXPECT_TRUE(state.errorObject());
}

TEST(ReaderScreenStateTest, AChangeOfLanguageWordsTheFailureAgain) {
    Fixture f;
    auto state = openState(f, 77);
    ASSERT_TRUE(state->error());
    testing_support::useLanguage(Language::de);
    Q_EMIT L10n::notifier()->rebuildRequested();
    // No new load takes place between the two texts, so the state has to remember what failed and
    // not just the finished English sentence.
    EXPECT_EQ(*state->error(), QStringLiteral("Dieses Buch ist nicht mehr in der Bibliothek. "
                                              "Gehen Sie zurück zum Regal und öffnen Sie ein "
                                              "anderes."));
}

TEST(ReaderScreenStateTest, ClosingDuringTheLoadStillMarksTheBookOpenedAndNothingElse) {
    Fixture f;
    // Past 512 KiB: parsed in a background worker.
    const QByteArray text = linesBook(12000);
    // Guards the premise of the test: a smaller text would not go through the background worker,
    // and closing would meet a different moment of the load.
    ASSERT_GT(text.size(), 524288);
    const BookRecord record = f.add(f.write(QStringLiteral("big.txt"), text), BookFormat::txt);
    const int before = f.library.events;
    auto state = std::make_unique<ReaderScreenState>(record.id, std::nullopt);
    QSignalSpy changes(state.get(), &ReaderScreenState::changed);
    state->layoutScreen({600, 800});
    state->start(f.services());
    // Closed before the event loop has run again, so the load is still under way.
    state->close();
    // The one event expected is the mark that the book was opened, which closing must not cancel.
    ASSERT_TRUE(eventsReach(f, before + 1));
    EXPECT_TRUE(f.stored(record.id).lastOpenedAt);
    EXPECT_EQ(f.stored(record.id).status, BookStatus::reading);
    // Real time for the worker to finish and deliver its result. The closed state must ignore it,
    // so it goes on reporting that it is loading and emits no change.
    QTest::qWait(100);
    EXPECT_TRUE(state->isLoading());
    EXPECT_FALSE(state->error());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(f.time.activeTimers(), 0);
    f.time.advance(1h);
    EXPECT_TRUE(noMoreEvents(f, before + 1));
    EXPECT_EQ(f.stored(record.id).readingSeconds, 0);
    EXPECT_FALSE(f.stored(record.id).position);
    EXPECT_TRUE(f.wakeLock->wishes.isEmpty());
}

TEST(ReaderScreenStateTest, ClosingWritesThePlaceAndTheTimeAfterTheScreenIsGone) {
    Fixture f;
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    auto state = openState(f, record.id);
    const int opened = f.library.events;
    state->jump({100, 0});
    const ReadingPosition place = state->position();
    const double progress = state->paging().progress();
    // The delayed save of the jump falls due within these 12 s, but the time stays below the 30 s
    // at which the tick writes, so it is left for closing. Together they make the two events
    // awaited below.
    f.time.advance(12s);
    // The state is destroyed without a call to close(), so the destructor has to do the closing.
    state.reset();
    EXPECT_EQ(f.time.activeTimers(), 0);
    ASSERT_TRUE(eventsReach(f, opened + 2));
    const BookRecord saved = f.stored(record.id);
    EXPECT_EQ(saved.position, place);
    EXPECT_DOUBLE_EQ(saved.progress, progress);
    EXPECT_EQ(saved.readingSeconds, 12);
    // Kept on once the book showed, released on closing.
    EXPECT_EQ(f.wakeLock->wishes, (QList<bool>{true, false}));
}

TEST(ReaderScreenStateTest, TheExitWritesThePlaceTheTimeAndTheShelfCopy) {
    Fixture f;
    // Set up before openState(), which passes the services on to the state.
    f.withShelfSave();
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    // The shelf copy is written into the library's root folder, so the folder is created first.
    QDir().mkpath(f.library.root());
    auto state = openState(f, record.id);
    f.time.advance(8s);
    auto answer = startTask(state->exitRequested());
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer->value.has_value(); },
                                           testing_support::kWorkLimit));
    EXPECT_TRUE(*answer->value);
    const BookRecord saved = f.stored(record.id);
    EXPECT_EQ(saved.position, state->position());
    EXPECT_EQ(saved.readingSeconds, 8);
    // Checked without waiting: the exit answers once the copy is in place.
    EXPECT_TRUE(QFileInfo::exists(f.library.root() +
                                  QStringLiteral("/[Lunoka]Reader — полка и закладки.json")));
}

TEST(ReaderScreenStateTest, TheExitAnswersAtOnceBeforeTheBookIsOpen) {
    Fixture f;
    ReaderScreenState state(5, std::nullopt);
    // The state was not started and has no services. The answer must be there when the call
    // returns, since no event loop runs before the check.
    auto answer = startTask(state.exitRequested());
    ASSERT_TRUE(answer->value.has_value());
    EXPECT_TRUE(*answer->value);
}

TEST(ReaderScreenStateTest, AHungDatabaseHoldsTheExitThreeSecondsAndNoLonger) {
    Fixture f;
    f.withShelfSave();
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    auto state = openState(f, record.id);
    state->jump({42, 0});
    const ReadingPosition place = state->position();
    // The database is stalled after the opening, so the load and the opened mark are not affected,
    // and the place from the jump is still to be saved.
    auto stall = std::make_unique<StalledDatabase>(f.library.databaseFile());
    auto answer = startTask(state->exitRequested());
    f.time.advance(2999ms);
    // The clock of the test stands still here. The real 50 ms let the event loop deliver an answer
    // that came too early.
    QTest::qWait(50);
    EXPECT_FALSE(answer->value);
    // This completes 3000 ms. The shelf copy is switched on as well, yet the answer comes now: a
    // write that ran out of time does not add the copy's own three seconds.
    f.time.advance(1ms);
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer->value.has_value(); },
                                           testing_support::kWorkLimit));
    EXPECT_TRUE(*answer->value);
    // The exit goes ahead: the screen and the repository go away while the write still waits.
    state.reset();
    // The waiting write must not need the state or an open repository, because both are gone
    // before the database is released.
    await(f.library.repo->close());
    // The disk comes back: the place is not lost.
    stall->release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return f.stored(record.id).position == place; },
                                           testing_support::kWorkLimit));
}

TEST(ReaderScreenStateTest, AHungShelfCopyHoldsTheExitThreeSecondsMore) {
    Fixture f;
    f.withShelfSave();
    const BookRecord record =
        f.add(f.write(QStringLiteral("b.txt"), linesBook(300)), BookFormat::txt);
    auto state = openState(f, record.id);
    f.time.advance(6s);
    // The disk hangs once the book's two writes are done, before the shelf copy reads.
    std::unique_ptr<StalledDatabase> stall;
    const int opened = f.library.events;
    QObject::connect(f.library.repo.get(), &LibraryRepository::changed, [&] {
        // The count must already include the event being delivered for this to match the second
        // write. The check for an existing stall keeps the database from being blocked twice.
        if (f.library.events == opened + 2 && !stall)
            stall = std::make_unique<StalledDatabase>(f.library.databaseFile());
    });
    auto answer = startTask(state->exitRequested());
    // From here the book's writes are done and the copy is held up, so the three seconds measured
    // below are those of the copy.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return bool(stall); }, testing_support::kWorkLimit));
    QTest::qWait(50);
    EXPECT_FALSE(answer->value);
    f.time.advance(2999ms);
    QTest::qWait(50);
    EXPECT_FALSE(answer->value);
    f.time.advance(1ms);
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer->value.has_value(); },
                                           testing_support::kWorkLimit));
    EXPECT_TRUE(*answer->value);
    // The bound is the 6 s of reading before the exit plus two waits of 3 s, one for the book's
    // writes and one for the copy.
    EXPECT_LE(f.time.elapsed(), std::chrono::microseconds(6s + 6s));
    // Released before the fixture is torn down, so that nothing is left waiting on the database.
    stall->release();
}

BlockPtr para(const QString& text) { return makeParagraph({Inline{text}}); }

TEST(ReaderScreenStateTest, ExcerptsTakeAHundredCharactersWithoutHalfACharacter) {
    const QString emoji = QString::fromUtf8("😀");  // two UTF-16 units
    // With the emoji after it, this fills exactly 100 units. One more character in front moves the
    // cut into the middle of the pair.
    const QString x98 = QString(98, u'x');
    struct Case {
        const char* name;
        QList<BlockPtr> blocks;
        ReadingPosition at;
        QString excerpt;
    };
    const QString a150 = QString(150, u'a');
    // Lengths and offsets count UTF-16 units. With "y" in front, the emoji takes units 99 and 100,
    // the cut at 100 would split it, and 99 units remain. Without "y" it ends at unit 99 and
    // stays. In "ab" plus emoji, offset 3 is the second half of the pair, so the excerpt begins at
    // 2. The cut after 95 letters and 5 blanks leaves 95 once trimmed. Breaks and images add no
    // text, and a block past the end gives an empty excerpt.
    const Case cases[] = {
        {"short text, trimmed and joined",
         {para(QStringLiteral("  Hello ")), makeBreak(), makeImage(QStringLiteral("p")),
          para(QStringLiteral("world\n"))},
         {0, 0},
         QStringLiteral("Hello world")},
        {"from the offset", {para(QStringLiteral("Hello world"))}, {0, 6}, QStringLiteral("world")},
        {"offset past its block starts with the next",
         {para(QStringLiteral("abc")), para(QStringLiteral("next"))},
         {0, 50},
         QStringLiteral("next")},
        {"150 characters: the first 100 and an ellipsis",
         {para(a150)},
         {0, 0},
         QString(100, u'a') + QChar(0x2026)},
        {"trailing blanks before the cut are removed",
         {para(QString(95, u'a') + QStringLiteral("      tail"))},
         {0, 0},
         QString(95, u'a') + QChar(0x2026)},
        {"a pair across the cut is left out whole",
         {para(QStringLiteral("y") + x98 + emoji + QStringLiteral("zzz"))},
         {0, 0},
         QStringLiteral("y") + x98 + QChar(0x2026)},
        {"a pair before the cut stays",
         {para(x98 + emoji + QStringLiteral("zzz"))},
         {0, 0},
         x98 + emoji + QChar(0x2026)},
        {"an offset inside a pair starts at the character",
         {para(QStringLiteral("ab") + emoji + QStringLiteral("cd"))},
         {0, 3},
         emoji + QStringLiteral("cd")},
        {"negative offset", {para(QStringLiteral("abc"))}, {0, -4}, QStringLiteral("abc")},
        {"past the last block", {para(QStringLiteral("abc"))}, {3, 0}, QString()},
    };
    for (const Case& c : cases) {
        const BookDocument document(BookMeta{}, c.blocks);
        EXPECT_EQ(excerptOf(document, c.at), c.excerpt) << c.name;
    }
}

}  // namespace

TEST(ReaderScreenStateTest, TheChapterLineShowsAHeadingOfTwoLinesOnOneLine) {
    Fixture f;
    QByteArray html = "<html><body><h1>Chapter One<br/>The Lamp</h1>";
    // Forty paragraphs push the second heading close to the end, so progress 0.3 falls in the
    // first chapter and 1.0 in the last.
    for (int i = 0; i < 40; ++i) html += "<p>The lamp at the top of the tower had burned.</p>";
    html += "<h1>Part<br/>Two</h1><p>Then the sea.</p></body></html>";
    const BookRecord record = f.add(f.write(QStringLiteral("lamp.html"), html), BookFormat::html);
    auto state = openState(f, record.id);
    ASSERT_TRUE(state->paginator());
    // The line break becomes a full stop and a blank here, but just a blank in "Part Two" below,
    // so the two headings check different ways of joining the lines.
    EXPECT_EQ(state->paging().chapterTitleAt(0.3), QStringLiteral("Chapter One. The Lamp"));
    EXPECT_EQ(state->paging().chapterTitleAt(1.0), QStringLiteral("Part Two"));
}
