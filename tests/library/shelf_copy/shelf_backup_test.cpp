/*
 * Exercises the shelf copy from end to end: a library's books, bookmarks and settings go out as
 * JSON bytes, are parsed back into rows and are restored into another or the same library. Each
 * test builds its own library and service, drives the asynchronous calls through await, and then
 * looks at the repository, the result counts or the files on disk. The later tests turn to the
 * copy in the library folder, which is written through a ".part" file and merged with the rows of
 * the copy already there. Books are matched by content hash throughout, because the copy holds no
 * ids.
 */
#include "library/shelf_copy/shelf_backup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/model/reading_position.h"
#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/library_test_support.h"
#include "test_support.h"

using namespace library_test;
using Json = nlohmann::ordered_json;

namespace {

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

// The 345 milliseconds are there to show that "savedAt" keeps them. The text in the copy has no
// zone offset, so the expected string is the same in every time zone.
const QDateTime kSavedAt(QDate(2025, 1, 5), QTime(14, 3, 12, 345));

// Gives milliseconds since the epoch for a local time on one fixed day, so that ms(9) lies before
// ms(10), as the tests about newer and older states need. The order follows the arguments for
// hours 0 to 23.
std::int64_t ms(int hour, int minute = 0) {
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute)).toMSecsSinceEpoch();
}

std::string str(const QString& s) { return s.toStdString(); }

// A library with its shelf copy service; the copy's "savedAt" is fixed.
struct Shelf {
    // Must stay declared before the service: members are initialised in this order, and the next
    // one reads the repository and the paths out of this one.
    Library lib;
    ShelfBackup backup{*lib.repo, lib.paths, [] { return kSavedAt; }};

    QString copyPath() const { return lib.root() + "/" + kShelfCopyFileName; }
    // The root folder does not exist until this is called. Tests that write or plant files under
    // copyPath() call it first, and one test looks for a copy before the call on purpose.
    void makeRoot() const { QDir().mkpath(lib.root()); }

    // Sets a book's state through a copy row.
    void setState(const BookRecord& book, Json state) {
        // Takes the same keys as a book row of the copy but goes straight to the repository, so a
        // test can prepare a state without running the code it checks.
        await(lib.repo->restoreBookState(book.id, std::move(state)));
    }
    // The position is the same for each bookmark, block 2 and offset 5, which the export shows as
    // {"b":2,"c":5}. The creation time comes from the caller, so the order of bookmarks is under
    // the test's control.
    Bookmark mark(const BookRecord& book, const QString& excerpt, std::int64_t created,
                  std::optional<QString> note = std::nullopt) {
        Bookmark b;
        b.bookId = book.id;
        b.position = ReadingPosition{2, 5};
        b.excerpt = excerpt;
        b.note = note;
        b.createdAt = QDateTime::fromMSecsSinceEpoch(created);
        return await(lib.repo->addBookmark(b));
    }
};

// Turns the outcome into one comparable text: the message of the refusal, or "(accepted)". Another
// kind of exception is not caught here, so it fails the test instead of passing for a refusal.
QString parseFailure(const QByteArray& bytes) {
    try {
        ShelfBackup::parse(bytes);
    } catch (const FormatException& e) {
        return e.message();
    }
    return QStringLiteral("(accepted)");
}

// These two are written out in full instead of being looked up, so a change of the English wording
// shows up as a failure. A test that compares with them needs English as the current language.
const QString kNotACopy = QStringLiteral(
    "This isn't a [Lunoka]Reader shelf copy. Choose the file “[Lunoka]Reader — полка и "
    "закладки.json” or the one you saved with “Save shelf to file”.");
const QString kTooNew = QStringLiteral(
    "The copy was made by a newer version of the program. Update [Lunoka]Reader and load it "
    "again.");

}  // namespace

TEST(ShelfBackupTest, ExportWritesTheExactFormat) {
    Shelf shelf;
    const BookRecord book =
        shelf.lib.add("Война и мир", "Лев Толстой", QStringLiteral("Эпопея"), 2);
    // The whole numbers 2, 1 and 0 are given on purpose for the series index and the two progress
    // values: the export has to write them as 2.0, 1.0 and 0.0. The position is a text that itself
    // holds JSON, so its quotes appear escaped in the copy.
    shelf.setState(book, {{"title", "Война и мир"},
                          {"author", "Лев Толстой"},
                          {"series", "Эпопея"},
                          {"series_index", 2},
                          {"status", "reading"},
                          {"last_opened_at", 1736085792345},
                          {"progress", 1},
                          {"position", R"({"b":3,"c":7})"},
                          {"reading_seconds", 120},
                          {"start_progress", 0}});
    shelf.mark(book, QStringLiteral("«Ну, князь…»"), 1736000000000);
    // The library sets the adding time itself when the book is inserted, so it is read back for
    // the expected text; the other times are fixed by the test.
    const std::int64_t added = await(shelf.lib.repo->byId(book.id))->addedAt.toMSecsSinceEpoch();

    // Settings have to come through unchanged, in their order and with their number types: 18.0
    // stays a real and 400 stays an integer.
    const QByteArray bytes =
        await(shelf.backup.exportCopy(Json{{"fontSize", 18.0}, {"weight", 400}}));
    // The whole text is compared, so key order, the indent of one space and the form of each
    // number are part of the format. In a raw literal the backslashes stand for themselves, which
    // makes \" here the JSON escape inside the position. The literal is interrupted where the hash
    // and the adding time are put in.
    const std::string expected = R"({
 "kind": "lunoka-reader-shelf",
 "version": 1,
 "savedAt": "2025-01-05T14:03:12.345",
 "books": [
  {
   "hash": ")" + str(book.hash) + R"(",
   "title": "Война и мир",
   "author": "Лев Толстой",
   "series": "Эпопея",
   "series_index": 2.0,
   "status": "reading",
   "added_at": )" + std::to_string(added) +
                                 R"(,
   "last_opened_at": 1736085792345,
   "progress": 1.0,
   "position": "{\"b\":3,\"c\":7}",
   "pdf_page": null,
   "reading_seconds": 120,
   "start_progress": 0.0
  }
 ],
 "bookmarks": [
  {
   "hash": ")" + str(book.hash) + R"(",
   "position": "{\"b\":2,\"c\":5}",
   "pdf_page": null,
   "excerpt": "«Ну, князь…»",
   "note": null,
   "created_at": 1736000000000
  }
 ],
 "settings": {
  "fontSize": 18.0,
  "weight": 400
 }
})";
    EXPECT_EQ(bytes.toStdString(), expected);
}

