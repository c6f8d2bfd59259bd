/*
 * Exercises LibraryPaths in temporary directories: where the library root, the fallback root, the
 * database and the covers folder lie, and which calls create them on disk. The tests built on
 * Paths keep documents, support files and preferences under one temporary directory; others pass
 * in a preferences store of their own to see what setRoot writes and how a failed write surfaces.
 * Path calls are asynchronous, so await runs them to completion before the disk or the store is
 * inspected.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "library/files/file_system_error.h"
#include "library/library_test_support.h"
#include "settings/preferences_store.h"

using namespace library_test;

namespace {

// Declaration order matters: env needs the path of dir, and paths needs env. Destruction runs the
// other way, so the temporary directory is removed last.
struct Paths {
    QTemporaryDir dir;
    std::shared_ptr<LibraryEnvironment> env = folderLibraryEnvironment(dir.path());
    LibraryPaths paths{env};
};

TEST(LibraryPathsTest, DefaultRootIsCreatedUnderDocuments) {
    Paths p;
    const QString root = await(p.paths.root());
    EXPECT_EQ(root, p.env->documentsDir() + "/LunokaReader");
    EXPECT_TRUE(QDir(root).exists());
    EXPECT_FALSE(p.paths.usingFallback());
    EXPECT_EQ(await(p.paths.fallbackRoot()), p.env->appSupportDir() + "/Library");
    // Asking for the fallback root only names the folder and leaves the disk alone.
    EXPECT_FALSE(QDir(p.env->appSupportDir() + "/Library").exists());
}

TEST(LibraryPathsTest, EmptySavedRootCountsAsNone) {
    Paths p;
    p.env->setPreference("library.root", "");
    EXPECT_EQ(await(p.paths.root(false)), p.env->documentsDir() + "/LunokaReader");
    // With create off, even the parent of the default root stays unmade.
    EXPECT_FALSE(QDir(p.env->documentsDir()).exists());
}

TEST(LibraryPathsTest, SavedRootThatIsMissingIsReturnedWithoutCreate) {
    Paths p;
    const QString gone = p.dir.filePath("unplugged/Books");
    p.env->setPreference("library.root", gone);
    EXPECT_EQ(await(p.paths.root(false)), gone);
    EXPECT_FALSE(QDir(gone).exists());
    EXPECT_EQ(await(p.paths.root()), gone);
    EXPECT_TRUE(QDir(gone).exists());
}

TEST(LibraryPathsTest, SetRootCreatesAndStoresTheNormalisedPath) {
    Paths p;
    // Normalising drops the "." step, cancels "y" against "..", and cuts the trailing slash, which
    // leaves "/x/Books".
    await(p.paths.setRoot(p.dir.path() + "/x/./y/../Books/"));
    EXPECT_EQ(p.env->preference("library.root"), p.dir.path() + "/x/Books");
    EXPECT_TRUE(QDir(p.dir.path() + "/x/Books").exists());
    EXPECT_EQ(await(p.paths.root(false)), p.dir.path() + "/x/Books");
}

TEST(LibraryPathsTest, SetRootStoresNothingWhenTheFolderCannotBeMade) {
    Paths p;
    // A plain file stands where a parent folder is needed, so "file/Books" cannot be created
    // whatever the permissions are.
    QFile file(p.dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(await(p.paths.setRoot(p.dir.filePath("file/Books"))), FileSystemException);
    // The folder has to exist before the choice is stored, so a refused folder leaves no
    // preference behind.
    EXPECT_FALSE(p.env->preference("library.root"));
}

TEST(LibraryPathsTest, ServiceFolderDatabaseAndCovers) {
    Paths p;
    EXPECT_EQ(await(p.paths.databasePath()), p.env->appSupportDir() + "/library.db");
    EXPECT_TRUE(QDir(p.env->appSupportDir()).exists());
    const QString covers = await(p.paths.coversDir());
    EXPECT_EQ(covers, p.env->appSupportDir() + "/covers");
    EXPECT_TRUE(QDir(covers).exists());
    EXPECT_TRUE(await(p.paths.ensureStoragePermission()));
}

TEST(LibraryPathsTest, TheRootChoiceGoesThroughTheCheckedPreferencesStore) {
    QTemporaryDir dir;
    const auto prefs = std::make_shared<MemoryPreferencesStore>();
    LibraryPaths paths(systemLibraryEnvironment(prefs));
    const QString first = dir.filePath("First");
    await(paths.setRoot(first));
    EXPECT_EQ(prefs->getString("library.root"), first);
    EXPECT_EQ(await(paths.root(false)), first);

    // A write that fails is reported, and the earlier choice is still the one in use.
    prefs->setFailWrites(true);
    EXPECT_THROW(await(paths.setRoot(dir.filePath("Second"))), PreferencesException);
    EXPECT_EQ(prefs->getString("library.root"), first);
    EXPECT_EQ(await(paths.root(false)), first);
}

TEST(LibraryPathsTest, AFolderEnvironmentKeepsItsFoldersUnderItsBaseAndUsesTheGivenStore) {
    QTemporaryDir dir;
    const auto prefs = std::make_shared<MemoryPreferencesStore>();
    const auto environment = folderLibraryEnvironment(dir.path(), prefs);
    EXPECT_EQ(environment->documentsDir(), dir.path() + "/Documents");
    EXPECT_EQ(environment->appSupportDir(), dir.path() + "/Support");
    LibraryPaths paths(environment);
    await(paths.setRoot(dir.filePath("Books")));
    EXPECT_EQ(prefs->getString("library.root"), dir.filePath("Books"));
}

TEST(LibraryPathsTest, AnUnwritablePreferencesFileFailsSetRoot) {
    QTemporaryDir dir;
    // The file would have to live below a plain file: the store cannot write it.
    QFile blocker(dir.filePath("conf"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto prefs = std::make_shared<QSettingsPreferencesStore>(dir.filePath("conf/prefs.ini"));
    LibraryPaths paths(systemLibraryEnvironment(prefs));
    EXPECT_THROW(await(paths.setRoot(dir.filePath("Books"))), PreferencesException);
    // Nothing was stored, so root falls back to the environment's default, which this test does
    // not pin down; it only checks that the refused folder is not it.
    EXPECT_NE(await(paths.root(false)), dir.filePath("Books"));
}

}  // namespace
