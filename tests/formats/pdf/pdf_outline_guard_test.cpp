#include "formats/pdf/pdf_outline_guard.h"

#include <gtest/gtest.h>

#include "formats/pdf/pdf_fixtures.h"
#include "formats/pdf/pdf_page_tree_guard.h"

namespace {

using namespace pdf_fixtures;

const QByteArray kCatalog = "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>";
const QByteArray kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

// Catalog, pages, one page, then the outline objects from number 4 on.
QByteArray withOutline(const QList<QByteArray>& outline) {
    return builtPdf(QList<QByteArray>{kCatalog, kPages, kPage} + outline);
}

}  // namespace

TEST(PdfOutlineGuardTest, TreesAreSafeLoopsAndSharedNodesAreNot) {
    struct Case {
        const char* what;
        QByteArray pdf;
        bool safe;
    };
    const Case cases[] = {
        {"no outline", builtPdf({"<< /Type /Catalog /Pages 2 0 R >>", kPages, kPage}), true},
        {"the fixture's outline", outlinePdf(), true},
        {"a tree",
         withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R /First 7 0 R >>",
                      "<< /Title (b) >>", "<< /Title (a1) /Next 8 0 R >>", "<< /Title (a2) >>"}),
         true},
        // Loops through /Next, through /First, and onto the node itself.
        {"siblings in a loop", cyclicOutlinePdf(), false},
        {"child holds its parent",
         withOutline({"<< /First 5 0 R >>", "<< /Title (a) /First 6 0 R >>",
                      "<< /Title (b) /First 5 0 R >>"}),
         false},
        {"next is itself", withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 5 0 R >>"}),
         false},
        // Two parents share a child: the walk would visit it twice.
        {"shared child",
         withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R /First 7 0 R >>",
                      "<< /Title (b) /First 7 0 R >>", "<< /Title (c) >>"}),
         false},
        {"node not in the file", withOutline({"<< /First 5 0 R >>", "<< /Next 99 0 R >>"}), false},
        {"node given inline", withOutline({"<< /First << /Title (x) /Next 4 0 R >> >>"}), false},
        // Names spelled with # escapes are the same names.
        {"escaped names loop",
         withOutline({"<< /Fir#73t 5 0 R >>", "<< /Title (a) /Ne#78t 6 0 R >>",
                      "<< /Title (b) /N#65xt 5 0 R >>"}),
         false},
        {"escaped names tree",
         withOutline(
             {"<< /Fir#73t 5 0 R >>", "<< /Title (a) /Ne#78t 6 0 R >>", "<< /Title (b) >>"}),
         true},
        // A string that holds key-like text hides nothing and adds nothing.
        {"key-like text in a string",
         withOutline({"<< /First 5 0 R >>", "<< /Title (/Next 5 0 R) /Next 6 0 R >>",
                      "<< /Title <2f4e657874> >>"}),
         true},
        {"keys after a string",
         withOutline({"<< /First 5 0 R >>", "<< /Title (stream \\) endobj) /Next 6 0 R >>",
                      "<< /Title <3c3c> /Next 5 0 R >>"}),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(pdfOutlineIsSafe(c.pdf), c.safe) << c.what;
}

TEST(PdfOutlineGuardTest, DepthAndIncrementalUpdates) {
    // A chain of 300 levels is too deep; 100 levels are fine.
    for (const auto& [levels, safe] : {std::pair{100, true}, std::pair{300, false}}) {
        QList<QByteArray> outline{"<< /First 5 0 R >>"};
        for (int i = 0; i < levels; ++i)
            outline << "<< /Title (x) /First " + QByteArray::number(6 + i) + " 0 R >>";
        outline << "<< /Title (leaf) >>";
        EXPECT_EQ(pdfOutlineIsSafe(withOutline(outline)), safe) << levels;
    }
    // An update appended to the file redefines object 6 to close a loop; another one that
    // repairs it leaves the looped definition in the file, for a cross-reference table to
    // point at.
    const QByteArray base =
        withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>", "<< /Title (b) >>"});
    const QByteArray looped = base + "6 0 obj\n<< /Title (b) /Next 5 0 R >>\nendobj\n";
    EXPECT_FALSE(pdfOutlineIsSafe(looped));
    EXPECT_FALSE(pdfOutlineIsSafe(looped + "6 0 obj\n<< /Title (b) >>\nendobj\n"));
    // A comment between the number and "obj" still makes a definition.
    EXPECT_FALSE(pdfOutlineIsSafe(base + "6 0 % note\nobj\n<< /Next 5 0 R >>\nendobj\n"));
}

