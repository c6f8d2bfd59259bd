// The shelf's menu, its bringing back and its library folder in the real program.
#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/navigation.h"
#include "app_run.h"
#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/shelf_screen_messages.h"
#include "library/db/library_repository.h"
#include "library/db/sqlite_database.h"
#include "reader/layout/paginator.h"
#include "ui/common/kit/list_row.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/shelf/library/bookmarks_screen.h"
#include "ui/shelf/library/search_screen.h"
#include "ui/shelf/shelf_body.h"
#include "ui/shelf/shelf_cards.h"
#include "ui/shell/navigation_stack.h"

namespace {

using app_test::AppRun;
using app_test::databaseFile;
using app_test::libraryRoot;
using app_test::writeFile;
using library_test::await;
using shelf_test::settle;
using shelf_test::waitUntil;

// The title goes into the body as markup without escaping, so a title holding & or < would break
// the XML. Since the title is part of the content, books with different titles also differ in
// their bytes.
QByteArray smallBook(const QString& title, const QString& author) {
    testing_support::Fb2File file;
    file.title = title;
    file.authors = {{{}, {}, author}};
    file.body = "<section><p>" + title.toUtf8() + ".</p><p>The tide came in over the flats.</p>" +
                "</section>";
    return file.bytes();
}

LibraryRepository& repositoryOf(const AppRun& run) {
    return AppContext::service<LibraryRepository>(&run.shelf());
}

// Gives the first open layer with that object name, or null when none is open, so it can be polled
// while a dialog is still on its way.
OverlayLayer* layerOf(const AppRun& run, const char* name) {
    for (OverlayLayer* layer : run.app->overlays()->layers())
        if (layer->objectName() == QLatin1String(name)) return layer;
    return nullptr;
}
// On a timeout this records a failure and still returns null, so a caller checks the result before
// going on; click() accepts a null parent and reports it.
OverlayLayer* waitForLayer(const AppRun& run, const char* name) {
    EXPECT_TRUE(waitUntil([&] { return layerOf(run, name) != nullptr; })) << name;
    return layerOf(run, name);
}
// The ASSERT leaves this helper alone, not the calling test: with a null parent or a missing
// button the failure is recorded, nothing is clicked and the test runs on. The button is looked up
// among all descendants of the parent.
void click(QWidget* parent, const char* name) {
    auto* button =
        parent ? parent->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    ASSERT_NE(button, nullptr) << name;
    button->click();
    settle();
}

// The snacks the program shows, in order.
struct Snacks {
    QStringList texts;
    explicit Snacks(const AppRun& run) {
        // The connection keeps this object's address, so a Snacks must not be copied or moved once
        // it is built. Snacks shown before its construction are missing from the list, which is
        // why tests create it ahead of the step they watch.
        QObject::connect(run.app->snacks(), &SnackHost::snackShown,
                         [this](const QString& text) { texts << text; });
    }
    // The count is the total since construction, not the number of further snacks: a test with
    // three steps asks for 1, then 2, then 3. A total already reached returns at once.
    testing::AssertionResult wait(int count = 1) const {
        return waitUntil([&] { return texts.size() >= count; }, std::chrono::seconds(60));
    }
};

// Opens the book as the shelf does and waits for its screen; true when it shows a page.
bool opens(AppRun& run, const BookRecord& book) {
    startDetached(openBook(&run.shelf(), book), QStringLiteral("open"));
    ReaderScreen* reader = run.openedReader();
    // The order of the conditions matters: a missing reader must not be dereferenced, and a reader
    // that reports an error ends the check at once instead of using up the wait for a page that
    // will not come.
    const bool shown = reader && !reader->state().error() &&
                       waitUntil([&] { return reader->state().paging().page() != nullptr; });
    // Runs whatever the result was, so the next book is again opened from the shelf.
    goHome(&run.shelf());
    settle();
    return shown;
}

// The steps build on each other: refresh brings the second book, save captures both, and load is
// fed the bytes that save produced. Refresh, save and load raise the expected snack total to 1, 2
// and 3, so a new step with a snack in between shifts the later numbers.
TEST(ShelfMenuAppTest, EveryMenuEntryRunsItsCommand) {
    QTemporaryDir home;
    AppRun run(home.path());
    run.app->stack()->setAnimated(false);
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    Snacks snacks(run);
    run.importBook(writeFile(home.path() + "/Downloads", "tide.fb2", smallBook("Tide", "Brandt")));
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
    // EXPECT with a null check is used because an ASSERT would only leave the lambda; a missing
    // action is recorded and the remaining entries are still tried.
    auto entry = [&](const char* id) {
        QAction* action = run.shelf().menuAction(QString::fromLatin1(id));
        EXPECT_NE(action, nullptr) << id;
        if (action) action->trigger();
        settle();
    };

    // Refresh: the folder holds a book the library does not know yet.
    writeFile(libraryRoot(home.path()) + "/Anna Berg", "moor.fb2", smallBook("Moor", "Anna Berg"));
    entry("refresh");
    ASSERT_TRUE(snacks.wait(1));
    // Tide was imported and is already known, so the scan counts Moor alone as new, and the
    // library then holds 2 books.
    EXPECT_EQ(snacks.texts.last(), "New found: 1, entries without a file removed: 0");
    EXPECT_EQ(await(repositoryOf(run).bookCount()), 2);

    // Library folder: the dialog with the folder.
    entry("folder");
    OverlayLayer* folder = waitForLayer(run, "library-folder-dialog");
    ASSERT_NE(folder, nullptr);
    click(folder, "library-folder-close");

    // Save: the copy goes to the file the user chose.
    run.shelfEnvironment.saveConfirmed = true;
    entry("save");
    ASSERT_TRUE(snacks.wait(2));
    ASSERT_EQ(run.shelfEnvironment.saves.size(), 1);
    // Each recorded save is a pair whose second part holds the bytes. They are kept here because
    // the load step below uses them as its backup.
    const QByteArray saved = run.shelfEnvironment.saves[0].second;
    EXPECT_EQ(ShelfBackup::parse(saved).books.size(), 2u);

    // Load: that copy again, which finds both books and adds no bookmark.
    run.shelfEnvironment.backup = saved;
    entry("load");
    ASSERT_TRUE(snacks.wait(3));
    EXPECT_EQ(snacks.texts.last(), "Restored the shelf: books: 2.");

    // About.
    entry("about");
    OverlayLayer* about = waitForLayer(run, "about-dialog");
    ASSERT_NE(about, nullptr);
    click(about, "about-got-it");

    // Language: the shelf speaks German from the next frame on, and so does the next start.
    entry("language");
    OverlayLayer* language = waitForLayer(run, "language-dialog");
    ASSERT_NE(language, nullptr);
    click(language, "language-de");
    ASSERT_TRUE(waitUntil([&] { return L10n::current().language() == Language::de; }));
    settle();
    EXPECT_EQ(run.shelf().menuAction("refresh")->text(), "Bibliothek aktualisieren");
    EXPECT_EQ(run.app->settingsStore().settings().language(), "de");
    // Loading a fresh store from the preferences proves that the choice was written there; the
    // line before looks only at the settings held by the running program.
    EXPECT_EQ(SettingsStore::load(*run.preferences)->settings().language(), "de");
    ASSERT_TRUE(run.closeWindow());
    ASSERT_TRUE(run.exited());
    // The language is shared by the whole process, not owned by this run, so later tests that
    // compare English texts need it set back.
    L10n::use(localeOf(Language::en));
}

TEST(ShelfMenuAppTest, TheEmptyShelfsButtonBringsTheBooksBack) {
    QTemporaryDir home;
    AppRun run(home.path());
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    // The quiet run found an empty folder; the books come afterwards.
    ASSERT_TRUE(waitUntil([&] {
        // Both conditions are needed: the automatic attempt must have happened and must be over.
        // Files written while it still ran could be picked up by it, and the button would not be
        // what brought them back.
        return run.shelf().state()->autoBringBackTried() && !run.shelf().state()->returning();
    }));
    Snacks snacks(run);
    for (const char* title : {"Tide", "Ash"})
        writeFile(libraryRoot(home.path()) + "/Brandt", QString::fromLatin1(title) + ".fb2",
                  smallBook(QString::fromLatin1(title), "Brandt"));
    auto* button = run.shelf().findChild<QPushButton*>("shelf-empty-return");
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(snacks.wait());
    // The folder was given bare book files and nothing else, hence the wording about missing
    // positions and bookmarks.
    EXPECT_EQ(snacks.texts.last(),
              "Found 2 books in the folder and put them back on the shelf. The folder has no "
              "reading positions or bookmarks — the books will start from the beginning.");
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
    EXPECT_EQ(await(repositoryOf(run).bookCount()), 2);
}

TEST(ShelfMenuAppTest, ChangingTheLibraryFolderAndBackKeepsEveryBook) {
    QTemporaryDir home;
    AppRun run(home.path());
    run.app->stack()->setAnimated(false);
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    Snacks snacks(run);
    QList<BookRecord> books;
    for (const char* title : {"Tide", "Ash", "Dune"})
        books << run.importBook(writeFile(home.path() + "/Downloads",
                                          QString::fromLatin1(title) + ".fb2",
                                          smallBook(QString::fromLatin1(title), "Brandt")));
    const QString oldRoot = libraryRoot(home.path());
    const QString newRoot = home.path() + "/Elsewhere/Books";
    // Sets the folder that the picker will answer with, then takes the user's way through the
    // dialog's change button. The second argument is the running snack total, 1 for the first
    // change and 2 for the second.
    auto changeTo = [&](const QString& folder, int snack) {
        run.shelfEnvironment.folder = folder;
        run.shelf().menuAction("folder")->trigger();
        click(waitForLayer(run, "library-folder-dialog"), "library-folder-change");
        return snacks.wait(snack);
    };

    ASSERT_TRUE(changeTo(newRoot, 1));
    // The three books must be recognised in their new place. A scan that took them for strangers
    // would report 3 as new, and one that missed them would remove their entries.
    EXPECT_EQ(snacks.texts.last(), "Library folder: " + QDir::toNativeSeparators(newRoot) +
                                       ". New found: 0, entries without a file removed: 0");
    EXPECT_EQ(await(AppContext::service<LibraryPaths>(&run.shelf()).root(false)), newRoot);
    // These records were taken at import, before the folder changed, so this also shows that a
    // record held from earlier still opens its book.
    for (const BookRecord& book : books) EXPECT_TRUE(opens(run, book)) << book.title.toStdString();

    ASSERT_TRUE(changeTo(oldRoot, 2));
    EXPECT_EQ(snacks.texts.last(), "Library folder: " + QDir::toNativeSeparators(oldRoot) +
                                       ". New found: 0, entries without a file removed: 0");
    // Read again from the repository, because the paths checked below are those stored after the
    // second change, not the ones in the records from the import.
    const QList<BookRecord> after = await(repositoryOf(run).all());
    ASSERT_EQ(after.size(), books.size());
    for (const BookRecord& book : after) {
        EXPECT_TRUE(book.path.startsWith(oldRoot + "/")) << book.path.toStdString();
        EXPECT_TRUE(QFile::exists(book.path));
        EXPECT_TRUE(opens(run, book)) << book.title.toStdString();
    }
    // The other folder holds nothing of the library's books.
    QStringList leftThere;
    // Walks all levels but lists files only, so empty folders left behind do not fail the test.
    for (QDirIterator it(newRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        leftThere << it.next();
    EXPECT_TRUE(leftThere.isEmpty()) << leftThere.join(", ").toStdString();
    EXPECT_EQ(run.shelfEnvironment.folderPicks, 2);
}

// Two program runs share one home folder. The first imports the books, reads in two of them and
// sets a bookmark; then the database files are deleted, and the second run has to rebuild the
// shelf from what remains in the home folder.
TEST(ShelfMenuAppTest, WarAndPeaceComesBackWithItsPlacesAfterTheDatabaseIsLost) {
    const QString corpus = testing_support::corpusDir();
    const QDir dir(corpus + QStringLiteral("/war-and-peace"));
    // With no corpus folder set, the path above would become /war-and-peace at the root of the
    // file system, so the empty string is checked as well as the folder. The test is then skipped
    // and does not fail.
    if (corpus.isEmpty() || !dir.exists()) GTEST_SKIP() << "the corpus is not here";
    QTemporaryDir home;
    // Keyed by hash because it depends on the book's content, while the book ids belong to the
    // database that is deleted between the runs.
    QHash<QString, ReadingPosition> places;  // by content hash
    QString markedHash;
    qsizetype count = 0;
    {
        AppRun run(home.path());
        run.app->stack()->setAnimated(false);
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
        QList<BookRecord> books;
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            books << run.importBook(dir.absoluteFilePath(name));
        count = books.size();
        ASSERT_GE(count, 2);
        // Two are read some pages in; the second gets a bookmark.
        for (int i = 0; i < 2; ++i) {
            const BookRecord& book = books[i * 3];
            startDetached(openBook(&run.shelf(), book), QStringLiteral("open"));
            ReaderScreen* reader = run.openedReader();
            ASSERT_NE(reader, nullptr);
            ReaderScreenState& state = reader->state();
            ASSERT_FALSE(state.error()) << state.error()->toStdString();
            ASSERT_TRUE(waitUntil([&] { return state.paging().page() != nullptr; },
                                  std::chrono::seconds(60)));
            // Each turn takes the page after the one now shown and jumps to its start: 5 turns in
            // the first book and 6 in the second.
            for (int turn = 0; turn < 5 + i; ++turn)
                state.jump(state.paginator()->next(*state.paging().page())->start);
            // Taken while the reader is still open, since goHome() below leaves it. This is the
            // value the second run must show again.
            places.insert(book.hash, state.position());
            if (i == 1) {
                Bookmark mark;
                mark.bookId = book.id;
                mark.position = state.position();
                mark.excerpt = state.excerptAt(state.position());
                mark.createdAt = QDateTime::currentDateTime();
                await(repositoryOf(run).addBookmark(mark));
                markedHash = book.hash;
            }
            goHome(&run.shelf());
            settle();
        }
        // The first run has to be over before its database files are removed; the end of the block
        // then destroys the run itself.
        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
    }
    // SQLite may hold committed changes in the -wal file, with -shm as its index, so the database
    // is gone only when all three files are. Removing one that does not exist merely returns
    // false.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(databaseFile(home.path()) + suffix);
    {
        AppRun run(home.path());
        Snacks snacks(run);
        ASSERT_TRUE(snacks.wait());
        // The one arg() call fills both places marked %1, so the number of books found and the
        // number restored must be the same.
        EXPECT_EQ(snacks.texts.front(),
                  QStringLiteral("Found %1 books in the folder. Restored the shelf: books: %1, "
                                 "bookmarks: 1.")
                      .arg(count));
        // Without a question: nothing was asked or shown over the shelf.
        EXPECT_TRUE(run.app->overlays()->layers().isEmpty());
        ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));
        const QList<BookRecord> books = await(repositoryOf(run).all());
        ASSERT_EQ(books.size(), count);
        for (const BookRecord& book : books) {
            // Books that were not opened in the first run have no recorded place, so nothing is
            // expected of them here.
            if (!places.contains(book.hash)) continue;
            EXPECT_EQ(book.position, places.value(book.hash)) << book.title.toStdString();
            EXPECT_GT(book.progress, 0.0);
            const QList<Bookmark> marks = await(repositoryOf(run).bookmarks(book.id));
            // The bookmark was added to one of the two books that were read; the other must come
            // back without any, so marks do not land on the wrong book.
            EXPECT_EQ(marks.size(), book.hash == markedHash ? 1 : 0);
        }
        // The current book opens where it was left.
        ShelfCurrentBookCard* card = run.shelf().body()->currentCard();
        ASSERT_TRUE(waitUntil([&] { return card->isVisible(); }));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 40));
        ReaderScreen* reader = run.openedReader();
        ASSERT_NE(reader, nullptr);
        // The expected place is looked up by the hash of the book on the card, so the test does
        // not settle which of the two books is the current one.
        EXPECT_EQ(reader->state().position(), places.value(card->book().hash));
        ASSERT_TRUE(run.closeWindow());
        ASSERT_TRUE(run.exited());
    }
}

