/*
 * Follows names with control characters, direction overrides or excessive length through each way
 * into the library. The first tests call the cleaning functions directly, on plain texts, on
 * metadata and copy rows, and on folder and file names. The later ones use a ShelfLibrary to send
 * the same kind of names through an import, a rescan and a restore, then look at the stored
 * records. In all of them a name that is empty after cleaning counts as missing, and long ones are
 * cut to the shared limits.
 */
#include "library/stored_names.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "library/book_naming.h"
#include "library/shelf_copy/shelf_backup.h"
#include "rescan_test_support.h"

using namespace rescan_test;
using Json = nlohmann::ordered_json;

namespace {

// U+202E, the right-to-left override: it has no shape of its own but reverses how the text after
// it is displayed.
const QString kRlo(QChar(0x202E));

TEST(StoredNamesTest, ControlsAndDirectionControlsGoAndLongTextsAreCut) {
    const QString emoji = QStringLiteral("😀");
    struct Row {
        const char* what;
        QString text;
        qsizetype limit;
        QString stored;
    };
    // Limits count UTF-16 units, and an emoji takes two. With 999 letters before it the text has
    // 1001 units, and a cut at 1000 would keep half a pair, so 999 remain; with 998 letters it
    // fits exactly. A space left last by the cut is trimmed, which again gives 999. Controls are
    // dropped before counting: 50 overrides and 10 letters fit a limit of 10. Tabs and line breaks
    // turn into a single space instead of vanishing, so words stay apart.
    const Row rows[] = {
        {"tabs and line breaks", "War\tand\r\nPeace\u2028II", 100, "War and Peace II"},
        {"a right-to-left override", "Invoice" + kRlo + "fdp.exe", 100, "Invoicefdp.exe"},
        {"embeddings, pops and isolates",
         QString(QChar(0x202B)) + "a" + QChar(0x202C) + QChar(0x2066) + "b" + QChar(0x2069), 100,
         "ab"},
        {"C0, DEL and C1 controls", QString("\x01Ti\x7F") + QChar(0x9B) + "tle\x1B", 100, "Title"},
        {"white space at the ends", "  \t Tide \n", 100, "Tide"},
        {"nothing but controls", QString("\x02") + kRlo + " \x03", 100, ""},
        {"Hebrew with its marks stays", QString::fromUtf8("שלום\u200F עולם"), 100,
         QString::fromUtf8("שלום\u200F עולם")},
        {"cut to the limit", QString(2000, u'a'), 1000, QString(1000, u'a')},
        {"never inside a pair", QString(999, u'a') + emoji, 1000, QString(999, u'a')},
        {"a pair that fits", QString(998, u'a') + emoji, 1000, QString(998, u'a') + emoji},
        {"no space left at the cut", QString(999, u'a') + " b", 1000, QString(999, u'a')},
        {"controls do not count", QString(50, QChar(0x202E)) + QString(10, u'a'), 10,
         QString(10, u'a')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(storedText(row.text, row.limit), row.stored);
    }
    // Ten megabytes of title cost no more than the part kept.
    EXPECT_EQ(storedText(QString(10'000'000, u'x'), kMaxStoredTitleLength).size(),
              kMaxStoredTitleLength);
}

TEST(StoredNamesTest, MetadataAndShelfCopyRowsAreCleanedAlike) {
    BookMeta meta;
    meta.title = QString(5000, u't');
    // Three authors go in and two come out: the middle one is empty once cleaned and leaves the
    // list.
    meta.authors = {"Ivo" + kRlo + " Brandt", " \x01 ", QString(400, u'a')};
    meta.series = kRlo;
    meta.annotation = QStringLiteral("kept\tas it is");
    const BookMeta stored = withStoredNames(meta);
    EXPECT_EQ(stored.title, QString(kMaxStoredTitleLength, u't'));
    EXPECT_EQ(stored.authors, (QStringList{"Ivo Brandt", QString(kMaxStoredNameLength, u'a')}));
    EXPECT_FALSE(stored.series);
    EXPECT_EQ(stored.annotation, meta.annotation);

    // The JSON form follows the same rules, but a series with nothing left becomes null, so its
    // key stays in the row. Hash and progress pass through unchanged.
    const Json row = withStoredNames(Json{{"hash", std::string(40, 'a')},
                                          {"title", (QString(5000, u't') + "\x01").toStdString()},
                                          {"author", ("Ivo" + kRlo + " Brandt").toStdString()},
                                          {"series", kRlo.toStdString()},
                                          {"progress", 0.5}});
    EXPECT_EQ(row["title"], QString(kMaxStoredTitleLength, u't').toStdString());
    EXPECT_EQ(row["author"], "Ivo Brandt");
    EXPECT_TRUE(row["series"].is_null());
    EXPECT_EQ(row["hash"], std::string(40, 'a'));
    EXPECT_EQ(row["progress"], 0.5);
    // Values that are no texts stay for the restore to judge.
    EXPECT_EQ(withStoredNames(Json{{"title", 7}})["title"], 7);
}

TEST(StoredNamesTest, FolderAndFileNamesDropDirectionControls) {
    EXPECT_EQ(safeFolderName("Ivo" + kRlo + " Brandt"), "Ivo Brandt");
    // With the override kept, this name would be displayed as "Tideexe.fb2". The real extension is
    // added after the cleaned name, so ".exe" is not the last one.
    EXPECT_EQ(safeFileName("Tide" + kRlo + "2bf.exe", "fb2"), "Tide2bf.exe.fb2");
    EXPECT_EQ(bookRelativePath(ImportDecision{QString(QChar(0x2067)) + "Ivo", {}, {}},
                               "Ti" + kRlo + "de", "fb2"),
              "Ivo/Tide.fb2");
    // A decision is normalised with the rules of stored names: a series of controls is none.
    EXPECT_EQ((ImportDecision{QString(QChar(0x2067)) + "Ivo\t", kRlo, 1.0}.normalized()),
              (ImportDecision{"Ivo", std::nullopt, std::nullopt}));
}

// The 10 MB title, the control characters and the override of a hostile book are gone before
// the placement screen sees them, and never reach the database or the folder names.
TEST(StoredNamesTest, TheImportStoresBoundedCleanNames) {
    ShelfLibrary lib;
    Fb2Book book;
    // The controls are written as character references, so they appear only once the XML is
    // parsed; cleaning the raw bytes would miss them. The tab in the series shows this: it comes
    // out as the space in "Ti des".
    book.title = QString(10'000'000, u'w') + "&#1;";
    book.authors = {"Ivo&#x202E; Brandt&#x7;"};
    book.series = "Ti&#x9;des&#x202E;";
    book.number = "1";
    const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("long.fb2", book.bytes()));
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.meta.title, QString(kMaxStoredTitleLength, u'w'));
    EXPECT_EQ(c.meta.authors, QStringList{"Ivo Brandt"});
    EXPECT_EQ(c.meta.series, QString("Ti des"));
    // What the user typed in the placement screen is cleaned the same way.
    const ImportDecision typed{"Mara" + kRlo + "\nQuill", QString(500, u's'), 2.0};
    // The typed author and series replace those read from the book, while the title still comes
    // from the analysed metadata.
    const BookRecord record = lib.commit(c, typed).book;
    EXPECT_EQ(record.title, QString(kMaxStoredTitleLength, u'w'));
    EXPECT_EQ(record.author, "Mara Quill");
    EXPECT_EQ(record.series, QString(kMaxStoredNameLength, u's'));
    EXPECT_FALSE(record.path.contains(kRlo));
    // The file name has a limit of its own, and the extension counts towards it.
    EXPECT_LE(QFileInfo(record.path).fileName().size(), kMaxLibraryNameLength);