TEST(ShelfBackupTest, ExportWithoutBookmarksOrSettings) {
    Shelf shelf;
    shelf.lib.add("Tide");
    const Json copy = Json::parse(await(shelf.backup.exportCopy()).toStdString());
    EXPECT_EQ(copy["books"].size(), 1u);
    // The two absences differ: no bookmarks still gives an empty array, while settings that were
    // not passed leave their key out altogether.
    EXPECT_EQ(copy["bookmarks"], Json::array());
    EXPECT_FALSE(copy.contains("settings"));
    // The copy is const, so operator[] cannot add a null for a key that is absent. The row itself
    // has to hold both keys with null values.
    EXPECT_EQ(copy["books"][0]["last_opened_at"], nullptr);
    EXPECT_EQ(copy["books"][0]["series"], nullptr);
}

TEST(ShelfBackupTest, ExportReplacesMalformedUtf8InTheSettings) {
    Shelf shelf;
    shelf.lib.add("Tide");
    // The byte 0xff cannot occur in UTF-8, and the JSON library throws on such text when it writes
    // with its default settings. The export has to put U+FFFD there, which is the bytes ef bf bd,
    // so that one bad font name does not lose the whole copy.
    const QByteArray bytes =
        await(shelf.backup.exportCopy(Json{{"fontFamily", std::string("Serif\xff")}}));
    EXPECT_TRUE(bytes.contains("\"fontFamily\": \"Serif\xef\xbf\xbd\"")) << bytes.toStdString();
}

TEST(ShelfBackupTest, RoundTripRestoresStatesAndBookmarks) {
    Shelf source;
    const BookRecord tide = source.lib.add("Tide");
    const BookRecord ash = source.lib.add("Ash", "Mara Quill", QStringLiteral("Embers"), 1.5);
    // The title differs from the one the book was added with, so finding it in the target proves
    // that it came from the copy and not from the file.
    source.setState(tide, {{"title", "Tide (annotated)"},
                           {"status", "finished"},
                           {"last_opened_at", ms(10)},
                           {"progress", 1.0},
                           {"position", R"({"block":40,"offset":0})"},
                           {"reading_seconds", 7200},
                           {"start_progress", 0.1}});
    await(source.lib.repo->savePosition(ash.id, 0.5, std::nullopt, 12));
    source.mark(tide, QStringLiteral("first"), ms(9), QStringLiteral("a note"));
    source.mark(ash, QStringLiteral("second"), ms(11));
    const Json settings{{"themeId", "night"}, {"fontSize", 21.0}};
    const QByteArray bytes = await(source.backup.exportCopy(settings));

    // Another installation with the same files and nothing read yet, plus a book the copy lacks.
    Shelf target;
    // The same arguments to add() give the same hash in both libraries, and that is how restore
    // finds the book a row belongs to.
    target.lib.add("Tide");
    target.lib.add("Ash", "Mara Quill", QStringLiteral("Embers"), 1.5);
    target.lib.add("Unrelated");
    ShelfBackupData data = ShelfBackup::parse(bytes);
    // Forty times "f" is the hash of no book in the target, so this row makes up the missing count
    // of 1. "Unrelated" is the opposite case, a book without a row, and does not appear in the
    // counts.
    data.books.push_back({{"hash", std::string(40, 'f')}, {"title", "Gone"}});
    data.books.push_back({{"hash", 7}});  // no text hash: not counted
    const ShelfRestoreResult result = await(target.backup.restore(data));
    EXPECT_EQ(result.restored, 2);
    EXPECT_EQ(result.keptNewer, 0);
    EXPECT_EQ(result.missing, 1);
    EXPECT_EQ(result.bookmarks, 2);
    // Restoring hands the settings of the copy back in its result, equal to those that were
    // exported.
    EXPECT_EQ(result.settings, settings);

    const auto sourceBooks = await(source.lib.repo->all());
    // Looks each source book up by hash, as ids belong to one library, and compares the fields one
    // by one so that a field lost on the way is named in the failure.
    for (const BookRecord& original : sourceBooks) {
        const auto restored = await(target.lib.repo->byHash(original.hash));
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->title, original.title);
        EXPECT_EQ(restored->series, original.series);
        EXPECT_EQ(restored->seriesIndex, original.seriesIndex);
        EXPECT_EQ(restored->status, original.status);
        EXPECT_EQ(restored->lastOpenedAt, original.lastOpenedAt);
        EXPECT_EQ(restored->progress, original.progress);
        EXPECT_EQ(restored->position, original.position);
        EXPECT_EQ(restored->pdfPage, original.pdfPage);
        EXPECT_EQ(restored->readingSeconds, original.readingSeconds);
        EXPECT_EQ(restored->startProgress, original.startProgress);
    }
    const auto marks = await(target.lib.repo->bookmarks());
    // The size is asserted before indexing. The bookmark created at 11:00 is expected at index 0
    // and the one from 9:00 at index 1, so the newer comes first.
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[1].excerpt, "first");
    EXPECT_EQ(marks[1].note, QStringLiteral("a note"));
    EXPECT_EQ(marks[1].position, (ReadingPosition{2, 5}));
    EXPECT_EQ(marks[1].createdAt.toMSecsSinceEpoch(), ms(9));
    EXPECT_EQ(marks[0].excerpt, "second");

    // Loading the same copy again adds no bookmark twice.
    EXPECT_EQ(await(target.backup.restore(data)).bookmarks, 0);
    EXPECT_EQ(await(target.lib.repo->bookmarks()).size(), 2);
}