TEST(ShelfMenuAppTest, AnExitDuringTheBringingBackLetsItEndFirst) {
    QTemporaryDir home;
    // The wait below has to see the run while it is going on. With a handful of files it could
    // begin and end between two checks.
    constexpr int kBooks = 300;
    for (int i = 0; i < kBooks; ++i)
        writeFile(libraryRoot(home.path()) + "/Brandt", QStringLiteral("Book %1.fb2").arg(i),
                  smallBook(QStringLiteral("Book %1").arg(i), "Brandt"));
    // Taken before the program starts, because the count covers the whole process. The wait after
    // the block is for this same number, not for zero.
    const int workers = SqliteDatabase::runningWorkers();
    {
        AppRun run(home.path());
        ASSERT_TRUE(waitUntil([&] { return run.shelf().state()->returning().has_value(); }));
        // The program goes while the quiet run rescans the folder.
    }
    // The run ended with its services, which then closed.
    ASSERT_TRUE(waitUntil([&] { return SqliteDatabase::runningWorkers() == workers; },
                          std::chrono::seconds(60)));
    AppRun again(home.path());
    ASSERT_TRUE(again.shelfShows(ShelfScreen::View::shelf));
    EXPECT_EQ(await(repositoryOf(again).bookCount()), kBooks);
}

