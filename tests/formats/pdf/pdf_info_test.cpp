/*
 * Runs readPdfInfo over raw PDF bytes and compares the title and author it returns. Most inputs
 * are short hand-written files with no cross-reference table, so the object that the trailer's
 * /Info names has to be found by its header in the text. The string tests put one value at a time
 * through titleOf, which wraps it with pdfWithInfo and keeps just the title. The remaining tests
 * read a file produced by QPdfWriter and files of about 30 MB.
 */
#include "formats/pdf/pdf_info.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace {

// A minimal file: an Info object 7 0 with the given dictionary body and a trailer naming it.
QByteArray pdfWithInfo(const QByteArray& dictBody) {
    // The body is pasted in unescaped, so an unclosed string in it runs on over the closing
    // brackets and the trailer to the end of the data.
    return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n7 0 obj\n<< " + dictBody +
           " >>\nendobj\ntrailer\n<< /Root 1 0 R /Info 7 0 R >>\n%%EOF\n";
}

std::optional<QString> titleOf(const QByteArray& titleValue) {
    return readPdfInfo(pdfWithInfo("/Title " + titleValue)).title;
}

}  // namespace

TEST(PdfInfoTest, ReadsTitleAndAuthorOfTheReferencedObject) {
    // "17 0 obj" contains the text "7 0 obj" and comes first, so a plain search for the header
    // would stop inside it and return the wrong title.
    const QByteArray pdf =
        "%PDF-1.4\n17 0 obj\n<< /Title (Wrong object) /Author (Nobody) >>\nendobj\n"
        "7 0 obj\n<< /Title (War and Peace) /Author (Leo Tolstoy) >>\nendobj\n"
        "trailer\n<< /Info 7 0 R >>\n";
    const PdfInfo info = readPdfInfo(pdf);
    EXPECT_EQ(info.title, QStringLiteral("War and Peace"));
    EXPECT_EQ(info.author, QStringLiteral("Leo Tolstoy"));
    // The object 17 alone is never taken for object 7.
    const PdfInfo only17 =
        readPdfInfo("17 0 obj\n<< /Title (Wrong) >>\nendobj\ntrailer << /Info 7 0 R >>");
    EXPECT_EQ(only17, PdfInfo{});
}

TEST(PdfInfoTest, IncrementalUpdateUsesLastReferenceAndLastDefinition) {
    // Taking the first /Info would give "Old five", and taking the first object 6 would give
    // "First six" without an author.
    const QByteArray pdf =
        "%PDF-1.4\n5 0 obj\n<< /Title (Old five) >>\nendobj\n"
        "6 0 obj\n<< /Title (First six) >>\nendobj\n"
        "trailer\n<< /Info 5 0 R >>\n%%EOF\n"
        "6 0 obj\n<< /Title (Second six) /Author (Editor) >>\nendobj\n"
        "trailer\n<< /Prev 100 /Info 6 0 R >>\n%%EOF\n";
    const PdfInfo info = readPdfInfo(pdf);
    EXPECT_EQ(info.title, QStringLiteral("Second six"));
    EXPECT_EQ(info.author, QStringLiteral("Editor"));
}

TEST(PdfInfoTest, MissingPiecesGiveAbsentValues) {
    EXPECT_EQ(readPdfInfo(QByteArray()), PdfInfo{});
    // The title is there, but no trailer refers to its object. In the next check the reference is
    // there, but object 3 is not.
    EXPECT_EQ(readPdfInfo("%PDF-1.4\n1 0 obj << /Title (No trailer) >> endobj"), PdfInfo{});
    EXPECT_EQ(readPdfInfo("trailer << /Info 3 0 R >>"), PdfInfo{});
    // A dictionary without the keys, and one whose last object has no endobj.
    EXPECT_EQ(readPdfInfo(pdfWithInfo("/Producer (x)")), PdfInfo{});
    // The trailer precedes its object here, and the dictionary lacks its closing brackets too.
    EXPECT_EQ(readPdfInfo("trailer << /Info 2 0 R >>\n2 0 obj << /Author (Tail)").author,
              QStringLiteral("Tail"));
    // The title key must be followed by a string.
    EXPECT_EQ(readPdfInfo(pdfWithInfo("/Title /Name /Author (A)")).title, std::nullopt);
}