TEST(ShelfBackupTest, NewerLocalStateWins) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> localOpened;
        Json rowOpened;
        bool rowWins;
    };
    // A row wins when its opening time is at least the local one: 9:00 against 10:00 loses, 10:00
    // and 11:00 win. A time that is null, a text or a real number counts as no time at all, even
    // if its value would be later, and so loses to a book opened here. With no time on either side
    // the copy is taken.
    const Case cases[] = {
        {"row older than local", ms(10), ms(9), false},
        // To the millisecond the same: the copy's state is taken (a status changed here since
        // keeps the opening time, and loading the copy undoes it).
        {"row equal to the millisecond", ms(10), ms(10), true},
        {"row newer", ms(10), ms(11), true},
        {"row without time over an opened book", ms(10), nullptr, false},
        {"row time as text", ms(10), std::to_string(ms(11)), false},
        {"row time as real", ms(10), double(ms(11)), false},
        {"never opened here", std::nullopt, nullptr, true},
    };
    for (const Case& c : cases) {
        Shelf shelf;
        const BookRecord book = shelf.lib.add("Tide");
        Json local{{"status", "reading"}, {"progress", 0.7}};
        // Without a local time the key is left out, so the book stays one that was never opened
        // here although it has a status and progress.
        if (c.localOpened) local["last_opened_at"] = *c.localOpened;
        shelf.setState(book, local);
        ShelfBackupData data;
        data.books.push_back({{"hash", str(book.hash)},
                              {"status", "finished"},
                              {"last_opened_at", c.rowOpened},
                              {"progress", 0.2}});
        // This is a bookmark with just a hash, an excerpt and a creation time; the absent position
        // and note do not keep it from being stored.
        data.bookmarks.push_back({{"hash", str(book.hash)}, {"excerpt", "x"}, {"created_at", 5}});
        const ShelfRestoreResult result = await(shelf.backup.restore(data));
        EXPECT_EQ(result.restored, c.rowWins ? 1 : 0) << c.name;
        EXPECT_EQ(result.keptNewer, c.rowWins ? 0 : 1) << c.name;
        // Bookmarks come back also for books kept as they are.
        EXPECT_EQ(result.bookmarks, 1) << c.name;
        const auto after = await(shelf.lib.repo->byId(book.id));
        // The two sides differ in both progress and status, so a mix of local and copied values
        // would fail one of these two checks.
        EXPECT_EQ(after->progress, c.rowWins ? 0.2 : 0.7) << c.name;
        EXPECT_EQ(after->status, c.rowWins ? BookStatus::finished : BookStatus::reading) << c.name;
    }
}

// A status changed after the copy was saved keeps the book's opening time: loading the copy
// takes the copy's status back, and the summary does not say the book was read here later.
TEST(ShelfBackupTest, LoadingACopyUndoesAStatusChangedSinceItWasSaved) {
    Shelf shelf;
    const BookRecord book = shelf.lib.add("Tide");
    // Gives the book its opening time and the status "reading" before the copy is saved. The later
    // change of status leaves that time alone, so at loading both times are equal and the copy
    // wins.
    await(shelf.lib.repo->markOpened(book.id));
    const QByteArray saved = await(shelf.backup.exportCopy());
    await(shelf.lib.repo->setStatus(book.id, BookStatus::finished));
    const ShelfRestoreResult result = await(shelf.backup.restore(ShelfBackup::parse(saved)));
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(result.keptNewer, 0);
    EXPECT_EQ(await(shelf.lib.repo->byId(book.id))->status, BookStatus::reading);
    // The summary is written in the current interface language, so English is set before it is
    // compared with a literal.
    testing_support::useLanguage(Language::en);
    EXPECT_EQ(result.describe(), "Restored the shelf: books: 1.");
}

