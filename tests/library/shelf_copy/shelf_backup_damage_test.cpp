// Shelf copies that are damaged or very large: what a damaged copy still holds comes back, the
// damaged file is kept, and a copy of a million rows is read and restored in seconds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <nlohmann/json.hpp>

#include "library/import_test_support.h"
#include "library/library_test_support.h"
#include "library/services/library_services.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/bring_back_mark.h"
#include "library/shelf_copy/shelf_backup.h"
#include "library/shelf_folder.h"
#include "test_support.h"

using namespace library_test;
using Json = nlohmann::ordered_json;

namespace {

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

std::string str(const QString& s) { return s.toStdString(); }

// A library of 15 books and its copy with a state for each and two bookmarks on each, written
// row by row so that the end of every row in the text is known.
struct Shelf {
    Library lib;
    // Built from lib, so it has to be declared after it.
    ShelfBackup backup{*lib.repo, lib.paths};
    QList<BookRecord> books;
    QByteArray copy;
    std::vector<qsizetype> rowEnds;  // after the closing brace of each row, in order

    Shelf() {
        for (int i = 0; i < 15; ++i) books.append(lib.add(QStringLiteral("Book %1").arg(i)));
        QDir().mkpath(lib.root());
        copy = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
        for (int i = 0; i < 15; ++i) {
            copy += (i > 0 ? ",\n" : "\n");
            copy += R"({"hash": ")" + books[i].hash.toUtf8() +
                    R"(", "status": "finished", "last_opened_at": )" +
                    QByteArray::number(1'700'000'000'000 + i) + R"(, "progress": 0.5})";
            // Taken before the next separator is added, so a cut at exactly this offset still
            // leaves the row whole.
            rowEnds.push_back(copy.size());
        }
        copy += "\n], \"bookmarks\": [";
        for (int i = 0; i < 30; ++i) {
            copy += (i > 0 ? ",\n" : "\n");
            copy += R"({"hash": ")" + books[i % 15].hash.toUtf8() + R"(", "excerpt": "Mark )" +
                    QByteArray::number(i) + R"(", "created_at": )" + QByteArray::number(1000 + i) +
                    "}";
            rowEnds.push_back(copy.size());
        }
        // The settings come last and end in two closing braces, so a copy that loses its final two
        // bytes still holds every row and the whole font size.
        copy += "\n], \"settings\": {\"fontSize\": 21.0}}";
    }
    QString copyPath() const { return lib.root() + "/" + kShelfCopyFileName; }
    // How many books and bookmarks of the copy are whole in its first `size` bytes.
    std::pair<int, int> wholeIn(qsizetype size) const {
        // The first 15 offsets belong to books and the other 30 to bookmarks. With 20 whole rows
        // this gives 15 books and 5 bookmarks; with 6 it gives 6 and 0.
        int whole = 0;
        for (const qsizetype end : rowEnds) whole += end <= size ? 1 : 0;
        return {std::min(whole, 15), std::max(whole - 15, 0)};
    }
    // Counts in the database and not in the copy. Each book row of the copy says finished, so the
    // number tells how many states were really restored.
    int finished() {
        int count = 0;
        for (const BookRecord& book : await(lib.repo->all()))
            count += book.status == BookStatus::finished ? 1 : 0;
        return count;
    }
    // Lists folders as well as files, so a leftover of either kind would show in the number of
    // entries.
    QStringList rootFiles() const {
        return QDir(lib.root())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// The flag makes the encoder put the byte-order mark before its output; with an encoding of fixed
// byte order it writes none by default.
QByteArray utf16(const QByteArray& utf8, QStringConverter::Encoding encoding) {
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(QString::fromUtf8(utf8));
}

// One way to damage a copy and what must survive it. Both parts are functions because each test
// builds its own Shelf, and the row offsets belong to that shelf's text.
struct Damage {
    const char* name;
    std::function<QByteArray(const Shelf&)> make;
    std::function<std::pair<int, int>(const Shelf&, const QByteArray&)> whole;  // books, marks
};

// For damage that costs no row: a single value may be lost, but all 15 books and 30 bookmarks
// still count.
std::pair<int, int> all(const Shelf&, const QByteArray&) { return {15, 30}; }
// Fits only damage that keeps an unchanged beginning of the copy, since the length is compared
// with offsets in the undamaged text.
std::pair<int, int> beforeTheCut(const Shelf& s, const QByteArray& b) {
    return s.wholeIn(b.size());
}

// Built on the first call and shared by the tests that loop over it; the cases keep no state, so
// their order doesn't matter.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> cases = {
        {"cut short by 2 bytes", [](const Shelf& s) { return s.copy.chopped(2); }, all},
        {"cut at 90 %", [](const Shelf& s) { return s.copy.left(s.copy.size() * 9 / 10); },
         beforeTheCut},
        {"cut at 40 %", [](const Shelf& s) { return s.copy.left(s.copy.size() * 4 / 10); },
         beforeTheCut},
        {"a NaN",
         [](const Shelf& s) {
             // The first "0.5" is the progress of the first book, and 3 is its length. Longer
             // replacements shift the rows behind it, so the recorded offsets no longer apply and
             // the expectation is the fixed one.
             QByteArray b = s.copy;
             return b.replace(b.indexOf("0.5"), 3, "NaN");
         },
         all},
        {"an Infinity",
         [](const Shelf& s) {
             QByteArray b = s.copy;
             return b.replace(b.indexOf("0.5"), 3, "Infinity");
         },
         all},
        {"a -Infinity",
         [](const Shelf& s) {
             QByteArray b = s.copy;
             return b.replace(b.indexOf("0.5"), 3, "-Infinity");
         },
         all},
        {"a number past a double's range",
         [](const Shelf& s) {
             // Correct as JSON text, but a double ends near 1.8e308, so the value can't be held as
             // a finite number.
             QByteArray b = s.copy;
             return b.replace(b.indexOf("0.5"), 3, "1e999");
         },
         all},
        {"UTF-16 with its byte-order mark",
         [](const Shelf& s) { return utf16(s.copy, QStringConverter::Utf16LE); }, all},
        {"UTF-16 big-endian with its byte-order mark",
         [](const Shelf& s) { return utf16(s.copy, QStringConverter::Utf16BE); }, all},
        {"a deep array under a key of no use",
         [](const Shelf& s) {
             // Removes the outer closing brace, adds the key and closes the object again, so the
             // text stays well-formed and only the nesting makes it damaged. A reader that called
             // itself once per bracket could run out of stack at 100,000 levels.
             return s.copy.chopped(1) + ", \"extra\": " + QByteArray(100'000, '[') +
                    QByteArray(100'000, ']') + "}";
         },
         all},
        {"a deep array under a key of no use in a row",
         [](const Shelf& s) {
             // A length of 0 inserts without removing anything. The array lands ahead of the first
             // book's status, so the reader has to get past it and still take the rest of that
             // row.
             QByteArray b = s.copy;
             return b.replace(
                 b.indexOf("\"status\""), 0,
                 "\"x\": " + QByteArray(100'000, '[') + QByteArray(100'000, ']') + ", ");
         },
         all},
        {"the version as a text",
         [](const Shelf& s) {
             // Only the type of the value changes; the kind and every row stay as they were.
             QByteArray b = s.copy;
             return b.replace("\"version\": 1", "\"version\": \"1\"");
         },
         all},
    };
    return cases;
}

}  // namespace

TEST(ShelfBackupDamageTest, ADamagedCopyGivesEveryWholeRowAndSaysItWasDamaged) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        Shelf shelf;
        const QByteArray damaged = d.make(shelf);
        const auto [books, marks] = d.whole(shelf, damaged);
        ShelfBackupData data;
        // Damage is reported through the flag and not by an exception, so a caller gets the rows
        // that survived.
        ASSERT_NO_THROW(data = ShelfBackup::parse(damaged));
        EXPECT_TRUE(data.damaged);
        EXPECT_EQ(int(data.books.size()), books);
        EXPECT_EQ(int(data.bookmarks.size()), marks);
        const ShelfRestoreResult result = await(shelf.backup.restore(data));
        EXPECT_EQ(result.restored, books);
        EXPECT_EQ(result.bookmarks, marks);
        EXPECT_EQ(shelf.finished(), books);
        EXPECT_EQ(int(await(shelf.lib.repo->bookmarks()).size()), marks);
        // The number in the sentence is the sum of books and bookmarks, 45 where no row was lost.
        // Checking the end of the text also shows that nothing is said about keeping a file, as
        // this copy was parsed from memory.
        const QString summary = result.describe();
        EXPECT_TRUE(summary.endsWith(
            QStringLiteral(" The copy is damaged; I took back the entries I could still read: %1.")
                .arg(books + marks)))
            << str(summary);
    }
}

