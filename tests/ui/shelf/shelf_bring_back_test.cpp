/*
 * Checks how a shelf fills itself from the library folder, both in the quiet run that starts when
 * a shelf opens and in a run asked for later. Most tests put book files, and often a shelf copy,
 * into the folder of a MenuWindow before open(), because opening is what starts the quiet run.
 * They then wait for a snack or for the end of the run, and compare the books in the library, the
 * snacks and the layers that were shown. Runs are asynchronous, so results are polled with
 * waitUntil(). The language is shared by the whole process, so a test that switches it ends by
 * setting English again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

#include "l10n/l10n.h"
#include "library/import_test_support.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/bring_back_mark.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "shelf_menu_test_support.h"
#include "shelf_test_support.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/shelf/add/add_books_test_support.h"

namespace {

using Json = nlohmann::ordered_json;
using shelf_menu_test::afterAQuietRun;
using shelf_menu_test::copyOf;
using shelf_menu_test::expectProblem;
using shelf_menu_test::failInserts;
using shelf_menu_test::MenuWindow;
using shelf_test::settle;
using shelf_test::started;
using shelf_test::waitUntil;

// Three states of the copy lead to the same books on the shelf but to different reading states and
// a different sentence. Only a good copy gives back progress and bookmarks; without one, or with a
// broken one, the books come in as unread.
TEST(ShelfBringBackTest, TheQuietRunAtStartTakesBooksAndShelfBack) {
    struct Case {
        const char* name;
        int books;
        // A good copy is built from the hashes of the books put into the folder, a broken one is
        // cut-off JSON, and none leaves the folder with books alone.
        enum { none, good, broken } copy;
        const char* snack;
    };
    // The text “{kept}” marks where the name of the set-aside copy belongs. That name holds a
    // date, so it is read from the folder during the test and cannot be written here.
    const Case cases[] = {
        {"three books and the copy", 3, Case::good,
         "Found 3 books in the folder. Restored the shelf: books: 3, bookmarks: 2."},
        {"no copy", 3, Case::none,
         "Found 3 books in the folder and put them back on the shelf. The folder has no reading "
         "positions or bookmarks — the books will start from the beginning."},
        {"a copy that does not parse", 3, Case::broken,
         "Found 3 books in the folder and put them back on the shelf. The shelf copy in the "
         "folder couldn't be read, so I kept it as “{kept}” and won't write over it. The books "
         "will start from the beginning."},
        {"one book", 1, Case::none,
         "Found 1 book in the folder and put them back on the shelf. The folder has no reading "
         "positions or bookmarks — the books will start from the beginning."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWindow r;
        QStringList hashes;
        // put() returns the hash of the file it wrote. The copy lists books by these hashes, and
        // that is how a restored state finds its book after the rescan.
        for (int i = 0; i < c.books; ++i) hashes << r.put(QStringLiteral("Book %1").arg(i));
        if (c.copy == Case::good) r.putCopy(copyOf(hashes));
        // The text ends after a comma inside an open object, so parsing fails although the kind
        // before it is the right one.
        if (c.copy == Case::broken) r.putCopy("{\"kind\": \"lunoka-reader-shelf\", ");
        ShelfScreen& screen = r.open();
        ASSERT_TRUE(waitUntil([&] { return !r.snacks.isEmpty(); }));
        // A copy that cannot be read is kept beside the books under a dated name.
        const QStringList kept =
            QDir(r.root()).entryList(QStringList{"*.json"}, QDir::Files).filter(" 20");
        // The filter looks for a space followed by “20”, the start of the year in the dated name.
        // A good copy must not be set aside, so the list is empty for it as well.
        EXPECT_EQ(kept.size(), c.copy == Case::broken ? 1 : 0);
        // Without a kept copy, kept.value(0) is an empty string. The sentences of those cases have
        // no placeholder, so the replacement leaves them as they are.
        EXPECT_EQ(r.snacks,
                  QStringList{QString::fromUtf8(c.snack).replace("{kept}", kept.value(0))});
        // Quiet: no working dialog, no question.
        EXPECT_TRUE(r.layers.names.isEmpty());
        EXPECT_TRUE(screen.state()->autoBringBackTried());
        // The snack does not prove that the view has switched already, so the view is waited for
        // on its own.
        ASSERT_TRUE(waitUntil([&] { return screen.view() == ShelfScreen::View::shelf; }));
        const QList<BookRecord> books = r.books();
        ASSERT_EQ(books.size(), c.books);
        // The numbers are those copyOf() writes for a book: progress 0.4, position 3 and 7, 600
        // seconds. Without a usable copy the book must also have no time of last opening, as if it
        // had just been added.
        for (const BookRecord& book : books) {
            if (c.copy == Case::good) {
                EXPECT_EQ(book.status, BookStatus::reading);
                EXPECT_EQ(book.progress, 0.4);
                EXPECT_EQ(book.position, (ReadingPosition{3, 7}));
                EXPECT_EQ(book.readingSeconds, 600);
            } else {
                EXPECT_EQ(book.status, BookStatus::unread);
                EXPECT_FALSE(book.lastOpenedAt);
            }
        }
        const QList<Bookmark> marks = library_test::await(r.w.library.repo->bookmarks());
        // copyOf() gives two bookmarks in total, not two per book: three books here still make 2.
        EXPECT_EQ(marks.size(), c.copy == Case::good ? 2 : 0);
    }
}

// The two sentences after a bringing back stay long enough to be read, in every language:
// past the four seconds of a short snack, then they go by themselves.
TEST(ShelfBringBackTest, TheBringingBacksSnackStaysLongEnoughToRead) {
    using namespace std::chrono_literals;
    for (const Language language : {Language::en, Language::ru, Language::zh}) {
        SCOPED_TRACE(int(language));
        // The language is set before the window is made, so the run at start already words its
        // snack in it.
        L10n::use(localeOf(language));
        MenuWindow r;
        for (int i = 0; i < 3; ++i) r.put(QStringLiteral("Book %1").arg(i));
        r.open();
        ASSERT_TRUE(waitUntil([&] { return !r.snacks.isEmpty(); }));
        const QString shown = r.w.snacks.currentText();
        EXPECT_EQ(shown, r.snacks.front());
        // The snack clock is moved by hand, so no real time passes. After 7 seconds the text must
        // still stand, and after 7 + 3 = 10 seconds it must be gone, which puts its lifetime
        // between the two.
        r.w.snackClock.advance(7s);
        EXPECT_EQ(r.w.snacks.currentText(), shown);
        r.w.snackClock.advance(3s);
        EXPECT_EQ(r.w.snacks.current(), nullptr);
    }
    // Tests that run later in this process compare English sentences.
    L10n::use(localeOf(Language::en));
}

TEST(ShelfBringBackTest, TheCopysSettingsChangeOnlyTheKeysItHoldsWithTheRightType) {
    // An empty settings value stands for a copy without a settings part. The last two fields are
    // what the store must hold after the run.
    struct Case {
        const char* name;
        std::optional<Json> settings;
        double fontSize;
        QString language;
    };
    const ReaderSettings defaults = ReaderSettings::defaults();
    // In the second case the language is a number where a string belongs. That key is skipped and
    // the language stays “en”, while the font size next to it is still taken: 23.0. One bad key
    // does not spoil the others.
    const Case cases[] = {
        {"no settings", std::nullopt, defaults.fontSize(), QStringLiteral("en")},
        {"font size and a mistyped language", Json{{"fontSize", 23.0}, {"language", 7}}, 23.0,
         QStringLiteral("en")},
        {"the language", Json{{"language", "de"}}, defaults.fontSize(), QStringLiteral("de")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWindow r;
        // The language is given a value of its own first, so a run that leaves it alone can be
        // told from one that resets it.
        library_test::await(r.store->update([](const ReaderSettings& s) {
            return s.copyWith({.language = QStringLiteral("en")});
        }));
        const ReaderSettings before = r.store->settings();
        r.putCopy(copyOf({r.put("Tide")}, c.settings));
        r.open();
        ASSERT_TRUE(waitUntil([&] { return !r.snacks.isEmpty(); }));
        EXPECT_EQ(r.store->settings().fontSize(), c.fontSize);
        EXPECT_EQ(r.store->settings().language(), c.language);
        // None of the copies holds a line height, so it has to come through the run unchanged.
        EXPECT_EQ(r.store->settings().lineHeight(), before.lineHeight());
        // Kept, not only held.
        EXPECT_EQ(SettingsStore::load(r.preferences)->settings(), r.store->settings());
    }
}

// The same empty folder is met twice. The run at start must say nothing, since nobody asked for
// it; the button has to explain why nothing came.
TEST(ShelfBringBackTest, AnEmptyFolderIsQuietAtStartAndExplainedByTheButton) {
    MenuWindow r;
    ShelfScreen& screen = r.open();
    ASSERT_EQ(screen.view(), ShelfScreen::View::empty);
    // A run that finds nothing leaves no snack to wait for, so its end is waited for instead.
    // Otherwise the two checks below could pass before it had finished.
    ASSERT_TRUE(r.quietRunEnded());
    EXPECT_TRUE(r.layers.names.isEmpty());
    EXPECT_TRUE(r.snacks.isEmpty());

    ASSERT_TRUE(r.bringBack());
    ASSERT_TRUE(waitUntil([&] { return r.layer("problem-dialog") != nullptr; }));
    // layers.names keeps the layers in the order they were shown, closed ones included, while
    // layer() finds only one that is open now. Together they prove that the working dialog was
    // shown and went away again.
    EXPECT_EQ(r.layers.names, (QStringList{"working-dialog", "problem-dialog"}));
    EXPECT_EQ(r.layer("working-dialog"), nullptr);
    // A problem without an error: no details to copy.
    expectProblem(r.layer("problem-dialog"), "No books found in the folder",
                  "I looked in “" + QDir::toNativeSeparators(r.root()) +
                      "” — there are no books there. If you saved your shelf to a file, load it: "
                      "menu ⋮ → “Load shelf from file”. If your books are in another folder — "
                      "menu ⋮ → “Library folder” → “Change folder”.",
                  "“Change folder”.", false);
    EXPECT_TRUE(r.snacks.isEmpty());
}

TEST(ShelfBringBackTest, AFailingRunIsQuietAtStartAndReportedByTheButton) {
    MenuWindow r;
    r.put("Tide");
    library_test::await(r.w.library.repo->bookCount());  // the database with its tables
    // The failure is set up in the database file itself and concerns its tables, so it can only
    // come after the call above has created them.
    failInserts(r.w.library.databaseFile());
    r.open();
    ASSERT_TRUE(r.quietRunEnded());
    EXPECT_TRUE(r.layers.names.isEmpty());
    EXPECT_TRUE(r.snacks.isEmpty());

    ASSERT_TRUE(r.bringBack());
    ASSERT_TRUE(waitUntil([&] { return r.layer("problem-dialog") != nullptr; }));
    EXPECT_EQ(r.layers.names, (QStringList{"working-dialog", "problem-dialog"}));
    // The message is checked by its beginning and its end, because the text of the database error
    // stands between them. The last argument expects details to copy, as there is an error behind
    // this problem.
    expectProblem(
        r.layer("problem-dialog"), "Couldn't bring the books back",
        "Couldn't read the library folder: ", ". Check that it's available and try again.", true);
    EXPECT_TRUE(r.snacks.isEmpty());
}

TEST(ShelfBringBackTest, ASecondRequestDuringARunStartsNoSecondRun) {
    MenuWindow r;
    // The books are put in only after the quiet run is over. The folder therefore has files while
    // the shelf is still empty, which is the state in which a user would ask for a run.
    ShelfScreen& screen = afterAQuietRun(r, {"Tide", "Ash"});
    ASSERT_EQ(screen.view(), ShelfScreen::View::empty);

    auto first = started(r.state().returnShelf());
    // The run is marked as going on before returnShelf() first waits for anything. The second
    // request, made right after it, depends on that to see the first.
    EXPECT_TRUE(r.state().returning());
    auto second = started(r.state().returnShelf());
    ASSERT_TRUE(waitUntil([&] { return *first && *second; }));
    EXPECT_FALSE(r.state().returning());
    // One run: one working dialog, one snack, and the second request ended without a word.
    EXPECT_EQ(r.layers.count("working-dialog"), 1);
    EXPECT_EQ(r.layers.count("problem-dialog"), 0);
    EXPECT_EQ(r.snacks.size(), 1);
    EXPECT_EQ(r.books().size(), 2);
}

// An import that starts while books are being brought back would work on the same library, so
// add() has to hold its own run back until returning() is empty.
TEST(ShelfBringBackTest, AddingWaitsForTheRunToEnd) {
    MenuWindow r;
    afterAQuietRun(r, {"Tide"});
    auto bringing = started(r.state().returnShelf());
    auto adding = started(r.state().add());
    bool addedDuringTheRun = false;
    EXPECT_TRUE(waitUntil([&] {
        // The condition is looked at on each poll, so it also serves as a watch: an add run seen
        // while the bringing back is still going on is remembered until the check below.
        if (r.state().returning() && !r.w.runs.runs->isEmpty()) addedDuringTheRun = true;
        return *bringing && *adding;
    }));
    EXPECT_TRUE(*bringing);
    EXPECT_TRUE(*adding);
    EXPECT_FALSE(addedDuringTheRun);
    ASSERT_EQ(r.w.runs.runs->size(), 1);
    EXPECT_EQ(r.books().size(), 1);
}

}  // namespace

namespace {

// The library already has books here, so an empty shelf cannot be the reason for a run. What
// starts it is the mark file, left behind by a run that did not get to its end.
TEST(ShelfBringBackTest, ARunCutShortIsFinishedQuietlyWhenTheShelfStartsWithItsBooks) {
    MenuWindow r;
    QStringList hashes;
    for (const char* title : {"Tide", "Ash"}) hashes << r.put(title);
    r.putCopy(copyOf(hashes));
    // The last run was killed after its rescan: the books are in, their states are not.
    library_test::await(r.w.importService.rescan());
    const QString mark = bringBackMarkPath(r.w.library.environment->appSupportDir());
    import_test::writeFileBytes(mark, "1\n");
    r.open();
    ASSERT_TRUE(waitUntil([&] { return !r.snacks.isEmpty(); }));
    // The books were in the library before this run, yet the sentence counts 2 as found: it tells
    // what the folder holds, not what was added.
    EXPECT_EQ(r.snacks.front(),
              "Found 2 books in the folder. Restored the shelf: books: 2, "
              "bookmarks: 2.");
    EXPECT_TRUE(r.layers.names.isEmpty());
    for (const BookRecord& book : r.books()) EXPECT_EQ(book.progress, 0.4);
    EXPECT_FALSE(QFileInfo::exists(mark));
    // A shelf with books and no mark does nothing of the kind.
    MenuWindow again;
    again.put("Dune");
    library_test::await(again.w.importService.rescan());
    again.open();
    // Nothing is expected to happen, so there is nothing to wait for. The pause gives a run
    // started by mistake the time to show itself.
    settle(20);
    EXPECT_TRUE(again.snacks.isEmpty());
    EXPECT_FALSE(again.state().returning());
}

// The states must come from the copy as it was before the rescan. If it were read afterwards, the
// rewritten file without books would be used and the progress would be lost.
TEST(ShelfBringBackTest, ACopyRewrittenDuringTheRescanCannotLoseTheStates) {
    MenuWindow r;
    QStringList hashes;
    for (const char* title : {"Tide", "Ash", "Dune"}) hashes << r.put(title);
    r.putCopy(copyOf(hashes));
    // While the rescan reads the books, the copy in the folder is written again from the
    // library as it is then (books without states), as an automatic save would do.
    auto files = std::make_shared<file_layers::FailingFileOperations>();
    bool rewritten = false;
    const QString copyPath = r.root() + "/" + kShelfCopyFileName;
    // The file layer is used as a hook, not to fail. It acts once, at the first read of an .fb2
    // file, when the rescan is surely under way.
    files->onCall = [&](const char* operation, const QString& path) {
        if (rewritten || QByteArray(operation) != "readFile" || !path.endsWith(".fb2")) return;
        rewritten = true;
        import_test::writeFileBytes(copyPath, copyOf({}));
    };
    ImportService importService(*r.w.library.repo, r.w.library.paths, resizeCoverImage,
                                createCoverThumb, files);
    // Provided before open(), so that the quiet run rescans through this service and its hooked
    // file layer.
    r.w.context.provide<ImportService>(&importService);
    r.open();
    ASSERT_TRUE(waitUntil([&] { return !r.snacks.isEmpty(); }));
    // Without this check the test would also pass if the hook had not fired and the copy had
    // stayed whole.
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(r.snacks.front(),
              "Found 3 books in the folder. Restored the shelf: books: 3, "
              "bookmarks: 2.");
    for (const BookRecord& book : r.books())
        EXPECT_EQ(book.progress, 0.4) << book.title.toStdString();
}

}  // namespace

namespace {

TEST(ShelfBringBackTest, AShelfClosedWhileTheCopyIsReadEndsTheRunWithoutARescan) {
    MenuWindow r;
    QStringList hashes;
    for (const char* title : {"Tide", "Ash"}) hashes << r.put(title);
    r.putCopy(copyOf(hashes));
    // The first load's content starts the quiet run at once; a queued call comes before the
    // read copy, so the shelf goes while the copy is read, as when the window closes during the
    // quiet run of the first start (and takes the services with it).
    bool closed = false;
    std::optional<Completion<>> run;
    r.w.open(QSize(1100, 780), false);
    QObject::connect(
        r.w.screen->state(), &ShelfScreenState::dataChanged, r.w.screen->state(),
        [&] {
            // The run is copied out first, because the state that holds it goes away with the
            // screen in the next step. The copy lets the test still see the run complete.
            run = r.state().returning();
            closed = true;
            delete r.w.screen;
            r.w.screen = nullptr;
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    // An empty value would mean that no run was going on when the shelf closed, and the checks
    // below would prove nothing.
    ASSERT_TRUE(run.has_value());
    ASSERT_TRUE(waitUntil([&] { return run->isComplete(); }));
    settle();
    EXPECT_TRUE(r.books().isEmpty());
    EXPECT_TRUE(r.snacks.isEmpty());
    EXPECT_TRUE(r.layers.names.isEmpty());
}

}  // namespace

namespace {

// While books come in without their states, an automatic save could overwrite the good copy. The
// run therefore holds the copy and keeps its mark file on disk until the states are applied.
TEST(ShelfBringBackTest, ARunHoldsTheShelfCopyUntilTheCopyIsApplied) {
    MenuWindow r;
    QStringList hashes;
    for (const char* title : {"Tide", "Ash"}) hashes << r.put(title);
    r.putCopy(copyOf(hashes));
    const QString mark = bringBackMarkPath(r.w.library.environment->appSupportDir());
    bool markedDuringTheRun = false;
    bool heldDuringTheRun = false;
    // The library reports changes in the middle of the run, which is the moment to look. A flag
    // once true stays true, so later changes cannot hide it.
    QObject::connect(r.w.library.repo.get(), &LibraryRepository::changed, [&] {
        markedDuringTheRun = markedDuringTheRun || QFileInfo::exists(mark);
        heldDuringTheRun = heldDuringTheRun || r.w.library.repo->shelfCopyHeld();
    });
    r.open();
    ASSERT_TRUE(waitUntil([&] { return !r.snacks.isEmpty(); }));
    ASSERT_TRUE(r.quietRunEnded());
    EXPECT_TRUE(markedDuringTheRun);
    EXPECT_TRUE(heldDuringTheRun);
    // Both must be gone at the end. A mark left over would start another run at the next opening,
    // and a hold left over would keep the copy from being saved.
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_FALSE(r.w.library.repo->shelfCopyHeld());
}

}  // namespace
