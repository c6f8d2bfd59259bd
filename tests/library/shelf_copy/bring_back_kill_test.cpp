// A bringing back killed at random moments, in a process of its own (the library tool runs the
// same run as the empty shelf's button): the next start ends with every state and bookmark of
// the shelf copy, and no kill leaves a doubled book or a record without its cover.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <random>

#include "library/files/library_lock.h"
#include "library/import_test_support.h"
#include "library/kill_harness.h"
#include "library/shelf_folder.h"

namespace {

constexpr int kBooks = 450;

QString serviceDir(const QTemporaryDir& home) {
    return home.filePath(".local/share/Lunoka/LunokaReader");
}

// Runs the tool until `changes` changes of the library were reported, then kills it `fraction`
// of the last change's measured time later (when it has not ended by itself meanwhile).
void killAfterChanges(const QStringList& arguments, int changes, double fraction) {
    QProcess child;
    child.start(shelf_folder::libraryTool(), arguments);
    ASSERT_TRUE(child.waitForStarted(10'000));
    ASSERT_EQ(kill_harness::nextLine(child), "ready") << child.readAllStandardError().toStdString();
    QElapsedTimer step;
    step.start();
    qint64 lastNs = 0;
    for (int i = 0; i < changes; ++i) {
        if (kill_harness::nextLine(child) != "done") break;  // the run ended first
        lastNs = step.nsecsElapsed();
        step.restart();
    }
    const qint64 waitNs =
        qint64(double(std::max<qint64>(lastNs, 20'000'000)) * fraction) - step.nsecsElapsed();
    if (waitNs > 0) QThread::usleep(static_cast<unsigned long>(waitNs / 1000));
    if (child.state() == QProcess::Running) child.kill();
    ASSERT_TRUE(child.waitForFinished(30'000));
}

void runTool(const QStringList& arguments) {
    ASSERT_NO_FATAL_FAILURE(kill_harness::runToEnd(shelf_folder::libraryTool(), arguments));
}

}  // namespace

TEST(BringBackDurabilityTest, KilledBringingBackEndsWithEveryStateAndBookmarkAtTheNextStart) {
    if (shelf_folder::libraryTool().isEmpty()) GTEST_SKIP() << "no library_tool in this build";
    QTemporaryDir home;
    const QString root = home.filePath("Documents/LunokaReader");
    const shelf_folder::Folder folder =
        shelf_folder::writeFolder(root, kBooks, 9, import_test::pictureBytes(24, 32, "PNG"), 15);
    const QString database = serviceDir(home) + "/library.db";
    const QStringList tool{"--home", home.path(), "--progress"};

    std::mt19937 random(20261216);
    // A bringing back of 450 books reports about five changes: three batches of new books, the
    // states and the bookmarks.
    std::uniform_int_distribution<int> changes(0, 5);
    std::uniform_real_distribution<double> into(0.0, 1.2);
    constexpr int kKills = 50;
    constexpr int kKillsPerInstall = 10;
    QElapsedTimer took;
    took.start();
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        if (kill % kKillsPerInstall == 0) {
            // A new installation: no database, no covers, the folder as it was.
            ASSERT_TRUE(QDir(serviceDir(home)).removeRecursively());
        }
        ASSERT_NO_FATAL_FAILURE(
            killAfterChanges(tool + QStringList{"bring-back"}, changes(random), into(random)));
        // Whatever a kill cut short: no book twice, no record without its file or cover.
        const shelf_folder::Found cut = shelf_folder::look(database, folder);
        EXPECT_EQ(cut.distinctHashes, cut.books);
        EXPECT_EQ(cut.distinctPaths, cut.books);
        EXPECT_LE(cut.books, kBooks);
        EXPECT_EQ(cut.coversMissing, 0);
        EXPECT_EQ(cut.filesMissing, 0);
        // A stale claim of the killed run never keeps the next one out.
        EXPECT_EQ(LibraryLock::holder(serviceDir(home)), 0);

        if (kill % kKillsPerInstall != kKillsPerInstall - 1) continue;
        // The next start: the quiet bringing back of an empty library, or the run that was cut
        // short finished (the tool, like the program, does that before its command).
        const bool pending = QFileInfo::exists(serviceDir(home) + "/bring-back.pending");
        if (pending || cut.books == 0) {
            ASSERT_NO_FATAL_FAILURE(runTool(tool + QStringList{pending ? "list" : "bring-back"}));
        }
        const shelf_folder::Found next = shelf_folder::look(database, folder);
        EXPECT_EQ(next.books, kBooks);
        EXPECT_EQ(next.distinctHashes, kBooks);
        EXPECT_EQ(next.statesRestored, kBooks);
        EXPECT_EQ(next.bookmarks, folder.bookmarks);
        EXPECT_EQ(next.coversMissing, 0);
        EXPECT_FALSE(QFileInfo::exists(serviceDir(home) + "/bring-back.pending"));
    }
    std::printf("%d kills of a bringing back of %d books in %lld ms\n", kKills, kBooks,
                static_cast<long long>(took.elapsed()));
}
