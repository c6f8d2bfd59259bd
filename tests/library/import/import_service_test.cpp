#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "library/files/temp_name_counter.h"
#include "library/import_test_support.h"

using namespace import_test;

namespace {

TEST(ImportServiceTest, CleanUpRemovesOnlyTheCommitsOwnLeftovers) {
    ImportLibrary lib;
    const QString root = lib.root();
    const QString covers = lib.covers();
    const QString hash(40, u'a');
    // A commit killed before its final rename: a temporary file in new folders, and one next to
    // an empty reservation.
    writeFileBytes(root + "/Anna Berg/Sea/01. Sea.epub.1718000000000000.3.part", "half");
    writeFileBytes(root + "/Ivo Brandt/Tide.fb2.1718000000000001.4.part", "whole book");
    writeFileBytes(root + "/Ivo Brandt/Tide.fb2", {});
    writeFileBytes(root + "/Ivo Brandt/Kept.fb2", "a book with a record");
    writeFileBytes(covers + "/" + hash + ".png.1718000000000002.5.part", "half a picture");
    // What must stay: other programs' partial files, a complete book without a record (the
    // rescan adds it), an empty file that a record points at, other files of the covers folder.
    const QStringList kept = {
        "Ivo Brandt/Download.epub.part",
        "Ivo Brandt/Kept.fb2",
        "Ivo Brandt/Orphan.fb2",
        "Ivo Brandt/Recorded.txt",
        "Ivo Brandt/notes.txt.1718000000000000.part",
        "Ivo Brandt/photo.jpg.1718000000000000.1.part",
        "Ivo Brandt/Empty note.md",
    };
    writeFileBytes(root + "/Ivo Brandt/Download.epub.part", "partial download");
    writeFileBytes(root + "/Ivo Brandt/Orphan.fb2", "complete");
    writeFileBytes(root + "/Ivo Brandt/Recorded.txt", {});
    writeFileBytes(root + "/Ivo Brandt/notes.txt.1718000000000000.part", "x");
    writeFileBytes(root + "/Ivo Brandt/photo.jpg.1718000000000000.1.part", "x");
    writeFileBytes(root + "/Ivo Brandt/Empty note.md", {});
    writeFileBytes(covers + "/" + hash + ".png", "picture");
    writeFileBytes(covers + "/" + hash + ".nocover", "1");
    writeFileBytes(covers + "/other.png.1718000000000000.1.part", "x");
    NewBook recorded;
    recorded.path = root + "/Ivo Brandt/Recorded.txt";
    recorded.title = "Recorded";
    recorded.author = "Ivo Brandt";
    recorded.hash = QString(40, u'b');
    await(lib.repo->insertBook(recorded));

    const LeftoverCleanup result = await(lib.service->cleanUpLeftovers());
    EXPECT_EQ(result.temporaryFiles, 3);
    EXPECT_EQ(result.reservations, 1);
    QStringList expected = kept;
    expected << "Ivo Brandt";
    expected.sort();
    EXPECT_EQ(entriesBelow(root), expected);
    EXPECT_EQ(entriesBelow(covers),
              (QStringList{hash + ".nocover", hash + ".png", "other.png.1718000000000000.1.part"}));
}

TEST(ImportServiceTest, CleanUpLeavesTheFilesOfThisRunAlone) {
    ImportLibrary lib;
    // Stamped after the service started: a commit of this run may still be writing it.
    QThread::usleep(10);
    const QString temp = temporaryNameFor(lib.root() + "/Ivo Brandt/Tide.fb2");
    writeFileBytes(temp, "being written");
    EXPECT_EQ(await(lib.service->cleanUpLeftovers()).temporaryFiles, 0);
    EXPECT_TRUE(QFileInfo::exists(temp));

    ImportService later(*lib.repo, lib.paths);
    EXPECT_EQ(await(later.cleanUpLeftovers()).temporaryFiles, 1);
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_TRUE(entriesBelow(lib.root()).isEmpty());
}

// Files come and go while the clean-up looks (another program, a commit of this run): one that
// vanished between the listing and the look at it is skipped, the rest is still cleaned up.
// (An empty book file is looked at only beside a temporary file of an ended process.)
TEST(ImportServiceTest, CleanUpSkipsAFileThatVanishesWhileItLooks) {
    auto files = std::make_shared<FailingFileOperations>();
    ImportLibrary lib(files);
    const QString root = lib.root();
    const QString gone = root + "/Ivo Brandt/Gone.fb2";
    writeFileBytes(gone, {});
    writeFileBytes(root + "/Ivo Brandt/Tide.fb2", {});
    writeFileBytes(root + "/Ivo Brandt/.lunoka-1718000000000000-3.part", "half");
    writeFileBytes(root + "/Ivo Brandt/Tide.fb2.1718000000000001.4.part",
                   "half, as earlier versions");
    writeFileBytes(root + "/Anna Berg/Kept.fb2", "a book");
    files->onCall = [gone](const char* op, const QString& path) {
        if (QLatin1String(op) == QLatin1String("fileSize") && path == gone) QFile::remove(gone);
    };
    const LeftoverCleanup result = await(lib.service->cleanUpLeftovers());
    files->onCall = nullptr;
    EXPECT_EQ(result.temporaryFiles, 2);
    EXPECT_EQ(result.reservations, 1);
    EXPECT_EQ(entriesBelow(root), (QStringList{"Anna Berg", "Anna Berg/Kept.fb2"}));
}

// Two processes on one library folder (two homes, or the program beside the tool on another
// home): the clean-up of one leaves the other's add in progress alone, its temporary file and
// its empty reservation, for as long as that process lives; what an ended process left goes.
// A temporary name made on another machine is that machine's to clear for a day.
TEST(ImportServiceTest, CleanUpLeavesALiveProcesssAddAloneAndClearsAnEndedOnes) {
    // A process that lives while the clean-up runs, and one that has ended.
    // (The lock tests' child holds a lock of its own folder until it is killed.)
    const QTemporaryDir lockDir;
    ASSERT_TRUE(lockDir.isValid());
    QProcess living;
    living.start(QStringLiteral(LUNOKA_LOCK_HOLDER_CHILD), {lockDir.path()});
    ASSERT_TRUE(living.waitForStarted(10'000));
    ASSERT_TRUE(living.waitForReadyRead(30'000));
    ASSERT_EQ(living.readAllStandardOutput().trimmed(), QByteArray("ready"));
    QProcess ended;
    ended.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
    ASSERT_TRUE(ended.waitForStarted(10'000));
    const qint64 endedId = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(30'000));

    ImportLibrary lib;
    const QString root = lib.root();
    const QString covers = lib.covers();
    const auto temporaryOf = [](qint64 pid, const QString& machine,
                                qint64 stamp = 1'718'000'000'000'000) {
        return QStringLiteral(".lunoka-%1-3-%2-%3.part").arg(stamp).arg(pid).arg(machine);
    };
    // Now, as another machine's clock gives it.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    const QString here = temporaryMachineKey();
    // Another machine's key: this one's with its first digit changed.
    const QString elsewhere = QString(here).replace(0, 1, here.startsWith(u'0') ? "1" : "0");
    // The live process's add: its copy being written and its empty reservation beside it, in
    // the library and its thumbnail in the covers folder.
    writeFileBytes(root + "/Ivo Brandt/" + temporaryOf(living.processId(), here), "half");
    writeFileBytes(root + "/Ivo Brandt/Tide.fb2", {});
    writeFileBytes(covers + "/" + temporaryOf(living.processId(), here), "half a picture");
    // Another machine's, through a shared folder: its processes can't be asked, so it waits
    // for a day; one of its killed adds of yesterday goes.
    writeFileBytes(root + "/Anna Berg/" + temporaryOf(endedId, elsewhere, now), "half");
    writeFileBytes(root + "/Anna Berg/Sea.fb2", {});
    writeFileBytes(
        root + "/Eva Stone/" + temporaryOf(endedId, elsewhere, now - 25LL * 3600'000'000), "half");
    writeFileBytes(root + "/Eva Stone/Dune.fb2", {});
    // The ended process's, killed between its reservation and its rename.
    writeFileBytes(root + "/Olga Wren/" + temporaryOf(endedId, here), "whole book");
    writeFileBytes(root + "/Olga Wren/Moss.fb2", {});
    writeFileBytes(covers + "/" + temporaryOf(endedId, here), "half a picture");

    const LeftoverCleanup result = await(lib.service->cleanUpLeftovers());
    EXPECT_EQ(result.temporaryFiles, 3);
    EXPECT_EQ(result.reservations, 2);
    EXPECT_EQ(entriesBelow(root),
              (QStringList{"Anna Berg", "Anna Berg/" + temporaryOf(endedId, elsewhere, now),
                           "Anna Berg/Sea.fb2", "Ivo Brandt",
                           "Ivo Brandt/" + temporaryOf(living.processId(), here),
                           "Ivo Brandt/Tide.fb2"}));
    EXPECT_EQ(entriesBelow(covers), QStringList{temporaryOf(living.processId(), here)});

    // Once it has ended, what it left goes too.
    living.kill();
    ASSERT_TRUE(living.waitForFinished(30'000));
    const LeftoverCleanup later = await(lib.service->cleanUpLeftovers());
    EXPECT_EQ(later.temporaryFiles, 2);
    EXPECT_EQ(later.reservations, 1);
    EXPECT_TRUE(entriesBelow(covers).isEmpty());
}

// An empty file with a book's name that no ended process's temporary file lies beside is no
// reservation the clean-up knows of: it is left, and not even looked at.
TEST(ImportServiceTest, CleanUpLooksAtNoBookFileWithoutALeftTemporaryFileBesideIt) {
    auto files = std::make_shared<FailingFileOperations>();
    ImportLibrary lib(files);
    const QString root = lib.root();
    writeFileBytes(root + "/Ivo Brandt/Empty.fb2", {});
    writeFileBytes(root + "/Ivo Brandt/Tides/01. Tide.fb2", "a book");
    writeFileBytes(root + "/Anna Berg/Sea.epub", "a book");
    QStringList looked;
    files->onCall = [&looked](const char* op, const QString& path) {
        const QLatin1String name(op);
        if (name != QLatin1String("listDirectory") && name != QLatin1String("remove"))
            looked.append(QString::fromLatin1(op) + ' ' + path);
    };
    const LeftoverCleanup result = await(lib.service->cleanUpLeftovers());
    files->onCall = nullptr;
    EXPECT_EQ(result.temporaryFiles, 0);
    EXPECT_EQ(result.reservations, 0);
    EXPECT_EQ(looked, QStringList{});
    EXPECT_TRUE(QFileInfo::exists(root + "/Ivo Brandt/Empty.fb2"));
}

TEST(ImportServiceTest, CleanUpWithoutALibraryFolderDoesNothing) {
    ImportLibrary lib;
    const LeftoverCleanup result = await(lib.service->cleanUpLeftovers());
    EXPECT_EQ(result.temporaryFiles, 0);
    EXPECT_EQ(result.reservations, 0);
    EXPECT_FALSE(QFileInfo::exists(lib.root()));
}

}  // namespace
