// Shelf copies that are damaged, hostile or mistyped: the program goes on, the good rows
// survive, and no copy it cannot read is ever written over.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringConverter>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "core/model/reading_position.h"
#include "library/files/file_system_error.h"
#include "library/library_test_support.h"
#include "library/shelf_copy/shelf_backup.h"
#include "test_support.h"

using namespace library_test;
using Json = nlohmann::ordered_json;

namespace {

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

// The JSON library stores text as std::string, so each QString goes through UTF-8 here before it
// enters a row or is compared with one.
std::string str(const QString& s) { return s.toStdString(); }

// The ordered JSON type keeps keys as they were inserted, and dump(1) puts each on its own line.
// The damage cases below count on this text: the first colon follows "kind", and the last closing
// brace ends the whole document.
QByteArray text(const Json& json) { return QByteArray::fromStdString(json.dump(1)); }

// Far ahead of any clock: the year 2500.
constexpr std::int64_t kFarFuture = 16'725'225'600'000;

// One temporary library with a single book, and the backup under test. lib must stay declared
// before backup, whose initialiser dereferences lib.repo and takes lib.paths. The notice set in
// the constructor captures this, so a Shelf must not be copied or moved: the callback would still
// write to the old object.
struct Shelf {
    Library lib;
    ShelfBackup backup{*lib.repo, lib.paths};
    QStringList setAside;
    QList<ShelfCopySetAside> asides;  // the same with why
    BookRecord tide;