TEST(ShelfBackupTest, AMistypedRowGivesItsGoodValuesAndTheRestGoesOn) {
    Shelf shelf;
    const BookRecord a = shelf.lib.add("A");
    const BookRecord b = shelf.lib.add("B");
    const BookRecord c = shelf.lib.add("C");
    ShelfBackupData data;
    data.books.push_back({{"hash", str(a.hash)}, {"progress", 0.5}});
    // The progress is a text, not a number, so this one value is dropped and stays at 0.0, while
    // the status and the reading time of the same row are still taken.
    data.books.push_back({{"hash", str(b.hash)},
                          {"progress", "0.4"},
                          {"status", "finished"},
                          {"reading_seconds", 60}});
    data.books.push_back({{"hash", str(c.hash)}, {"progress", 0.25}, {"status", "reading"}});
    data.bookmarks.push_back({{"hash", str(c.hash)}, {"excerpt", "kept"}, {"created_at", 5}});
    const ShelfRestoreResult result = await(shelf.backup.restore(data));
    // The row with the bad value counts twice, once as restored and once as skipped, which gives 3
    // and 1 for three rows.
    EXPECT_EQ(result.restored, 3);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.bookmarks, 1);
    EXPECT_EQ(await(shelf.lib.repo->byId(a.id))->progress, 0.5);
    const BookRecord mistyped = *await(shelf.lib.repo->byId(b.id));
    EXPECT_EQ(mistyped.progress, 0.0);
    EXPECT_EQ(mistyped.status, BookStatus::finished);
    EXPECT_EQ(mistyped.readingSeconds, 60);
    EXPECT_EQ(await(shelf.lib.repo->byId(c.id))->status, BookStatus::reading);
    EXPECT_EQ(result.describe(),
              "Restored the shelf: books: 3, bookmarks: 1. Entries of the copy that I couldn't "
              "read in full: 1 — I left out what was damaged.");
}

TEST(ShelfBackupTest, ParseRefusesWhatIsNoUsableCopy) {
    // The kind must be exactly this text, in this case, in an object at the top level. A version
    // above 1 is reported as too new even if the text is cut short. 18446744073709551615 is the
    // largest unsigned 64-bit number: read as signed it would turn into -1 and pass for an old
    // version, so it has to be compared before any such conversion.
    const struct {
        const char* bytes;
        const QString& message;
    } refused[] = {
        {"", kNotACopy},
        {"not json", kNotACopy},
        {R"({"kind": "lunoka-reader-shelf", "version": 1)", kNotACopy},
        {R"({"kind": "lunoka-reader-sh)", kNotACopy},
        {"[1, 2]", kNotACopy},
        {R"("lunoka-reader-shelf")", kNotACopy},
        {R"({"version": 1, "books": []})", kNotACopy},
        {R"({"kind": "Lunoka-Reader-Shelf", "version": 1})", kNotACopy},
        {R"({"kind": ["lunoka-reader-shelf"], "version": 1})", kNotACopy},
        // Damaged (no integer version) and holding nothing: nothing to take back.
        {R"({"kind": "lunoka-reader-shelf"})", kNotACopy},
        {R"({"kind": "lunoka-reader-shelf", "version": "1"})", kNotACopy},
        {R"({"kind": "lunoka-reader-shelf", "version": 2})", kTooNew},
        {R"({"kind": "lunoka-reader-shelf", "version": 18446744073709551615})", kTooNew},
        // A newer version cut short is still a newer version's.
        {R"({"kind": "lunoka-reader-shelf", "version": 2, "books": [)", kTooNew},
    };
    for (const auto& c : refused) EXPECT_EQ(parseFailure(c.bytes), c.message) << c.bytes;
    // Integer versions below 1 are taken as they are. An object where the list of books belongs
    // gives no rows, but it does not mark the copy as damaged.
    for (const char* accepted : {R"({"kind": "lunoka-reader-shelf", "version": 0})",
                                 R"({"kind":"lunoka-reader-shelf","version":-3,"books":{}})"}) {
        EXPECT_EQ(parseFailure(accepted), "(accepted)") << accepted;
        EXPECT_FALSE(ShelfBackup::parse(accepted).damaged) << accepted;
    }
    // Ours, but damaged: cut short, or without an integer version; what it holds is read.
    for (const char* damaged :
         {R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [{"hash": "a"}, {"ha)",
          R"({"kind": "lunoka-reader-shelf", "books": [{"hash": "a"}]})",
          R"({"kind": "lunoka-reader-shelf", "version": "1", "books": [{"hash": "a"}]})",
          R"({"kind": "lunoka-reader-shelf", "version": 1.0, "settings": {}})",
          R"({"kind": "lunoka-reader-shelf", "version": null,
              "bookmarks": [{"hash": "a", "excerpt": "x", "created_at": 5}]})"}) {
        // Damage is no refusal as long as something can be read: from the cut-off text the first
        // whole row is enough, and even an empty settings object counts as content. The version
        // 1.0 is a real number and therefore no integer version.
        EXPECT_EQ(parseFailure(damaged), "(accepted)") << damaged;
        EXPECT_TRUE(ShelfBackup::parse(damaged).damaged) << damaged;
    }
}

TEST(ShelfBackupTest, ParseMessagesFollowTheInterfaceLanguage) {
    // The language is set before parsing, because the refusal carries a finished message for the
    // user and not just a code.
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(parseFailure("{}"),
              "Это не копия полки [Lunoka]Reader. Выберите файл «[Lunoka]Reader — полка и "
              "закладки.json» или тот, который Вы сохранили командой «Сохранить полку в файл».");
    EXPECT_EQ(parseFailure(R"({"kind": "lunoka-reader-shelf", "version": 5})"),
              catalogueFor(Language::ru).text(msg::shelfCopyTooNew));
}

TEST(ShelfBackupTest, ParseKeepsObjectRowsAndObjectSettingsOnly) {
    // Of the five entries under "books" the two objects remain, in their order. A "savedAt" of the
    // wrong type does no harm, and bookmarks or settings of the wrong shape are treated as absent
    // without spoiling the rest.
    const ShelfBackupData data = ShelfBackup::parse(R"({
        "kind": "lunoka-reader-shelf", "version": 1, "savedAt": 42,
        "books": [{"hash": "a"}, 3, null, [1], {"hash": "b"}],
        "bookmarks": {"hash": "a"},
        "settings": ["fontSize", 18]})");
    ASSERT_EQ(data.books.size(), 2u);
    EXPECT_EQ(data.books[0]["hash"], "a");
    EXPECT_EQ(data.books[1]["hash"], "b");
    EXPECT_TRUE(data.bookmarks.empty());
    EXPECT_FALSE(data.settings);

    const ShelfBackupData withSettings = ShelfBackup::parse(
        R"({"kind": "lunoka-reader-shelf", "version": 1, "settings": {"fontSize": 18}})");
    EXPECT_EQ(withSettings.settings, (Json{{"fontSize", 18}}));
}

