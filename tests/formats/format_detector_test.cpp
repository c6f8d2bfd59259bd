/*
 * Pins down how a file's format is told from its name and bytes. The table's cases set the order
 * of evidence: magic numbers come before the name, a ZIP is judged by its extension and then by
 * its first entry, other text by its opening markup, and the extension table comes last. No value
 * means the format isn't recognised. Separate tests check that later ZIP entries are ignored and
 * that a file's head gives the same answer as the whole file.
 */
#include "formats/format_detector.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace {

QByteArray bom() { return QByteArray("\xEF\xBB\xBF", 3); }

// A ZIP local file header whose first entry is `entryName`, followed by a little payload.
QByteArray zipWithFirstEntry(const QByteArray& entryName) {
    // Four signature bytes, 22 zeros and two length fields of two bytes each make 30, so the name
    // starts at offset 30. That is why the cases that cut "mimetype" at 33 bytes keep only "mim"
    // of it, while the header still claims eight.
    QByteArray header("PK\x03\x04", 4);
    header += QByteArray(22, '\0');  // version, flags, method, time, date, crc, sizes
    // The length field has 16 bits and is stored low byte first: a name of 5,004 bytes (0x138C) is
    // written as 8C 13.
    const auto n = static_cast<quint16>(entryName.size());
    header += static_cast<char>(n & 0xFF);
    header += static_cast<char>(n >> 8);
    // A zero here means the payload follows the name directly.
    header += QByteArray(2, '\0');  // extra field length
    return header + entryName + QByteArray("payload");
}