    Shelf() {
        tide = lib.add("Tide");
        // Tests write a copy into the library folder before the first save, so the folder has to
        // exist already.
        QDir().mkpath(lib.root());
        // Each notice is kept twice, as a bare path and whole, so a test can check both how many
        // came and what they said.
        backup.setSetAsideNotice([this](const ShelfCopySetAside& aside) {
            setAside << aside.path;
            asides << aside;
        });
    }
    QString copyPath() const { return lib.root() + "/" + kShelfCopyFileName; }
    // The files of the library folder, by name.
    QStringList rootFiles() const {
        // QDir::System is needed for the pipe case: on Unix a FIFO is not listed under QDir::Files
        // alone, and the set-aside pipe would be missing from the count.
        return QDir(lib.root()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }
    // Every file below the temporary folder that is neither in the library folder nor in the
    // program's own folder (the database).
    QStringList filesOutside() const {
        // The slash added to each prefix keeps a neighbouring folder whose name merely begins the
        // same way from passing as the library or program folder.
        QStringList found;
        QDirIterator it(lib.dir.path(), QDir::Files | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(lib.root() + "/") &&
                !path.startsWith(lib.environment->appSupportDir() + "/"))
                found << path;
        }
        return found;
    }
    // A copy of the given rows, and the library's own copy of Tide read halfway.
    static QByteArray copyOf(Json books, Json bookmarks = Json::array()) {
        // Builds a version 1 copy around any rows, well formed or not. Nothing is checked here, so
        // tests can pass mistyped values straight through to the parser.
        return text({{"kind", "lunoka-reader-shelf"},
                     {"version", 1},
                     {"books", std::move(books)},
                     {"bookmarks", std::move(bookmarks)}});
    }
    // The text depends only on Tide's hash, so a second call gives the same bytes. A test can
    // therefore compare a file with a fresh goodCopy() instead of keeping the first. "0.5" must
    // stay in it, since the NaN case replaces that text.
    QByteArray goodCopy() const {
        return copyOf(Json::array({{{"hash", str(tide.hash)},
                                    {"status", "reading"},
                                    {"last_opened_at", 1'700'000'000'000},
                                    {"progress", 0.5}}}));
    }
};

// The name a copy that cannot be read is set aside under: beside the copy, dated.
bool isSetAsideName(const QString& name) {
    // Five characters are the length of ".json". The space required after the stem is what tells a
    // set-aside name from the plain one; the date itself is not checked, only that something
    // stands in its place or the name differs.
    const QString base = kShelfCopyFileName.chopped(5);
    return name.startsWith(base + u' ') && name.endsWith(".json") && name != kShelfCopyFileName;
}

// One way to spoil a copy. make gets the path to write and the bytes of a good copy. The fields
// are filled by position, so a case that sets partlyReadable must spell out compareBytes before
// it.
struct Damaged {
    const char* name;
    std::function<void(const QString& path, const QByteArray& good)> make;
    bool compareBytes = true;  // false for what is no regular file, or too large to read
    // Damaged, but a copy of this program: what it still holds is read.
    bool partlyReadable = false;
};

// Both the saving and the looking test run through this table, so a new case has to hold for both.
// An ASSERT inside a make function leaves only that function; the test that called it goes on.
const std::vector<Damaged>& damagedCopies() {
    static const std::vector<Damaged> cases = {
        {"one bad byte",
         [](const QString& path, const QByteArray& good) {
             QByteArray bad = good;
             // The first colon is the one after "kind", so the text stops being JSON at its very
             // first key and no row can be taken from it.
             bad[bad.indexOf(':')] = ';';
             writeFileBytes(path, bad);
         }},
        {"cut in half",
         [](const QString& path, const QByteArray& good) {
             writeFileBytes(path, good.left(good.size() / 2));
         }},
        {"empty", [](const QString& path, const QByteArray&) { writeFileBytes(path, {}); }},
        {"UTF-16",
         [](const QString& path, const QByteArray& good) {
             // Only the encoding changes: with the byte order mark in front, every character can
             // still be recovered. That is why this case counts as damaged and not as unreadable.
             QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
             writeFileBytes(path, utf16(QString::fromUtf8(good)));
         },
         true, true},
        {"a NaN",
         [](const QString& path, const QByteArray& good) {
             QByteArray bad = good;
             // NaN is not a JSON value, but it spoils just the progress of one row. The hash and
             // the status around it are intact, so the copy is still expected to give data.
             writeFileBytes(path, bad.replace("0.5", "NaN"));
         },
         true, true},
        {"the books twice",
         [](const QString& path, const QByteArray& good) {
             QByteArray bad = good;
             // Cuts from the last closing brace to the end, which opens the outer object again.
             // With 200 bytes and the brace at index 199, one byte goes. The text added next
             // brings a second "books" key and closes the object.
             bad.chop(bad.size() - bad.lastIndexOf('}'));
             // A parser that lets the last of two equal keys win would see an empty shelf here and
             // lose the rows without a word, so the whole copy has to be refused.
             writeFileBytes(path, bad + ", \"books\": []}");
         }},
        {"nesting past the bound",
         [](const QString& path, const QByteArray& good) {
             QByteArray bad = good;
             bad.chop(bad.size() - bad.lastIndexOf('}'));
             // The brackets are balanced and the text is valid JSON, so only its depth of 300 can
             // be the reason to refuse it. It sits under a key of its own, away from the rows.
             writeFileBytes(path, bad + ", \"settings\": {\"x\": " + QByteArray(300, '[') +
                                      QByteArray(300, ']') + "}}");
         }},
        {"another program's file",
         [](const QString& path, const QByteArray&) {
             // Valid JSON that even has a "books" array: the kind alone tells that it is not a
             // shelf copy.
             writeFileBytes(path, R"({"kind": "something else", "books": []})");
         }},
#ifdef Q_OS_UNIX
        // A FIFO, which Windows' file systems do not have (cmake/windows_tests.cmake).
        {"a pipe",
         [](const QString& path, const QByteArray&) {
             // Opening a FIFO for reading waits until somebody opens it for writing, so code that
             // simply opened the copy would hang here. The test must not read it either, hence the
             // false below.
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         false},
#endif
        {"larger than a copy can be (sparse)",
         [](const QString& path, const QByteArray& good) {
             writeFileBytes(path, good);
             // Growing the file by resize writes no data, so the case stays cheap. The result is
             // 104,857,600 bytes, past the 64 MB bound, although the file still begins with a good
             // copy.
             ASSERT_TRUE(QFile::resize(path, 100 * 1024 * 1024));
         },
         false},
    };
    return cases;
}

}  // namespace

// A save that meets a copy it cannot use must do three things: move the old file to a dated name,
// write a new copy under the usual name, and send exactly one notice.
TEST(ShelfBackupHostileTest, ACopyThatCannotBeReadIsSetAsideAndNeverWrittenOver) {
    for (const Damaged& c : damagedCopies()) {
        SCOPED_TRACE(c.name);
        Shelf shelf;
        c.make(shelf.copyPath(), shelf.goodCopy());
        const QByteArray before = c.compareBytes ? readFileBytes(shelf.copyPath()) : QByteArray();
        // The size comes from the file's metadata without opening it, so it also serves the pipe
        // and the huge file, whose bytes are not compared.
        const qint64 sizeBefore = QFileInfo(shelf.copyPath()).size();

        ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
        const QStringList files = shelf.rootFiles();
        // This has to be an ASSERT, because both entries are indexed below. The two files are the
        // new copy and the one set aside.
        ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
        EXPECT_EQ(files.count(kShelfCopyFileName), 1);
        // The listing is sorted by name, but the test does not rely on which of the two sorts
        // first.
        const QString aside = files[0] == kShelfCopyFileName ? files[1] : files[0];
        EXPECT_TRUE(isSetAsideName(aside)) << aside.toStdString();
        ASSERT_EQ(shelf.setAside.size(), 1);
        EXPECT_EQ(QFileInfo(shelf.setAside[0]).fileName(), aside);
        const QString asidePath = shelf.lib.root() + "/" + aside;
        EXPECT_EQ(QFileInfo(asidePath).size(), sizeBefore);
        // Told as what it is: a copy that was read is never called unreadable.
        using Why = ShelfCopySetAside::Why;
        // The order of the choices matters. What could be read in part is "damaged" whatever its
        // size; for the rest the size decides. The sparse file of 104,857,600 bytes is too large,
        // while the empty file falls through to unreadable.
        const Why why = c.partlyReadable                  ? Why::damaged
                        : sizeBefore > kMaxShelfCopyBytes ? Why::tooLarge
                                                          : Why::unreadable;
        EXPECT_EQ(shelf.asides[0].why, why);
        const QString told = shelf.asides[0].describe();
        const QString expected =
            why == Why::damaged
                ? "The shelf copy in the library folder was damaged. I took what I could still "
                  "read into a new copy and kept the damaged file beside it as “" +
                      aside + "”."
            : why == Why::tooLarge
                ? "The shelf copy in the library folder is larger than 64 MB, too large to read. "
                  "I kept it as “" +
                      aside + "” and saved a new one beside it."
                : "The shelf copy in the library folder couldn't be read. I kept it as “" + aside +
                      "” and saved a new one beside it.";
        EXPECT_EQ(told, expected);
        if (c.compareBytes) {
            EXPECT_EQ(readFileBytes(asidePath), before);
        }
        // The new copy beside it holds the library.
        const ShelfBackupData saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
        // One row is right for the partly readable cases too: the old copy's row has Tide's hash,
        // so it merges with the library's row instead of standing beside it.
        ASSERT_EQ(saved.books.size(), 1u);
        EXPECT_EQ(saved.books[0]["hash"], str(shelf.tide.hash));
        // Later writes leave the set-aside copy alone.
        ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
        // The second save meets the good copy written by the first, so it has nothing to set aside
        // and the folder still holds two files.
        EXPECT_EQ(shelf.rootFiles().size(), 2);
        EXPECT_EQ(QFileInfo(asidePath).size(), sizeBefore);
        // Catches temporary files or set-aside copies that a save might leave anywhere but in the
        // library folder.
        EXPECT_TRUE(shelf.filesOutside().isEmpty())
            << shelf.filesOutside().join(", ").toStdString();
    }
}

// A copy of 300,000 short rows (about 16 MB) is read whole, but written again with every key
// of each row it would pass the bound: it is kept whole beside a copy of the library alone,
// and the notice says so, never that it could not be read.
TEST(ShelfBackupHostileTest, ACopyTooLargeToMergeIsKeptWholeAndToldSo) {
    Shelf shelf;
    QByteArray bytes = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
    for (int i = 0; i < 300'000; ++i) {
        if (i > 0) bytes += ",\n";
        // Pads the counter in hexadecimal to 40 digits, so 255 becomes 38 zeros and "ff". All the
        // hashes differ, so no rows fold together. A row takes 52 bytes and its separator two,
        // about 16.2 million in all; the 64 MB bound leaves little more than 200 bytes for each of
        // 300,000 rows.
        bytes += R"({"hash": ")" + QByteArray::number(i, 16).rightJustified(40, '0') + "\"}";
    }
    bytes += "]}";
    writeFileBytes(shelf.copyPath(), bytes);
    // Shows first that this copy reads without trouble and stays in place, so the set-aside below
    // can only come from the merge.
    ASSERT_EQ(await(shelf.backup.lookInLibrary()).state, ShelfCopyFound::State::usable);

    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    ASSERT_EQ(shelf.asides.size(), 1);
    EXPECT_EQ(shelf.asides[0].why, ShelfCopySetAside::Why::tooLargeToMerge);
    // The path comes from the notice itself, so this also proves that the user is told where the
    // untouched file really lies.
    EXPECT_EQ(readFileBytes(shelf.asides[0].path), bytes);
    const QString name = QFileInfo(shelf.asides[0].path).fileName();
    EXPECT_TRUE(isSetAsideName(name)) << name.toStdString();
    EXPECT_EQ(shelf.asides[0].describe(),
              "The shelf copy in the library folder is too large to merge with this library: "
              "together they would pass 64 MB. I kept it whole as “" +
                  name + "” and saved a new copy of this library beside it.");
    const ShelfBackupData saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
    // Nothing of the 300,000 rows is carried over in part: the new copy has the library's one book
    // alone.
    ASSERT_EQ(saved.books.size(), 1u);
    EXPECT_EQ(saved.books[0]["hash"], str(shelf.tide.hash));
    EXPECT_EQ(shelf.rootFiles().size(), 2);
}