TEST(ShelfBackupTest, ParseReplacesMalformedUtf8) {
    QByteArray bytes =
        R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [{"hash": "h", "title": "A)";
    // A raw literal does not read \x escapes, so the bad bytes are added between its two halves.
    // The "B" also has to stay out of this literal, where it would be read as a further hex digit.
    // Neither byte can occur in UTF-8, so each becomes a U+FFFD of its own.
    bytes += "\xff\xfe";
    bytes += R"(B"}]})";
    const ShelfBackupData data = ShelfBackup::parse(bytes);
    ASSERT_EQ(data.books.size(), 1u);
    EXPECT_EQ(QString::fromStdString(data.books[0]["title"].get<std::string>()),
              QStringLiteral("A\uFFFD\uFFFDB"));
}

TEST(ShelfBackupTest, HostileNestingIsRefusedWithoutCrashing) {
    // Deep enough that code using one stack frame for each level would need 200000 of them.
    const int depth = 200000;
    QByteArray bytes = R"({"kind": "lunoka-reader-shelf", "version": 1, "settings": )";
    // The kind and the version before the brackets are valid, so the refusal can come from the
    // nesting alone. The brackets are balanced, which rules out a cut-off text as the reason.
    bytes += QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
    EXPECT_EQ(parseFailure(bytes), kNotACopy);

    // Brackets inside texts, also after escaped quotes, are no nesting.
    QByteArray text =
        R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [{"hash": "h", "title": "\"\\)";
    // The title starts with an escaped quote and an escaped backslash, two characters once
    // decoded, so its length is 200000 + 2. A depth count that took the escaped quote for the end
    // of the text would see the brackets as nesting and refuse a good copy.
    text += QByteArray(depth, '[') + R"("}]})";
    const ShelfBackupData data = ShelfBackup::parse(text);
    ASSERT_EQ(data.books.size(), 1u);
    EXPECT_EQ(data.books[0]["title"].get<std::string>().size(), std::size_t(depth + 2));
}

