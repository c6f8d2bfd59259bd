/*
 * Covers the preference stores through their public calls: QSettingsPreferencesStore on an INI
 * path and MemoryPreferencesStore in memory. The file tests work in a QTemporaryDir and check
 * stored values through a second store object on the same path, so a value has to outlive the
 * object that wrote it. Write failures are provoked by putting a plain file where a folder is
 * needed, which doesn't depend on file permissions. Both stores are held to the same contract:
 * nullopt for a value of another kind, PreferencesException for a failed write, and the earlier
 * value still readable afterwards.
 */
#include "settings/preferences_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "settings/reader_settings.h"

namespace {

const QString kKey = QStringLiteral("reader_settings_v1");

}  // namespace

TEST(PreferencesStoreTest, IniFileKeepsTextsAndBooleansAcrossOpenings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    // JSON with commas, quotes, backslashes and non-ASCII text must come back unchanged.
    const QString json =
        ReaderSettings()
            .copyWith({.fontFamily = QStringLiteral("A, \"B\" \\ «Ц» 中"), .language = "ru"})
            .toJsonText();
    {
        // The inner scope destroys this store before the next one opens the same path.
        QSettingsPreferencesStore prefs(path);
        prefs.setString(kKey, json);
        // In the INI format a semicolon can start a comment and a backslash an escape, so this
        // text survives only if both are escaped on writing.
        prefs.setString(QStringLiteral("library.root"), QStringLiteral("C:\\Books; Ünïcode"));
        prefs.setBool(QStringLiteral("reader.tap_hint_shown_v1"), true);
        prefs.setString(QStringLiteral("empty"), QString());
        EXPECT_EQ(prefs.getString(kKey), json);
    }
    QSettingsPreferencesStore prefs(path);
    EXPECT_EQ(prefs.getString(kKey), json);
    EXPECT_EQ(prefs.getString(QStringLiteral("library.root")),
              QStringLiteral("C:\\Books; Ünïcode"));
    EXPECT_EQ(prefs.getBool(QStringLiteral("reader.tap_hint_shown_v1")), true);
    // Nullopt compares unequal to every QString, so this passes only if the key exists: a stored
    // empty text stays distinct from a missing key.
    EXPECT_EQ(prefs.getString(QStringLiteral("empty")), QString());
    EXPECT_EQ(prefs.getString(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(prefs.getBool(QStringLiteral("missing")), std::nullopt);
    // A text is no boolean.
    EXPECT_EQ(prefs.getBool(QStringLiteral("library.root")), std::nullopt);
    prefs.remove(QStringLiteral("library.root"));
    // The temporary store reads while prefs is still alive, so the removal must show without
    // waiting for a destructor.
    EXPECT_EQ(QSettingsPreferencesStore(path).getString(QStringLiteral("library.root")),
              std::nullopt);
}

TEST(PreferencesStoreTest, FailedWriteIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The preferences file would have to live below a plain file: no write can succeed.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettingsPreferencesStore prefs(dir.filePath(QStringLiteral("not-a-folder/prefs.ini")));
    EXPECT_THROW(prefs.setString(kKey, QStringLiteral("{}")), PreferencesException);
    EXPECT_THROW(prefs.setBool(QStringLiteral("flag"), true), PreferencesException);
    // EXPECT_THROW can't look into the exception, hence the repeated call. If nothing were thrown,
    // the first EXPECT_THROW above would already have failed.
    try {
        prefs.setString(kKey, QStringLiteral("{}"));
    } catch (const PreferencesException& e) {
        EXPECT_TRUE(e.message().contains(kKey)) << e.what();
    }
}

TEST(PreferencesStoreTest, WriteSucceedsAgainOnceTheFileIsWritable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("conf"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettingsPreferencesStore prefs(folder + QStringLiteral("/prefs.ini"));
    EXPECT_THROW(prefs.setString(kKey, QStringLiteral("{}")), PreferencesException);
    // The plain file has to go first, because mkpath can't create a folder whose name is taken.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    // This is the object whose write failed before, so one failure must not make it refuse later
    // writes.
    EXPECT_NO_THROW(prefs.setString(kKey, QStringLiteral("{\"a\":1}")));
    EXPECT_EQ(QSettingsPreferencesStore(folder + QStringLiteral("/prefs.ini")).getString(kKey),
              QStringLiteral("{\"a\":1}"));
}

TEST(PreferencesStoreTest, AFailedWriteLeavesTheEarlierValueInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("conf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QSettingsPreferencesStore prefs(folder + QStringLiteral("/prefs.ini"));
    prefs.setString(QStringLiteral("library.root"), QStringLiteral("/books/old"));
    // The folder goes and a plain file takes its name: no later write can succeed.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(prefs.setString(QStringLiteral("library.root"), QStringLiteral("/books/new")),
                 PreferencesException);
    // The file vanished with its folder, so this value comes from the store's memory: a failed
    // write must not leave the new text there.
    EXPECT_EQ(prefs.getString(QStringLiteral("library.root")), QStringLiteral("/books/old"));
    EXPECT_THROW(prefs.setBool(QStringLiteral("flag"), true), PreferencesException);
    // The flag had no earlier value, so after the failure it must be absent, not false.
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), std::nullopt);
    EXPECT_THROW(prefs.remove(QStringLiteral("library.root")), PreferencesException);
    EXPECT_EQ(prefs.getString(QStringLiteral("library.root")), QStringLiteral("/books/old"));
}

TEST(PreferencesStoreTest, MalformedFileIsReadAsFarAsPossibleAndRewritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One good entry, then a section header without its closing bracket, then control bytes and
    // bytes that are invalid in UTF-8.
    file.write("[General]\nlibrary.root=/books\n[broken\n\x01\x02=\xff\xfe\n");
    file.close();
    QSettingsPreferencesStore prefs(path);
    EXPECT_EQ(prefs.getString(QStringLiteral("library.root")), QStringLiteral("/books"));
    // The read error is no write error.
    EXPECT_NO_THROW(prefs.setString(kKey, QStringLiteral("{}")));
    EXPECT_NO_THROW(prefs.setBool(QStringLiteral("flag"), true));
    QSettingsPreferencesStore again(path);
    EXPECT_EQ(again.getString(kKey), QStringLiteral("{}"));
    EXPECT_EQ(again.getString(QStringLiteral("library.root")), QStringLiteral("/books"));
}

TEST(PreferencesStoreTest, MemoryStoreFailsWritesOnRequest) {
    MemoryPreferencesStore prefs;
    prefs.setString(kKey, QStringLiteral("x"));
    prefs.setBool(QStringLiteral("flag"), false);
    EXPECT_EQ(prefs.getString(kKey), QStringLiteral("x"));
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), false);
    EXPECT_EQ(prefs.getBool(kKey), std::nullopt);
    prefs.setFailWrites(true);
    EXPECT_THROW(prefs.setString(kKey, QStringLiteral("y")), PreferencesException);
    EXPECT_THROW(prefs.remove(kKey), PreferencesException);
    EXPECT_EQ(prefs.getString(kKey), QStringLiteral("x"));
    // The two writes before setFailWrites count; the refused setString and remove don't.
    EXPECT_EQ(prefs.writeCount(), 2);
}