TEST(PdfOutlineGuardTest, EveryDefinitionAndEveryValueCounts) {
    // The table points at the first definition of object 6, which closes a loop; a later one
    // (not in the table) ends the list. The library reads the first.
    const QByteArray pointed = withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>",
                                            "<< /Title (b) /Next 5 0 R >>"}) +
                               "6 0 obj\n<< /Title (b) >>\nendobj\n";
    EXPECT_FALSE(pdfOutlineIsSafe(pointed));
    // A second catalog written inside a damaged page's text, without an outline: the library's
    // rebuilt table skips it and reads the first catalog, whose outline loops.
    const QByteArray inside = builtPdf(
        {kCatalog, kPages,
         "<< /Type /Page /Parent 2 0 F\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\n"
         "/MediaBox [0 0 200 300] >>",
         "<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>", "<< /Title (b) /Next 5 0 R >>"});
    EXPECT_FALSE(pdfOutlineIsSafe(inside));
    // A key given twice: the library takes the last /Next, which loops.
    EXPECT_FALSE(pdfOutlineIsSafe(withOutline(
        {"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R /Next 5 0 R >>", "<< /Title (b) >>"})));
    // An update that puts an entry between two, and one that takes it out again: each
    // definition's outline is a tree.
    const QByteArray tree =
        withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>", "<< /Title (b) >>"});
    const QByteArray inserted = tree +
                                "5 0 obj\n<< /Title (a) /Next 7 0 R >>\nendobj\n"
                                "7 0 obj\n<< /Title (new) /Next 6 0 R >>\nendobj\n";
    EXPECT_TRUE(pdfOutlineIsSafe(inserted));
    EXPECT_TRUE(pdfOutlineIsSafe(inserted + "5 0 obj\n<< /Title (a) /Next 6 0 R >>\nendobj\n"));
    // Entries defined twice each, the second with an entry put in after it: every mix of
    // the definitions is walked, up to a bound on the work; past it the answer is false.
    for (const auto& [entries, safe] : {std::pair{10, true}, std::pair{70, false}}) {
        QList<QByteArray> outline{"<< /First 5 0 R >>"};
        QByteArray updates;
        for (int i = 0; i < entries; ++i) {
            const QByteArray next = " /Next " + QByteArray::number(6 + i) + " 0 R";
            const QByteArray put = QByteArray::number(1000 + i);
            outline << "<< /Title (x)" + next + " >>";
            updates += QByteArray::number(5 + i) + " 0 obj\n<< /Title (x) /Next " + put +
                       " 0 R >>\nendobj\n" + put + " 0 obj\n<< /Title (y)" + next + " >>\nendobj\n";
        }
        outline << "<< /Title (last) >>";
        EXPECT_EQ(pdfOutlineIsSafe(withOutline(outline) + updates), safe) << entries;
    }
    // Definitions that only add links keep the outline a tree whichever the library reads.
    QList<QByteArray> chain{"<< /First 5 0 R >>"};
    QByteArray children;
    for (int i = 0; i < 70; ++i) {
        chain << "<< /Title (x) /Next " + QByteArray::number(6 + i) + " 0 R >>";
        children += QByteArray::number(5 + i) + " 0 obj\n<< /Title (x) /Next " +
                    QByteArray::number(6 + i) + " 0 R /First " + QByteArray::number(1000 + i) +
                    " 0 R >>\nendobj\n" + QByteArray::number(1000 + i) +
                    " 0 obj\n<< /Title (y) >>\nendobj\n";
    }
    chain << "<< /Title (last) >>";
    EXPECT_TRUE(pdfOutlineIsSafe(withOutline(chain) + children));
}

