#include "library/book_naming.h"

#include <gtest/gtest.h>

#include <QFile>

#include "test_support.h"

namespace {

TEST(SafeFileNameTest, CleaningTable) {
    struct Case {
        QString title, expected;
    };
    const Case cases[] = {
        {"", "Untitled.fb2"},
        {"   ", "Untitled.fb2"},
        {"...", "Untitled.fb2"},
        {"???", "___.fb2"},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.fb2"},
        {QString("tab\there") + QChar(0x0A) + "line", "tab_here_line.fb2"},
        {QString("bell") + QChar(0x07), "bell_.fb2"},
        {"many    spaces", "many spaces.fb2"},
        {QString("nbsp") + QChar(0x00A0) + QChar(0x3000) + "wide", "nbsp wide.fb2"},
        {"   leading", "leading.fb2"},
        {"ends . . .", "ends.fb2"},
        {"CON", "CON_.fb2"},
        {"con.txt", "con_.txt.fb2"},
        {"Lpt9", "Lpt9_.fb2"},
        {"com1.part", "com1_.part.fb2"},
        {"console", "console.fb2"},
        {"com10", "com10.fb2"},
        // A hidden name would be skipped by the next rescan.
        {".NET", "_NET.fb2"},
        {"  .hack", "_hack.fb2"},
        {"..dots", "_.dots.fb2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeFileName(c.title, "fb2"), c.expected) << c.title.toStdString();
    EXPECT_EQ(safeFileName("Book", ".epub"), "Book.epub");
    EXPECT_EQ(safeFileName("Book", ""), "Book");
}

TEST(SafeFileNameTest, LengthLimitNeverSplitsASurrogatePair) {
    const QString longTitle(200, u'a');
    const QString fb2 = safeFileName(longTitle, "fb2");
    EXPECT_EQ(fb2.size(), 120);
    EXPECT_TRUE(fb2.endsWith(QString(116, u'a') + ".fb2"));
    const QString zipped = safeFileName(longTitle, "fb2.zip");
    EXPECT_EQ(zipped, QString(112, u'a') + ".fb2.zip");

    // U+1F600 at units 116-117: the high surrogate would be the last kept unit.
    QString withPair = QString(115, u'b') + QString::fromUcs4(U"\U0001F600") + QString(50, u'c');
    const QString cut = safeFileName(withPair, "fb2");
    EXPECT_EQ(cut, QString(115, u'b') + ".fb2");
    // A pair that fits whole stays.
    withPair = QString(114, u'b') + QString::fromUcs4(U"\U0001F600") + QString(50, u'c');
    EXPECT_EQ(safeFileName(withPair, "fb2"), withPair.left(116) + ".fb2");
    // A name that becomes empty only when cut gives "_".
    EXPECT_EQ(safeFileName(QString(130, u'x'), QString(125, u'e')), "_." + QString(125, u'e'));
}

TEST(SafeFolderNameTest, FallbackCutAndReserved) {
    EXPECT_EQ(safeFolderName("  "), "_");
    EXPECT_EQ(safeFolderName(".", "Untitled"), "Untitled");
    EXPECT_EQ(safeFolderName("", "fallback?"), "fallback?");  // the fallback is taken as given
    EXPECT_EQ(safeFolderName("aux"), "aux_");
    EXPECT_EQ(safeFolderName("NUL.txt"), "NUL_.txt");
    EXPECT_EQ(safeFolderName(".hack"), "_hack");
    EXPECT_EQ(safeFolderName("Author: Name"), "Author_ Name");
    const QString cut = safeFolderName(QString(119, u'a') + " " + QString(10, u'b'));
    EXPECT_EQ(cut, QString(119, u'a'));  // cut at 120 leaves a trailing space, trimmed
    const QString pair = safeFolderName(QString(119, u'a') + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(pair, QString(119, u'a'));
}

TEST(SafeNamesTest, AReservedDeviceNameKeepsTheLengthLimit) {
    // The "_" after a reserved name comes after the cut and must not make the name longer.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char* name;
        QString result, expected;
    };
    const Case cases[] = {
        {"folder, reserved head, long tail", safeFolderName("con." + QString(200, u'a')),
         "con_." + QString(115, u'a')},
        {"folder, cut again lands on a pair",
         safeFolderName("con." + QString(114, u'a') + emoji + "bbbb"),
         "con_." + QString(114, u'a')},
        {"folder, trimmed after the cut again",
         safeFolderName("AUX." + QString(114, u'a') + " " + QString(10, u'b')),
         "AUX_." + QString(114, u'a')},
        {"file, reserved head, long tail", safeFileName("com1." + QString(200, u'a'), "fb2"),
         "com1_." + QString(110, u'a') + ".fb2"},
        {"file with a long extension", safeFileName("nul.x" + QString(200, u'a'), "fb2.zip"),
         "nul_.x" + QString(106, u'a') + ".fb2.zip"},
        {"file, cut again lands on a pair",
         safeFileName("lpt1." + QString(109, u'a') + emoji + "cc", "fb2"),
         "lpt1_." + QString(109, u'a') + ".fb2"},
        // Names that fit keep their whole text.
        {"short reserved folder", safeFolderName("prn"), "prn_"},
        {"reserved file of 115 units", safeFileName("con." + QString(111, u'a'), "fb2"),
         "con_." + QString(111, u'a') + ".fb2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
        EXPECT_LE(c.result.size(), 120) << c.name;
        EXPECT_FALSE(c.result.back().isHighSurrogate()) << c.name;
    }
}

TEST(NumberedFileNameTest, Variants) {
    EXPECT_EQ(numberedFileName("Book.FB2", "fb2", 2), "Book (2).fb2");
    EXPECT_EQ(numberedFileName("Book.fb2", ".fb2", 3), "Book (3).fb2");
    EXPECT_EQ(numberedFileName("Book.epub", "fb2", 2), "Book.epub (2)");
    EXPECT_EQ(numberedFileName("Book", "", 4), "Book (4)");
    const QString full = QString(116, u'n') + ".fb2";
    const QString numbered = numberedFileName(full, "fb2", 12);
    EXPECT_LE(numbered.size(), 120);
    EXPECT_EQ(numbered, QString(111, u'n') + " (12).fb2");
    const QString noExt = numberedFileName(QString(120, u'n'), "fb2", 2);
    EXPECT_EQ(noExt, QString(116, u'n') + " (2)");
}

TEST(SeriesNumberTest, Table) {
    EXPECT_EQ(seriesNumber(0), "00");
    EXPECT_EQ(seriesNumber(7), "07");
    EXPECT_EQ(seriesNumber(12), "12");
    EXPECT_EQ(seriesNumber(100), "100");
    EXPECT_EQ(seriesNumber(-3), "-3");
    EXPECT_EQ(seriesNumber(2.5), "2.5");
    EXPECT_EQ(seriesNumber(0.25), "0.25");
    EXPECT_EQ(seriesNumber(0.1 + 0.2), "0.30000000000000004");
}

TEST(BookRelativePathTest, Examples) {
    const ImportDecision tides{"Ivo Brandt", QString("Tides"), 1.0};
    EXPECT_EQ(bookRelativePath(tides, "The First Tide", "fb2"),
              "Ivo Brandt/Tides/01. The First Tide.fb2");
    EXPECT_EQ(bookRelativePath({"Ivo Brandt", std::nullopt, 1.0}, "The First Tide", "fb2"),
              "Ivo Brandt/The First Tide.fb2");
    EXPECT_EQ(bookRelativePath({"  ", std::nullopt, std::nullopt}, "T", "txt"),
              "Unknown author/T.txt");
    EXPECT_EQ(bookRelativePath({"Ivo Brandt", QString("Tides"), 2.5}, "The First Tide", "fb2"),
              "Ivo Brandt/Tides/2.5. The First Tide.fb2");
    EXPECT_EQ(bookRelativePath({"A", QString("   "), 3.0}, "T", "fb2"), "A/T.fb2");
    EXPECT_EQ(bookRelativePath({"A", QString("."), 3.0}, "T", "fb2"), "A/Untitled/03. T.fb2");
    EXPECT_EQ(bookRelativePath({"A", QString("S"), std::nullopt}, "", "fb2"), "A/S/Untitled.fb2");
    EXPECT_EQ(bookRelativePath({".hack", QString(".NET"), std::nullopt}, ".T", "fb2"),
              "_hack/_NET/_T.fb2");
}

TEST(BookRelativePathTest, PlaceholdersFollowTheLanguageAtTheTime) {
    const ImportDecision blank{"", std::nullopt, std::nullopt};
    EXPECT_EQ(bookRelativePath(blank, "", "fb2"), "Unknown author/Untitled.fb2");
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(bookRelativePath(blank, "", "fb2"), "Без автора/Без названия.fb2");
    testing_support::useLanguage(Language::de);
    EXPECT_EQ(bookRelativePath(blank, "", "fb2"), "Unbekannter Autor/Ohne Titel.fb2");
    testing_support::useLanguage(Language::zh);
    EXPECT_EQ(bookRelativePath(blank, "", "fb2"), "佚名/无标题.fb2");
}

TEST(ImportDecisionTest, Normalized) {
    const ImportDecision d = ImportDecision{"  Ivo  ", QString("  "), 2.0}.normalized();
    EXPECT_EQ(d, (ImportDecision{"Ivo", std::nullopt, std::nullopt}));
    EXPECT_EQ((ImportDecision{"", QString(" S "), 2.0}.normalized()),
              (ImportDecision{"Unknown author", QString("S"), 2.0}));
}

TEST(ExtensionForTest, Table) {
    struct Case {
        QString name;
        BookFormat format;
        QString expected;
    };
    const Case cases[] = {
        {"Book.HTM", BookFormat::html, "htm"},
        {"Book.xhtml", BookFormat::html, "xhtml"},
        {"book.zip", BookFormat::epub, "epub"},
        {"book", BookFormat::epub, "epub"},
        {".txt", BookFormat::txt, "txt"},
        {".fb2", BookFormat::txt, "txt"},
        {"Book.fb2.zip", BookFormat::fb2zip, "fb2.zip"},
        {"Book.FBZ", BookFormat::fb2zip, "fbz"},
        {"Book.zip", BookFormat::fb2zip, "fb2.zip"},
        {"dir.fbz/Book.zip", BookFormat::fb2zip, "fb2.zip"},
        {"C:\\x.y\\Book.DOCX", BookFormat::docx, "docx"},
        {"Book.txt", BookFormat::rtf, "rtf"},
        {"scan.PDF", BookFormat::pdf, "pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extensionFor(c.name, c.format), c.expected) << c.name.toStdString();
}

}  // namespace

// Linux keeps 255 bytes a name: every name also fits that once encoded as UTF-8, and is cut at
// a character's edge.
TEST(NameLengthTest, NamesFitTheFileSystemsBytesToo) {
    const QString han(200, QChar(0x4E66));                                 // 书: three bytes each
    const QString cyrillic(200, QChar(0x0416));                            // Ж: two bytes each
    const QString emoji = QString::fromUcs4(U"\U0001F600").repeated(100);  // four bytes each
    struct Case {
        const char* name;
        QString text;
        int fileUnits;    // of the name before ".fb2"
        int folderUnits;  // of the folder name
    };
    const Case cases[] = {
        // 120 units are the tighter limit for two-byte letters: 116 + ".fb2" = 236 bytes.
        {"cyrillic", cyrillic, 116, 120},
        // 250 bytes of 书 + ".fb2" = 254 bytes; a folder 85 × 3 = 255.
        {"han", han, 83, 85},
        // Four bytes for two units: the units count first (58 pairs, 60 for a folder).
        {"emoji", emoji, 116, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = safeFileName(c.text, "fb2");
        EXPECT_EQ(file, c.text.left(c.fileUnits) + ".fb2");
        EXPECT_LE(file.toUtf8().size(), kMaxLibraryNameBytes);
        EXPECT_LE(file.size(), kMaxLibraryNameLength);
        const QString folder = safeFolderName(c.text);
        EXPECT_EQ(folder, c.text.left(c.folderUnits));
        EXPECT_LE(folder.toUtf8().size(), kMaxLibraryNameBytes);
        for (const int n : {2, 9998}) {
            const QString numbered = numberedFileName(file, "fb2", n);
            EXPECT_TRUE(numbered.endsWith(QStringLiteral(" (%1).fb2").arg(n))) << n;
            EXPECT_LE(numbered.toUtf8().size(), kMaxLibraryNameBytes) << n;
            EXPECT_FALSE(numbered.contains(QChar(0xFFFD))) << n;  // no character split
            EXPECT_EQ(QString::fromUtf8(numbered.toUtf8()), numbered) << n;
        }
        // Every part of a whole path keeps within both limits.
        const QString path = bookRelativePath(ImportDecision{c.text, c.text, 3.0}, c.text, "fb2");
        for (const QString& part : path.split(u'/')) {
            EXPECT_LE(part.toUtf8().size(), kMaxLibraryNameBytes) << part.toStdString();
            EXPECT_LE(part.size(), kMaxLibraryNameLength) << part.toStdString();
        }
    }
    // Where the bytes are the tighter limit a pair goes whole: 83 of 书 take 249 of the 251
    // bytes left beside ".fb2", and the four bytes of the pair after them do not fit.
    const QString mixed = QString(83, QChar(0x4E66)) + QString::fromUcs4(U"\U0001F600") + "x";
    EXPECT_EQ(safeFileName(mixed, "fb2"), QString(83, QChar(0x4E66)) + ".fb2");
    // A reserved name's "_" still fits.
    const QString reserved = "CON." + QString(84, QChar(0x4E66));
    const QString folder = safeFolderName(reserved);
    EXPECT_TRUE(folder.startsWith("CON_."));
    EXPECT_LE(folder.toUtf8().size(), kMaxLibraryNameBytes);
}

// A lone half of a surrogate pair (an RTF "\u55296?", a PDF title) is written to the file system as
// U+FFFD, three bytes: names hold U+FFFD in its place (so the path a record stores, in UTF-8, is
// the file's name), count it so, and fit once written.
TEST(NameLengthTest, LoneSurrogateHalvesCountAsTheBytesTheyAreWrittenAs) {
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"high halves", QString(200, QChar(0xD800))},
        {"low halves", QString(200, QChar(0xDC00))},
        {"halves between letters", QStringLiteral("a\xDC00").repeated(150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = safeFileName(c.text, "fb2");
        EXPECT_LE(QFile::encodeName(file).size(), kMaxLibraryNameBytes);
        EXPECT_TRUE(file.endsWith(".fb2"));
        EXPECT_LE(QFile::encodeName(safeFolderName(c.text)).size(), kMaxLibraryNameBytes);
        for (const int n : {2, 9998}) {
            EXPECT_LE(QFile::encodeName(numberedFileName(file, "fb2", n)).size(),
                      kMaxLibraryNameBytes)
                << n;
        }
        const QString path = bookRelativePath(ImportDecision{c.text, c.text, 3.0}, c.text, "fb2");
        for (const QString& part : path.split(u'/')) {
            EXPECT_LE(QFile::encodeName(part).size(), kMaxLibraryNameBytes);
            EXPECT_EQ(QString::fromUtf8(part.toUtf8()), part);
        }
        // A name given as it is still counts each half as written.
        const QString numbered = numberedFileName(c.text + ".fb2", "fb2", 2);
        EXPECT_LE(QFile::encodeName(numbered).size(), kMaxLibraryNameBytes);
    }
    // 83 halves of three bytes each and ".fb2" fill 253 of the 255 bytes.
    EXPECT_EQ(safeFileName(QString(200, QChar(0xDC00)), "fb2"),
              QString(83, QChar::ReplacementCharacter) + ".fb2");
    // A whole pair stays as it is.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(safeFileName(pair, "fb2"), pair + ".fb2");
}
