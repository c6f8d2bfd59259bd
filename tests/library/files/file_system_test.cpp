/*
 * Checks the file primitives against a real temporary folder: creating, renaming, writing,
 * syncing, removing and listing. Each test builds its files under its own QTemporaryDir, calls the
 * functions, then looks at what is on the disk, so no state passes from one test to the next.
 * Failures are expected as a FileSystemException whose code is compared with a portable std::errc
 * value. For replacing writes the tests also look at the ".part" file beside the target, both
 * while the write runs and after it ended.
 */
#include "library/files/file_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <stdexcept>

#include "library/files/file_system_error.h"
#include "test_support.h"

namespace {

using testing_support::writeFileBytes;

// Runs f and turns a FileSystemException into its code, so a failure can be compared in one line.
// Any other exception passes through and fails the test.
template <class F>
std::error_code _codeOf(F&& f) {
    try {
        f();
    } catch (const FileSystemException& e) {
        return e.code();
    }
    // The default code means "no error": a call that wrongly succeeds therefore differs from every
    // errc expected below.
    return {};
}

TEST(FileSystemTest, ExclusiveCreationClaimsANameOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Book.fb2");
    EXPECT_TRUE(fileops::createExclusive(path));
    EXPECT_FALSE(fileops::createExclusive(path));
    // The name is claimed by an empty file, and the refused second call left it so.
    EXPECT_EQ(fileops::fileSize(path), 0);
    // A taken name is an answer (false), but a missing parent folder is a failure and throws.
    EXPECT_EQ(_codeOf([&] { fileops::createExclusive(dir.filePath("missing/Book.fb2")); }),
              std::errc::no_such_file_or_directory);
}

TEST(FileSystemTest, DurableFolderCreationMakesEveryMissingLevel) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"one level", dir.filePath("Books")},
        {"three levels", dir.filePath("a/b/c")},
        {"trailing separator", dir.filePath("x/y/")},
        {"dot parts", dir.filePath("p/./q/../r")},
        {"existing folder", dir.path()},
    };
    for (const auto& c : cases) {
        EXPECT_NO_THROW(fileops::createDirectoriesDurable(c.path)) << c.name;
        EXPECT_TRUE(QFileInfo(c.path).isDir()) << c.name;
    }
    // "p/./q/../r" comes down to p/r: the dot stays in p, and ".." steps back out of q.
    EXPECT_TRUE(QFileInfo(dir.filePath("p/r")).isDir());
    // A plain file blocks the path both as a parent ("file/sub") and as the target itself. Unlike
    // an existing folder, an existing file is not accepted as already done.
    writeFileBytes(dir.filePath("file"), "x");
    EXPECT_EQ(_codeOf([&] { fileops::createDirectoriesDurable(dir.filePath("file/sub")); }),
              std::errc::not_a_directory);
    EXPECT_EQ(_codeOf([&] { fileops::createDirectoriesDurable(dir.filePath("file")); }),
              std::errc::not_a_directory);
}

TEST(FileSystemTest, RenameNeverReplacesUnlessAsked) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a"), b = dir.filePath("b");
    writeFileBytes(a, "A");
    writeFileBytes(b, "B");
    EXPECT_EQ(_codeOf([&] { fileops::renameNoReplace(a, b); }), std::errc::file_exists);
    EXPECT_EQ(fileops::readFile(b), "B");
    // The refused rename left the source in place too, which the replacing rename below needs.
    EXPECT_TRUE(fileops::exists(a));
    fileops::renameReplace(a, b);
    EXPECT_EQ(fileops::readFile(b), "A");
    EXPECT_FALSE(fileops::exists(a));
    fileops::renameNoReplace(b, a);
    EXPECT_EQ(fileops::readFile(a), "A");
    // b was renamed back to a just above, so here the source is what is missing, while the target
    // name is free.
    EXPECT_EQ(_codeOf([&] { fileops::renameNoReplace(b, dir.filePath("c")); }),
              std::errc::no_such_file_or_directory);
}

