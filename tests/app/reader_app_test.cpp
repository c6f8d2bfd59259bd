/*
 * Runs the whole program against a temporary home folder and checks what shows on screen and what
 * reaches the disk. A test starts an AppRun on the home, waits for the shelf to show its view,
 * then acts through clicks, keys, window events or the program's own calls. Tests of saved state
 * start a second AppRun on the same home, so only what the first session left on disk links the
 * two. The program's time moves when a test advances it, while background work is awaited by
 * polling a condition. The later tests share helpers that open pages, long-press books and find
 * rows; these depend on the page having loaded and the stack being at rest.
 */
#include "app/reader_app.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "app/navigation.h"
#include "app/reader_app_state.h"
#include "app/window_placement.h"
#include "app_run.h"
#include "base/detached_task.h"
#include "formats/pdf/pdf_fixtures.h"
#include "l10n/l10n.h"
#include "l10n/shelf_screen_messages.h"
#include "library/files/library_paths.h"
#include "library/files/temp_name_counter.h"
#include "library/services/import_service.h"
#include "library/services/library_services.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "library/shelf_copy/shelf_backup.h"
#include "reader/layout/paginator.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/common/text_formatters.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shelf/library/book_collection_screen.h"
#include "ui/shelf/library/book_collection_view.h"
#include "ui/shelf/library/library_screens.h"
#include "ui/shelf/shelf_body.h"
#include "ui/shelf/shelf_cards.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shelf/shelf_test_support.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;
using reader_screen_test::linesBook;
using reader_screen_test::StalledDatabase;
using shelf_test::settle;
using shelf_test::waitUntil;

using app_test::advance;
using app_test::AppRun;
using app_test::databaseFile;
using app_test::shelfCopy;
using app_test::writeFile;

// A book's stored PDF page and reading seconds, read past the program's own connection.
std::pair<std::optional<int>, std::int64_t> storedPdfPlace(const QString& home, std::int64_t id) {
    // The -1 stands for "no row read" and cannot be mistaken for a book with 0 seconds. An empty
    // page covers both a NULL column and an absent row, so the seconds tell those two apart.
    std::pair<std::optional<int>, std::int64_t> place{std::nullopt, -1};
    sqlite3* db = nullptr;
    // A separate read-only connection sees only what has been committed. A page or a second that
    // the program still holds in memory does not show up here, which is what makes this a check of
    // the write itself.
    EXPECT_EQ(sqlite3_open_v2(databaseFile(home).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    // The program's connection may be writing or closing (its close takes the database for a
    // moment to fold the log back): wait for it.
    sqlite3_busy_timeout(db, 30000);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT pdf_page, reading_seconds FROM books WHERE id = ?", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    // SQLite counts bound parameters from 1 but result columns from 0, hence the 1 here and the 0
    // and 1 below.
    sqlite3_bind_int64(stmt, 1, id);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // sqlite3_column_int turns NULL into 0, which would look like a stored page, so the type
        // is asked first.
        if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) place.first = sqlite3_column_int(stmt, 0);
        place.second = sqlite3_column_int64(stmt, 1);
    }
    // The statement goes before the connection: sqlite3_close refuses with SQLITE_BUSY while a
    // statement is still open, and the file would stay in use.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return place;
}