// The label is printed for the parameter, shown on failure and turned into the test's name, so it
// must be unique within the table.
struct Case {
    const char* label;
    QString name;
    QByteArray bytes;
    std::optional<BookFormat> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it a failure would print the value in a generic form instead of its label.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class DetectFormatTable : public ::testing::TestWithParam<Case> {};

// The table below supplies the parameters, so a new case needs only a new row there.
TEST_P(DetectFormatTable, Detects) {
    const Case& c = GetParam();
    EXPECT_EQ(detectFormat(c.name, c.bytes), c.expected) << c.label;
}

// At 2,107 bytes it pushes the root element out of the text sniff's reach. The same bytes are then
// FB2 under the name book.fb2, by extension, and unrecognised under book.xml.
const QByteArray kLongComment = "<!--" + QByteArray(2100, '-') + "-->";

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectFormatTable,
    ::testing::Values(
        // Magic numbers win over the name, with or without a UTF-8 byte order mark.
        Case{"pdf", "a.txt", "%PDF-1.7\n", BookFormat::pdf},
        Case{"bom pdf", "a.bin", bom() + "%PDF-1.7", BookFormat::pdf},
        Case{"bom rtf", "x", bom() + "{\\rtf1\\ansi}", BookFormat::rtf},
        Case{"rtf named html", "a.html", "{\\rtf1}", BookFormat::rtf},
        Case{"short pdf prefix", "x", "%PD", std::nullopt},
        Case{"bom only", "x", bom(), std::nullopt},
        Case{"bom zip", "a.zip", bom() + zipWithFirstEntry("book.fb2"), BookFormat::fb2zip},
        // ZIP by extension first, without a look inside.
        Case{"epub ext", "Book.EPUB", zipWithFirstEntry("readme.txt"), BookFormat::epub},
        Case{"docx ext", "report.docx", zipWithFirstEntry("mimetype"), BookFormat::docx},
        // ZIP by its first entry.
        Case{"zip mimetype", "archive.zip", zipWithFirstEntry("mimetype"), BookFormat::epub},
        Case{"zip content types", "archive.zip", zipWithFirstEntry("[Content_Types].xml"),
             BookFormat::docx},
        Case{"zip word/", "archive.zip", zipWithFirstEntry("Word/document.xml"), BookFormat::docx},
        Case{"zip fb2 entry", "archive.zip", zipWithFirstEntry("Tolstoy.FB2"), BookFormat::fb2zip},
        Case{"fb2 entry no ext", "blob", zipWithFirstEntry("a.fb2"), BookFormat::fb2zip},
        Case{"mimetype beats fbz", "x.fbz", zipWithFirstEntry("mimetype"), BookFormat::epub},
        Case{"zip readme", "archive.zip", zipWithFirstEntry("readme.txt"), BookFormat::fb2zip},
        Case{"fbz readme", "a.fbz", zipWithFirstEntry("readme.txt"), BookFormat::fb2zip},
        Case{"bin readme", "data.bin", zipWithFirstEntry("readme.txt"), std::nullopt},
        Case{"zip named txt", "a.txt", zipWithFirstEntry("readme.txt"), std::nullopt},
        Case{"tiny zip", "x.zip", QByteArray("PK\x03\x04\x14\x00", 6), BookFormat::fb2zip},
        Case{"truncated name", "data.bin", zipWithFirstEntry("mimetype").left(33), std::nullopt},
        Case{"truncated name zip", "x.zip", zipWithFirstEntry("mimetype").left(33),
             BookFormat::fb2zip},
        // Text sniff.
        Case{"doctype", "notes.txt", "  \r\n\t<!DOCTYPE HTML PUBLIC>", BookFormat::html},
        Case{"html later", "notes.txt", "<?xml version='1.0'?>\n<HTML>", BookFormat::html},
        Case{"bom html", "x", bom() + "<html>", BookFormat::html},
        Case{"fictionbook", "a.html", "<?xml version=\"1.0\"?><FictionBook xmlns=\"x\">",
             BookFormat::fb2},
        Case{"prefixed fictionbook", "a.xml", "<?xml?><fb:FictionBook>", BookFormat::fb2},
        Case{"fictionbook in html", "x", "<html><FictionBook>", BookFormat::fb2},
        Case{"no leading <", "x.txt", "text <html>", BookFormat::txt},
        Case{"no leading < no ext", "x", "text <html>", std::nullopt},
        Case{"non-ascii before <", "x", "\xC2\xA0<html>", BookFormat::html},
        Case{"late root", "book.fb2", "<?xml?>" + kLongComment + "<FictionBook>", BookFormat::fb2},
        Case{"late root xml", "book.xml", "<?xml?>" + kLongComment + "<FictionBook>", std::nullopt},
        Case{"late html", "x", "<!--" + kLongComment + "<html>", std::nullopt},
        Case{"fb2 not <", "book.fb2", "just text", BookFormat::fb2},
        Case{"xml other root", "x.xhtml", "<?xml?><root/>", BookFormat::html},
        // Extension table.
        Case{"txt", "a.TXT", "hello", BookFormat::txt},
        Case{"text", "a.text", "hello", BookFormat::txt},
        Case{"rtf ext", "a.rtf", "hello", BookFormat::rtf},
        Case{"htm", "a.htm", "hello", BookFormat::html},
        Case{"html", "a.html", "", BookFormat::html},
        Case{"pdf ext", "dir.d/a.pdf", "", BookFormat::pdf},
        Case{"fbz ext", "a.fbz", "", BookFormat::fb2zip},
        Case{"epub empty", "a.epub", "", BookFormat::epub},
        Case{"docx empty", "a.docx", "", BookFormat::docx},
        Case{"double ext", "a.fb2.zip", "", std::nullopt},
        Case{"readme", "README", "Some text", std::nullopt},
        Case{"dir dot", "dir.txt/README", "Some text", std::nullopt},
        Case{"empty", "", "", std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest allows only letters, digits and underscores in these names: "bom pdf" becomes
        // bom_pdf. Labels that differ only in punctuation or spaces would therefore clash. The
        // cast is needed because std::isalnum is undefined for negative values.
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(DetectFormatTest, LooksOnlyAtTheFirstLocalHeader) {
    // The second entry is "mimetype", but only the first counts.
    const QByteArray bytes = zipWithFirstEntry("readme.txt") + zipWithFirstEntry("mimetype");
    // Reading on to the second header would give EPUB. Under .bin the unknown first entry leaves
    // no answer, while under .zip it falls back to zipped FB2.
    EXPECT_EQ(detectFormat(QStringLiteral("x.bin"), bytes), std::nullopt);
    EXPECT_EQ(detectFormat(QStringLiteral("x.zip"), bytes), BookFormat::fb2zip);
}

// What callers read of a file is what the detector looks at: the whole file and its head of
// kFormatHeadBytes give the same answer, also where the first ZIP entry's name reaches past it.
TEST(DetectFormatTest, TheWholeFileAndItsHeadAgree) {
    struct Row {
        const char* label;
        QByteArray bytes;
        std::optional<BookFormat> expected;
    };
    // The long names end at offsets 4,034 and 5,034. The first is still recognised, the second
    // isn't, even when the whole file is passed and the name is there in full. A detector that
    // read further than its callers do would fail on that row.
    const Row rows[] = {
        {"short entry name", zipWithFirstEntry("book.fb2") + QByteArray(8000, 'x'),
         BookFormat::fb2zip},
        {"name within the head", zipWithFirstEntry(QByteArray(4000, 'a') + ".fb2"),
         BookFormat::fb2zip},
        {"name past the head", zipWithFirstEntry(QByteArray(5000, 'a') + ".fb2"), std::nullopt},
        {"fb2 after spaces", QByteArray(1000, ' ') + "<FictionBook>" + QByteArray(9000, ' '),
         BookFormat::fb2},
    };
    for (const Row& r : rows) {
        // left() returns all the bytes when there are fewer than asked for, so a short row simply
        // runs the same input twice.
        const QByteArray head = r.bytes.left(kFormatHeadBytes);
        // The .bin name gives no hint of a format, so the answer rests on the bytes alone.
        EXPECT_EQ(detectFormat(QStringLiteral("x.bin"), r.bytes), r.expected) << r.label;
        EXPECT_EQ(detectFormat(QStringLiteral("x.bin"), head), r.expected) << r.label;
    }
}

}  // namespace