// Looking differs from saving in what it leaves behind. An unreadable copy is moved aside but no
// new one is written, so afterwards no file has the usual name. A partly readable copy is not
// moved at all.
TEST(ShelfBackupHostileTest, LookingForTheCopySetsAsideOneThatCannotBeReadAndSaysSo) {
    for (const Damaged& c : damagedCopies()) {
        SCOPED_TRACE(c.name);
        Shelf shelf;
        c.make(shelf.copyPath(), shelf.goodCopy());
        const qint64 sizeBefore = QFileInfo(shelf.copyPath()).size();
        const QByteArray before = c.compareBytes ? readFileBytes(shelf.copyPath()) : QByteArray();
        const ShelfCopyFound found = await(shelf.backup.lookInLibrary());
        if (c.partlyReadable) {
            // Left in place until it has been restored; the next save sets it aside.
            EXPECT_EQ(found.state, ShelfCopyFound::State::damaged);
            EXPECT_TRUE(found.data);
            EXPECT_FALSE(found.setAside);
            EXPECT_EQ(readFileBytes(shelf.copyPath()), before);
            EXPECT_EQ(found.describe(),
                      "The shelf copy in the folder is damaged; I'll keep it beside the new one "
                      "and won't write over it.");
            // The checks below are about a copy that was moved, which a partly readable one is
            // not.
            continue;
        }
        EXPECT_FALSE(found.data);
        const bool tooLarge = sizeBefore > kMaxShelfCopyBytes;
        EXPECT_EQ(found.state,
                  tooLarge ? ShelfCopyFound::State::tooLarge : ShelfCopyFound::State::unreadable);
        // An ASSERT, because the path is dereferenced in the next lines.
        ASSERT_TRUE(found.setAside);
        EXPECT_FALSE(QFileInfo::exists(shelf.copyPath()));
        EXPECT_EQ(QFileInfo(*found.setAside).size(), sizeBefore);
        const QString name = QFileInfo(*found.setAside).fileName();
        EXPECT_TRUE(isSetAsideName(name)) << name.toStdString();
        const QString expected =
            tooLarge ? "The shelf copy in the folder is larger than 64 MB, too large to read, so I "
                       "kept it as “" +
                           name + "” and won't write over it."
                     : "The shelf copy in the folder couldn't be read, so I kept it as “" + name +
                           "” and won't write over it.";
        EXPECT_EQ(found.describe(), expected);
    }
}