// The exit schedules the shelf copy before it writes it: a library folder without a copy gets
// one at the end of a session, also when nothing changed in it.
TEST(ReaderAppTest, AnExitWritesTheShelfCopyAlsoWhenNothingChanged) {
    QTemporaryDir home;
    {
        // The inner block ends this session completely before the copy is looked at, and before
        // another program starts on the same home.
        AppRun run(home.path());
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
        ASSERT_GT(
            run.importBook(writeFile(home.path() + "/Downloads", "Night Train.txt", linesBook(40)))
                .id,
            0);
        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
    }
    ASSERT_TRUE(QFile::exists(shelfCopy(home.path())));
    // Gone from the folder, say by hand: the next session changes nothing and writes it again.
    ASSERT_TRUE(QFile::remove(shelfCopy(home.path())));
    {
        AppRun run(home.path());
        // Seeing the shelf view and not the empty one shows that the first session's book was
        // loaded again. Nothing is imported or opened here, so the exit alone can bring the copy
        // back.
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
    }
    QFile copy(shelfCopy(home.path()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Read back with the program's own parser, so a file that exists but cannot be used as a copy
    // does not pass.
    const ShelfBackupData data = ShelfBackup::parse(copy.readAll());
    ASSERT_EQ(data.books.size(), 1u);
    EXPECT_EQ(data.books[0]["title"], "Night Train");
}

// The book and its place are declared outside the two sessions: the first one fills them in, the
// second compares what it loads with them.
TEST(ReaderAppTest, AFirstStartAddingAndReadingABookAndTheNextStart) {
    QTemporaryDir home;
    BookRecord book;
    ReadingPosition place;
    {
        AppRun run(home.path());
        EXPECT_EQ(run.window.windowTitle(), "[Lunoka]Reader");
        // The shelf is the home screen, shown at once with its spinner, then empty.
        ASSERT_EQ(run.app->stack()->depth(), 1);
        EXPECT_EQ(run.app->stack()->top(), &run.shelf());
        EXPECT_EQ(&run.shelf().environment(), &run.shelfEnvironment);
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
        EXPECT_EQ(run.shelf().emptyView()->titleLabel()->text(), "No books here yet");

        book = run.importBook(
            writeFile(home.path() + "/Downloads", "Night Train.txt", linesBook(400)));
        ASSERT_GT(book.id, 0);
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
        // Importing alone does not make a book the current one. The card stays hidden here and is
        // expected only in the second session, after the book has been opened.
        EXPECT_FALSE(run.shelf().body()->currentCard()->isVisible());

        // Opened through the shelf's book opener, as its collections do.
        auto opened =
            reader_screen_test::startTask([](QWidget* shelf, BookRecord b) -> QCoro::Task<bool> {
                // The lambda captures nothing on purpose: its closure is a temporary that is gone
                // at the end of the statement, while the coroutine may still be suspended. The
                // shelf pointer and the book are parameters, and parameters live in the
                // coroutine's own frame.
                auto shown = AppContext::service<BookOpener>(shelf).openBook(shelf, b);
                co_await shown;
                co_return true;
            }(&run.shelf(), book));
        ReaderScreen* reader = run.openedReader();
        ASSERT_NE(reader, nullptr);
        ReaderScreenState& state = reader->state();
        ASSERT_FALSE(state.error()) << state.error()->toStdString();
        // The turns below start from the page being shown, so the first page must have been laid
        // out.
        ASSERT_TRUE(waitUntil([&] { return state.paging().page() != nullptr; }));
        // Each turn asks the paginator for the page after the shown one and jumps to its start,
        // three pages on in all. The 400 lines have to fill at least that many further pages, or
        // next would be null.
        for (int turn = 0; turn < 3; ++turn) {
            const PagePtr next = state.paginator()->next(*state.paging().page());
            ASSERT_NE(next, nullptr);
            state.jump(next->start);
        }
        place = state.position();
        // Guards the comparisons further down: if the place were still the start of the book, a
        // place that was not written at all could compare equal after the restart.
        EXPECT_GT(place.block, 0);
        EXPECT_GT(state.paging().progress(), 0.0);
        // The task returns true only after the opener's own task has finished, and that is still
        // waiting while the reader is open.
        EXPECT_FALSE(opened->value);

        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
        EXPECT_FALSE(run.window.isVisible());
        // The exit wrote the place and the shelf copy into the library folder.
        EXPECT_TRUE(QFile::exists(shelfCopy(home.path())));
        // The services outlive the exit for as long as run does, so the saved record can be read
        // here before the second session starts.
        const BookRecord saved =
            *await(AppContext::service<LibraryRepository>(&run.shelf()).byId(book.id));
        EXPECT_EQ(saved.position, place);
    }
    {
        AppRun run(home.path());
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
        const BookRecord stored =
            *await(AppContext::service<LibraryRepository>(&run.shelf()).byId(book.id));
        EXPECT_EQ(stored.position, place);
        EXPECT_GT(stored.progress, 0.0);
        // A few pages into the book, the progress has to lie strictly between the two ends. The
        // card's percentage is then compared with the text made from this same stored number.
        EXPECT_LT(stored.progress, 1.0);
        ShelfCurrentBookCard* card = run.shelf().body()->currentCard();
        ASSERT_TRUE(card->isVisible());
        EXPECT_EQ(card->book().id, book.id);
        EXPECT_EQ(card->percentLabel()->text(), percentText(stored.progress));

        // A tap on the current book opens it where it was left.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 40));
        ReaderScreen* reader = run.openedReader();
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->bookId(), book.id);
        EXPECT_EQ(reader->state().position(), place);

        // Escape goes back to the shelf; goHome does too.
        QWidget* focus = run.window.focusWidget();
        ASSERT_NE(focus, nullptr);
        // The key goes to the widget that really has the focus. This check makes sure it is in the
        // reader or is the stack itself, so Escape takes the way it would from a keyboard.
        EXPECT_TRUE(focus == reader || reader->isAncestorOf(focus) || focus == run.app->stack());
        QTest::keyClick(focus, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return run.app->stack()->depth() == 1; }));
        EXPECT_EQ(run.app->stack()->top(), &run.shelf());
        // The book is opened a second time only to give goHome something to leave.
        QTest::mouseClick(run.shelf().body()->currentCard(), Qt::LeftButton, {}, QPoint(200, 40));
        ASSERT_NE(run.openedReader(), nullptr);
        goHome(run.reader());
        // Checked without a wait, unlike after Escape: the reader has to be off the stack by the
        // time goHome returns.
        EXPECT_EQ(run.app->stack()->depth(), 1);
        EXPECT_EQ(run.app->stack()->top(), &run.shelf());
        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
    }
}

TEST(ReaderAppTest, TheStartUpCleanUpRunsOnceTheShelfIsOnScreen) {
    QTemporaryDir home;
    const QString root = home.path() + "/Documents/LunokaReader";
    // What killed commits of an earlier run left: a temporary file and an empty reservation.
    const QString temporary = temporaryNameFor(root + "/Ivo Brandt/Tide.fb2");
    // The name comes from the library's own temporaryNameFor, so the file looks just like one that
    // a commit would leave. It is split into folder and name because writeFile takes them apart.
    writeFile(QFileInfo(temporary).path(), QFileInfo(temporary).fileName(), "half a book");
    // The empty content is the point: a reservation is a file of zero bytes under the book's final
    // name.
    const QString reservation = writeFile(root + "/Ivo Brandt", "Ash.fb2", {});
    // Started only after both leftovers are in place, because the clean-up begins with the shelf's
    // first frame.
    AppRun run(home.path());
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    // The program's time does not move here: the shelf's first frame started the clean-up.
    LibraryServices& library = *run.app->state().library();
    ASSERT_TRUE(waitUntil([&] { return library.startedUp().isFinished(); }));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(QFileInfo::exists(reservation));
    // The author's folder held nothing but the two leftovers, so it has to go along with them.
    EXPECT_FALSE(QFileInfo::exists(root + "/Ivo Brandt"));
    ASSERT_TRUE(run.closeWindow());
    ASSERT_TRUE(run.exited());
}

