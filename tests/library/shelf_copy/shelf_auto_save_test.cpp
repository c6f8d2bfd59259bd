/*
 * Drives a ShelfAutoSave over a library with one book and checks when the shelf copy is written
 * and what it then holds. Changes reach the auto-save through the repository after start(), or by
 * a direct schedule(); the write follows when the delay runs out or when flush() is awaited.
 * Saving ties the library, the settings callback and the auto-save together, and its counter rises
 * whenever that callback is asked, so an attempt that fails afterwards counts too. With the
 * default delay the timer stays out of the way and flush() causes the write; tests of the timer
 * itself pass a short delay.
 */
#include "library/shelf_copy/shelf_auto_save.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <nlohmann/json.hpp>

#include "library/library_test_support.h"
#include "library/shelf_copy/shelf_backup.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "test_support.h"

using namespace library_test;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// A library with one book, its root folder and an auto-save that counts its writes (the
// settings are asked once per write).
struct Saving {
    // Declared before autoSave, which is built from this library's repository and paths: members
    // are destroyed in reverse order, so the auto-save goes first.
    Library lib;
    BookRecord book;
    int writes = 0;
    Json settings = Json{{"fontSize", 18.0}};
    std::unique_ptr<ShelfAutoSave> autoSave;

    explicit Saving(std::chrono::milliseconds delay = ShelfAutoSave::kDefaultDelay) {
        book = lib.add("Tide");
        QDir().mkpath(lib.root());
        auto backup = std::make_shared<ShelfBackup>(*lib.repo, lib.paths);
        // The callback captures this, so a Saving has to stay at the address where it was
        // constructed.
        autoSave = std::make_unique<ShelfAutoSave>(
            backup,
            [this] {
                ++writes;
                return std::optional<Json>(settings);
            },
            delay);
    }

    QString copyPath() const { return lib.root() + "/" + kShelfCopyFileName; }
    // Gives nullopt when the file can't be opened, which the tests take as "nothing written yet".
    std::optional<ShelfBackupData> copy() const {
        QFile file(copyPath());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return ShelfBackup::parse(file.readAll());
    }
    // Makes the next writes fail: a folder with content where the ".part" file goes.
    void blockWrites(bool blocked) {
        const QString part = copyPath() + ".part";
        if (blocked) {
            // The inner folder keeps the blocking one from being empty, so neither opening the
            // path as a file nor a plain removal of an empty folder clears the way.
            QDir().mkpath(part + "/inside");
        } else {
            QDir(part).removeRecursively();
        }
    }
    // An absent copy and a copy without books both give an empty string, so a comparison with a
    // status name fails instead of reading a missing row.
    QString status() const {
        const auto copied = copy();
        if (!copied || copied->books.empty()) return {};
        return QString::fromStdString(copied->books[0]["status"].get<std::string>());
    }
};

// Waits (running the event loop) until `done` holds; false after a generous bound.
template <class F>
testing::AssertionResult eventually(F done) {
    return testing_support::waitUntil(done, testing_support::kWorkLimit);
}

}  // namespace

TEST(ShelfAutoSaveTest, TenChangesGiveOneWrite) {
    Saving s;
    s.autoSave->start(*s.lib.repo);
    s.autoSave->start(*s.lib.repo);  // subscribes once
    const BookStatus statuses[] = {BookStatus::planned, BookStatus::reading, BookStatus::finished};
    // Each await runs the event loop, so a write started too early would have its chance here and
    // show in the zero expected next.
    for (int i = 0; i < 10; ++i) await(s.lib.repo->setStatus(s.book.id, statuses[i % 3]));
    EXPECT_EQ(s.writes, 0);  // the timer of a minute is pending
    await(s.autoSave->flush());
    EXPECT_EQ(s.writes, 1);
    EXPECT_EQ(s.status(), "planned");  // the tenth change: index 9
    EXPECT_EQ(s.copy()->settings, s.settings);
    await(s.autoSave->flush());  // nothing changed since
    EXPECT_EQ(s.writes, 1);
}

TEST(ShelfAutoSaveTest, TheTimerWritesOnceAfterTheFirstChange) {
    Saving s(20ms);
    s.autoSave->start(*s.lib.repo);
    for (int i = 0; i < 10; ++i) s.autoSave->schedule();
    // Waits for the file and not for the counter, because the settings are asked before the copy
    // is on disk.
    ASSERT_TRUE(eventually([&] { return s.copy().has_value(); }));
    EXPECT_EQ(s.writes, 1);
    // The timer's write left nothing pending, so this flush must not add a second one.
    await(s.autoSave->flush());
    EXPECT_EQ(s.writes, 1);
}