TEST(ShelfBackupTest, DescribeSummarisesTheCounts) {
    // The four numbers fill the result in the order of its fields: restored, kept as newer,
    // missing, bookmarks. So {12, 1, 0, 3} reads as 12 books, 3 bookmarks and 1 left as is. Zero
    // counts drop their part of the text, except for the books, which are named even at 0.
    const struct {
        ShelfRestoreResult result;
        const char* english;
    } cases[] = {
        {{12, 1, 0, 3},
         "Restored the shelf: books: 12, bookmarks: 3. 1 left as is: they were read here later "
         "than the copy was made."},
        {{12, 0, 0, 0}, "Restored the shelf: books: 12."},
        {{0, 0, 2, 0},
         "Restored the shelf: books: 0. 2 from the copy are not in the library folder — add "
         "their files, and I'll restore their reading positions the next time you load the "
         "copy."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result.describe(), QString::fromUtf8(c.english));

    testing_support::useLanguage(Language::zh);
    EXPECT_EQ((ShelfRestoreResult{12, 0, 0, 3}).describe(), "我已恢复书架：书籍：12，书签：3。");
    // For German and Russian the wording is left open and just fragments with numbers are looked
    // for.
    for (Language language : {Language::de, Language::ru}) {
        testing_support::useLanguage(language);
        const QString text = (ShelfRestoreResult{12, 1, 2, 3}).describe();
        EXPECT_TRUE(text.contains("12, ") && text.contains(" 1") && text.contains(" 2 "))
            << text.toStdString();
    }
}

TEST(ShelfBackupTest, SaveToLibraryWritesThroughAPartFile) {
    Shelf shelf;
    shelf.lib.add("Tide");
    shelf.makeRoot();
    const Json settings{{"fontSize", 18.0}};
    EXPECT_TRUE(await(shelf.backup.saveToLibrary(settings)));
    const QByteArray written = readFileBytes(shelf.copyPath());
    // The two exports can be compared byte by byte because the service's clock is fixed; otherwise
    // "savedAt" would differ between them.
    EXPECT_EQ(written, await(shelf.backup.exportCopy(settings)));
    EXPECT_FALSE(QFile::exists(shelf.copyPath() + ".part"));

    // A stale ".part" file and an old copy are both replaced.
    writeFileBytes(shelf.copyPath() + ".part", "stale");
    // A hard link is a second name for the same file content. If the save wrote into the old file,
    // the new text would show up under this name too; after a rename the link still holds the old
    // bytes. The UTF-16 form keeps the path correct whatever characters it has.
    std::filesystem::create_hard_link(shelf.copyPath().toStdU16String(),
                                      (shelf.lib.dir.path() + "/old-copy").toStdU16String());
    shelf.lib.add("Ash");
    EXPECT_TRUE(await(shelf.backup.saveToLibrary()));
    EXPECT_EQ(ShelfBackup::parse(readFileBytes(shelf.copyPath())).books.size(), 2u);
    EXPECT_FALSE(QFile::exists(shelf.copyPath() + ".part"));
    // The old copy was replaced by a rename, never rewritten in place.
    EXPECT_EQ(readFileBytes(shelf.lib.dir.path() + "/old-copy"), written);
}

TEST(ShelfBackupTest, SaveToLibraryDeclinesAnEmptyLibraryOrAMissingRoot) {
    Shelf shelf;
    shelf.makeRoot();
    writeFileBytes(shelf.copyPath(), "earlier copy");
    // False means that the save declined, not that it failed. With no books it would replace an
    // earlier copy by an empty one, so the file has to stay as it was.
    EXPECT_FALSE(await(shelf.backup.saveToLibrary()));
    EXPECT_EQ(readFileBytes(shelf.copyPath()), "earlier copy");

    shelf.lib.add("Tide");
    const QString unplugged = shelf.lib.dir.path() + "/unplugged/Books";
    // Moves the library root to a path where neither the folder nor its parent exists.
    shelf.lib.environment->setPreference(LibraryPaths::kRootPreference, unplugged);
    EXPECT_FALSE(await(shelf.backup.saveToLibrary()));
    // The save must not create the root itself, or an absent drive would get an ordinary folder in
    // its place.
    EXPECT_FALSE(QFileInfo::exists(unplugged));
}

TEST(ShelfBackupTest, AFailingWriteLeavesTheEarlierCopy) {
    Shelf shelf;
    shelf.lib.add("Tide");
    shelf.makeRoot();
    writeFileBytes(shelf.copyPath(), "earlier copy");
    // A folder with content where the ".part" file must go cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(shelf.copyPath() + ".part/inside"));
    // A failed write reaches the caller as an exception through await, in contrast to the false of
    // a save that declined.
    EXPECT_THROW(await(shelf.backup.saveToLibrary()), FileSystemException);
    EXPECT_EQ(readFileBytes(shelf.copyPath()), "earlier copy");
}

TEST(ShelfBackupTest, AFolderUnderTheFinalNameIsNeverReplaced) {
    Shelf shelf;
    shelf.lib.add("Tide");
    shelf.makeRoot();
    // Even an empty folder is the user's: the write fails and leaves it, and no ".part" stays.
    ASSERT_TRUE(QDir().mkpath(shelf.copyPath()));
    EXPECT_ANY_THROW(await(shelf.backup.saveToLibrary()));
    EXPECT_TRUE(QFileInfo(shelf.copyPath()).isDir());
    EXPECT_FALSE(QFileInfo::exists(shelf.copyPath() + ".part"));
    // Once it is gone the copy is written.
    ASSERT_TRUE(QDir().rmdir(shelf.copyPath()));
    EXPECT_TRUE(await(shelf.backup.saveToLibrary()));
    EXPECT_TRUE(QFileInfo(shelf.copyPath()).isFile());
    EXPECT_EQ(ShelfBackup::parse(readFileBytes(shelf.copyPath())).books.size(), 1u);
}

TEST(ShelfBackupTest, FindInLibraryNeverFails) {
    Shelf shelf;
    EXPECT_FALSE(await(shelf.backup.findInLibrary()));  // no root folder
    shelf.makeRoot();
    EXPECT_FALSE(await(shelf.backup.findInLibrary()));  // no copy
    // The parser throws for both of these texts, while the search has to turn that into "nothing
    // found", so its callers need no handling of format errors.
    for (const char* unusable : {"{broken", R"({"kind": "lunoka-reader-shelf", "version": 2})"}) {
        writeFileBytes(shelf.copyPath(), unusable);
        EXPECT_FALSE(await(shelf.backup.findInLibrary())) << unusable;
    }
    // A copy of a newer version is never written over.
    ASSERT_TRUE(QFile::remove(shelf.copyPath()));
    shelf.lib.add("Tide");
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    const auto found = await(shelf.backup.findInLibrary());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->books.size(), 1u);
    EXPECT_EQ(found->books[0]["title"], "Tide");
}