// Runs the same exit with three different screens open. The time is checked from both sides: 50 ms
// before the bound the program must still be waiting, and at the bound it must have ended.
TEST(ReaderAppTest, TheExitIsPutOffAndEndsWithinItsBoundWhenTheDiskHangs) {
    enum class Open { nothing, text, pdf };
    struct Case {
        const char* name;
        Open open;
        // The shelf copy's 3 s, after the reading screen's writes (whose step stops at 3 s).
        std::chrono::milliseconds bound;
    };
    for (const Case& c :
         {Case{"shelf only", Open::nothing, 3000ms}, Case{"reading", Open::text, 6000ms},
          Case{"reading a PDF", Open::pdf, 6000ms}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        AppRun run(home.path());
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
        const BookRecord book =
            c.open == Open::pdf
                ? run.importBook(writeFile(home.path() + "/Downloads", "Atlas.pdf",
                                           pdf_fixtures::writerPdf(5)))
                : run.importBook(writeFile(home.path() + "/Downloads", "Book.txt", linesBook(200)));
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
        if (c.open == Open::text) {
            // Started without awaiting it, since openBook finishes only when the reader is left.
            // Awaiting it here would hold the test up for good.
            startDetached(openBook(&run.shelf(), book), QStringLiteral("open"));
            ASSERT_NE(run.openedReader(), nullptr);
        } else if (c.open == Open::pdf) {
            startDetached(openBook(&run.shelf(), book), QStringLiteral("open"));
            // The screen is expected on the stack as soon as openBook has been started; only its
            // document loads later, which is what the wait for ready covers.
            auto* pdf = qobject_cast<PdfScreen*>(run.app->stack()->top());
            ASSERT_NE(pdf, nullptr);
            ASSERT_TRUE(waitUntil([&] { return pdf->state()->ready(); }));
            // A page write is pending when the disk hangs.
            pdf->state()->goTo(3);
        }

        // The stall begins only now because importing and opening a book need a database that
        // answers.
        StalledDatabase stall(databaseFile(home.path()));
        // True here does not mean that the window has gone: it is still visible further down. The
        // exit itself is told by hasExited and exited.
        ASSERT_TRUE(run.closeWindow());
        // With a bound of 6000 ms the steps are 3000, 2950 and 50: at 5950 ms the program still
        // waits, at 6000 ms it has ended. With 3000 ms they are 1500, 1450 and 50.
        advance(run.time, c.bound / 2);
        // Asking again while the writes wait starts nothing new.
        EXPECT_TRUE(run.closeWindow());
        // If the second request had restarted the wait, a bound of 6000 ms would end at 9000 ms,
        // and the exit expected after the last step would not come.
        advance(run.time, c.bound / 2 - 50ms);
        EXPECT_FALSE(run.app->hasExited());
        EXPECT_TRUE(run.window.isVisible());
        advance(run.time, 50ms);
        EXPECT_TRUE(run.exited());
        EXPECT_FALSE(run.window.isVisible());
        // A second close after the exit goes through at once.
        EXPECT_TRUE(run.window.close());
        // Lets the held writes go on before run is destroyed at the end of this round, so that its
        // teardown does not meet a database that is still stalled.
        stall.release();
    }
}

TEST(ReaderAppTest, CtrlQQuitsThroughTheNormalExitAndTheReaderWritesItsPlace) {
    QTemporaryDir home;
    AppRun run(home.path());
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    const BookRecord book =
        run.importBook(writeFile(home.path() + "/Downloads", "Book.txt", linesBook(300)));
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
    startDetached(openBook(&run.shelf(), book), QStringLiteral("open"));
    ReaderScreen* reader = run.openedReader();
    ASSERT_NE(reader, nullptr);
    reader->state().jump({150, 0});
    // Read back from the state and not taken as {150, 0}: what has to survive the exit is the
    // place that the reader itself holds after the jump.
    const ReadingPosition place = reader->state().position();
    // Qt matches a window's shortcuts only while that window is active, which a window shown by a
    // test need not be. The key also needs a focus widget to be sent to, hence the wait.
    QApplication::setActiveWindow(&run.window);
    ASSERT_TRUE(waitUntil([&] { return run.window.focusWidget() != nullptr; }));
    QTest::keyClick(run.window.focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(run.exited());
    EXPECT_FALSE(run.window.isVisible());
    // The run object stays in scope until the end of the test, so the first program is ended
    // explicitly here, before the second one opens the same home.
    run.endAsMainDoes();
    // The place was written before the window went.
    AppRun again(home.path());
    ASSERT_TRUE(again.shelfShows(ShelfScreen::View::shelf));
    const std::optional<BookRecord> stored =
        await(again.app->state().library()->repository()->byId(book.id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->position, place);
}

// Two kinds of unsaved state meet at the exit: seconds counted since the last regular commit, and
// a page whose delayed write has not come due.
TEST(ReaderAppTest, TheExitWritesAnOpenPdfsLastPageAndReadingTime) {
    QTemporaryDir home;
    BookRecord book;
    {
        AppRun run(home.path());
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
        book = run.importBook(
            writeFile(home.path() + "/Downloads", "Atlas.pdf", pdf_fixtures::writerPdf(12)));
        ASSERT_EQ(book.format, BookFormat::pdf);
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
        startDetached(openBook(&run.shelf(), book), QStringLiteral("open"));
        // Looked up afresh at each poll: the result is null until a PDF screen is on top, so the
        // condition below can be tried before the book has opened.
        auto pdf = [&] { return qobject_cast<PdfScreen*>(run.app->stack()->top()); };
        ASSERT_TRUE(waitUntil([&] { return pdf() && pdf()->state()->ready(); }));
        PdfScreenState& state = *pdf()->state();
        // 45 s of reading: the 30-second commit writes 30 of them, 15 are still counted.
        advance(run.time, 45000ms);
        // Polled, because the commit reaches the database some time after the clock has moved. It
        // has to be exactly 30: the remaining 15 seconds are still in memory.
        ASSERT_TRUE(waitUntil([&] { return storedPdfPlace(home.path(), book.id).second == 30; }));
        // A page turned less than 600 ms before the exit.
        state.goTo(7);
        advance(run.time, 100ms);
        // Only 100 of the 600 ms have passed, so no page may be stored yet. Without this check,
        // the 7 found after the exit could have come from the ordinary delayed write.
        EXPECT_EQ(storedPdfPlace(home.path(), book.id).first, std::nullopt);

        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
        run.endAsMainDoes();
        // The clock moved 45 s and then 100 ms, 45.1 s in all, which is stored as 45 whole
        // seconds: the 30 committed earlier and the 15 added by the exit. The page is the one
        // turned to just before closing.
        EXPECT_EQ(storedPdfPlace(home.path(), book.id),
                  (std::pair<std::optional<int>, std::int64_t>{7, 45}));
    }
    {
        // The next start opens the book where it was left.
        AppRun run(home.path());
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
        const BookRecord stored =
            *await(AppContext::service<LibraryRepository>(&run.shelf()).byId(book.id));
        EXPECT_EQ(stored.pdfPage, 7);
        EXPECT_EQ(stored.readingSeconds, 45);
        startDetached(openBook(&run.shelf(), stored), QStringLiteral("open again"));
        auto pdf = [&] { return qobject_cast<PdfScreen*>(run.app->stack()->top()); };
        ASSERT_TRUE(waitUntil([&] { return pdf() && pdf()->state()->ready(); }));
        // The stored page is checked above; this one checks that the opened document really uses
        // it.
        EXPECT_EQ(pdf()->state()->session()->page(), 7);
        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
    }
}

TEST(ReaderAppTest, PausingOrMinimisingWritesAPendingShelfCopyAtOnce) {
    QTemporaryDir home;
    AppRun run(home.path());
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    run.importBook(writeFile(home.path() + "/Downloads", "Book.txt", linesBook(50)));
    const QString copy = shelfCopy(home.path());
    // Each check looks for the file itself, so the copy is removed between the steps. Otherwise an
    // older one would answer for a write that did not happen.
    auto written = [&] { return waitUntil([&] { return QFile::exists(copy); }); };
    auto notWritten = [&] {
        // A write that must not happen gives no condition to wait for. The test lets the event
        // loop run for 150 ms of real time, so that a wrong write has its chance to show.
        QTest::qWait(150);
        return !QFile::exists(copy);
    };

    // The addition is pending (60 s); coming back to the front writes nothing.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Losing the front is not a pause: a window that is merely inactive leaves the pending copy to
    // its timer. Only the suspension that follows writes it.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(notWritten());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_TRUE(written());

    // A settings change is a change of the copy too; minimising writes it.
    ASSERT_TRUE(QFile::remove(copy));
    await(run.app->settingsStore().update(
        [](const ReaderSettings& s) { return s.copyWith({.fontSize = 23.0}); }));
    // The change alone only schedules a copy. This shows that the file found next comes from the
    // minimising and not from the update.
    EXPECT_TRUE(notWritten());
    run.window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(written());
    // Read and closed: an open file cannot be removed on Windows.
    EXPECT_TRUE(testing_support::readFileBytes(copy).contains("\"fontSize\": 23.0"));

    // Nothing pending: hiding again writes nothing.
    ASSERT_TRUE(QFile::remove(copy));
    run.window.setWindowState(Qt::WindowNoState);
    // Going to the background writes only what is pending, and the minimising has already written
    // the last change. With the file removed, even a repeated write of the same content would be
    // noticed.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_TRUE(notWritten());
}

TEST(ReaderAppTest, TheInterfaceLanguageFollowsTheSettingFromTheNextFrame) {
    QTemporaryDir home;
    AppRun run(home.path());
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    // Reads the label anew at each call, so it gives the wording of the moment and not that of the
    // first frame.
    const auto title = [&] { return run.shelf().emptyView()->titleLabel()->text(); };
    EXPECT_EQ(L10n::current().language(), Language::en);
    EXPECT_EQ(title(), "No books here yet");

    struct Case {
        const char* setting;
        Language language;
    };
    // The order matters: the program starts in English, so beginning with German makes each round
    // a real change. Ending with English leaves the shared current catalogue as it was found.
    for (const Case& c : {Case{"de", Language::de}, Case{"zh", Language::zh},
                          Case{"ru", Language::ru}, Case{"en", Language::en}}) {
        SCOPED_TRACE(c.setting);
        await(run.app->settingsStore().update([&](const ReaderSettings& s) {
            return s.copyWith({.language = QString::fromLatin1(c.setting)});
        }));
        // The catalogue changes at once; the screens are worded again on the next turn.
        EXPECT_EQ(L10n::current().language(), c.language);
        settle();
        // Compared with the catalogue's own entry, so a reworded translation does not break the
        // test; what counts is that the label uses the chosen language.
        EXPECT_EQ(title(), catalogueFor(c.language).text(msg::shelfEmptyTitle));
    }
    EXPECT_EQ(run.window.windowTitle(), "[Lunoka]Reader");
}

// Compares addresses and not contents: a second instance of a service, equal but separate, would
// have its own state and drift apart from the one the application uses.
TEST(ReaderAppTest, TheWindowsServicesAreTheApplicationsOwn) {
    QTemporaryDir home;
    AppRun run(home.path());
    AppContext& context = AppContext::of(&run.shelf());
    EXPECT_EQ(&context, &run.app->context());
    LibraryServices& library = *run.app->state().library();
    EXPECT_EQ(&context.get<LibraryRepository>(), library.repository().get());
    EXPECT_EQ(&context.get<LibraryPaths>(), library.paths().get());
    EXPECT_EQ(&context.get<ImportService>(), library.importService().get());
    EXPECT_EQ(&context.get<ShelfAutoSave>(), run.app->state().autoSave());
    EXPECT_EQ(&context.get<SettingsStore>(), &run.app->settingsStore());
    EXPECT_EQ(&context.get<PreferencesStore>(), run.preferences.get());
    EXPECT_EQ(NavigationStack::of(&run.shelf()), run.app->stack());
    EXPECT_NE(context.find<BookOpener>(), nullptr);
    EXPECT_NE(OverlayHost::of(&run.shelf()), nullptr);
    // The cast tells the program's real runs from another implementation of the interface, such as
    // the fake that the drop test puts in its place.
    EXPECT_NE(dynamic_cast<AddBooksFlowRuns*>(context.find<AddBooksRuns>()), nullptr);
    // The shelf's first load opened the database in the home's service folder.
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    EXPECT_TRUE(QFile::exists(databaseFile(home.path())));
}

TEST(ReaderAppTest, TheAddButtonRunsTheAddBooksFlowIntoTheLibrary) {
    QTemporaryDir home;
    AppRun run(home.path());
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    const QString path = writeFile(
        home.path() + "/Downloads", "night-train.fb2",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
        "<title-info><author><first-name>Anna</first-name><last-name>Berg</last-name></author>"
        "<book-title>Night Train</book-title></title-info></description>"
        "<body><section><p>The train left at midnight.</p></section></body></FictionBook>");
    // This is what the shelf receives in place of a choice in a file dialog, so the flow can run
    // without one.
    run.shelfEnvironment.files = {PickedBook::fromPath("night-train.fb2", path)};

    auto* add = run.shelf().findChild<QAbstractButton*>("shelf-empty-add");
    ASSERT_NE(add, nullptr);
    add->click();
    auto placement = [&] { return qobject_cast<PlacementScreen*>(run.app->stack()->top()); };
    ASSERT_TRUE(waitUntil([&] { return placement() != nullptr; }));
    auto* sort = placement()->findChild<QAbstractButton*>("placement-sort");
    ASSERT_NE(sort, nullptr);
    // Qt ignores a click on a disabled button without any sign, so clicking too early would only
    // show up later as a summary that does not come.
    ASSERT_TRUE(waitUntil([&] { return sort->isEnabled(); }));
    sort->click();
    OverlayHost* host = OverlayHost::of(&run.shelf());
    auto summary = [&]() -> OverlayLayer* {
        // Searched by name through all layers, since the summary need not be the only layer over
        // the window. Null means it is not there yet, which lets the wait below poll it.
        for (OverlayLayer* layer : host->layers())
            if (layer->objectName() == "add-summary") return layer;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return summary() != nullptr; }));
    auto* done = summary()->findChild<QAbstractButton*>("add-summary-done");
    ASSERT_NE(done, nullptr);
    done->click();

    // The book is in the library and on the shelf; the file the user picked stays where it was.
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
    const QList<BookRecord> books =
        await(AppContext::service<LibraryRepository>(&run.shelf()).all());
    ASSERT_EQ(books.size(), 1);
    EXPECT_TRUE(QFile::exists(books.front().path));
    // The record has to point to a file inside the library folder and not to the picked one.
    // Together with the last check this shows that the book was copied and not moved.
    EXPECT_NE(books.front().path, path);
    EXPECT_EQ(books.front().title, "Night Train");
    EXPECT_TRUE(books.front().path.startsWith(home.path() + "/Documents/LunokaReader/"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST(ReaderAppTest, FilesDroppedOnTheWindowReachTheShelf) {
    QTemporaryDir home;
    AppRun run(home.path());
    shelf_test::FakeAddBooksRuns runs;
    // Takes the place of the real runs, so the drop ends in a list that the test can read and
    // nothing is imported.
    run.app->context().provide<AddBooksRuns>(&runs);
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    const QString path = writeFile(home.path() + "/Downloads", "Dropped.fb2", "<FictionBook/>");

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QWidget* target = run.shelf().dropTarget();
    // The events are sent to the native window and not to the shelf's widget, so the point has to
    // be in the window's coordinates. Qt then finds the widget under it, as it does in a real
    // drag.
    const QPointF at = target->mapTo(&run.window, target->rect().center());
    QWindow* window = run.window.windowHandle();
    ASSERT_NE(window, nullptr);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The dragging state has to be on between the enter and the drop, and off once the drop has
    // been delivered.
    EXPECT_TRUE(run.shelf().state()->isDragging());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    EXPECT_FALSE(run.shelf().state()->isDragging());
    // The files are handed over some time after the drop event returns. Both lists are checked for
    // being empty before front is called on them, which an empty list does not allow.
    ASSERT_TRUE(
        waitUntil([&] { return !runs.runs->isEmpty() && !runs.runs->front().added.isEmpty(); }));
    const QList<PickedBook>& added = runs.runs->front().added.front();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.front().path, path);
    EXPECT_EQ(added.front().name, "Dropped.fb2");
}

// The library's screens in the real program: the shelf's rows, a book's menu and its card.

QByteArray smallFb2(const QString& title, const QString& author) {
    // The two-argument arg replaces the markers in one pass, so a title that itself contains "%2"
    // stays as it is; %1 is used twice, as title and as text. Nothing is escaped for XML, so
    // callers pass plain words without & or <.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\"><description>"
               "<title-info><author><last-name>%2</last-name></author><book-title>%1"
               "</book-title></title-info></description><body><section><p>%1</p></section>"
               "</body></FictionBook>")
        .arg(title, author)
        .toUtf8();
}

// The page on top of the program's stack once it has loaded, or null.
template <class Page>
Page* pageOnTop(const AppRun& run, int depth) {
    // Four things must hold at once: the expected depth, the expected page type, no running
    // animation and a finished load. The depth keeps a page of the same type at another level from
    // being taken for the new one, and clicks sent during an animation or a load could miss their
    // rows.
    const bool shown = waitUntil([&] {
        auto* page = qobject_cast<Page*>(run.app->stack()->top());
        return run.app->stack()->depth() == depth && page && !run.app->stack()->isAnimating() &&
               page->view() != LibraryPage::View::loading;
    });
    return shown ? qobject_cast<Page*>(run.app->stack()->top()) : nullptr;
}

void backToShelf(const AppRun& run) {
    // Works from any depth, as the shelf is at the bottom of the stack. A test can therefore leave
    // a page, a card or a reader in the same way.
    goHome(&run.shelf());
    EXPECT_TRUE(waitUntil([&] { return !run.app->stack()->isAnimating(); }));
    settle();
}

BottomSheet* bookMenuOf(const AppRun& run) {
    // Null when no layer is open or when the top one is not a bottom sheet, so it can serve as a
    // condition to poll.
    return qobject_cast<BottomSheet*>(OverlayHost::of(&run.shelf())->topLayer());
}

// Presses on a widget's point until the book menu opens; the release is no tap.
bool longPress(const AppRun& run, QWidget* target, QPoint at) {
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    const bool opened = waitUntil([&] { return bookMenuOf(run) != nullptr; });
    // Released even if no menu came up, so a failed press does not leave the button held down for
    // the clicks that follow.
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    settle();
    return opened;
}

// Where a book's row stands in a collection, brought into view first.
QPoint rowOf(BookCollectionScreen* screen, std::int64_t id) {
    for (qsizetype g = 0; g < screen->groups()->size(); ++g)
        for (qsizetype i = 0; i < screen->groups()->at(g).books.size(); ++i)
            if (screen->groups()->at(g).books[i].id == id) {
                // The order matters: the row's rectangle depends on how far the list is scrolled,
                // so it is read only after the scrolling has settled. A row whose corner is at (0,
                // 64) gives the point (100, 84).
                screen->collection()->scrollToBook(g, i);
                settle();
                return screen->collection()->bookRect(g, i).topLeft() + QPoint(100, 20);
            }
    // A book that is not listed gives (0, 0), which is still a point of the viewport. Callers
    // therefore pass only books that they know to be in the collection.
    return {};
}

void clickInMenu(const AppRun& run, const char* name) {
    auto* control = shelf_test::named<QAbstractButton>(bookMenuOf(run), name);
    // An ASSERT needs a function returning void and leaves only this helper, not the test that
    // called it. The name is printed so that the failure can be traced to its call.
    ASSERT_NE(control, nullptr) << name;
    QTest::mouseClick(control, Qt::LeftButton);
    settle();
}

TEST(ReaderAppTest, TheShelfsEntryPointsLeadToTheirScreens) {
    QTemporaryDir home;
    AppRun run(home.path());
    // Pages then change without a transition, which shortens a test that goes through so many of
    // them.
    run.app->stack()->setAnimated(false);
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    const QString downloads = home.path() + "/Downloads";
    const BookRecord tide =
        run.importBook(writeFile(downloads, "tide.fb2", smallFb2("Tide", "Brandt")));
    const BookRecord ash = run.importBook(writeFile(downloads, "ash.fb2", smallFb2("Ash", "Berg")));
    LibraryRepository& repository = AppContext::service<LibraryRepository>(&run.shelf());
    // Ash is opened last (or at the same millisecond with the higher id): the current book.
    await(repository.markOpened(tide.id));
    await(repository.markOpened(ash.id));
    // The shelf reloads after the two writes, so all its parts are awaited together: the card must
    // already show Ash, and the row of recent books, used further down, must have an entry.
    ASSERT_TRUE(waitUntil([&] {
        return run.shelf().view() == ShelfScreen::View::shelf &&
               run.shelf().body()->currentCard()->isVisible() &&
               run.shelf().body()->currentCard()->book().id == ash.id &&
               !run.shelf().body()->recentRow()->entries().isEmpty();
    }));

    for (const auto& [row, page] : shelf_test::kCollectionRows) {
        auto* button = run.shelf().findChild<QAbstractButton*>(row);
        ASSERT_NE(button, nullptr) << row;
        QTest::mouseClick(button, Qt::LeftButton);
        // Asked for by the base type, since the rows lead to different kinds of pages. The object
        // name then tells whether it is the right one.
        LibraryPage* shown = pageOnTop<LibraryPage>(run, 2);
        ASSERT_NE(shown, nullptr) << row;
        EXPECT_EQ(shown->objectName(), page);
        backToShelf(run);
    }

    // A long press on the current book and on a recent one: the book's menu; its "Book card".
    ASSERT_TRUE(longPress(run, run.shelf().body()->currentCard(), QPoint(200, 40)));
    EXPECT_EQ(shelf_test::named<ElidedLabel>(bookMenuOf(run), "book-menu-title")->text(), "Ash");
    clickInMenu(run, "book-menu-card");
    BookCardScreen* card = pageOnTop<BookCardScreen>(run, 2);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->bookId(), ash.id);
    backToShelf(run);
    // value(0) gives null for an empty list, where indexing would abort. The entry turns out to be
    // Tide: the current book, Ash, is on its card and does not come first here.
    ShelfRecentEntry* recent = run.shelf().body()->recentRow()->entries().value(0);
    ASSERT_TRUE(longPress(run, recent, QPoint(50, 50)));
    EXPECT_EQ(shelf_test::named<ElidedLabel>(bookMenuOf(run), "book-menu-title")->text(), "Tide");
    bookMenuOf(run)->close();
    settle();

    // The information button of a collection's row opens the card; a tap opens the book.
    QTest::mouseClick(run.shelf().findChild<QAbstractButton*>("shelf-all-books"), Qt::LeftButton);
    BookCollectionScreen* all = pageOnTop<BookCollectionScreen>(run, 2);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->groups()->at(0).books.size(), 2);
    // In a Qt item view the mouse events belong to the viewport, and the row rectangles are in its
    // coordinates, so the clicks go there and not to the collection widget.
    QTest::mouseClick(all->collection()->viewport(), Qt::LeftButton, {},
                      all->collection()->infoRect(0, 0).center());
    card = pageOnTop<BookCardScreen>(run, 3);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->bookId(), ash.id);
    run.app->stack()->pop();
    ASSERT_TRUE(waitUntil(
        [&] { return run.app->stack()->top() == all && !run.app->stack()->isAnimating(); }));
    // The same row, clicked away from its information button, opens the reader, so this also
    // checks that the two targets are kept apart.
    QTest::mouseClick(all->collection()->viewport(), Qt::LeftButton, {}, rowOf(all, tide.id));
    ReaderScreen* reader = run.openedReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->bookId(), tide.id);
    backToShelf(run);
}