TEST(ShelfAutoSaveTest, LaterChangesNeverPostponeTheWrite) {
    // Were the timer restarted at each change, a change every few milliseconds would keep the
    // write from ever happening.
    Saving s(100ms);
    // The condition itself makes the changes, one at each poll, so schedule() is called again and
    // again while the 100 ms run.
    ASSERT_TRUE(eventually([&] {
        s.autoSave->schedule();
        return s.writes > 0;
    }));
}

TEST(ShelfAutoSaveTest, FlushWithNothingChangedWritesNothing) {
    Saving s;
    await(s.autoSave->flush());
    EXPECT_EQ(s.writes, 0);
    EXPECT_FALSE(QFile::exists(s.copyPath()));
}

TEST(ShelfAutoSaveTest, FlushDuringAWriteWaitsAndWritesAgainOnlyAfterAChange) {
    for (const bool changeMeanwhile : {false, true}) {
        Saving s;
        s.autoSave->schedule();
        bool firstDone = false;
        // The coroutine uses the captures of this closure after it suspends, so the closure is a
        // named local that outlives it and not a temporary.
        auto flushFirst = [&]() -> QCoro::Task<void> {
            co_await s.autoSave->flush();
            firstDone = true;
        };
        auto first = flushFirst();
        ASSERT_FALSE(firstDone);  // the write waits for the database
        // The running write may have read the library before this change, so a second write is
        // needed to cover it. Without a change the second flush only waits for the first, and the
        // count stays 1.
        if (changeMeanwhile) s.autoSave->schedule();
        await(s.autoSave->flush());
        EXPECT_TRUE(firstDone) << changeMeanwhile;
        EXPECT_EQ(s.writes, changeMeanwhile ? 2 : 1);
    }
}

TEST(ShelfAutoSaveTest, AFailedWriteKeepsTheOldCopyAndIsTriedAgain) {
    Saving s;
    s.autoSave->start(*s.lib.repo);
    await(s.lib.repo->setStatus(s.book.id, BookStatus::planned));
    await(s.autoSave->flush());
    ASSERT_EQ(s.status(), "planned");

    s.blockWrites(true);
    await(s.lib.repo->setStatus(s.book.id, BookStatus::finished));
    await(s.autoSave->flush());  // fails silently
    // The failed attempt asked for the settings and so counts as the second, while the copy still
    // shows the first write's status.
    EXPECT_EQ(s.writes, 2);
    EXPECT_EQ(s.status(), "planned");

    s.blockWrites(false);
    await(s.autoSave->flush());  // no new change: still out of date
    EXPECT_EQ(s.writes, 3);
    EXPECT_EQ(s.status(), "finished");
}

TEST(ShelfAutoSaveTest, ADeclinedWriteCountsAsDone) {
    Saving s;
    // Points the library root at a folder that doesn't exist. Were the declined write taken for a
    // failure, the second flush would try again and the count would be 2.
    s.lib.environment->setPreference(LibraryPaths::kRootPreference,
                                     s.lib.dir.path() + "/unplugged");
    s.autoSave->schedule();
    await(s.autoSave->flush());
    await(s.autoSave->flush());
    EXPECT_EQ(s.writes, 1);
}

TEST(ShelfAutoSaveTest, SettingsChangesScheduleAWrite) {
    Saving s;
    MemoryPreferencesStore prefs;
    const auto store = SettingsStore::load(prefs);
    // Replaces the fixture's auto-save by one that asks the settings store, so s.writes stands
    // still here and the test looks at the file alone.
    s.autoSave = std::make_unique<ShelfAutoSave>(
        std::make_shared<ShelfBackup>(*s.lib.repo, s.lib.paths),
        [&] { return std::optional<Json>(store->settings().toJson()); });
    // start() is not called on the new auto-save, so this signal alone can make the flush below
    // write.
    QObject::connect(store.get(), &SettingsStore::changed, s.autoSave.get(),
                     &ShelfAutoSave::schedule);
    await(store->update([](const ReaderSettings& r) { return r.copyWith({.fontSize = 27}); }));
    await(s.autoSave->flush());
    const auto copied = s.copy();
    ASSERT_TRUE(copied && copied->settings);
    EXPECT_EQ((*copied->settings)["fontSize"], 27.0);
}

TEST(ShelfAutoSaveTest, DisposeDropsChangesAndStopsListening) {
    Saving s;
    s.autoSave->start(*s.lib.repo);
    s.autoSave->schedule();
    s.autoSave->dispose();
    await(s.lib.repo->setStatus(s.book.id, BookStatus::planned));
    // Three sources have to stay silent after dispose(): the change pending before it, the
    // repository's change and this direct call.
    s.autoSave->schedule();
    await(s.autoSave->flush());
    EXPECT_EQ(s.writes, 0);
    EXPECT_FALSE(QFile::exists(s.copyPath()));
}

