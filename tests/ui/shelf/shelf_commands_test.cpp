/*
 * Runs the entries of the shelf's menu and checks what they say and change: refreshing, changing
 * the library folder, saving and loading the shelf, the language and the about text. A test makes
 * a Shelf, sets in its environment what the file and folder pickers will answer, triggers an entry
 * by its id and clicks through the dialogs it opens. The outcome is read from the recorded snacks
 * and layers, the library and the settings store. The environment has to be set before the entry
 * runs. The language is shared by the whole process, so tests that change it go back to English.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/model/reading_position.h"
#include "l10n/l10n.h"
#include "library/files/library_paths.h"
#include "shelf_menu_test_support.h"
#include "ui/common/kit/choice_list.h"
#include "ui/common/kit/selectable_text.h"
#include "ui/shelf/shelf_menu_dialogs.h"

namespace {

using Json = nlohmann::ordered_json;
using shelf_menu_test::copyOf;
using shelf_menu_test::expectProblem;
using shelf_menu_test::failInserts;
using shelf_menu_test::MenuWindow;
using shelf_menu_test::messageOf;
using shelf_test::settle;
using shelf_test::waitUntil;

// A missing parent and a missing button both end in the same failure, which names the button. The
// fatal check leaves only this function, so the calling test goes on after it.
void click(QWidget* parent, const char* name) {
    auto* button =
        parent ? parent->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    ASSERT_NE(button, nullptr) << name;
    button->click();
    settle();
}

// A shelf with books in the library, added by the rescan as the folder gives them.
struct Shelf : MenuWindow {
    // The files and the rescan come before open(), so the shelf starts with its books already in
    // the library. Without titles the rescan is skipped and the shelf opens over an empty folder.
    // The quiet run at start is then waited for, so that nothing of it mixes with the command
    // under test. The check is a non-fatal one, as a constructor cannot hold a fatal one.
    explicit Shelf(const QStringList& titles = {}) {
        for (const QString& title : titles) put(title);
        if (!titles.isEmpty()) library_test::await(w.importService.rescan());
        open();
        EXPECT_TRUE(waitUntil([&] { return !w.screen->state()->returning(); }));
        settle();
    }
    // Starts a menu entry as the user does, and waits until nothing of it runs any more but a
    // dialog it shows.
    void run(const char* id) {
        // An unknown id gives no action and fails here with the id. settle() lets the work queued
        // by the trigger run before the test looks at anything.
        QAction* action = w.screen->menuAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
        settle();
    }
    // When the time runs out, the failure is recorded and null is returned. A test that uses the
    // dialog directly should check it first; click() copes with null itself.
    DialogLayer* waitFor(const char* name) {
        EXPECT_TRUE(waitUntil([&] { return layer(name) != nullptr; })) << name;
        return layer(name);
    }
    // Snacks are counted from the opening of the window, not from the last command. A test that
    // runs a second command therefore waits for 2.
    testing::AssertionResult waitForSnack(int count = 1) {
        return waitUntil([&] { return snacks.size() >= count; });
    }
};

// New and removed entries are named even when they are 0, while moved books and skipped copies
// appear only above 0. Books out of reach get a sentence of their own, with “1 book” or “5 books”
// by their number.
TEST(ShelfCommandsTest, TheRescanSummaryNamesWhatChanged) {
    struct Case {
        Language language;
        RescanResult result;
        const char* text;
    };
    const Case cases[] = {
        {Language::en, {}, "New found: 0, entries without a file removed: 0"},
        {Language::en,
         {.added = 2, .removed = 1, .moved = 3, .unavailable = 5, .copiesSkipped = 4},
         "New found: 2, entries without a file removed: 1, moved books found: 3, copies skipped: "
         "4. 5 books can't be seen right now — the folder or USB drive is unavailable. I left "
         "their entries alone"},
        {Language::en,
         {.added = 1, .unavailable = 1},
         "New found: 1, entries without a file removed: 0. 1 book can't be seen right now — the "
         "folder or USB drive is unavailable. I left their entries alone"},
        {Language::en,
         {.copiesSkipped = 2},
         "New found: 0, entries without a file removed: 0, copies skipped: 2"},
        {Language::ru,
         {.added = 3, .removed = 0, .moved = 1},
         "Найдено новых: 3, удалено записей без файла: 0, найдено перемещённых книг: 1"},
        {Language::zh, {.added = 3, .removed = 2}, "新发现：3，移除了没有文件的条目：2"},
        {Language::de, {.added = 1}, "Neu gefunden: 1, Einträge ohne Datei entfernt: 0"},
    };
    // rescanText() is static and words its result in the language in use at the call, so no window
    // is needed here.
    for (const Case& c : cases) {
        L10n::use(localeOf(c.language));
        EXPECT_EQ(ShelfScreenState::rescanText(c.result), QString::fromUtf8(c.text));
    }
    L10n::use(localeOf(Language::en));
}

// One file goes and one comes between two scans. Of Tide, Ash and Dune the first is deleted and
// Moor is added, so the refresh reports 1 new and 1 removed, and three books remain.
TEST(ShelfCommandsTest, RefreshFindsBooksThatCameAndDropsThoseThatWent) {
    Shelf s({"Tide", "Ash", "Dune"});
    ASSERT_EQ(s.books().size(), 3);
    const QString tide = s.root() + "/Ivo Brandt/Tide.fb2";
    const QByteArray tideBytes = shelf_menu_test::bookBytes("Tide");
    ASSERT_TRUE(QFile::remove(tide));
    s.put("Moor");

    s.run("refresh");
    ASSERT_TRUE(s.waitForSnack());
    EXPECT_EQ(s.snacks.last(), "New found: 1, entries without a file removed: 1");
    EXPECT_EQ(s.layers.names, QStringList{"working-dialog"});
    EXPECT_EQ(s.layer("working-dialog"), nullptr);
    QStringList titles;
    for (const BookRecord& book : s.books()) titles << book.title;
    // The order in which the library lists its books is not what is tested, so the titles are
    // sorted before they are compared.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Ash", "Dune", "Moor"}));

    // The file is back: the next refresh takes it in again.
    import_test::writeFileBytes(tide, tideBytes);
    s.run("refresh");
    // The first refresh has left its snack in the list, so the second one is there when the count
    // reaches 2.
    ASSERT_TRUE(s.waitForSnack(2));
    EXPECT_EQ(s.snacks.last(), "New found: 1, entries without a file removed: 0");
    EXPECT_EQ(s.books().size(), 4);
}

TEST(ShelfCommandsTest, ARefreshThatFailsSaysWhyAndOffersTheDetails) {
    Shelf s({"Tide"});
    // Inserts are made to fail only after the shelf has opened with Tide in it. Moor, put in next,
    // gives the refresh a new book to insert and so something to fail on.
    failInserts(s.w.library.databaseFile());
    s.put("Moor");
    s.run("refresh");
    expectProblem(
        s.waitFor("problem-dialog"), "Couldn't refresh the library", "Couldn't check the folder: ",
        ". Make sure the library folder is available and tap “Refresh library” again.", true);
    EXPECT_EQ(s.layer("working-dialog"), nullptr);
    EXPECT_TRUE(s.snacks.isEmpty());
}

// Goes through the dialog three times: closed, changed with no folder picked, and changed with a
// folder picked. Only the last may move the library.
TEST(ShelfCommandsTest, TheLibraryFolderShowsWhereBooksAreAndChangesIt) {
    Shelf s({"Tide"});
    const BookRecord tide = s.books().front();

    // Closed, or no folder picked: nothing changes.
    s.run("folder");
    DialogLayer* dialog = s.waitFor("library-folder-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(s.title(dialog), "Library folder");
    auto* path = dialog->findChild<SelectableText*>("library-folder-path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(), QDir::toNativeSeparators(s.root()));
    // The path can be selected and copied.
    EXPECT_TRUE(path->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(dialog->findChild<ElidedLabel*>("library-folder-stored")->text(),
              "Books are stored here as ordinary files, in “Author / Series” folders.");
    EXPECT_EQ(dialog->findChild<ElidedLabel*>("library-folder-no-move")->text(),
              "If you change the folder, I don't move books from the old one — they stay there. "
              "I'll check the new folder against the library.");
    click(dialog, "library-folder-close");
    settle();
    EXPECT_EQ(s.layer("library-folder-dialog"), nullptr);
    // Closing the dialog must not open the folder picker at all.
    EXPECT_EQ(s.w.environment.folderPicks, 0);
    s.run("folder");
    click(s.waitFor("library-folder-dialog"), "library-folder-change");
    // The environment has no folder set yet, so the picker opens and returns nothing, as when the
    // user cancels it. The root has to stay as it was.
    ASSERT_TRUE(waitUntil([&] { return s.w.environment.folderPicks == 1; }));
    settle();
    EXPECT_EQ(library_test::await(s.w.library.paths->root(false)), s.root());
    // The picker starts in the library folder, not in the working folder.
    EXPECT_EQ(s.w.environment.folderStarts, QStringList{s.root()});

    // A new folder with a book of its own.
    QTemporaryDir other;
    import_test::writeFileBytes(other.path() + "/Anna Berg/Moor.fb2",
                                shelf_menu_test::bookBytes("Moor"));
    s.w.environment.folder = other.path();
    s.run("folder");
    click(s.waitFor("library-folder-dialog"), "library-folder-change");
    ASSERT_TRUE(s.waitForSnack());
    // Tide lies outside the new folder, but its file still exists, so it is not counted as an
    // entry without a file: removed stays 0.
    EXPECT_EQ(s.snacks.last(), "Library folder: " + QDir::toNativeSeparators(other.path()) +
                                   ". New found: 1, entries without a file removed: 0");
    // One working dialog over all three visits: neither closing nor cancelling started any work.
    EXPECT_EQ(s.layers.count("working-dialog"), 1);
    EXPECT_EQ(s.layer("working-dialog"), nullptr);
    EXPECT_EQ(library_test::await(s.w.library.paths->root(false)), other.path());
    // Both picks began in the old folder, since the change takes effect only after the second
    // pick.
    EXPECT_EQ(s.w.environment.folderStarts, QStringList({s.root(), s.root()}));
    // The old folder's book stays where it was, in the library.
    const std::optional<BookRecord> kept = library_test::await(s.w.library.repo->byId(tide.id));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->path, tide.path);
    EXPECT_TRUE(QFile::exists(tide.path));
    EXPECT_EQ(s.books().size(), 2);
}

// When the folder changes, a copy lying in the new one is applied after the rescan. The states
// reach the book, but the settings part of the copy is left out.
TEST(ShelfCommandsTest, AFolderWithItsOwnShelfCopyGivesItsBooksTheirStates) {
    Shelf s({"Tide"});
    QTemporaryDir other;
    const QByteArray moor = shelf_menu_test::bookBytes("Moor");
    import_test::writeFileBytes(other.path() + "/Anna Berg/Moor.fb2", moor);
    // The copy names Moor by the SHA-1 of its bytes, which is the hash the library will give the
    // book once the rescan has read it.
    import_test::writeFileBytes(other.path() + "/" + kShelfCopyFileName,
                                copyOf({shelf_menu_test::sha1(moor)}, Json{{"fontSize", 31.0}}));
    const double fontSize = s.store->settings().fontSize();
    s.w.environment.folder = other.path();
    s.run("folder");
    click(s.waitFor("library-folder-dialog"), "library-folder-change");
    ASSERT_TRUE(s.waitForSnack());
    // Both results share one snack: first what the rescan found, then what the copy restored.
    EXPECT_EQ(s.snacks.last(), "Library folder: " + QDir::toNativeSeparators(other.path()) +
                                   ". New found: 1, entries without a file removed: 0. Restored "
                                   "the shelf: books: 1, bookmarks: 2.");
    const auto found = library_test::await(s.w.library.repo->byHash(shelf_menu_test::sha1(moor)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, BookStatus::reading);
    EXPECT_EQ(found->position, (ReadingPosition{3, 7}));
    // The reader settings of this installation stay.
    EXPECT_EQ(s.store->settings().fontSize(), fontSize);
}

// One wrong field costs only that field. The entry is still restored and counted, and the sentence
// tells how many entries were not read in full.
TEST(ShelfCommandsTest, LoadingAMistypedCopyTakesWhatItCanAndSaysWhatItLeftOut) {
    Shelf s({"Tide", "Ash", "Moor"});
    const QList<BookRecord> books = s.books();
    // The hashes are collected in the order of books(), so entry 1 of the copy belongs to
    // hashes[1]. The last check relies on this to know which book was damaged.
    QStringList hashes;
    for (const BookRecord& book : books) hashes << book.hash;
    Json copy = Json::parse(copyOf(hashes).toStdString());
    // The progress becomes a string where a number belongs. It is left out and not converted, so
    // this book ends at 0.0 and the others at 0.4, while all three have the status reading.
    copy["books"][1]["progress"] = "0.4";
    s.w.environment.backup = QByteArray::fromStdString(copy.dump());
    s.run("load");
    ASSERT_TRUE(s.waitForSnack());
    EXPECT_EQ(s.layer("problem-dialog"), nullptr);
    EXPECT_EQ(
        s.snacks.last(),
        "Restored the shelf: books: 3, bookmarks: 2. Entries of the copy that I couldn't read "
        "in full: 1 — I left out what was damaged.");
    for (const BookRecord& book : s.books()) {
        EXPECT_EQ(book.status, BookStatus::reading) << book.title.toStdString();
        EXPECT_EQ(book.progress, book.hash == hashes[1] ? 0.0 : 0.4) << book.title.toStdString();
    }
}

TEST(ShelfCommandsTest, AFolderThatCannotBeMadeIsReported) {
    Shelf s({"Tide"});
    QTemporaryDir other;
    import_test::writeFileBytes(other.path() + "/file", "not a folder");
    // The parent of the chosen folder is an ordinary file, so creating a folder below it fails on
    // any system.
    s.w.environment.folder = other.path() + "/file/library";
    s.run("folder");
    click(s.waitFor("library-folder-dialog"), "library-folder-change");
    expectProblem(s.waitFor("problem-dialog"), "Couldn't change the folder",
                  "Reason: ", ". Choose another folder you can write to.", true);
    EXPECT_EQ(s.layer("working-dialog"), nullptr);
    // After the failure the old folder is still the library folder, so the books in it stay within
    // reach.
    EXPECT_EQ(library_test::await(s.w.library.paths->root(false)), s.root());
}

// A wall clock that stands still.
class StillClock final : public Clock {
public:
    // The date and time are taken as local time and kept as milliseconds since the epoch, the form
    // in which now() has to return them.
    explicit StillClock(const QDateTime& at)
        : m_at(std::chrono::milliseconds(at.toMSecsSinceEpoch())) {}
    TimePoint now() const override { return m_at; }

private:
    TimePoint m_at;
};

// Covers the four ways a save can end: nothing to save, cancelled, written and failed. The
// proposed file name and the written bytes are checked along the way.
TEST(ShelfCommandsTest, SavingProposesTheDatedNameAndWritesTheCopy) {
    {
        Shelf empty;
        empty.run("save");
        ASSERT_TRUE(empty.waitForSnack());
        EXPECT_EQ(empty.snacks, QStringList{"The shelf is empty — nothing to save yet."});
        // An empty shelf is noticed before the save dialog, so the environment is not asked for a
        // place to save to.
        EXPECT_TRUE(empty.w.environment.saves.isEmpty());
    }
    Shelf s({"Tide"});
    // Half a minute before midnight, local time. West of Greenwich the UTC date is already 6
    // March, so a name built from it would not match the one expected below.
    const StillClock late(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 30)));
    s.state().setClock(late);
    // Font size 21.0 is set just before saving, to show that the copy takes the settings as they
    // are now.
    library_test::await(s.store->update(
        [](const ReaderSettings& settings) { return settings.copyWith({.fontSize = 21.0}); }));

    // Cancelled: nothing is said.
    s.run("save");
    // saveConfirmed is still off, so the environment records the proposed name and the bytes but
    // answers as if the user had cancelled.
    ASSERT_TRUE(waitUntil([&] { return s.w.environment.saves.size() == 1; }));
    settle();
    EXPECT_TRUE(s.snacks.isEmpty());
    EXPECT_EQ(s.w.environment.saves[0].first, "[Lunoka]Reader — shelf 2026-03-05.json");
    // The bytes offered for saving are parsed back, which shows that the file is a valid shelf
    // copy as well as that it holds the right book.
    const ShelfBackupData copy = ShelfBackup::parse(s.w.environment.saves[0].second);
    ASSERT_EQ(copy.books.size(), 1u);
    EXPECT_EQ(copy.books[0]["title"], "Tide");
    ASSERT_TRUE(copy.settings);
    EXPECT_EQ((*copy.settings)["fontSize"], 21.0);

    s.w.environment.saveConfirmed = true;
    s.run("save");
    ASSERT_TRUE(s.waitForSnack());
    EXPECT_EQ(s.snacks.last(),
              "Saved the shelf and bookmarks. You can load this file on another device or after "
              "reinstalling: menu ⋮ → “Load shelf from file”.");

    // The word for shelf follows the language.
    L10n::use(localeOf(Language::de));
    EXPECT_EQ(ShelfScreenState::backupFileName(QDate(2026, 3, 5)),
              "[Lunoka]Reader — Regal 2026-03-05.json");
    L10n::use(localeOf(Language::en));

    // With a failure set, the save ends in an error although it is still confirmed. The reason in
    // the middle of the message comes from the system and is not compared.
    s.w.environment.saveFailure = std::make_exception_ptr(
        FileSystemException(QStringLiteral("write"), "/media/x",
                            std::make_error_code(std::errc::read_only_file_system)));
    s.run("save");
    expectProblem(s.waitFor("problem-dialog"), "Couldn't save the shelf",
                  "Couldn't write to this folder: ", ". Choose another folder.", true);
}

// The files are put in after the shelf has opened, so they are in the folder but not in the
// library. Loading has to rescan first, or the two entries of the copy would find no book to
// belong to.
TEST(ShelfCommandsTest, LoadingIntoAnEmptyLibraryRescansFirstAndTakesTheSettings) {
    Shelf s;
    const QString tide = s.put("Tide");
    const QString ash = s.put("Ash");
    s.w.environment.backup = copyOf({tide, ash}, Json{{"fontSize", 25.0}});
    s.run("load");
    ASSERT_TRUE(s.waitForSnack());
    EXPECT_EQ(s.snacks.last(), "Restored the shelf: books: 2, bookmarks: 2.");
    // No working dialog while loading.
    EXPECT_TRUE(s.layers.names.isEmpty());
    const QList<BookRecord> books = s.books();
    ASSERT_EQ(books.size(), 2);
    for (const BookRecord& book : books) EXPECT_EQ(book.position, (ReadingPosition{3, 7}));
    // The library was empty before the load, as after a fresh installation, so the settings of the
    // copy are taken too.
    EXPECT_EQ(s.store->settings().fontSize(), 25.0);
}

// With books in the library the load neither rescans nor touches the settings. Both would change
// something the user already has in use.
TEST(ShelfCommandsTest, LoadingIntoALibraryWithBooksLeavesTheSettings) {
    Shelf s({"Tide"});
    const double fontSize = s.store->settings().fontSize();
    const QString moor = s.put("Moor");  // not in the library: no rescan before the load
    s.w.environment.backup = copyOf({s.books().front().hash, moor}, Json{{"fontSize", 25.0}});
    s.run("load");
    ASSERT_TRUE(s.waitForSnack());
    // The copy names two books and only Tide is in the library, so 1 is restored and 1 is reported
    // as not there. Moor's file lies in the folder, but without a rescan it does not count.
    EXPECT_EQ(s.snacks.last(),
              "Restored the shelf: books: 1, bookmarks: 2. 1 from the copy are not in the library "
              "folder — add their files, and I'll restore their reading positions the next time "
              "you load the copy.");
    EXPECT_EQ(s.store->settings().fontSize(), fontSize);
    EXPECT_EQ(s.books().size(), 1);
}

TEST(ShelfCommandsTest, ALoadThatIsNoCopyOrCannotBeReadIsReported) {
    // A case has either bytes for the picker to return or a failure for it to throw. Details to
    // copy are expected only with a failure.
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;
        std::exception_ptr failure;
        const char* title;
        const char* begins;
        const char* ends;
        bool details;
    };
    // Without an error the message is fixed, so its whole text is given as the beginning and its
    // last words again as the end. In the unreadable case the system's reason stands between the
    // two.
    const Case cases[] = {
        {"not a copy", QByteArray(R"({"kind": "something else"})"), nullptr,
         "This isn't the right copy",
         "This isn't a [Lunoka]Reader shelf copy. Choose the file “[Lunoka]Reader — полка и "
         "закладки.json” or the one you saved with “Save shelf to file”.",
         "“Save shelf to file”.", false},
        {"too new", QByteArray(R"({"kind": "lunoka-reader-shelf", "version": 2})"), nullptr,
         "This isn't the right copy",
         "The copy was made by a newer version of the program. Update [Lunoka]Reader and load it "
         "again.",
         "load it again.", false},
        {"unreadable", std::nullopt,
         std::make_exception_ptr(FileSystemException(QStringLiteral("read"), "/media/x.json",
                                                     std::make_error_code(std::errc::io_error))),
         "Couldn't load the shelf", "The file couldn't be read: ", ". Please choose it again.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelf s({"Tide"});
        s.w.environment.backup = c.bytes;
        s.w.environment.backupFailure = c.failure;
        s.run("load");
        expectProblem(s.waitFor("problem-dialog"), QString::fromUtf8(c.title),
                      QString::fromUtf8(c.begins), QString::fromUtf8(c.ends), c.details);
    }
}

// A load that ran together with a bringing back would write states to the same books, so it waits
// for that run after the file has been picked.
TEST(ShelfCommandsTest, LoadingWaitsForARunningBringingBack) {
    Shelf s({"Tide"});
    s.w.environment.backup = copyOf({s.books().front().hash});
    // No real run is needed: an open Completion is set as the state's running one, and the test
    // decides when it ends.
    Completion<> bringingBack;
    s.state().setReturning(bringingBack);
    s.run("load");
    ASSERT_TRUE(waitUntil([&] { return s.w.environment.backupPicks == 1; }));
    // The file is picked already, but for 100 ms nothing may be applied: no snack, and the book
    // still unread.
    QTest::qWait(100);
    EXPECT_TRUE(s.snacks.isEmpty());
    EXPECT_EQ(s.books().front().status, BookStatus::unread);
    // Completing wakes the waiting load, and clearing the value tells it that no other run has
    // taken the place of this one.
    bringingBack.complete();
    s.state().setReturning(std::nullopt);
    ASSERT_TRUE(s.waitForSnack());
    EXPECT_EQ(s.books().front().status, BookStatus::reading);

    // Nothing picked: nothing is said.
    s.w.environment.backup.reset();
    s.run("load");
    ASSERT_TRUE(waitUntil([&] { return s.w.environment.backupPicks == 2; }));
    settle();
    EXPECT_EQ(s.snacks.size(), 1);
    EXPECT_EQ(s.layer("problem-dialog"), nullptr);
}

// The texts a layer shows.
QStringList textsOf(QWidget* layer) {
    QStringList texts;
    // A layer that is not open yet gives an empty list, so the function can be polled while a
    // dialog is still on its way.
    if (!layer) return texts;
    for (QLabel* label : layer->findChildren<QLabel*>()) texts << label->text();
    // Both kinds of label are searched because the caller asks only whether a sentence is there. A
    // text listed twice would make no difference.
    for (ElidedLabel* label : layer->findChildren<ElidedLabel*>()) texts << label->text();
    return texts;
}

// Commands that change the library take turns through the queue of the import service. One that
// has to wait must say so in its working dialog and start by itself when its turn comes.
TEST(ShelfCommandsTest, ACommandWaitsForTheLibraryTaskThatRunsAndSaysSo) {
    const QString waitingText =
        "Another library task is still running — I'll start as soon as it's done…";
    for (const char* command : {"refresh", "load"}) {
        SCOPED_TRACE(command);
        Shelf s({"Tide"});
        s.w.environment.backup = copyOf({s.books().front().hash});
        // Another operation holds the library.
        LibraryQueue::Turn running = library_test::await(s.w.importService.queue().enter());
        s.run(command);
        ASSERT_TRUE(
            waitUntil([&] { return textsOf(s.layer("working-dialog")).contains(waitingText); }));
        QTest::qWait(100);
        EXPECT_TRUE(s.snacks.isEmpty());
        // The command stands in the queue as its one waiting task, so the missing snack means
        // waiting and not a command that did not start.
        EXPECT_EQ(s.w.importService.queue().waiting(), 1);

        running.release();
        ASSERT_TRUE(s.waitForSnack());
        EXPECT_EQ(s.layer("working-dialog"), nullptr);
        // A refresh leaves the book's state alone, so only the load has a status to check.
        if (!strcmp(command, "load")) {
            EXPECT_EQ(s.books().front().status, BookStatus::reading);
        }
        // The command has given its turn back as well. A turn kept after the end would block every
        // later task of the library.
        EXPECT_FALSE(s.w.importService.queue().isBusy());
    }
}

// Choosing a language writes only the setting. The dialog marks its row by that setting and not by
// the language the texts are shown in.
TEST(ShelfCommandsTest, TheLanguageDialogSetsTheLanguageSetting) {
    Shelf s;
    QSignalSpy changes(s.store.get(), &SettingsStore::changed);
    s.run("language");
    DialogLayer* dialog = s.waitFor("language-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(s.title(dialog), "Language");
    auto* choices = dialog->findChild<ChoiceList*>();
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->mark(), ChoiceList::Mark::radio);
    EXPECT_EQ(choices->current(), 0);  // the empty setting: the system's language
    QStringList names;
    for (int i = 0; i < choices->count(); ++i) names << choices->row(i)->text();
    // Languages are listed by their own names, so a reader can find theirs even when the rest of
    // the dialog is in a language they don't know.
    EXPECT_EQ(names, (QStringList{"System default", "Deutsch", "English", "Русский", "中文"}));

    click(dialog, "language-de");
    ASSERT_TRUE(waitUntil([&] { return s.store->settings().language() == "de"; }));
    EXPECT_EQ(changes.size(), 1);
    // Loading the settings anew from the preferences shows that the choice was stored and not only
    // held in memory.
    EXPECT_EQ(SettingsStore::load(s.preferences)->settings().language(), "de");

    // The same language again changes nothing; the names read the same in every language.
    L10n::use(localeOf(Language::ru));
    s.run("language");
    dialog = s.waitFor("language-dialog");
    choices = dialog->findChild<ChoiceList*>();
    // The texts are now Russian, but the setting is “de”, so row 1, Deutsch, is the marked one.
    EXPECT_EQ(choices->current(), 1);
    EXPECT_EQ(choices->row(0)->text(), "Как в системе");
    EXPECT_EQ(choices->row(3)->text(), "Русский");
    // The row already chosen is clicked again. The store must not report a change, so the count
    // stays at 1.
    click(dialog, "language-de");
    settle();
    EXPECT_EQ(changes.size(), 1);
    L10n::use(localeOf(Language::en));

    s.run("language");
    click(s.waitFor("language-dialog"), "language-system");
    // The row for the system's language stores an empty string, the same value the setting had at
    // the start.
    ASSERT_TRUE(waitUntil([&] { return s.store->settings().language().isEmpty(); }));
    EXPECT_EQ(changes.size(), 2);

    // Dismissed: nothing.
    s.run("language");
    // close() stands for leaving the dialog without a choice, so the count of changes stays at 2.
    s.waitFor("language-dialog")->close();
    settle();
    EXPECT_EQ(changes.size(), 2);

    // Without a settings store the entry does nothing.
    s.w.context.remove<SettingsStore>();
    s.run("language");
    settle();
    EXPECT_EQ(s.layer("language-dialog"), nullptr);
}

TEST(ShelfCommandsTest, AboutSaysWhatTheProgramIs) {
    Shelf s;
    s.run("about");
    DialogLayer* dialog = s.waitFor("about-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(s.title(dialog), "[Lunoka]Reader");
    // The whole message is compared, version included, so this text has to change together with
    // the version of the program.
    EXPECT_EQ(messageOf(dialog),
              "A book reader for phone and PC: FB2, EPUB, TXT, HTML, RTF, DOCX and PDF. No "
              "accounts, cloud or network: books are ordinary files in the library folder, and "
              "reading positions and bookmarks are stored in a database on this device. A copy "
              "of the shelf and bookmarks is kept automatically in the library folder next to "
              "the books.\n\nVersion 1.1.0");
    click(dialog, "about-got-it");
    settle();
    EXPECT_EQ(s.layer("about-dialog"), nullptr);
}

}  // namespace