TEST(ReaderAppTest, WarAndPeaceInEveryFormatIsFoundChangedMovedAndDeleted) {
    const QString folder = testing_support::corpusDir() + "/war-and-peace";
    // The corpus is optional on a machine, so its absence skips the test and does not fail it.
    if (testing_support::corpusDir().isEmpty() || !QDir(folder).exists())
        GTEST_SKIP() << "no corpus";
    QTemporaryDir home;
    AppRun run(home.path());
    run.app->stack()->setAnimated(false);
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    QList<BookRecord> books;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        books << run.importBook(folder + "/" + name);
    // The later steps rest on these eight files: they pick one EPUB, one FB2 and one text file by
    // format, and the deletion at the end counts down to seven.
    ASSERT_EQ(books.size(), 8);
    LibraryRepository& repository = AppContext::service<LibraryRepository>(&run.shelf());
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
    auto open = [&](const char* row) {
        QTest::mouseClick(run.shelf().findChild<QAbstractButton*>(row), Qt::LeftButton);
    };
    // Collected as a set, because the screens differ in order and in grouping. Equal sets mean
    // that no book is left out and no foreign one is listed.
    QSet<std::int64_t> ids;
    for (const BookRecord& b : books) ids.insert(b.id);

    // All books, titles and the authors with their books find every one.
    open("shelf-all-books");
    BookCollectionScreen* all = pageOnTop<BookCollectionScreen>(run, 2);
    ASSERT_NE(all, nullptr);
    QSet<std::int64_t> listed;
    for (const BookRecord& b : all->groups()->at(0).books) listed.insert(b.id);
    EXPECT_EQ(listed, ids);
    backToShelf(run);
    open("shelf-titles");
    BookCollectionScreen* titles = pageOnTop<BookCollectionScreen>(run, 2);
    ASSERT_NE(titles, nullptr);
    listed.clear();
    for (const BookGroup& g : *titles->groups())
        for (const BookRecord& b : g.books) {
            listed.insert(b.id);
            // Each book must stand under the letter computed from its own title, so a book in the
            // wrong group fails even when the full set is right.
            EXPECT_EQ(*g.title, titleLetter(b.title));
        }
    EXPECT_EQ(listed, ids);
    backToShelf(run);
    open("shelf-authors");
    NameListScreen* authors = pageOnTop<NameListScreen>(run, 2);
    ASSERT_NE(authors, nullptr);
    listed.clear();
    for (int row = 0; row < authors->rows()->size(); ++row) {
        // A row outside the visible part has no place that can be clicked, so each one is scrolled
        // into view first and its rectangle read only after that.
        authors->list()->scrollTo(authors->list()->model()->index(row, 0));
        settle();
        QTest::mouseClick(authors->list()->viewport(), Qt::LeftButton, {},
                          authors->rowRect(row).center());
        BookCollectionScreen* author = pageOnTop<BookCollectionScreen>(run, 3);
        ASSERT_NE(author, nullptr) << row;
        EXPECT_EQ(author->topBar()->title(), authors->rows()->at(row).title);
        for (const BookGroup& g : *author->groups())
            for (const BookRecord& b : g.books) listed.insert(b.id);
        run.app->stack()->pop();
        // The next round uses the same list object again, so it has to be back on top and at rest
        // before its rows are clicked.
        ASSERT_TRUE(waitUntil([&] {
            return run.app->stack()->top() == authors && !run.app->stack()->isAnimating();
        }));
    }
    // The books are gathered over all the authors' pages. A book listed under two names counts
    // once in the set, while one that no author leads to would be absent.
    EXPECT_EQ(listed, ids);
    backToShelf(run);

    // The EPUB is marked finished through its menu and shows among the finished books.
    const BookRecord epub = *std::find_if(books.begin(), books.end(), [](const BookRecord& b) {
        return b.format == BookFormat::epub;
    });
    open("shelf-all-books");
    all = pageOnTop<BookCollectionScreen>(run, 2);
    ASSERT_TRUE(longPress(run, all->collection()->viewport(), rowOf(all, epub.id)));
    clickInMenu(run, "book-menu-status-finished");
    // The menu's click returns before the status is stored, so the repository is polled until the
    // change can be read.
    ASSERT_TRUE(
        waitUntil([&] { return await(repository.byId(epub.id))->status == BookStatus::finished; }));
    backToShelf(run);
    open("shelf-status-finished");
    BookCollectionScreen* finished = pageOnTop<BookCollectionScreen>(run, 2);
    ASSERT_NE(finished, nullptr);
    // Nothing else was marked finished, so exactly one book may be listed; a filter that lets
    // others through would show more.
    ASSERT_EQ(finished->groups()->at(0).books.size(), 1);
    EXPECT_EQ(finished->groups()->at(0).books[0].id, epub.id);
    backToShelf(run);

    // The FB2 moves to another series from its card: the file moves, its bookmark stays.
    const BookRecord fb2 = *std::find_if(books.begin(), books.end(), [](const BookRecord& b) {
        return b.format == BookFormat::fb2;
    });
    Bookmark mark;
    // The bookmark is tied to the book's id and not to its path, so it can be found by the same id
    // after the file has moved.
    mark.bookId = fb2.id;
    mark.position = ReadingPosition{40, 0};
    mark.excerpt = "Well, Prince";
    mark.createdAt = QDateTime::currentDateTime();
    await(repository.addBookmark(mark));
    open("shelf-all-books");
    all = pageOnTop<BookCollectionScreen>(run, 2);
    ASSERT_TRUE(longPress(run, all->collection()->viewport(), rowOf(all, fb2.id)));
    clickInMenu(run, "book-menu-card");
    BookCardScreen* card = pageOnTop<BookCardScreen>(run, 3);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->moveButton(), Qt::LeftButton);
    AuthorSeriesDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog opens some time after the click. The pointer is set anew at each poll and
        // stays null while another layer, or none, is on top.
        dialog = qobject_cast<AuthorSeriesDialog*>(OverlayHost::of(card)->topLayer());
        return dialog != nullptr;
    }));
    shelf_test::retype(dialog->seriesField()->lineEdit(), "Epics");
    shelf_test::retype(dialog->numberField()->lineEdit(), "1");
    // The button is found by its label, so this depends on the interface being in English.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Move") QTest::mouseClick(b, Qt::LeftButton);
    // Waits for the card's own record and not only for the database: this shows that the open card
    // has taken over the move. The stored record is read after that.
    ASSERT_TRUE(waitUntil([&] { return card->record() && card->record()->series == "Epics"; }));
    const BookRecord moved = *await(repository.byId(fb2.id));
    EXPECT_EQ(moved.seriesIndex, 1.0);
    EXPECT_TRUE(moved.path.contains("/Epics/"));
    EXPECT_TRUE(QFile::exists(moved.path));
    // fb2 is the record as it was imported, so its path is still the old one, and no file may be
    // left there.
    EXPECT_FALSE(QFile::exists(fb2.path));
    EXPECT_EQ(await(repository.bookmarks(fb2.id)).size(), 1);
    // The genres row comes in later, so the file's row is found by its label.
    QString shownPath;
    for (const auto& [label, value] : card->detailRows())
        if (label == "File") shownPath = value;
    EXPECT_EQ(shownPath, moved.path);

    // The text file is deleted with its file from the all-books screen.
    backToShelf(run);
    const BookRecord txt = *std::find_if(books.begin(), books.end(), [](const BookRecord& b) {
        return b.format == BookFormat::txt;
    });
    open("shelf-all-books");
    all = pageOnTop<BookCollectionScreen>(run, 2);
    ASSERT_TRUE(longPress(run, all->collection()->viewport(), rowOf(all, txt.id)));
    clickInMenu(run, "book-menu-delete");
    OverlayHost* host = OverlayHost::of(all);
    ASSERT_TRUE(waitUntil(
        [&] { return shelf_test::named<QAbstractButton>(host->topLayer(), "delete-with-file"); }));
    QTest::mouseClick(shelf_test::named<QAbstractButton>(host->topLayer(), "delete-with-file"),
                      Qt::LeftButton);
    // Eight books less the deleted one. The open list has to update by itself, as it is not opened
    // again.
    ASSERT_TRUE(waitUntil([&] { return all->groups()->at(0).books.size() == 7; }));
    // Three separate traces have to be gone: the record here, the file below and, after the exit,
    // the row in the shelf copy. txt is a value taken earlier, so its path, title and hash can
    // still be used.
    EXPECT_FALSE(await(repository.byId(txt.id)));
    EXPECT_FALSE(QFile::exists(txt.path));
    EXPECT_EQ(run.app->snacks()->currentText(),
              "Deleted “" + txt.title + "” together with the file");

    // The shelf copy that the exit writes keeps no row of it.
    ASSERT_TRUE(run.closeWindow());
    ASSERT_TRUE(run.exited());
    QFile copy(shelfCopy(home.path()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray written = copy.readAll();
    // The books are looked for by their hash, which does not depend on the title or the path.
    // Finding the EPUB's hash as well keeps an empty copy from passing the first check.
    EXPECT_FALSE(written.contains(txt.hash.toUtf8()));
    EXPECT_TRUE(written.contains(epub.hash.toUtf8()));
}

}  // namespace