// One text book of 400 lines carries the bookmark and one small FB2 book has the author to search
// for, so each half of the test must pick the right one of the two.
TEST(ShelfMenuAppTest, ABookmarkOpensItsBookThereAndTheSearchFindsBooks) {
    QTemporaryDir home;
    AppRun run(home.path());
    run.app->stack()->setAnimated(false);
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::empty));
    const BookRecord book = run.importBook(writeFile(home.path() + "/Downloads", "Night Train.txt",
                                                     reader_screen_test::linesBook(400)));
    run.importBook(writeFile(home.path() + "/Downloads", "tide.fb2", smallBook("Tide", "Brandt")));
    Bookmark mark;
    mark.bookId = book.id;
    mark.position = ReadingPosition{120, 0};
    mark.excerpt = QStringLiteral("Line 121 of the book");
    mark.createdAt = QDateTime::currentDateTime();
    const Bookmark stored = await(repositoryOf(run).addBookmark(mark));
    ASSERT_TRUE(run.shelfShows(ShelfScreen::View::shelf));

    // All bookmarks: the row opens the reader at the bookmark's place.
    QTest::mouseClick(run.shelf().findChild<QWidget*>("shelf-all-bookmarks"), Qt::LeftButton);
    BookmarksScreen* marks = nullptr;
    // The top of the stack is cast anew at each check: the cast gives null until the bookmarks
    // screen is there, and the content view must be showing before a row can be asked for.
    ASSERT_TRUE(waitUntil([&] {
        marks = qobject_cast<BookmarksScreen*>(run.app->stack()->top());
        return marks && marks->view() == LibraryPage::View::content;
    }));
    const int row = marks->bookmarkRow(stored.id);
    // The row's rectangle stays empty until the list has laid it out, and the click below needs
    // its centre.
    ASSERT_TRUE(waitUntil([&] { return !marks->rowRect(row).isEmpty(); }));
    QTest::mouseClick(marks->list()->viewport(), Qt::LeftButton, {}, marks->rowRect(row).center());
    ReaderScreen* reader = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        reader = run.reader();
        return reader && !reader->state().isLoading();
    }));
    EXPECT_EQ(reader->bookId(), book.id);
    EXPECT_EQ(reader->state().position(), (ReadingPosition{120, 0}));
    goHome(&run.shelf());
    settle();

    // The search finds the other book by its author.
    QTest::mouseClick(run.shelf().findChild<QWidget*>("shelf-search"), Qt::LeftButton);
    SearchScreen* search = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        search = qobject_cast<SearchScreen*>(run.app->stack()->top());
        return search && search->isVisible();
    }));
    settle();
    // The keys are sent straight to the line edit and would arrive without focus too, so the focus
    // is checked on its own.
    ASSERT_TRUE(search->field()->lineEdit()->hasFocus());
    QTest::keyClicks(search->field()->lineEdit(), "brandt");
    ASSERT_TRUE(waitUntil([&] { return search->shown() == SearchScreen::Shown::books; }));
    // Typed in lower case, the word still matches the author Brandt, and the text book stays out
    // of the results.
    ASSERT_EQ(search->results().size(), 1);
    EXPECT_EQ(search->results().front().title, "Tide");
}

}  // namespace