TEST(ShelfBackupTest, SavingKeepsTheRowsOfBooksWhoseFilesAreNotBack) {
    // A copy from another installation: one book is in this library, one is not (yet).
    Shelf source;
    const BookRecord tide = source.lib.add("Tide");
    const BookRecord ash = source.lib.add("Ash");
    source.setState(tide, {{"status", "reading"}, {"progress", 0.25}});
    source.setState(ash, {{"status", "finished"}, {"progress", 1.0}, {"reading_seconds", 900}});
    source.mark(tide, QStringLiteral("tide mark"), ms(8));
    source.mark(ash, QStringLiteral("ash mark"), ms(9), QStringLiteral("keep me"));
    const ShelfBackupData data = ShelfBackup::parse(await(source.backup.exportCopy()));

    Shelf target;
    target.makeRoot();
    target.lib.add("Tide");
    // The save takes the rows to carry over from the copy in the folder, so the file has to lie
    // there before the save; restoring the parsed data does not write it.
    writeFileBytes(target.copyPath(), await(source.backup.exportCopy()));
    const ShelfRestoreResult result = await(target.backup.restore(data));
    ASSERT_EQ(result.missing, 1);
    ASSERT_TRUE(await(target.backup.saveToLibrary()));  // what the auto-save does a minute later

    const ShelfBackupData saved = ShelfBackup::parse(readFileBytes(target.copyPath()));
    ASSERT_EQ(saved.books.size(), 2u);
    EXPECT_EQ(saved.books[0]["hash"], str(tide.hash));  // the library's own row first
    EXPECT_EQ(saved.books[1]["hash"], str(ash.hash));   // then the one carried over
    EXPECT_EQ(saved.books[1]["reading_seconds"], 900);
    // A carried row keeps its number types: 1.0 must not become the integer 1 on its way through
    // parsing and writing.
    EXPECT_TRUE(saved.books[1]["progress"].is_number_float());
    ASSERT_EQ(saved.bookmarks.size(), 2u);
    EXPECT_EQ(saved.bookmarks[1]["excerpt"], "ash mark");
    EXPECT_EQ(saved.bookmarks[1]["note"], "keep me");
    // Carried rows are never doubled by later writes.
    ASSERT_TRUE(await(target.backup.saveToLibrary()));
    EXPECT_EQ(ShelfBackup::parse(readFileBytes(target.copyPath())).books.size(), 2u);

    // The file comes back: loading the copy in the folder restores its state, as promised.
    const BookRecord back = target.lib.add("Ash");
    const auto found = await(target.backup.findInLibrary());
    ASSERT_TRUE(found);
    const ShelfRestoreResult again = await(target.backup.restore(*found));
    EXPECT_EQ(again.missing, 0);
    const BookRecord restored = *await(target.lib.repo->byId(back.id));
    EXPECT_EQ(restored.status, BookStatus::finished);
    EXPECT_EQ(restored.readingSeconds, 900);
    const auto marks = await(target.lib.repo->bookmarks(back.id));
    // The bookmark has been through several saves and two restores and is still there once.
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].note, QStringLiteral("keep me"));
}

TEST(ShelfBackupTest, SavingDropsBooksDeletedInTheProgram) {
    Shelf shelf;
    shelf.makeRoot();
    const BookRecord tide = shelf.lib.add("Tide");
    const BookRecord ash = shelf.lib.add("Ash");
    shelf.mark(ash, QStringLiteral("ash mark"), ms(9));
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    ASSERT_EQ(ShelfBackup::parse(readFileBytes(shelf.copyPath())).books.size(), 2u);

    // Deleting records the hash in deletedHashes(). The save needs it to tell two cases apart that
    // look alike in the folder's copy: a row whose file has not come back yet is carried over, and
    // a row of a book deleted here is dropped.
    await(shelf.lib.repo->deleteBook(ash.id));
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    ShelfBackupData saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
    ASSERT_EQ(saved.books.size(), 1u);
    EXPECT_EQ(saved.books[0]["hash"], str(tide.hash));
    EXPECT_TRUE(saved.bookmarks.empty());
    // Written once without it, the hash is no longer needed, and it does not come back.
    EXPECT_TRUE(shelf.lib.repo->deletedHashes().isEmpty());
    // The hash is forgotten by now, yet the row cannot return, because the copy this save merges
    // from no longer holds it.
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    EXPECT_EQ(ShelfBackup::parse(readFileBytes(shelf.copyPath())).books.size(), 1u);
}

TEST(ShelfBackupTest, AFailedSaveKeepsTheDeletedHashForTheNextOne) {
    Shelf shelf;
    shelf.makeRoot();
    shelf.lib.add("Tide");
    const BookRecord ash = shelf.lib.add("Ash");
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    await(shelf.lib.repo->deleteBook(ash.id));
    ASSERT_TRUE(QDir().mkpath(shelf.copyPath() + ".part/inside"));
    EXPECT_THROW(await(shelf.backup.saveToLibrary()), FileSystemException);
    // The earlier copy still has the row of the deleted book. If the hash were cleared before the
    // write succeeded, the next save would take that row for a missing book and carry it over.
    EXPECT_EQ(shelf.lib.repo->deletedHashes(), QSet<QString>{ash.hash});
    ASSERT_TRUE(QDir(shelf.copyPath() + ".part").removeRecursively());
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    EXPECT_EQ(ShelfBackup::parse(readFileBytes(shelf.copyPath())).books.size(), 1u);
}

TEST(ShelfBackupTest, FindInLibraryReadsACompletePartWhenTheCopyIsMissing) {
    Shelf shelf;
    shelf.makeRoot();
    const BookRecord tide = shelf.lib.add("Tide");
    const QByteArray whole = await(shelf.backup.exportCopy());
    const QByteArray other =
        R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [{"hash": "other"}]})";
    // The ".part" file counts only when there is no file under the final name. A copy that exists
    // but cannot be read is not passed over in favour of the part, so that case finds nothing.
    const struct {
        const char* name;
        std::optional<QByteArray> final;
        std::optional<QByteArray> part;
        std::optional<std::string> foundHash;  // of the first book; none: nothing found
    } cases[] = {
        {"only a complete part", std::nullopt, whole, str(tide.hash)},
        {"only a cut-off part", std::nullopt, whole.left(whole.size() / 2), std::nullopt},
        {"only a part that is no copy", std::nullopt, QByteArray("{}"), std::nullopt},
        {"the copy wins over a part", other, whole, "other"},
        {"a broken copy is not replaced by the part", QByteArray("{broken"), whole, std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case starts without either file. A removal that finds no file returns false, which
        // is ignored here.
        QFile::remove(shelf.copyPath());
        QFile::remove(shelf.copyPath() + ".part");
        if (c.final) writeFileBytes(shelf.copyPath(), *c.final);
        if (c.part) writeFileBytes(shelf.copyPath() + ".part", *c.part);
        const auto found = await(shelf.backup.findInLibrary());
        // Asserting that both sides agree on having a value makes it valid to dereference the
        // expected hash inside the branch below.
        ASSERT_EQ(found.has_value(), c.foundHash.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->books.at(0)["hash"], *c.foundHash) << c.name;
        }
    }
}