TEST(FileSystemTest, DurableWriteAndCopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.json");
    QByteArray big(300'000, 'x');
    // Only the last byte differs, so content cut short or ending in the wrong piece does not
    // compare equal.
    big[299'999] = 'y';
    fileops::writeFileDurable(path, big);
    EXPECT_EQ(fileops::readFile(path), big);
    // Five bytes over 300,000: a write that did not drop the old content would leave a tail of it
    // behind.
    fileops::writeFileDurable(path, "short");
    EXPECT_EQ(fileops::readFile(path), "short");
    fileops::copyFileDurable(path, dir.filePath("copy2"));
    EXPECT_EQ(fileops::readFile(dir.filePath("copy2")), "short");
    fileops::syncDirectory(dir.path());
    try {
        fileops::readFile(dir.filePath("none"));
        // Without this, a read that returned normally would skip the catch block and the test
        // would pass.
        FAIL();
    } catch (const FileSystemException& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(e.path(), dir.filePath("none"));
        EXPECT_EQ(e.operation(), "read");
    }
}

// Flushing a file written through another handle, whole or its content alone, leaves it as it
// is; a file that is not there fails with its path.
TEST(FileSystemTest, SyncingAFileKeepsItsContentAndAMissingOneFails) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log");
    {
        // The inner block closes the file before the syncs, since QFile's destructor flushes its
        // buffer; they then open it by path themselves.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("written in place");
    }
    for (void (*sync)(const QString&) : {&fileops::syncFile, &fileops::syncFileData}) {
        sync(path);
        EXPECT_EQ(fileops::readFile(path), "written in place");
        try {
            sync(dir.filePath("none"));
            FAIL();
        } catch (const FileSystemException& e) {
            EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
            EXPECT_EQ(e.path(), dir.filePath("none"));
        }
    }
}

TEST(FileSystemTest, AReplacingWriteLeavesTheOldContentOrTheWholeNewOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shelf.json");
    fileops::writeFileReplacing(path, "old");
    EXPECT_EQ(fileops::readFile(path), "old");
    // A stale ".part" link is replaced, not written through.
    const QString outside = dir.filePath("outside");
    fileops::writeFileDurable(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, path + ".part"));
    fileops::writeFileReplacing(path, "new");
    EXPECT_EQ(fileops::readFile(path), "new");
    // Had the write followed the link, this file would now hold "new".
    EXPECT_EQ(fileops::readFile(outside), "keep");
    EXPECT_FALSE(QFileInfo::exists(path + ".part"));
    // A target that cannot be replaced (a folder) keeps it and leaves no ".part" behind.
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_THROW(fileops::writeFileReplacing(folder, "x"), FileSystemException);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + ".part"));
}

TEST(FileSystemTest, AReplacingWriteRunsItsStepOnceTheNewContentIsWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shelf.json");
    fileops::writeFileReplacing(path, "old");
    fileops::ReplaceSteps steps;
    // Both start empty, so a step that is never called fails the comparisons below.
    QByteArray partSeen, oldSeen;
    steps.beforeReplace = [&] {
        partSeen = fileops::readFile(path + ".part");
        oldSeen = fileops::readFile(path);
    };
    fileops::writeFileReplacing(path, "new", steps);
    EXPECT_EQ(partSeen, "new");
    EXPECT_EQ(oldSeen, "old");
    EXPECT_EQ(fileops::readFile(path), "new");
    // A step that throws stops the write: the old content stays, no ".part" is left.
    steps.beforeReplace = [] { throw std::runtime_error("no room beside it"); };
    // The step's own exception reaches the caller with its type, not wrapped in a
    // FileSystemException.
    EXPECT_THROW(fileops::writeFileReplacing(path, "newer", steps), std::runtime_error);
    EXPECT_EQ(fileops::readFile(path), "new");
    EXPECT_FALSE(QFileInfo::exists(path + ".part"));
    // Where the move cannot replace (an empty folder holds the name), the old one is deleted
    // first when the caller allows it.
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    // A fresh object, because steps still carries the callback that throws.
    fileops::ReplaceSteps deleting;
    deleting.deleteOldWhenMoveFails = true;
    // The same kind of target makes the plain call throw in the test before; here the option lets
    // a file take the folder's place.
    fileops::writeFileReplacing(folder, "x", deleting);
    EXPECT_EQ(fileops::readFile(folder), "x");
    EXPECT_FALSE(QFileInfo::exists(folder + ".part"));
}