TEST(ShelfBackupDamageTest, ANonFiniteNumberIsAMissingValueOfItsFieldAlone) {
    Shelf shelf;
    QByteArray copy = shelf.copy;
    copy.replace(copy.indexOf("0.5"), 3, "NaN");
    // A NaN inside a text is text.
    copy.replace(copy.indexOf("Mark 0"), 6, "NaN -Infinity 1e999");
    const ShelfBackupData data = ShelfBackup::parse(copy);
    ASSERT_EQ(data.books.size(), 15u);
    // The field stays in the row as null, so the row itself is not dropped for one bad value.
    EXPECT_TRUE(data.books[0]["progress"].is_null());
    EXPECT_EQ(data.books[0]["status"], "finished");
    EXPECT_EQ(data.books[0]["last_opened_at"], 1'700'000'000'000);
    EXPECT_EQ(data.books[1]["progress"], 0.5);
    EXPECT_EQ(data.bookmarks[0]["excerpt"], "NaN -Infinity 1e999");
    // Counts the one lost value; the three look-alikes inside the excerpt add nothing.
    EXPECT_EQ(data.skipped, 1);
}

TEST(ShelfBackupDamageTest, ADamagedCopyInTheFolderIsKeptTillRestoredThenSetAside) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        Shelf shelf;
        const QByteArray damaged = d.make(shelf);
        const auto [books, marks] = d.whole(shelf, damaged);
        writeFileBytes(shelf.copyPath(), damaged);
        // Looking must leave the folder alone: the checks below want no file set aside yet and the
        // copy unchanged to the byte.
        const ShelfCopyFound found = await(shelf.backup.lookInLibrary());
        EXPECT_EQ(found.state, ShelfCopyFound::State::damaged);
        ASSERT_TRUE(found.data);
        EXPECT_EQ(int(found.data->books.size()), books);
        EXPECT_FALSE(found.setAside);
        EXPECT_EQ(readFileBytes(shelf.copyPath()), damaged);
        EXPECT_EQ(found.describe(),
                  "The shelf copy in the folder is damaged; I'll keep it beside the new one and "
                  "won't write over it.");
        ASSERT_TRUE(await(shelf.backup.findInLibrary()));

        // The save merges what it holds and keeps the file whole under a dated name.
        QStringList setAside;
        // Set before the save, because it is the save that moves the damaged file and reports its
        // new path.
        shelf.backup.setSetAsideNotice(
            [&](const ShelfCopySetAside& aside) { setAside << aside.path; });
        ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
        ASSERT_EQ(setAside.size(), 1);
        EXPECT_EQ(readFileBytes(setAside[0]), damaged);
        // The new copy and the file set aside, with no temporary file left over.
        EXPECT_EQ(shelf.rootFiles().size(), 2);
        const ShelfBackupData saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
        EXPECT_FALSE(saved.damaged);
        // The library has 15 books, so the new copy has a row for each, however few of them the
        // damaged one still held.
        EXPECT_EQ(saved.books.size(), 15u);
        int finished = 0;
        for (const Json& row : saved.books) finished += row["status"] == "finished" ? 1 : 0;
        // No restore was run in this test, so a finished status in the new copy comes from merging
        // the damaged file.
        EXPECT_EQ(finished, books);
        EXPECT_EQ(int(saved.bookmarks.size()), marks);
    }
}