    // A file whose name is all the book has: its name is cleaned too.
    const ImportCandidate bare =
        lib.analyzeOne(PickedBook::fromBytes("Tide" + kRlo + "\x01.txt", "Some text\n"));
    ASSERT_FALSE(bare.error);
    EXPECT_EQ(bare.meta.title, "Tide");
}

TEST(StoredNamesTest, ARescanStoresBoundedCleanNames) {
    ShelfLibrary lib;
    Fb2Book book;
    book.title = QString(3000, u'r');
    // With no author or series in the book, the rescan takes both from the folders above the file,
    // so those names need cleaning as well.
    book.authors.clear();
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and "de" would become part of it.
    lib.put("Ivo" + kRlo + " Brandt/Ti\x01" + "des/r.fb2", book.bytes());
    ASSERT_EQ(lib.rescan().added, 1);
    const BookRecord record = lib.books().value(0);
    EXPECT_EQ(record.title, QString(kMaxStoredTitleLength, u'r'));
    EXPECT_EQ(record.author, "Ivo Brandt");
    EXPECT_EQ(record.series, QString("Tides"));
}

// A shelf copy that carries such names brings none of them back.
TEST(StoredNamesTest, TheRestoreStoresBoundedCleanNames) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBook("Tide", ImportDecision{"Ivo Brandt", {}, {}});
    ShelfBackupData data;
    // The hash ties this row to the book just added; its other values are what the restore may
    // write over that record.
    data.books.push_back({{"hash", book.hash.toStdString()},
                          {"title", (QString(10'000'000, u'z') + kRlo).toStdString()},
                          {"author", ("Ivo\x01" + kRlo + " Brandt").toStdString()},
                          {"series", ("\t" + kRlo).toStdString()},
                          {"status", "reading"},
                          {"last_opened_at", 1'700'000'000'000},
                          {"progress", 0.25}});
    ShelfBackup backup(*lib.repo, lib.paths);
    EXPECT_EQ(await(backup.restore(data)).restored, 1);
    // Read again by id, since `book` still holds the values from before the restore. Status and
    // progress show that a row with bad names still brings its reading state back.
    const BookRecord restored = *lib.byId(book.id);
    EXPECT_EQ(restored.title, QString(kMaxStoredTitleLength, u'z'));
    EXPECT_EQ(restored.author, "Ivo Brandt");
    EXPECT_FALSE(restored.series);
    EXPECT_EQ(restored.status, BookStatus::reading);
    EXPECT_EQ(restored.progress, 0.25);
}

}  // namespace