TEST(FileSystemTest, RemovalAndFolders) {
    QTemporaryDir dir;
    const QString sub = dir.filePath("a/b/c");
    fileops::createDirectories(sub);
    EXPECT_TRUE(fileops::isDirectory(sub));
    fileops::createDirectories(sub);  // existing is fine
    writeFileBytes(dir.filePath("a/b/f"), "x");
    // a/b still holds c and f, so it stays and the answer is false, not an exception. A folder
    // that is already gone gives false as well.
    EXPECT_FALSE(fileops::removeEmptyDirectory(dir.filePath("a/b")));
    EXPECT_TRUE(fileops::removeEmptyDirectory(sub));
    EXPECT_FALSE(fileops::removeEmptyDirectory(sub));
    EXPECT_TRUE(fileops::remove(dir.filePath("a/b/f")));
    EXPECT_FALSE(fileops::remove(dir.filePath("a/b/f")));
    writeFileBytes(dir.filePath("file"), "x");
    // Only that it fails is checked here, not with which code.
    EXPECT_NE(_codeOf([&] { fileops::createDirectories(dir.filePath("file/sub")); }),
              std::error_code());
}

// Left out under wine, whose CreateSymbolicLinkW makes no link (cmake/windows_tests.cmake).
TEST(FileSystemTest, ListingsSkipLinksAndReportUnreadableFolders) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Author/Series");
    QDir(dir.path()).mkpath(".hidden");
    QDir(dir.path()).mkpath("Locked/inner");
    writeFileBytes(dir.filePath("Author/Series/01. Book.fb2"), "x");
    writeFileBytes(dir.filePath("Author/Book.epub"), "x");
    writeFileBytes(dir.filePath("Locked/inner/secret.txt"), "x");
    namespace fs = std::filesystem;
    fs::create_directory_symlink(dir.filePath("Author").toStdU16String(),
                                 dir.filePath("Link").toStdU16String());
    // Sorted because the test relies on no listing order. Link points to a folder, yet is not
    // among the names, while .hidden is.
    QStringList subfolders = fileops::subfolderNames(dir.path());
    subfolders.sort();
    EXPECT_EQ(subfolders, (QStringList{".hidden", "Author", "Locked"}));
    // A missing folder simply has no subfolders here, whereas the recursive listing at the end of
    // this test throws for one.
    EXPECT_TRUE(fileops::subfolderNames(dir.filePath("missing")).isEmpty());

    const bool root = testing_support::isSuperUser();  // root reads every folder
    const fs::path locked = dir.filePath("Locked").toStdU16String();
    fs::permissions(locked, fs::perms::none);
    const fileops::DirectoryListing listing = fileops::listFilesRecursive(dir.path());
    // Given back before anything is checked, as QTemporaryDir could not otherwise empty the folder
    // when it is destroyed.
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    QStringList files = listing.files;
    files.sort();
    // Each book is expected once: following Link would list Author's files a second time under
    // another path.
    QStringList expected{dir.filePath("Author/Book.epub"),
                         dir.filePath("Author/Series/01. Book.fb2")};
    if (root) expected.append(dir.filePath("Locked/inner/secret.txt"));
    EXPECT_EQ(files, expected);
    // The folder that could not be opened is reported itself, not the inner one below it, and the
    // rest of the listing still arrives.
    if (!root) {
        EXPECT_EQ(listing.unreadableFolders, QStringList{dir.filePath("Locked")});
    }
    EXPECT_NE(_codeOf([&] { fileops::listFilesRecursive(dir.filePath("missing")); }),
              std::error_code());
}

}  // namespace