TEST(ShelfBackupTest, SavingMergesFromACompletePartWhenTheCopyIsMissing) {
    // A crash between the fall-back's delete and its rename left only the ".part".
    Shelf shelf;
    shelf.makeRoot();
    shelf.lib.add("Tide");
    // No book here has this hash and it was not deleted here either, so its row has to be carried
    // over, behind the library's own row for "Tide".
    const std::string foreign(40, 'f');
    writeFileBytes(shelf.copyPath() + ".part",
                   R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [{"hash": ")" +
                       QByteArray::fromStdString(foreign) + R"(", "progress": 1}]})");
    ASSERT_TRUE(await(shelf.backup.saveToLibrary()));
    EXPECT_FALSE(QFile::exists(shelf.copyPath() + ".part"));
    const ShelfBackupData saved = ShelfBackup::parse(readFileBytes(shelf.copyPath()));
    ASSERT_EQ(saved.books.size(), 2u);
    EXPECT_EQ(saved.books[1]["hash"], foreign);
    // The row was planted with the integer 1; the JSON library compares numbers by value, so this
    // holds for 1 as well as for 1.0.
    EXPECT_EQ(saved.books[1]["progress"], 1.0);
}

TEST(ShelfBackupTest, OperationsFailWhenTheRepositoryIsGone) {
    Shelf shelf;
    shelf.makeRoot();
    shelf.lib.add("Tide");
    // The service outlives the repository it was given. From here on its operations have to report
    // a std::logic_error instead of touching the destroyed object, and no file may appear.
    shelf.lib.repo.reset();
    EXPECT_THROW(await(shelf.backup.saveToLibrary()), std::logic_error);
    EXPECT_THROW(await(shelf.backup.exportCopy()), std::logic_error);
    EXPECT_FALSE(QFile::exists(shelf.copyPath()));
}

TEST(ShelfBackupTest, ASaveUnderWayWhenTheRepositoryGoesIsWholeOrNothing) {
    Shelf shelf;
    shelf.makeRoot();
    shelf.lib.add("Tide");
    // The save is started but not awaited, so that the repository is destroyed while the work may
    // still be going on.
    auto saving = shelf.backup.saveToLibrary();
    shelf.lib.repo.reset();
    // Waiting with a time limit makes a save that never finishes a failed test instead of a hang.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return saving.isReady(); }, testing_support::kWorkLimit));
    // The reads may have been answered before the repository went; then the save is whole.
    bool refused = false;
    try {
        await(std::move(saving));
    } catch (const std::logic_error&) {
        refused = true;
    }
    // Both outcomes are allowed, as it depends on timing which one comes. What is ruled out is a
    // file after a refusal, or a success without a complete copy.
    if (refused) {
        EXPECT_FALSE(QFile::exists(shelf.copyPath()));
    } else {
        EXPECT_EQ(ShelfBackup::parse(readFileBytes(shelf.copyPath())).books.size(), 1u);
    }
}

TEST(ShelfBackupTest, ALargeCopyComesBackWholeInAFewWrites) {
    Shelf shelf;
    constexpr int kBooks = 1100;
    QList<NewBook> rows;
    for (int i = 0; i < kBooks; ++i) {
        NewBook row;
        row.path = shelf.lib.dir.path() + QStringLiteral("/books/%1.fb2").arg(i);
        row.title = QStringLiteral("Book %1").arg(i);
        row.author = QStringLiteral("Ivo Brandt");
        // Pads the number on the left to 40 characters, so the hashes have an equal length and are
        // different for each book: 42 becomes 38 zeros followed by "42".
        row.hash = QString::number(i).rightJustified(40, u'0');
        rows.append(row);
    }
    await(shelf.lib.repo->insertBooks(rows));
    ShelfBackupData data;
    for (const BookRecord& book : await(shelf.lib.repo->all())) {
        // Recovers the number from the title by dropping the five characters of "Book ", so "Book
        // 42" gives 42.
        const int i = book.title.mid(5).toInt();
        data.books.push_back({{"hash", str(book.hash)},
                              {"status", "reading"},
                              {"last_opened_at", ms(i)},
                              {"progress", 0.25}});
        data.bookmarks.push_back({{"hash", str(book.hash)},
                                  {"excerpt", "mark"},
                                  {"created_at", ms(i)},
                                  {"position", R"({"b":1,"c":0})"}});
    }
    // The same bookmark twice in one copy is stored once.
    data.bookmarks.push_back(data.bookmarks.front());
    // Cleared after the books were inserted, so that only the events of the restore are counted.
    shelf.lib.events = 0;
    const ShelfRestoreResult result = await(shelf.backup.restore(data));
    EXPECT_EQ(result.restored, kBooks);
    // There are 1101 bookmark rows because of the repeated one, and 1100 are stored.
    EXPECT_EQ(result.bookmarks, kBooks);
    // At one event for each row there would be more than 1100. The limit of 6 holds only if the
    // restore groups its rows into large writes.
    EXPECT_LE(shelf.lib.events, 6);
    const auto statuses = await(shelf.lib.repo->statusCounts());
    EXPECT_EQ(statuses.at(BookStatus::reading), kBooks);
    EXPECT_EQ(await(shelf.lib.repo->bookmarks()).size(), kBooks);
}