TEST(ShelfBackupDamageTest, BringingBackADamagedCopyRestoresWhatItHoldsAndSaysSo) {
    QTemporaryDir base;
    const QString root = base.filePath("Documents/LunokaReader");
    const shelf_folder::Folder folder =
        shelf_folder::writeFolder(root, 15, 1, import_test::pictureBytes(24, 32, "PNG"));
    const QString copyPath = root + u'/' + kShelfCopyFileName;
    // Cut short by two bytes: every row is whole.
    const QByteArray damaged = folder.copy.chopped(2);
    writeFileBytes(copyPath, damaged);
    auto services = LibraryServices::create(folderLibraryEnvironment(base.path()));
    ShelfBackup copy(*services->repository(), services->paths());
    // Stays empty unless the applier is called, which tells settings that were never handed over
    // from settings with other values.
    std::optional<nlohmann::ordered_json> applied;
    SettingsApplier settings = [&applied](nlohmann::ordered_json s) -> QCoro::Task<void> {
        applied = s;
        co_return;
    };
    const BringBackResult result =
        await(bringBackShelf(services->importService()->rescanFunction(), *services->repository(),
                             *services->paths(), copy, settings));
    EXPECT_EQ(result.found, 15);
    ASSERT_TRUE(result.restored);
    EXPECT_EQ(result.restored->restored, 15);
    EXPECT_EQ(result.restored->bookmarks, folder.bookmarks);
    EXPECT_TRUE(result.restored->damaged);
    EXPECT_TRUE(result.restored->damagedCopyKept);
    // The settings were whole before the cut.
    ASSERT_TRUE(applied);
    EXPECT_EQ((*applied)["fontSize"], 21.0);
    // The folder's copy has 15 bookmarks, so the number of entries read is 15 + 15 = 30, the
    // figure the Russian text below spells out.
    EXPECT_EQ(result.restored->describe(),
              QStringLiteral("Restored the shelf: books: 15, bookmarks: 15. The copy is damaged; I "
                             "took back the entries I could still read: %1. I'll keep the damaged "
                             "file beside the new copy and won't write over it.")
                  .arg(15 + folder.bookmarks));
    // The text is put together when describe() is called, so the same result answers in the new
    // language.
    testing_support::useLanguage(Language::ru);
    EXPECT_TRUE(result.restored->describe().contains(
        "Копия повреждена; я взял из неё записи, которые ещё удалось прочитать: 30."));
    // The language is shared by the whole process, so it is set back before other tests compare
    // English texts.
    testing_support::useLanguage(Language::en);
    // A bringing back that is still marked as pending is taken up again at the next start, so
    // damage in the copy must not keep the mark alive.
    EXPECT_FALSE(await(isBringBackPending(*services->paths())));
    EXPECT_EQ(readFileBytes(copyPath), damaged);
    // Looks into the database file itself, apart from the repository the services use.
    const shelf_folder::Found found =
        shelf_folder::look(base.filePath("Support/library.db"), folder);
    EXPECT_EQ(found.statesRestored, 15);
    EXPECT_EQ(found.bookmarks, folder.bookmarks);
    // The first save sets it aside.
    ASSERT_TRUE(await(copy.saveToLibrary()));
    // The new copy and the damaged one both end in .json, while the books in the folder don't
    // match the pattern.
    EXPECT_EQ(QDir(root).entryList({"*.json"}, QDir::Files).size(), 2);
    EXPECT_FALSE(ShelfBackup::parse(readFileBytes(copyPath)).damaged);
    // Closes the database before base, which is destroyed later, removes the folder under it.
    await(services->dispose());
}

