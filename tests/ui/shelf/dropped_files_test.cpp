/*
 * Runs pickedFromPaths over folder trees built on the real file system and checks which paths come
 * back. Each test makes its files, folders and links through Tree, waits for the asynchronous pick
 * with picked(), and usually reduces the result to paths with pathsOf(), which also checks every
 * entry. Where a folder gives several files, both sides are sorted, so the tests fix the order of
 * the dropped items but not the order inside a folder walk.
 */
#include "ui/shelf/dropped_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

#include "base/await_task.h"
#include "test_support.h"

namespace {

// A folder tree built in the test: files with content, folders, links.
struct Tree {
    // Removes the whole tree when the Tree is destroyed, so the returned paths are of use only
    // while it lives.
    QTemporaryDir dir;
    QString path(const QString& relative) const { return dir.path() + "/" + relative; }
    QString file(const QString& relative) const {
        // QFile::open makes no missing folders, so the parents come first: "drop/sub/b.epub" needs
        // "drop/sub" to exist.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile f(path(relative));
        // The helper returns a value, and ASSERT_TRUE works only in functions returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("book");
        return path(relative);
    }
    QString folder(const QString& relative) const {
        QDir().mkpath(path(relative));
        return path(relative);
    }
    // A symbolic link (QFile::link makes a shortcut file on Windows).
    QString link(const QString& target, const QString& relative) const {
        namespace fs = std::filesystem;
        // UTF-16 keeps names outside the local 8-bit code page intact on Windows.
        const fs::path from = target.toStdU16String(), to = path(relative).toStdU16String();
        std::error_code ec;
        // Windows keeps folder links and file links apart, so the target has to exist before it is
        // linked: a missing one would be linked as a file.
        if (QFileInfo(target).isDir()) {
            fs::create_directory_symlink(from, to, ec);
        } else {
            fs::create_symlink(from, to, ec);
        }
        EXPECT_FALSE(ec) << ec.message();
        return path(relative);
    }
};

QList<PickedBook> picked(const QStringList& paths) { return awaitTask(pickedFromPaths(paths)); }

// Takes the paths in the order given and checks on the way that an entry carries a path instead of
// bytes, and that its name is the last part of that path.
QStringList pathsOf(const QList<PickedBook>& books) {
    QStringList paths;
    for (const PickedBook& b : books) {
        EXPECT_FALSE(b.bytes.has_value());
        EXPECT_TRUE(b.path.has_value());
        EXPECT_EQ(b.name, QFileInfo(*b.path).fileName());
        paths << b.path.value_or(QString());
    }
    return paths;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Left out under wine, whose CreateSymbolicLinkW makes no link (cmake/windows_tests.cmake).
TEST(DroppedFilesTest, FilesAndMissingPathsAreTakenAsTheyAre) {
    Tree t;
    const QString book = t.file("War and Peace.fb2");
    const QString linked = t.link(book, "link.fb2");
    // Only the string is built here; neither the file nor its folder "gone" exists, and the path
    // must still be listed.
    const QString missing = t.path("gone/Missing.epub");
    const QList<PickedBook> books = picked({missing, book, linked});
    ASSERT_EQ(books.size(), 3);
    EXPECT_EQ(books[0].name, "Missing.epub");
    EXPECT_EQ(books[0].path, missing);
    EXPECT_EQ(books[1].name, "War and Peace.fb2");
    EXPECT_EQ(books[1].path, book);
    // A link to a file is a file; its own name and path are kept.
    EXPECT_EQ(books[2].name, "link.fb2");
    EXPECT_EQ(books[2].path, linked);
    EXPECT_FALSE(books[2].bytes);
}

TEST(DroppedFilesTest, FoldersGiveEveryPlainFileAtAnyDepth) {
    Tree t;
    const QString root = t.folder("drop");
    const QStringList files{t.file("drop/a.fb2"), t.file("drop/sub/b.epub"),
                            t.file("drop/sub/deeper/still/c.txt"), t.file("drop/other/.hidden")};
    // Folders without files add no entries of their own, so the expected list stays at the four
    // files, the hidden one included.
    t.folder("drop/empty/nested");
    EXPECT_EQ(sorted(pathsOf(picked({root}))), sorted(files));
}

TEST(DroppedFilesTest, AnEmptyFolderGivesNothing) {
    Tree t;
    EXPECT_TRUE(picked({t.folder("empty")}).isEmpty());
    EXPECT_TRUE(picked({}).isEmpty());
}

// Left out under wine, whose CreateSymbolicLinkW makes no link (cmake/windows_tests.cmake).
TEST(DroppedFilesTest, LinksInsideAFolderAreNotTakenButADroppedLinkIsListed) {
    Tree t;
    const QString outside = t.file("outside/book.fb2");
    t.file("outside/second.fb2");
    const QString root = t.folder("drop");
    const QString own = t.file("drop/own.fb2");
    t.link(outside, "drop/file-link.fb2");
    t.link(t.path("outside"), "drop/folder-link");
    EXPECT_EQ(pathsOf(picked({root})), QStringList{own});

    // A dropped link to a folder is walked as a folder, under the link's own path.
    const QString dropped = t.link(t.path("outside"), "outside-link");
    EXPECT_EQ(sorted(pathsOf(picked({dropped}))),
              sorted({dropped + "/book.fb2", dropped + "/second.fb2"}));
}

TEST(DroppedFilesTest, OrderOfTheDropAndDuplicatesAreKept) {
    Tree t;
    const QString root = t.folder("drop");
    const QString inside = t.file("drop/book.fb2");
    const QString single = t.file("single.txt");
    const QList<PickedBook> books = picked({single, root, inside, single});
    // The folder is replaced in its place by its one file, which was also dropped by itself:
    // single, root, inside, single becomes single, inside, inside, single.
    EXPECT_EQ(pathsOf(books), QStringList({single, inside, inside, single}));
}

TEST(DroppedFilesTest, UnreadableFoldersGiveNothingAndTheRestGoesOn) {
    if (testing_support::isSuperUser()) GTEST_SKIP() << "root reads every folder";
    Tree t;
    const QString locked = t.folder("locked");
    t.file("locked/hidden.fb2");
    const QString partly = t.folder("partly");
    const QString readable = t.file("partly/readable.fb2");
    const QString closedSub = t.folder("partly/closed");
    t.file("partly/closed/inside.fb2");
    const QString after = t.file("after.fb2");
    // Permissions are taken away only after the files inside are written, as writing them would
    // fail otherwise.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile::setPermissions(closedSub, QFileDevice::Permissions());
    const QStringList paths = pathsOf(picked({locked, partly, after}));
    // Given back before the result is checked, so that the temporary folder can be emptied and
    // removed at the end.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(closedSub,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The unreadable subfolder is skipped; the readable files of its folder still count.
    EXPECT_EQ(paths, QStringList({readable, after}));
}

}  // namespace