TEST(ShelfBackupHostileTest, ACopyOfANewerVersionIsNeverWrittenOver) {
    Shelf shelf;
    // Only the version number is beyond what copyOf writes; the kind and the layout are the
    // familiar ones. The refusal must therefore come from the version.
    const QByteArray newer = R"({"kind": "lunoka-reader-shelf", "version": 2, "books": []})";
    writeFileBytes(shelf.copyPath(), newer);
    // The save reports false instead of throwing, and it does not set the file aside: a newer copy
    // is intact, so it keeps its usual name and the folder gains no second file.
    EXPECT_FALSE(await(shelf.backup.saveToLibrary()));
    EXPECT_EQ(readFileBytes(shelf.copyPath()), newer);
    EXPECT_EQ(shelf.rootFiles(), QStringList{kShelfCopyFileName});

    const ShelfCopyFound found = await(shelf.backup.lookInLibrary());
    EXPECT_EQ(found.state, ShelfCopyFound::State::tooNew);
    EXPECT_FALSE(found.setAside);
    EXPECT_EQ(readFileBytes(shelf.copyPath()), newer);
    EXPECT_EQ(found.describe(),
              "The shelf copy in the folder was made by a newer version of the program — update "
              "[Lunoka]Reader to take its reading positions and bookmarks back. I won't write "
              "over it.");
    testing_support::useLanguage(Language::ru);
    // describe() puts its text together when it is called, so the same result speaks Russian after
    // the language has changed.
    EXPECT_TRUE(found.describe().startsWith("Копия полки в папке сделана более новой версией"));
}

