#include <gtest/gtest.h>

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
TEST(ImportServiceTest, CleanUpSkipsAFileThatVanishesWhileItLooks) {
    auto files = std::make_shared<FailingFileOperations>();
    ImportLibrary lib(files);
    const QString root = lib.root();
    const QString gone = root + "/Anna Berg/Gone.fb2";
    writeFileBytes(gone, {});
    writeFileBytes(root + "/Ivo Brandt/Tide.fb2", {});
    writeFileBytes(root + "/Ivo Brandt/.lunoka-1718000000000000-3.part", "half");
    writeFileBytes(root + "/Ivo Brandt/Tide.fb2.1718000000000001.4.part",
                   "half, as earlier versions");
    files->onCall = [gone](const char* op, const QString& path) {
        if (QLatin1String(op) == QLatin1String("fileSize") && path == gone) QFile::remove(gone);
    };
    const LeftoverCleanup result = await(lib.service->cleanUpLeftovers());
    files->onCall = nullptr;
    EXPECT_EQ(result.temporaryFiles, 2);
    EXPECT_EQ(result.reservations, 1);
    EXPECT_EQ(entriesBelow(root), QStringList{"Anna Berg"});
}

TEST(ImportServiceTest, CleanUpWithoutALibraryFolderDoesNothing) {
    ImportLibrary lib;
    const LeftoverCleanup result = await(lib.service->cleanUpLeftovers());
    EXPECT_EQ(result.temporaryFiles, 0);
    EXPECT_EQ(result.reservations, 0);
    EXPECT_FALSE(QFileInfo::exists(lib.root()));
}

}  // namespace