TEST(PdfInfoTest, LiteralAndHexStrings) {
    struct Case {
        // Converted to a QByteArray up to the first NUL, so rows that need zero bytes are written
        // in hex.
        const char* value;
        // A blank or malformed string must give nullopt, not an empty title.
        std::optional<QString> title;
    };
    // Octal 053 is 43, a plus sign, and the 3 after it stays text. Octal 501 is 321, less 256 is
    // 65, the letter A. A missing last hex digit counts as 0, so 414 becomes the bytes 41 40.
    const Case cases[] = {
        {"(Hello \\(World\\))", QStringLiteral("Hello (World)")},
        {"(a (b) c)", QStringLiteral("a (b) c")},
        {"(caf\\351)", QStringLiteral("café")},
        {"(\\0533)", QStringLiteral("+3")},  // at most three octal digits
        {"(\\501x)", QStringLiteral("Ax")},  // the octal value modulo 256
        {"(a\\nb\\tc)", QStringLiteral("a\nb\tc")},
        {"(one \\\r\ntwo\\\nthree)", QStringLiteral("one twothree")},
        {"(back\\\\slash \\q)", QStringLiteral("back\\slash q")},
        {"(   )", std::nullopt},
        {"(never closed", std::nullopt},
        {"<FEFF0041>", QStringLiteral("A")},
        {"<FEFF 0416 0438 0437 043D 044C>", QStringLiteral("Жизнь")},
        {"<414>", QStringLiteral("A@")},
        {"<4G>", std::nullopt},
        {"<FFFE4100>", QStringLiteral("A")},
        {"<EFBBBFC3A9>", QStringLiteral("é")},
        {"<FEFF00000041000000420000>", QStringLiteral("AB")},  // U+0000 removed
        {"<FEFF004100>", QStringLiteral("A")},                 // odd last byte dropped
        {"<>", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(titleOf(c.value), c.title) << c.value;
}

TEST(PdfInfoTest, StringsWithoutAByteOrderMarkArePdfDocEncoding) {
    struct Case {
        const char* value;
        QString title;
    };
    // The first two rows spell the same bytes, since octal 220 is hex 90.
    const Case cases[] = {
        {"(It\\220s)", QStringLiteral("It’s")},
        {"<49749073>", QStringLiteral("It’s")},
        {"(\\215Quoted\\216 \\217one\\220)", QStringLiteral("“Quoted” ‘one’")},
        {"(\\200 \\201 \\202 \\203 \\204 \\205)", QStringLiteral("• † ‡ … — –")},
        {"(\\223 \\224 \\225\\233 \\226\\234 \\227\\235 \\231\\236 \\230)",
         QStringLiteral("ﬁ ﬂ Łł Œœ Šš Žž Ÿ")},
        {"(\\206 \\207 \\210\\211 \\212 \\213 \\214 \\222 \\232 \\240)",
         QStringLiteral("ƒ ⁄ ‹› − ‰ „ ™ ı €")},
        {"(a\\030\\031\\032\\033\\034\\035\\036\\037)", QStringLiteral("a˘ˇˆ˙˝˛˚˜")},
        {"(x\\237)", QStringLiteral("x\uFFFD")},  // undefined in the table
        // The rest of the upper half is Latin-1.
        {"(caf\\351 \\241\\255\\377)", QStringLiteral("café ¡\u00ADÿ")},
    };
    for (const Case& c : cases) EXPECT_EQ(titleOf(c.value), c.title) << c.value;
    // Strings with a byte-order mark are not touched by the table.
    EXPECT_EQ(titleOf("<FEFF2019>"), QStringLiteral("’"));
    // C2 90 is UTF-8 for U+0090. Without the mark, byte 90 would become a right quotation mark, as
    // in the first rows above.
    EXPECT_EQ(titleOf("<EFBBBFC290>"), QStringLiteral("\u0090"));
}

TEST(PdfInfoTest, ReadsTheTitleThatQtWrites) {
    QByteArray pdf;
    {
        // Leaving this block destroys the painter, then the writer, then the buffer, so the file
        // is complete before it is read.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Война и мир"));
        writer.setCreator(QStringLiteral("Lunoka test"));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("page"));
    }
    EXPECT_EQ(readPdfInfo(pdf).title, QStringLiteral("Война и мир"));
}

TEST(PdfInfoTest, LargeFileIsSearchedInItsTailOnly) {
    QByteArray head = pdfWithInfo("/Title (Early) /Author (Early author)");
    // Padded to exactly 30,000,000 bytes, so the last 8 MiB (8,388,608 bytes) begin at 21,611,392,
    // far past the dictionary and its trailer.
    QByteArray big = head + QByteArray(30'000'000 - head.size(), ' ');
    EXPECT_EQ(readPdfInfo(big), PdfInfo{});
    // The same dictionary in the last 8 MiB is found.
    big = QByteArray(30'000'000, ' ') + head;
    EXPECT_EQ(readPdfInfo(big).title, QStringLiteral("Early"));
}