TEST(ShelfBackupHostileTest, ACopyThatFailsToBeReadIsLeftAloneAndNotWrittenOver) {
    // Permissions do not stop the super-user from reading, so the failure this test needs would
    // not happen.
    if (testing_support::isSuperUser()) GTEST_SKIP() << "the super-user reads every file";
    Shelf shelf;
    writeFileBytes(shelf.copyPath(), shelf.goodCopy());
    // The file can be written but not read. A save that went ahead without having read the copy
    // could thus really overwrite it, and the last check would notice.
    ASSERT_TRUE(QFile::setPermissions(shelf.copyPath(), QFileDevice::WriteOwner));
    // A failed read says nothing about the content, so the save throws here, where it would set
    // aside a copy that was read and found broken.
    EXPECT_ANY_THROW(await(shelf.backup.saveToLibrary()));
    const ShelfCopyFound found = await(shelf.backup.lookInLibrary());
    EXPECT_EQ(found.state, ShelfCopyFound::State::unreadable);
    // The state is the same as for broken content; the empty setAside is what makes describe() say
    // that the file was left as it is.
    EXPECT_FALSE(found.setAside);
    EXPECT_EQ(found.describe(),
              "The shelf copy in the folder couldn't be read; I left it as it is.");
    // The right to read has to come back before the test itself can compare the bytes.
    ASSERT_TRUE(
        QFile::setPermissions(shelf.copyPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readFileBytes(shelf.copyPath()), shelf.goodCopy());
}

TEST(ShelfBackupHostileTest, AFileLargerThanACopyCanBeIsRefusedUnread) {
    Shelf shelf;
    const QString picked = shelf.lib.dir.path() + "/picked.json";
    writeFileBytes(picked, shelf.goodCopy());
    // The file still starts with a good copy, so a reader that ignored the size would get as far
    // as real rows.
    ASSERT_TRUE(QFile::resize(picked, 100 * 1024 * 1024));
    const QString message =
        "The file is larger than 64 MB — too large for a shelf copy, so I didn't read it.";
    try {
        ShelfBackup::readCopyFile(picked);
        ADD_FAILURE() << "read";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.message(), message);
    }
    try {
        // One byte over the bound is the smallest input that must be refused. parse() checks the
        // size itself, so bytes that did not come through readCopyFile() meet the same limit and
        // the same message.
        ShelfBackup::parse(QByteArray(kMaxShelfCopyBytes + 1, ' '));
        ADD_FAILURE() << "parsed";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.message(), message);
    }
    // A file that does not exist is a different kind of error from one that is too large, and
    // callers can tell them apart by the exception type.
    EXPECT_THROW(ShelfBackup::readCopyFile(shelf.copyPath() + ".none.json"), FileSystemException);
}