TEST(ShelfAutoSaveTest, TheWriteAfterARestoreKeepsBooksWhoseFilesAreNotBack) {
    Saving s;
    s.autoSave->start(*s.lib.repo);
    const std::string gone(40, 'd');
    const Json rows{
        {"kind", "lunoka-reader-shelf"},
        {"version", 1},
        {"books",
         {{{"hash", s.book.hash.toStdString()}, {"status", "reading"}, {"last_opened_at", 5}},
          {{"hash", gone}, {"status", "finished"}}}},
        {"bookmarks", {{{"hash", gone}, {"excerpt", "kept"}, {"created_at", 7}}}},
    };
    const QByteArray copy = QByteArray::fromStdString(rows.dump());
    // The library has no book with the hash in gone, so that row and its bookmark can reach the
    // new copy only by being carried over.
    QFile file(s.copyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(copy);
    file.close();
    ShelfBackup backup(*s.lib.repo, s.lib.paths);
    const ShelfRestoreResult result = await(backup.restore(ShelfBackup::parse(copy)));
    ASSERT_EQ(result.missing, 1);
    await(s.autoSave->flush());  // the restore's changes scheduled a write
    EXPECT_EQ(s.writes, 1);
    const auto written = s.copy();
    ASSERT_TRUE(written);
    ASSERT_EQ(written->books.size(), 2u);
    // The library's own book comes first and the carried row follows it.
    EXPECT_EQ(written->books[1]["hash"], gone);
    EXPECT_EQ(written->books[1]["status"], "finished");
    ASSERT_EQ(written->bookmarks.size(), 1u);
    EXPECT_EQ(written->bookmarks[0]["excerpt"], "kept");
}

TEST(ShelfAutoSaveTest, NothingIsWrittenWhileARestoreHoldsTheCopy) {
    Saving s(20ms);
    s.autoSave->start(*s.lib.repo);
    // The hold lasts as long as this token lives.
    std::shared_ptr<void> hold = s.lib.repo->holdShelfCopy();
    await(s.lib.repo->setStatus(s.book.id, BookStatus::planned));
    // The flush has to return although a change is pending: the hold is released further down, so
    // waiting for it here would never end.
    await(s.autoSave->flush());  // as on pausing or at exit
    EXPECT_EQ(s.writes, 0);
    EXPECT_FALSE(QFile::exists(s.copyPath()));
    // The change is written a delay after the hold ends.
    hold.reset();
    ASSERT_TRUE(eventually([&] { return s.status() == "planned"; }));
    EXPECT_EQ(s.writes, 1);
}

TEST(ShelfAutoSaveTest, AnExitDuringARestoreLeavesTheCopyWhole) {
    Saving s;
    s.autoSave->start(*s.lib.repo);
    // The copy that is being restored: the library's one book read to 0.4, with a bookmark, and
    // books whose files the rescan has not brought back yet.
    Json books = Json::array({{{"hash", s.book.hash.toStdString()},
                               {"status", "reading"},
                               {"last_opened_at", 1'700'000'000'000},
                               {"progress", 0.4}}});
    // Pads each number to 40 characters, so 7 becomes 39 letters "a" and a 7. With the library's
    // own book this makes 301 rows.
    for (int i = 0; i < 300; ++i) {
        books.push_back({{"hash", QString::number(i).rightJustified(40, u'a').toStdString()},
                         {"status", "finished"}});
    }
    const Json rows{
        {"kind", "lunoka-reader-shelf"},
        {"version", 1},
        {"books", books},
        {"bookmarks",
         {{{"hash", s.book.hash.toStdString()}, {"excerpt", "kept"}, {"created_at", 7}}}}};
    const QByteArray copy = QByteArray::fromStdString(rows.dump());
    QFile file(s.copyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(copy);
    file.close();
    ShelfBackup backup(*s.lib.repo, s.lib.paths);
    // Not awaited yet: the restore is under way and must already hold the copy when the flush
    // comes.
    auto restoring = backup.restore(ShelfBackup::parse(copy));
    // Makes sure that a change is pending, so the zero below is due to the hold and not to an idle
    // auto-save.
    s.autoSave->schedule();
    await(s.autoSave->flush());  // the exit's write
    EXPECT_EQ(s.writes, 0);
    QFile after(s.copyPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), copy);
    EXPECT_EQ(await(std::move(restoring)).restored, 1);
    // The restore has ended and its hold with it, so the pending change is written now, with the
    // 300 unmatched rows carried over.
    await(s.autoSave->flush());
    EXPECT_EQ(s.writes, 1);
    const auto written = s.copy();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->books.size(), 301u);
    EXPECT_EQ(written->books[0]["progress"], 0.4);
    EXPECT_EQ(written->bookmarks.size(), 1u);
}