TEST(PdfOutlineGuardTest, BytesTheLibraryTakesForWhiteSpace) {
    // Besides the PDF's own white space, the library parts words at bytes 0x80 and 0xFF.
    for (const char space : {'\x80', '\xff'}) {
        const QByteArray s(1, space);
        const QByteArray tree =
            withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>", "<< /Title (b) >>"});
        EXPECT_FALSE(
            pdfOutlineIsSafe(tree + "6" + s + "0" + s + "obj\n<< /Next 5 0 R >>\nendobj\n"))
            << int(uchar(space));
        EXPECT_FALSE(pdfOutlineIsSafe(
            withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 5" + s + "0" + s + "R >>"})))
            << int(uchar(space));
        EXPECT_TRUE(pdfOutlineIsSafe(withOutline(
            {"<< /First 5 0 R >>", "<< /Title (a) /Next" + s + "6" + s + "0" + s + "R >>",
             "<< /Title (b) >>"})))
            << int(uchar(space));
    }
}

TEST(PdfOutlineGuardTest, ObjectNumbersAsTheLibraryReadsThem) {
    // The library takes a word of digits, signs and dots for a number, and an object's number
    // from its leading digits: each of these defines object 6 again, closing a loop.
    const QByteArray tree =
        withOutline({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>", "<< /Title (b) >>"});
    for (const char* head : {"+6 0", "6 +0", "6.0 0", "6 0.", "6 -1", "6 ."}) {
        EXPECT_FALSE(pdfOutlineIsSafe(tree + head + " obj\n<< /Next 5 0 R >>\nendobj\n")) << head;
    }
    // A word that is no number defines nothing.
    EXPECT_TRUE(pdfOutlineIsSafe(tree + "x6 0 obj\n<< /Next 5 0 R >>\nendobj\n"));
    EXPECT_TRUE(pdfOutlineIsSafe(tree + "6 0x obj\n<< /Next 5 0 R >>\nendobj\n"));
}

TEST(PdfOutlineGuardTest, ObjectStreamsAreLookedInto) {
    const QList<QByteArray> loop{"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>",
                                 "<< /Title (b) /Next 5 0 R >>"};
    const QList<QByteArray> tree{"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>",
                                 "<< /Title (b) >>"};
    EXPECT_FALSE(pdfOutlineIsSafe(
        builtPdf({kCatalog, kPages, kPage, objectStream(4, loop)}).replace("4 0 obj", "7 0 obj")));
    EXPECT_TRUE(pdfOutlineIsSafe(
        builtPdf({kCatalog, kPages, kPage, objectStream(4, tree)}).replace("4 0 obj", "7 0 obj")));
    // The catalog itself may sit in a stream.
    EXPECT_FALSE(pdfOutlineIsSafe(builtPdf({"<< /Type /Pages /Kids [] /Count 0 >>",
                                            objectStream(3, QList<QByteArray>{kCatalog} + loop)})
                                      .replace("2 0 obj", "9 0 obj")));
    // A stream that cannot be decoded (as in an encrypted file) could hide a loop.
    QByteArray broken = objectStream(4, tree);
    broken.replace(broken.indexOf("stream\n") + 7, 4, "XXXX");
    EXPECT_FALSE(pdfOutlineIsSafe(builtPdf({kCatalog, kPages, kPage, broken})));
}

namespace {

// A catalog (object 1) whose /Pages is object 2, then `tree` from number 2 on.
QByteArray withTree(const QList<QByteArray>& tree) {
    return builtPdf(QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R >>"} + tree);
}

QByteArray pagesNode(const QByteArray& kids) {
    return "<< /Type /Pages /Kids [" + kids + "] /Count 1 >>";
}

// A chain of `levels` /Pages nodes from object 2, the last holding one page.
QByteArray chainPdf(int levels) {
    QList<QByteArray> tree;
    for (int i = 0; i < levels; ++i) tree << pagesNode(QByteArray::number(3 + i) + " 0 R");
    tree << kPage;
    return withTree(tree);
}

// The objects (numbered from 1, object 1 the catalog) in a file whose cross-reference table is
// a stream, its rows under the PNG "up" predictor; those of `packed` (numbers) sit in an
// object stream.
QByteArray streamTablePdf(const QList<QByteArray>& objects, const QList<int>& packed) {
    QByteArray out = "%PDF-1.5\n";
    const int streamNumber = int(objects.size()) + 1, tableNumber = streamNumber + 1;
    QList<std::array<qint64, 3>> rows(tableNumber + 1, {0, 0, 0});
    QList<QByteArray> inside;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const int number = int(i + 1);
        if (packed.contains(number)) {
            rows[number] = {2, streamNumber, inside.size()};
            inside << objects[i];
            continue;
        }
        rows[number] = {1, out.size(), 0};
        out += QByteArray::number(number) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    rows[streamNumber] = {1, out.size(), 0};
    out += QByteArray::number(streamNumber) + " 0 obj\n" + objectStream(packed.value(0), inside) +
           "\nendobj\n";
    rows[tableNumber] = {1, out.size(), 0};
    // Rows of 1 + 4 + 2 bytes, each after the tag 2 and as the difference from the row above.
    QByteArray raw, previous(7, '\0');
    for (const auto& row : std::as_const(rows)) {
        QByteArray bytes(7, '\0');
        bytes[0] = char(row[0]);
        for (int k = 0; k < 4; ++k) bytes[1 + k] = char(row[1] >> (8 * (3 - k)));
        for (int k = 0; k < 2; ++k) bytes[5 + k] = char(row[2] >> (8 * (1 - k)));
        raw += '\2';
        for (int k = 0; k < 7; ++k) raw += char(bytes[k] - previous[k]);
        previous = bytes;
    }
    const QByteArray data = qCompress(raw).mid(4);
    out += QByteArray::number(tableNumber) + " 0 obj\n<< /Type /XRef /Size " +
           QByteArray::number(tableNumber + 1) +
           " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode /DecodeParms << /Predictor 12 "
           "/Columns 7 >> /Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    out += "startxref\n" + QByteArray::number(rows[tableNumber][1]) + "\n%%EOF\n";
    return out;
}

}  // namespace

TEST(PdfPageTreeGuardTest, LoopsAndTreesTooDeepForTheLibraryAreFound) {
    struct Case {
        const char* what;
        QByteArray pdf;
        bool safe;
    };
    const Case cases[] = {
        {"a page", withTree({pagesNode("3 0 R"), kPage}), true},
        {"QPdfWriter's pages", writerPdf(3), true},
        {"no pages", zeroPagePdf(), true},
        {"the root is a page", withTree({kPage}), true},
        {"a page shared by two nodes",
         withTree({"<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>", pagesNode("4 0 R"), kPage}),
         true},
        // The library's load spins for ever on each of these.
        {"the root is its own kid", withTree({pagesNode("2 0 R")}), false},
        {"two nodes each the other's kid", withTree({pagesNode("3 0 R"), pagesNode("2 0 R")}),
         false},
        {"a loop further down",
         withTree({pagesNode("3 0 R"), pagesNode("4 0 R"), pagesNode("3 0 R")}), false},
        {"a loop in a later kid",
         withTree(
             {"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", kPage, pagesNode("4 0 R 4 0 R")}),
         false},
        {"kids through an array object",
         withTree({"<< /Type /Pages /Kids 3 0 R /Count 1 >>", "[2 0 R]"}), false},
        {"an escaped type", withTree({"<< /Type /P#61ges /Kids [2 0 R] /Count 1 >>"}), false},
        {"kids given twice",
         withTree({"<< /Type /Pages /Kids [3 0 R] /Kids [2 0 R] /Count 1 >>", kPage}), false},
        // The library reads past a key that is no name (a NUL parts /Co from nt), and past a
        // value that does not parse, in the nodes and in the catalog.
        {"a node with a broken key",
         withTree({pagesNode("3 0 R"),
                   "<< /Type /Pages /Kids [4 0 R] /Co" + QByteArray(1, '\0') + "nt 1 >>",
                   pagesNode("3 0 R")}),
         false},
        // Where a key should be the library steps over single words, "<<" one of them: the
        // second /Kids is the node's own.
        {"a dictionary where a key should be",
         withTree(
             {"<< /Type /Pages /Kids [3 0 R] /C 2 0 obj << /Type /Pages /Kids [2 0 R] /Count 1 >>",
              kPage}),
         false},
        {"a node with a stray delimiter",
         withTree({"<< /Type /Pages /X ) /Kids [2 0 R] /Count 1 >>"}), false},
        {"a catalog with a broken key",
         builtPdf({"<< /Type /Catalog 5 /Pages 2 0 R >>", pagesNode("2 0 R")}), false},
        // The library walks 1,024 levels; one more and its load never ends.
        {"1,024 levels", chainPdf(1024), true},
        {"1,025 levels", chainPdf(1025), false},
        // Nodes compressed in an object stream, found through a cross-reference stream.
        {"a tree in an object stream",
         streamTablePdf({"<< /Type /Catalog /Pages 2 0 R >>", pagesNode("3 0 R"), kPage}, {2, 3}),
         true},
        // A definition the table does not point at is not read.
        {"a stale loop after the stream table",
         streamTablePdf({"<< /Type /Catalog /Pages 2 0 R >>", pagesNode("3 0 R"), kPage}, {2, 3}) +
             "3 0 obj\n<< /Type /Pages /Kids [2 0 R] /Count 1 >>\nendobj\n",
         true},
        {"a loop in an object stream",
         streamTablePdf(
             {"<< /Type /Catalog /Pages 2 0 R >>", pagesNode("3 0 R"), pagesNode("2 0 R")}, {2, 3}),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(pdfPageTreeIsSafe(c.pdf), c.safe) << c.what;
    for (const NamedPdf& c : loopedPageTreePdfs())
        EXPECT_FALSE(pdfPageTreeIsSafe(c.bytes)) << c.name;
}

TEST(PdfPageTreeGuardTest, WithoutAUsableTableEveryDefinitionCounts) {
    // No table at all: the library rebuilds one from the objects.
    QByteArray looped = withTree({pagesNode("3 0 R"), pagesNode("2 0 R")});
    QByteArray tree = withTree({pagesNode("3 0 R"), kPage});
    for (QByteArray* pdf : {&looped, &tree}) pdf->truncate(pdf->indexOf("xref"));
    EXPECT_FALSE(pdfPageTreeIsSafe(looped));
    EXPECT_TRUE(pdfPageTreeIsSafe(tree));
    // A table entry marked neither "n" nor "f" is in use for the library, as here: the
    // catalog is found through the table only, since "M1 0 obj" is no object to the rebuilt
    // one.
    QByteArray marked = withTree({pagesNode("3 0 R"), pagesNode("2 0 R")});
    marked.replace("00000 n \n", "00000 ]n\n");
    marked.replace("%PDF-1.5\n", "%PDF-1.5M");
    EXPECT_FALSE(pdfPageTreeIsSafe(marked));
    // A table whose offsets do not match the file.
    QByteArray shifted = withTree({pagesNode("2 0 R")});
    shifted.insert(shifted.indexOf("1 0 obj"), "% moved\n");
    EXPECT_FALSE(pdfPageTreeIsSafe(shifted));
    // An update appended without a table of its own closes a loop: the library reads the
    // definition the table points at, but rebuilds the table, finding both, without one.
    QByteArray updated = withTree({pagesNode("3 0 R"), pagesNode("4 0 R"), kPage}) +
                         "3 0 obj\n<< /Type /Pages /Kids [2 0 R] /Count 1 >>\nendobj\n";
    EXPECT_TRUE(pdfPageTreeIsSafe(updated));
    updated.remove(updated.indexOf("xref"), updated.indexOf("%%EOF") + 6 - updated.indexOf("xref"));
    EXPECT_FALSE(pdfPageTreeIsSafe(updated));
}