TEST(ShelfBackupDamageTest, AVersionThatIsNoIntegerIsDamageNotANewerVersion) {
    // Even the text "2" and the number 1.0 count as damage: only a JSON integer can name a
    // version, so none of these may be refused as a newer one.
    for (const char* version : {"\"1\"", "\"2\"", "1.0", "null", "[1]"}) {
        SCOPED_TRACE(version);
        const QByteArray copy = QByteArray(R"({"kind": "lunoka-reader-shelf", "version": )") +
                                version + R"(, "books": [{"hash": "a"}]})";
        ShelfBackupData data;
        ASSERT_NO_THROW(data = ShelfBackup::parse(copy));
        EXPECT_TRUE(data.damaged);
        EXPECT_EQ(data.books.size(), 1u);
    }
    // Without a version the copy is damaged too; an integer above 1 is a newer version's.
    EXPECT_TRUE(
        ShelfBackup::parse(R"({"kind": "lunoka-reader-shelf", "books": [{"hash": "a"}]})").damaged);
    // Here nothing is read at all: rows of a newer version may mean something else, so the copy is
    // refused and not salvaged.
    EXPECT_THROW(ShelfBackup::parse(R"({"kind": "lunoka-reader-shelf", "version": 2})"),
                 FormatException);
    // A copy without books or bookmarks is still whole; missing lists are no damage.
    EXPECT_FALSE(ShelfBackup::parse(R"({"kind": "lunoka-reader-shelf", "version": 1})").damaged);
}

TEST(ShelfBackupDamageTest, AFolderWhereTheCopyBelongsIsToldAndNeverReplaced) {
    Shelf shelf;
    ASSERT_TRUE(QDir().mkpath(shelf.copyPath()));
    writeFileBytes(shelf.copyPath() + "/inside.txt", "mine");
    const ShelfCopyFound found = await(shelf.backup.lookInLibrary());
    EXPECT_EQ(found.state, ShelfCopyFound::State::folder);
    EXPECT_FALSE(found.data);
    EXPECT_EQ(found.describe(),
              "A folder named “[Lunoka]Reader — полка и закладки.json” stands where the shelf "
              "copy belongs in the library folder. I left it as it is, so I can't save the copy "
              "there until you move or rename it.");
    // The second attempt shows that the first one left nothing behind that would let a save
    // through or change the folder.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_ANY_THROW(await(shelf.backup.saveToLibrary()));
        EXPECT_TRUE(QFileInfo(shelf.copyPath()).isDir());
        EXPECT_EQ(readFileBytes(shelf.copyPath() + "/inside.txt"), "mine");
    }
    EXPECT_FALSE(QFileInfo::exists(shelf.copyPath() + ".part"));
}