TEST(ShelfBackupHostileTest, HostilePositionsAreDroppedAndTheRestOfTheRowIsKept) {
    const QString deep = QString(200'000, u'[');
    // In a copy a position is a string that itself holds JSON. The brackets are therefore plain
    // characters to the outer parser, and the copy as a whole stays shallow and valid; only
    // reading the inner text can go wrong.
    const struct {
        const char* name;
        QString position;
    } cases[] = {
        {"200,000 brackets", deep},
        {"brackets in an object", "{\"b\": " + QString(2000, u'[') + QString(2000, u']') + "}"},
        {"nested within the bound", "{\"b\": " + QString(100, u'[') + QString(100, u']') + "}"},
        {"too long", "{\"b\": 1, \"c\": 2, \"x\": \"" + QString(10'000, u'x') + "\"}"},
        {"no position", "{\"block\": 4}"},
        {"a number", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shelf shelf;
        const QByteArray copy = Shelf::copyOf(Json::array({{{"hash", str(shelf.tide.hash)},
                                                            {"status", "reading"},
                                                            {"progress", 0.5},
                                                            {"position", str(c.position)},
                                                            {"reading_seconds", 90}}}),
                                              Json::array({{{"hash", str(shelf.tide.hash)},
                                                            {"excerpt", "deep"},
                                                            {"position", str(c.position)},
                                                            {"created_at", 9}}}));
        const ShelfBackupData data = ShelfBackup::parse(copy);
        // One for the book row and one for the bookmark. An entry that loses a single field counts
        // as skipped, although the rest of it is kept.
        EXPECT_EQ(data.skipped, 2);
        ASSERT_EQ(data.books.size(), 1u);
        EXPECT_TRUE(data.books[0]["position"].is_null());
        const ShelfRestoreResult result = await(shelf.backup.restore(data));
        EXPECT_EQ(result.restored, 1);
        EXPECT_EQ(result.bookmarks, 1);
        // Still 2 and not 4: the result passes on what parsing counted, and restoring the rows
        // adds nothing to it.
        EXPECT_EQ(result.skipped, 2);
        const BookRecord book = *await(shelf.lib.repo->byId(shelf.tide.id));
        EXPECT_FALSE(book.position);
        EXPECT_EQ(book.status, BookStatus::reading);
        EXPECT_EQ(book.progress, 0.5);
        EXPECT_EQ(book.readingSeconds, 90);
        const QList<Bookmark> marks = await(shelf.lib.repo->bookmarks(shelf.tide.id));
        ASSERT_EQ(marks.size(), 1);
        // A bookmark without a position is still worth keeping for its excerpt, so it is restored
        // rather than dropped.
        EXPECT_FALSE(marks[0].position);
        EXPECT_EQ(marks[0].excerpt, "deep");
    }
}

TEST(ShelfBackupHostileTest, AStoredHostilePositionReadsAsNoPosition) {
    // Written by an earlier version that took the copy's positions unchecked.
    Shelf shelf;
    // Valid positions are stored first, so that the nulls expected below cannot simply come from
    // fields that were never filled.
    await(shelf.lib.repo->savePosition(shelf.tide.id, 0.3, ReadingPosition{1, 2}));
    Bookmark mark;
    mark.bookId = shelf.tide.id;
    mark.position = ReadingPosition{1, 2};
    mark.excerpt = "x";
    mark.createdAt = QDateTime::fromMSecsSinceEpoch(5);
    await(shelf.lib.repo->addBookmark(mark));
    // Balanced and valid JSON this time, 400,007 characters long. A parser that calls itself for
    // each level would need 200,000 nested calls.
    const std::string deep =
        "{\"b\": " + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    for (const char* table : {"books", "bookmarks"}) {
        // Writes past the repository, straight into the database file. The text contains no single
        // quote, so it can stand inside the SQL string as it is. Without a WHERE clause the update
        // reaches every row, here one in each table.
        runSql(shelf.lib.databaseFile(),
               ("UPDATE " + std::string(table) + " SET position = '" + deep + "'").c_str());
    }
    // The stored text can come back by three ways, one book, all books and the bookmarks, and each
    // has to give no position instead of failing.
    EXPECT_FALSE(await(shelf.lib.repo->byId(shelf.tide.id))->position);
    EXPECT_FALSE(await(shelf.lib.repo->all()).at(0).position);
    EXPECT_FALSE(await(shelf.lib.repo->bookmarks()).at(0).position);
    // The shelf copy made from it carries no such text.
    const ShelfBackupData data = ShelfBackup::parse(await(shelf.backup.exportCopy()));
    EXPECT_TRUE(data.books.at(0)["position"].is_null());
    EXPECT_TRUE(data.bookmarks.at(0)["position"].is_null());
}

TEST(ShelfBackupHostileTest, WrongTypesInOneRowOfThreeLeaveTheOthersAndTheBookmarks) {
    Shelf shelf;
    const BookRecord ash = shelf.lib.add("Ash");
    const BookRecord dune = shelf.lib.add("Dune");
    // Seven fields of the middle row are unusable, but its hash and status are good. The last
    // bookmark has a number for its excerpt.
    const QByteArray copy = Shelf::copyOf(
        Json::array({{{"hash", str(shelf.tide.hash)}, {"status", "finished"}, {"progress", 1.0}},
                     {{"hash", str(ash.hash)},
                      {"title", 42},
                      {"status", "reading"},
                      {"progress", "0.4"},
                      {"last_opened_at", "yesterday"},
                      {"position", 5},
                      {"pdf_page", 1.5},
                      {"reading_seconds", "long"},
                      {"series_index", true}},
                     {{"hash", str(dune.hash)}, {"status", "planned"}, {"progress", 0.1}}}),
        Json::array({{{"hash", str(shelf.tide.hash)}, {"excerpt", "one"}, {"created_at", 5}},
                     {{"hash", str(dune.hash)}, {"excerpt", "two"}, {"created_at", 6}},
                     {{"hash", str(dune.hash)}, {"excerpt", 3}, {"created_at", 7}}}));
    const ShelfRestoreResult result = await(shelf.backup.restore(ShelfBackup::parse(copy)));
    // All three books count as restored, since the middle row still brings a valid status.
    EXPECT_EQ(result.restored, 3);
    EXPECT_EQ(result.bookmarks, 2);
    // Entries are counted, not fields: seven bad fields in one book row make one, and the bookmark
    // makes the other.
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(await(shelf.lib.repo->byId(shelf.tide.id))->status, BookStatus::finished);
    const BookRecord mistyped = *await(shelf.lib.repo->byId(ash.id));
    EXPECT_EQ(mistyped.status, BookStatus::reading);
    EXPECT_EQ(mistyped.title, "Ash");
    // The string "0.4" is not turned into a number. The field is left out and the book keeps the
    // progress it had, just as its title stays "Ash".
    EXPECT_EQ(mistyped.progress, 0.0);
    EXPECT_EQ(await(shelf.lib.repo->byId(dune.id))->status, BookStatus::planned);
    EXPECT_TRUE(result.describe().endsWith(
        "Entries of the copy that I couldn't read in full: 2 — I left out what was damaged."));
    testing_support::useLanguage(Language::de);
    EXPECT_TRUE(result.describe().contains("nicht vollständig lesen konnte: 2"));
}

TEST(ShelfBackupHostileTest, AbsurdNumbersAreClamped) {
    // Taken once before any case runs, so a time that a restore clamps to its own present cannot
    // be earlier than this.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* name;
        Json row;  // beside the hash
        std::function<void(const BookRecord&)> check;
    } cases[] = {
        {"a reading time past a hundred years",
         {{"reading_seconds", maxInt}},
         [](const BookRecord& b) { EXPECT_EQ(b.readingSeconds, 3'155'760'000); }},
        {"negative seconds",
         {{"reading_seconds", -40}},
         [](const BookRecord& b) { EXPECT_EQ(b.readingSeconds, 0); }},
        {"an opening in the year 292,277,026,596",
         {{"last_opened_at", maxInt}},
         [now](const BookRecord& b) {
             ASSERT_TRUE(b.lastOpenedAt);
             EXPECT_GE(b.lastOpenedAt->toMSecsSinceEpoch(), now);
             // The ten minutes leave room for the time the test takes and for some tolerance in
             // the clamp.
             EXPECT_LE(b.lastOpenedAt->toMSecsSinceEpoch(), now + 600'000);
         }},
        {"an opening before 1970",
         {{"last_opened_at", -5}},
         [](const BookRecord& b) { EXPECT_FALSE(b.lastOpenedAt); }},
        {"progress past the end",
         {{"progress", 7}, {"start_progress", -2.5}},
         [](const BookRecord& b) {
             EXPECT_EQ(b.progress, 1.0);
             EXPECT_EQ(b.startProgress, 0.0);
         }},
        {"a negative page",
         {{"pdf_page", -3}},
         [](const BookRecord& b) { EXPECT_FALSE(b.pdfPage); }},
        {"a page past what a page number holds",
         {{"pdf_page", 1LL << 40}},
         [](const BookRecord& b) { EXPECT_FALSE(b.pdfPage); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shelf shelf;
        Json row = c.row;
        row["hash"] = str(shelf.tide.hash);
        const ShelfBackupData data = ShelfBackup::parse(Shelf::copyOf(Json::array({row})));
        // A number brought back into range, or left out for being out of range, is not reported as
        // damage, unlike a value of the wrong type.
        EXPECT_EQ(data.skipped, 0);
        EXPECT_EQ(await(shelf.backup.restore(data)).restored, 1);
        c.check(*await(shelf.lib.repo->byId(shelf.tide.id)));
    }
}

TEST(ShelfBackupHostileTest, ABookmarkMadeInTheFarFutureIsSkippedAlone) {
    Shelf shelf;
    // The copy lists no books at all: its bookmarks find Tide in the library by hash.
    const QByteArray copy = Shelf::copyOf(
        Json::array(),
        Json::array(
            {{{"hash", str(shelf.tide.hash)}, {"excerpt", "future"}, {"created_at", kFarFuture}},
             {{"hash", str(shelf.tide.hash)}, {"excerpt", "past"}, {"created_at", -1}},
             {{"hash", str(shelf.tide.hash)}, {"excerpt", "now"}, {"created_at", 8}}}));
    const ShelfRestoreResult result = await(shelf.backup.restore(ShelfBackup::parse(copy)));
    EXPECT_EQ(result.bookmarks, 1);
    // A book's opening time in the future is clamped, but a bookmark with such a date is skipped
    // whole, and so is one dated before 1970.
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(await(shelf.lib.repo->bookmarks()).at(0).excerpt, "now");
    // Loading it again adds nothing.
    EXPECT_EQ(await(shelf.backup.restore(ShelfBackup::parse(copy))).bookmarks, 0);
}

TEST(ShelfBackupHostileTest, ABookTwiceInTheCopyCountsOnceAndItsLaterStateWins) {
    Shelf shelf;
    // The latest opening, 9000, stands in the middle, so neither "first row wins" nor "last row
    // wins" would give the expected 0.9.
    const QByteArray copy = Shelf::copyOf(
        Json::array({{{"hash", str(shelf.tide.hash)}, {"last_opened_at", 2000}, {"progress", 0.2}},
                     {{"hash", str(shelf.tide.hash)}, {"last_opened_at", 9000}, {"progress", 0.9}},
                     {{"hash", str(shelf.tide.hash)}, {"last_opened_at", 5000}, {"progress", 0.5}},
                     {{"hash", std::string(40, 'e')}},
                     {{"hash", std::string(40, 'e')}}}));
    const ShelfBackupData data = ShelfBackup::parse(copy);
    // Equal hashes are folded during parsing, before the library is asked: five rows become two.
    EXPECT_EQ(data.books.size(), 2u);
    const ShelfRestoreResult result = await(shelf.backup.restore(data));
    EXPECT_EQ(result.restored, 1);
    // The hash of forty e's belongs to no book here. It appears twice but is missed once, and
    // repeated rows do not count as skipped.
    EXPECT_EQ(result.missing, 1);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_EQ(await(shelf.lib.repo->byId(shelf.tide.id))->progress, 0.9);
}

TEST(ShelfBackupHostileTest, TheSaveKeepsTheCopysRowOfABookTheLibraryKnowsLessOf) {
    // The library took the book back, but not yet the copy's state of it.
    Shelf shelf;
    writeFileBytes(
        shelf.copyPath(),
        Shelf::copyOf(
            Json::array({{{"hash", str(shelf.tide.hash)},
                          {"status", "reading"},
                          {"last_opened_at", 1'700'000'000'000},
                          {"progress", 0.6}}}),
            Json::array(
                {{{"hash", str(shelf.tide.hash)}, {"excerpt", "kept"}, {"created_at", 7}}})));
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    ShelfBackupData saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
    ASSERT_EQ(saved.books.size(), 1u);
    // Tide has not been opened in this library, so the copy's state wins. The copy's row has no
    // title, so that comes from the library: the saved row is put together from both.
    EXPECT_EQ(saved.books[0]["progress"], 0.6);
    EXPECT_EQ(saved.books[0]["title"], "Tide");
    ASSERT_EQ(saved.bookmarks.size(), 1u);
    EXPECT_EQ(saved.bookmarks[0]["excerpt"], "kept");

    // Once the book is read here, the library's state is the newer one.
    await(shelf.lib.repo->markOpened(shelf.tide.id));
    await(shelf.lib.repo->savePosition(shelf.tide.id, 0.1, ReadingPosition{1, 0}));
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
    ASSERT_EQ(saved.books.size(), 1u);
    // 0.1 replaces 0.6, so it is the more recent state that wins and not the greater progress.
    EXPECT_EQ(saved.books[0]["progress"], 0.1);
    // Its bookmarks stay once: the copy's one was never taken here, and it is carried on.
    EXPECT_EQ(saved.bookmarks.size(), 1u);
}

TEST(ShelfBackupHostileTest, ABookmarkDeletedInTheProgramIsNotCarriedOn) {
    Shelf shelf;
    Bookmark mark;
    mark.bookId = shelf.tide.id;
    mark.position = ReadingPosition{1, 2};
    mark.createdAt = QDateTime::fromMSecsSinceEpoch(5);
    // The two bookmarks share book, position and time and differ only in the excerpt, so
    // forgetting one by those three alone would take the other with it.
    for (const char* excerpt : {"gone", "stays"}) {
        mark.excerpt = excerpt;
        await(shelf.lib.repo->addBookmark(mark));
    }
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    // The bookmark to be deleted must already be in the copy on disk, or the second save would
    // have nothing to bring back by mistake.
    ASSERT_EQ(ShelfBackup::parse(readFileBytes(shelf.copyPath())).bookmarks.size(), 2u);
    // Deleting needs the ids, so the bookmarks are read back from the repository.
    const QList<Bookmark> marks = await(shelf.lib.repo->bookmarks());
    for (const Bookmark& b : marks)
        if (b.excerpt == "gone") await(shelf.lib.repo->deleteBookmark(b.id));
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    const ShelfBackupData saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
    ASSERT_EQ(saved.bookmarks.size(), 1u);
    EXPECT_EQ(saved.bookmarks[0]["excerpt"], "stays");
    // The repository remembers deletions so that a save can tell them from bookmarks it never had.
    // Once a copy without them is written, the list is empty again.
    EXPECT_TRUE(shelf.lib.repo->deletedBookmarks().isEmpty());
}