TEST(ShelfBackupDamageTest, AKeyTwiceInARowLosesItsValueAndEqualTimesGiveTheCopysState) {
    Shelf shelf;
    const BookRecord& book = shelf.books[0];
    // The state the rows below compete with: reading, at 0.7, last opened at 5000.
    await(shelf.lib.repo->restoreBookState(
        book.id, {{"status", "reading"}, {"progress", 0.7}, {"last_opened_at", 5000}}));
    // Gives the status three times, with the progress between them. A reader that kept the first
    // would give finished and one that kept the last unread; both differ from the database's
    // reading, so either mistake would show.
    const auto row = [&](std::int64_t opened, const char* progress) {
        return QByteArray(R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [{"hash": ")") +
               book.hash.toUtf8() + R"(", "status": "finished", "status": "planned", )" +
               R"("progress": )" + progress + R"(, "status": "unread", "last_opened_at": )" +
               QByteArray::number(opened) + "}]}";
    };
    // The same time as the database's, to the millisecond: the row wins, and its status, given
    // twice, stays the database's.
    ShelfBackupData data = ShelfBackup::parse(row(5000, "0.2"));
    ASSERT_EQ(data.books.size(), 1u);
    EXPECT_TRUE(data.books[0]["status"].is_null());
    // The repeated key counts as one lost value, though it stands there three times.
    EXPECT_EQ(data.skipped, 1);
    ShelfRestoreResult result = await(shelf.backup.restore(data));
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(result.keptNewer, 0);
    BookRecord after = *await(shelf.lib.repo->byId(book.id));
    EXPECT_EQ(after.status, BookStatus::reading);
    EXPECT_EQ(after.progress, 0.2);
    // An older row leaves the book as it is.
    result = await(shelf.backup.restore(ShelfBackup::parse(row(4999, "0.9"))));
    // The book's time is still 5000 after the first restore, so 4999 is older by one millisecond
    // and its progress of 0.9 must not arrive.
    EXPECT_EQ(result.restored, 0);
    EXPECT_EQ(result.keptNewer, 1);
    EXPECT_EQ(await(shelf.lib.repo->byId(book.id))->progress, 0.2);
    // A newer row gives its other values; the status stays the database's.
    result = await(shelf.backup.restore(ShelfBackup::parse(row(6000, "0.3"))));
    EXPECT_EQ(result.restored, 1);
    after = *await(shelf.lib.repo->byId(book.id));
    EXPECT_EQ(after.status, BookStatus::reading);
    EXPECT_EQ(after.progress, 0.3);
}

TEST(ShelfBackupDamageTest, ExcerptsAndNotesOfACopyAreCutAsTitlesAre) {
    Shelf shelf;
    const BookRecord& book = shelf.books[0];
    // 5,242,880 code units each, with a pair straddling each bound.
    QString excerpt = QString(kMaxCopiedExcerptLength - 1, u'e') + QStringLiteral("😀");
    // The emoji takes two code units, so the bound falls between its halves: with a bound of 10
    // there would be 9 letters and the pair in places 10 and 11. The rest is filled up to the full
    // length.
    excerpt += QString(5'242'880 - excerpt.size(), u'e');
    QString note = QString(kMaxCopiedNoteLength - 1, u'n') + QStringLiteral("😀");
    note += QString(5'242'880 - note.size(), u'n');
    const Json copy{{"kind", "lunoka-reader-shelf"},
                    {"version", 1},
                    {"bookmarks",
                     {{{"hash", str(book.hash)},
                       {"excerpt", str(excerpt)},
                       {"note", str(note)},
                       {"created_at", 7}}}}};
    const ShelfRestoreResult result =
        await(shelf.backup.restore(ShelfBackup::parse(QByteArray::fromStdString(copy.dump()))));
    ASSERT_EQ(result.bookmarks, 1);
    const Bookmark stored = await(shelf.lib.repo->bookmarks()).at(0);
    // Cutting exactly at the bound would keep half of the pair, which is no valid character, so
    // the cut goes one unit further back.
    EXPECT_EQ(stored.excerpt, QString(kMaxCopiedExcerptLength - 1, u'e'));
    ASSERT_TRUE(stored.note);
    EXPECT_EQ(*stored.note, QString(kMaxCopiedNoteLength - 1, u'n'));
    // A note of a real length comes back whole, line breaks and all.
    const QString real = QStringLiteral("First line\nsecond  line 😀");
    const Json second{{"kind", "lunoka-reader-shelf"},
                      {"version", 1},
                      {"bookmarks",
                       {{{"hash", str(book.hash)},
                         {"excerpt", "«Ну, князь, Генуя и Лукка…»"},
                         {"note", str(real)},
                         {"created_at", 8}}}}};
    await(shelf.backup.restore(ShelfBackup::parse(QByteArray::fromStdString(second.dump()))));
    // Without this flag the loop would pass even if the second bookmark had never been stored.
    bool found = false;
    for (const Bookmark& b : await(shelf.lib.repo->bookmarks())) {
        // Both restored bookmarks are on the same book, so the creation time tells the second from
        // the first, which has 7.
        if (b.createdAt.toMSecsSinceEpoch() != 8) continue;
        found = true;
        EXPECT_EQ(b.excerpt, QStringLiteral("«Ну, князь, Генуя и Лукка…»"));
        // Comparing the optional with a text also fails when there is no note at all.
        EXPECT_EQ(b.note, real);
    }
    EXPECT_TRUE(found);
}

TEST(ShelfBackupDamageTest, AMillionRowsAreReadAndRestoredInSeconds) {
    Shelf shelf;
    // A million short rows: the 15 books of the library and hashes of none, and 200,000
    // bookmarks on one book.
    QByteArray bytes = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
    constexpr int kBookRows = 800'000;
    constexpr int kMarks = 200'000;
    for (int i = 0; i < kBookRows; ++i) {
        if (i > 0) bytes += ",\n";
        // The made-up hashes have 40 characters too: an "e" and the number padded to 39 digits, so
        // no two of them are equal.
        const QByteArray hash = i < 15 ? shelf.books[i].hash.toUtf8()
                                       : "e" + QByteArray::number(i).rightJustified(39, '0');
        // Rows of unknown books carry the hash alone, which keeps the text short; only the 15 real
        // ones have a state to restore.
        bytes += R"({"hash": ")" + hash + (i < 15 ? R"(", "status": "finished"})" : "\"}");
    }
    bytes += R"(], "bookmarks": [)";
    const QByteArray first = shelf.books[0].hash.toUtf8();
    // All these bookmarks share one book and one excerpt and differ only in their creation time,
    // so all 200,000 must be kept apart by it.
    for (int i = 0; i < kMarks; ++i) {
        if (i > 0) bytes += ",\n";
        bytes += R"({"hash": ")" + first + R"(", "excerpt": "m", "created_at": )" +
                 QByteArray::number(i) + "}";
    }
    bytes += "]}";
    // Keeps the generated text below the limit on the size of a copy, so that the test stays one
    // of speed.
    ASSERT_LT(bytes.size(), kMaxShelfCopyBytes);
    // The process's CPU time (every thread's, the database worker's too).
    const double start = testing_support::processCpuSeconds();
    ShelfBackupData data = ShelfBackup::parse(bytes);
    EXPECT_EQ(int(data.books.size()), kBookRows);
    EXPECT_EQ(int(data.bookmarks.size()), kMarks);
    // The rows are moved in, which spares a copy of a million of them, so their numbers are
    // checked before this call.
    const ShelfRestoreResult result = await(shelf.backup.restore(std::move(data)));
    EXPECT_EQ(result.restored, 15);
    // 800,000 - 15 = 799,985 rows name a book that the library doesn't have.
    EXPECT_EQ(result.missing, kBookRows - 15);
    EXPECT_EQ(result.bookmarks, kMarks);
    // Seconds; reading in quadratic time took minutes for a tenth of this (a generous bound
    // for a slow machine).
    EXPECT_LT(testing_support::processCpuSeconds() - start, 120.0);
    // Loaded again, nothing is added twice.
    EXPECT_EQ(await(shelf.backup.restore(ShelfBackup::parse(bytes))).bookmarks, 0);
    // Asks the database as well, since the number reported by the second restore alone wouldn't
    // show a doubled or lost bookmark.
    EXPECT_EQ(int(await(shelf.lib.repo->bookmarks()).size()), kMarks);
}
