/*
 * Checks the DOCX reader on ZIP packages built in memory. The helpers nest small pieces of markup
 * into a body, makeDocx packs it with the extra parts a test needs, such as styles, notes or
 * relationships, and parseDocx or readDocxMeta reads the archive. texts() flattens the resulting
 * blocks to short strings, and failure() does the same for errors, so most checks compare strings.
 * A few tests skip the package and call the heading rules or the XML reader directly, and the
 * corpus test needs a file on disk and is skipped without it.
 */
#include "formats/docx/docx_parser.h"

#include <gtest/gtest.h>

#include "formats/docx/docx_package.h"
#include "formats/html/html_tree.h"
#include "formats/nesting_guard.h"
#include "formats/xml_dump.h"
#include "test_support.h"
#include "test_zip.h"

namespace {

using Files = QList<std::pair<QByteArray, QByteArray>>;

// Stands in the root tag of the parts that are built as Word markup, and has to be spliced in
// between the tag name and the closing bracket.
const QByteArray kW = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

QByteArray document(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + kW + "><w:body>" + body +
           "</w:body></w:document>";
}

// The text goes in unescaped, so it has to be valid XML content. An empty style leaves out the
// properties element altogether, and xml:space keeps the spaces at the edges for the reader to
// deal with.
QByteArray para(const QByteArray& text, const QByteArray& style = {}) {
    QByteArray props =
        style.isEmpty() ? QByteArray() : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
    return "<w:p>" + props + "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// No package relationships are written, so the reader has to find the body by the name
// word/document.xml.
QByteArray makeDocx(const QByteArray& body, Files extra = {}) {
    Files files{{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", document(body)}};
    files << extra;
    return testing_support::makeZip(files);
}

BookDocument parse(const QByteArray& body, Files extra = {}) {
    return parseDocx(makeDocx(body, extra), QStringLiteral("Book.docx"));
}

// Gives each kind of block its own form: a level 2 heading reads "<h2>Text", a picture "<img
// key>", and a paragraph is its bare text. A paragraph turned into a heading by mistake therefore
// changes the string.
QStringList texts(const QList<BlockPtr>& blocks) {
    QStringList out;
    for (const BlockPtr& b : blocks) {
        if (blockAs<BreakBlock>(b))
            out << QStringLiteral("<break>");
        else if (const auto* img = blockAs<ImageBlock>(b))
            out << QStringLiteral("<img ") + img->imageKey() + QLatin1Char('>');
        else if (const auto* h = blockAs<HeadingBlock>(b))
            out << QStringLiteral("<h%1>").arg(h->level()) + h->text();
        else
            out << b->text();
    }
    return out;
}

QString failure(const std::function<void()>& body) {
    try {
        body();
    } catch (const BookParseException& e) {
        return e.message();
    }
    // A visible marker and not an empty string, so a missing failure shows plainly in the
    // mismatch.
    return QStringLiteral("<no failure>");
}

}  // namespace

TEST(DocxParserTest, EmptyParagraphsBecomeOneBreakBetweenText) {
    // The empty paragraph before A and the two after B give nothing, and the two between them fold
    // into one break: a break only ever stands between two blocks of text.
    const auto doc = parse("<w:p/>" + para("A") + "<w:p/><w:p></w:p>" + para("B") + "<w:p/><w:p/>");
    EXPECT_EQ(texts(doc.blocks()), (QStringList{"A", "<break>", "B"}));
}

TEST(DocxParserTest, BookmarkOnEmptyLastParagraphPointsAtLastBlock) {
    // The bookmark comes after B, where the next block would have index 2, but no such block
    // follows. It must fall back to 1, the last block there is, or the link would point outside
    // the document.
    const auto doc = parse(para("A") + para("B") +
                           "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"end\"/></w:p><w:p/>");
    EXPECT_EQ(doc.blocks().size(), 2);
    EXPECT_EQ(doc.anchors().value(QStringLiteral("bm:end")), 1);
}

TEST(DocxParserTest, NothingToReadFails) {
    EXPECT_EQ(failure([] { parse("<w:p/><w:p/>"); }), "The document has no text to read");
    // Cells without text count as nothing too; an empty table must not leave a row that looks like
    // content.
    EXPECT_EQ(failure([] { parse("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>"); }),
              "The document has no text to read");
    EXPECT_EQ(failure([] {
                  parseDocx(testing_support::makeZip({{"a.txt", "x"}}), "x.docx");
              }),
              "The file is damaged: the DOCX has no document text");
    // A part that parses but has no body gives the same message as a part that is absent.
    EXPECT_EQ(failure([] {
                  parseDocx(
                      testing_support::makeZip({{"word/document.xml", "<w:document " + kW + "/>"}}),
                      "x.docx");
              }),
              "The file is damaged: the DOCX has no document text");
    // Crossed tags are a different failure: the part is there but can't be parsed, so the message
    // speaks of the markup.
    EXPECT_EQ(failure([] {
                  parseDocx(testing_support::makeZip({{"word/document.xml", "<a><b></a>"}}), "x");
              }),
              "The file is damaged: couldn't read the DOCX markup");
    // A zero-length part unpacks to nothing and counts as absent; a part without any element
    // is a syntax error of that part.
    EXPECT_EQ(failure([] {
                  parseDocx(testing_support::makeZip({{"word/document.xml", ""}}), "x");
              }),
              "The file is damaged: the DOCX has no document text");
    EXPECT_EQ(failure([] {
                  parseDocx(
                      testing_support::makeZip({{"word/document.xml", "<?xml version=\"1.0\"?> "}}),
                      "x");
              }),
              "The file is damaged: couldn't read the DOCX markup");
}

TEST(DocxParserTest, OnePictureIsEnoughAndKeysResolve) {
    // Targets are relative to word/ and percent-encoded, so "media/image%201.png" becomes the key
    // "word/media/image 1.png", which must match the name in the archive. The other two give no
    // picture: one is an EMF file, although it is in the package, and the other lies outside the
    // package.
    const QByteArray rels =
        R"(<Relationships><Relationship Id="rId1" Target="media/image%201.png"/>)"
        R"(<Relationship Id="rId2" Target="media/pic.emf"/>)"
        R"(<Relationship Id="rId3" Target="http://x/y.png" TargetMode="External"/></Relationships>)";
    const QByteArray pic =
        "<w:p><w:r><w:drawing><a:blip xmlns:a=\"a\" xmlns:r=\"r\" r:embed=\"rId1\"/>"
        "</w:drawing><w:drawing><a:blip xmlns:a=\"a\" xmlns:r=\"r\" r:embed=\"rId2\"/>"
        "</w:drawing><w:drawing><a:blip xmlns:a=\"a\" xmlns:r=\"r\" r:link=\"rId3\"/>"
        "</w:drawing></w:r></w:p>";
    const auto doc = parse(pic, {{"word/_rels/document.xml.rels", rels},
                                 {"word/media/image 1.png", "PNGDATA"},
                                 {"word/media/pic.emf", "EMF"}});
    // The paragraph has no text, so this one picture is what keeps the document from failing as
    // having nothing to read.
    EXPECT_EQ(texts(doc.blocks()), (QStringList{"<img word/media/image 1.png>"}));
    EXPECT_EQ(doc.images().value(QStringLiteral("word/media/image 1.png")), QByteArray("PNGDATA"));
    EXPECT_EQ(doc.images().size(), 1);
}

TEST(DocxParserTest, HeadingsTitlesAndParagraphKinds) {
    // Each style reaches its result another way: "1" by its English name, "MyHead" through its
    // parent, "Ru" by its Russian name. "Deep" asks for level 9 and is cut to 6, and "NotBold"
    // switches the property off, so the mere presence of the element isn't enough.
    const QByteArray styles =
        R"(<w:styles )" + kW +
        R"(>)"
        R"(<w:style w:styleId="1"><w:name w:val="heading 1"/></w:style>)"
        R"(<w:style w:styleId="MyHead"><w:basedOn w:val="Heading1"/></w:style>)"
        R"(<w:style w:styleId="Ru"><w:name w:val="Заголовок 3"/></w:style>)"
        R"(<w:style w:styleId="Deep"><w:name w:val="heading 9"/></w:style>)"
        R"(<w:style w:styleId="Bold"><w:rPr><w:b/></w:rPr></w:style>)"
        R"(<w:style w:styleId="NotBold"><w:rPr><w:b w:val="off"/></w:rPr></w:style>)"
        R"(</w:styles>)";
    // Heading1, Heading2, Title, Subtitle and IntenseQuote are not defined in the table above, so
    // they must be recognised by their style ids alone.
    const auto doc =
        parse(para("Chapter  One", "Heading2") + para("One", "1") + para("Mine", "MyHead") +
                  para("Ru", "Ru") + para("Deep", "Deep") + para("The Title", "Title") +
                  para("Sub", "Subtitle") + para("Quote", "IntenseQuote") + para("Bold", "Bold") +
                  para("Plain", "NotBold"),
              {{"word/styles.xml", styles}});
    EXPECT_EQ(texts(doc.blocks()),
              (QStringList{"<h2>Chapter  One", "<h1>One", "<h1>Mine", "<h3>Ru", "<h6>Deep",
                           "<h1>The Title", "Sub", "Quote", "Bold", "Plain"}));
    // Contents: Chapter One (2), One (1), Mine (1) > Ru (3) > Deep (6); the title never enters.
    ASSERT_EQ(doc.toc().size(), 3);
    EXPECT_EQ(doc.toc()[0].title, "Chapter One");  // white space folded in the entry only
    EXPECT_EQ(doc.toc()[0].level, 2);
    EXPECT_EQ(doc.toc()[2].title, "Mine");
    // The size is asserted before the nested indexing below. An entry hangs under the nearest
    // earlier one with a lower level, even when levels are skipped: 3 under 1, then 6 under 3.
    ASSERT_EQ(doc.toc()[2].children.size(), 1);
    EXPECT_EQ(doc.toc()[2].children[0].children[0].title, "Deep");
    EXPECT_EQ(doc.toc()[2].children[0].children[0].blockIndex, 4);
    // Blocks 6 to 9 are Sub, Quote, Bold and Plain: the first two differ from normal text by their
    // kind, the last two by the weight their style gives to the run.
    EXPECT_EQ(blockAs<ParagraphBlock>(doc.blocks()[6])->kind(), ParaKind::subtitle);
    EXPECT_EQ(blockAs<ParagraphBlock>(doc.blocks()[7])->kind(), ParaKind::cite);
    EXPECT_TRUE(blockAs<ParagraphBlock>(doc.blocks()[8])->inlines()[0].bold);
    EXPECT_FALSE(blockAs<ParagraphBlock>(doc.blocks()[9])->inlines()[0].bold);
}

TEST(DocxParserTest, HeadingLevelRules) {
    docx::StyleTable styles;
    // A chain of seven other ancestors before Heading1 (ninth) gives nothing; six (eighth) gives 1.
    for (int i = 0; i < 8; ++i)
        styles.insert(QStringLiteral("S%1").arg(i), {QString(), QStringLiteral("S%1").arg(i + 1)});
    styles.insert(QStringLiteral("S8"), {QString(), QStringLiteral("Heading1")});
    // The last value is an outline level, counted from zero, so 3 stands for heading level 4.
    styles.insert(QStringLiteral("Outline3"), {QString(), std::nullopt, false, false, 3});
    // Starting at S1 the walk passes S1 to S8, eight ids, before it would reach Heading1; starting
    // at S2 it passes seven and still gets there.
    EXPECT_EQ(docx::headingLevel(styles, QStringLiteral("S1"), std::nullopt), std::nullopt);
    EXPECT_EQ(docx::headingLevel(styles, QStringLiteral("S2"), std::nullopt), 1);
    // This id is not in the table and has a space in it, yet it is understood.
    EXPECT_EQ(docx::headingLevel(styles, QStringLiteral("Heading 4"), std::nullopt), 4);
    // The paragraph's own outline level beats the one from its style: 0 gives heading level 1, and
    // only without it does the style's 3 give 4.
    EXPECT_EQ(docx::headingLevel(styles, QStringLiteral("Outline3"), 0), 1);
    EXPECT_EQ(docx::headingLevel(styles, QStringLiteral("Outline3"), std::nullopt), 4);
    // Outline level 9 marks no heading, even though level 8 would be the ninth when counted from
    // zero.
    EXPECT_EQ(docx::headingLevel(styles, std::nullopt, 9), std::nullopt);
    // Must not be read as Heading1 with a stray 0 after it.
    EXPECT_EQ(docx::headingLevel(styles, QStringLiteral("Heading10"), std::nullopt), std::nullopt);
}

TEST(DocxParserTest, ListItemsGetBullets) {
    // A numId of 0 switches numbering off, so the first paragraph gets no bullet. A level without
    // a numId is enough for one, and a heading stays free of it even when it is numbered.
    const auto doc = parse(
        R"(<w:p><w:pPr><w:numPr><w:numId w:val="0"/></w:numPr></w:pPr><w:r><w:t>none</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="1"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:numPr><w:numId w:val="3"/></w:numPr></w:pPr><w:r><w:t>head</w:t></w:r></w:p>)");
    EXPECT_EQ(texts(doc.blocks()), (QStringList{"none", "• item", "<h1>head"}));
}

TEST(DocxParserTest, InternalLinksAndBookmarks) {
    // The link by r:id has no anchor inside the document, so its text stays but carries no link.
    // The bookmarks stand between paragraphs and belong to the block that follows, Head at index
    // 1; the later _Toc5 must not move that anchor. The _GoBack bookmark is left out.
    const auto doc = parse(
        R"(<w:p><w:hyperlink w:anchor="_Toc5"><w:r><w:t>see</w:t></w:r></w:hyperlink>)"
        R"(<w:hyperlink r:id="rId9" xmlns:r="r"><w:r><w:t> out</w:t></w:r></w:hyperlink></w:p>)"
        R"(<w:bookmarkStart w:id="0" w:name="_GoBack"/><w:bookmarkStart w:id="1" w:name="_Toc5"/>)" +
        para("Head", "Heading1") + R"(<w:p><w:bookmarkStart w:id="2" w:name="_Toc5"/></w:p>)" +
        para("x"));
    const auto* p = blockAs<ParagraphBlock>(doc.blocks()[0]);
    ASSERT_EQ(p->inlines().size(), 2);
    EXPECT_EQ(p->inlines()[0].link, QStringLiteral("bm:_Toc5"));
    EXPECT_EQ(p->inlines()[1].link, std::nullopt);
    EXPECT_EQ(doc.anchors().value(QStringLiteral("bm:_Toc5")), 1);  // the first of a name wins
    EXPECT_FALSE(doc.anchors().contains(QStringLiteral("bm:_GoBack")));
}

TEST(DocxParserTest, FootnotesAreNumberedInBodyOrder) {
    // Only note 7 may survive: the separator is there for layout, and note 8 has no content.
    const QByteArray notes =
        R"(<w:footnotes )" + kW +
        R"(>)"
        R"(<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>)"
        R"(<w:footnote w:id="7"><w:p><w:r><w:t>Seven</w:t></w:r></w:p></w:footnote>)"
        R"(<w:footnote w:id="8"><w:p/></w:footnote>)"
        R"(</w:footnotes>)";
    // The reference sits inside a bold run, so the reader has to split the run in three: a, the
    // mark, b.
    const QByteArray ref7 =
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t><w:footnoteReference w:id="7"/><w:t>b</w:t></w:r>)";
    // Numbers go to references and not to notes, so three references to note 7 read 1, 2 and 3.
    // The reference to the empty note 8 leaves no mark and uses up no number; otherwise the table
    // cell would show 4.
    const auto doc = parse("<w:p>" + ref7 + "</w:p><w:p>" + ref7 +
                               R"(<w:r><w:footnoteReference w:id="8"/></w:r></w:p>)"
                               R"(<w:tbl><w:tr><w:tc><w:p>)" +
                               ref7 + "</w:p></w:tc></w:tr></w:tbl>",
                           {{"word/footnotes.xml", notes}});
    ASSERT_EQ(doc.notes().size(), 1);
    EXPECT_EQ(texts(doc.notes().value(QStringLiteral("fn7"))), (QStringList{"Seven"}));
    const auto* first = blockAs<ParagraphBlock>(doc.blocks()[0]);
    ASSERT_EQ(first->inlines().size(), 3);
    EXPECT_EQ(first->inlines()[1].text, "1");
    EXPECT_TRUE(first->inlines()[1].sup);
    // The mark takes superscript and its link but not the bold of the run around it.
    EXPECT_FALSE(first->inlines()[1].bold);
    EXPECT_EQ(first->inlines()[1].link, QStringLiteral("fn7"));
    EXPECT_EQ(doc.blocks()[1]->text(), "a2b");
    EXPECT_EQ(doc.blocks()[2]->text(), "a3b");  // a reference inside a table cell counts too
    const auto* cell = blockAs<ParagraphBlock>(doc.blocks()[2]);
    ASSERT_EQ(cell->inlines().size(), 3);
    EXPECT_EQ(cell->inlines()[1].link, QStringLiteral("fn7"));
    EXPECT_TRUE(cell->inlines()[1].sup);
}

// A run without a paragraph, for the places where markup such as a tracked move stands between the
// two.
QByteArray run(const QByteArray& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray cellOf(const QByteArray& inner) { return "<w:tc>" + inner + "</w:tc>"; }

QByteArray rowOf(const QByteArray& cells) { return "<w:tr>" + cells + "</w:tr>"; }

QByteArray tableOf(const QByteArray& rows) { return "<w:tbl>" + rows + "</w:tbl>"; }

// The properties element is included because real controls have one; nothing from it may turn up
// as text.
QByteArray sdt(const QByteArray& content) {
    return "<w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent>" + content +
           "</w:sdtContent></w:sdt>";
}

// A text box as Word writes it: the drawing, and a VML fallback holding the same text.
QByteArray textBox(const QByteArray& text) {
    // Both branches hold the same paragraph, so a reader that followed the two of them would give
    // the text twice. The mc, wp, wps, a and v prefixes are declared nowhere in these samples, so
    // reading must not depend on their declarations.
    const QByteArray content = "<w:txbxContent>" + para(text) + "</w:txbxContent>";
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><a:graphic>"
           "<a:graphicData><wps:wsp><wps:txbx>" +
           content +
           "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
           "<mc:Fallback><w:pict><v:rect><v:textbox>" +
           content + "</v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

TEST(DocxParserTest, ContentThatStandsInsideOtherContentIsRead) {
    // A label for the failure output, the body markup, and the blocks expected from it in the form
    // that texts() gives.
    struct Case {
        const char* what;
        QByteArray body;
        QStringList blocks;
    };
    const Case cases[] = {
        // Tracked changes: moved text reads where it went, not where it came from.
        {"moves",
         "<w:p>" + run("Kept ") + "<w:moveFrom>" + run("old") + "</w:moveFrom><w:moveTo>" +
             run("moved") + "</w:moveTo></w:p>",
         {"Kept moved"}},
        // Paragraphs emptied by deletions and moves are no scene breaks; a blank one still is.
        {"emptied",
         para("A") + "<w:p><w:del>" + "<w:r><w:delText>gone</w:delText></w:r></w:del></w:p>" +
             "<w:p><w:moveFrom>" + run("away") + "</w:moveFrom></w:p>" +
             "<w:p><w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr></w:p>" + para("B") + "<w:p/>" +
             para("C"),
         {"A", "B", "<break>", "C"}},
        // A table in a cell: the row, then the inner rows.
        {"nested table",
         tableOf(rowOf(cellOf(para("a") + tableOf(rowOf(cellOf(para("in1")) + cellOf(para("in2"))) +
                                                  rowOf(cellOf(para("in3"))))) +
                       cellOf(para("b"))) +
                 rowOf(cellOf(para("c")))) +
             para("after"),
         {"a | b", "in1 | in2", "in3", "c", "after"}},
        // Content controls around blocks, rows, cells and a cell's paragraphs.
        {"controls",
         sdt(para("block")) +
             tableOf(sdt(rowOf(cellOf(para("row")))) +
                     rowOf(sdt(cellOf(para("cell"))) + cellOf(sdt(para("inner"))))),
         {"block", "row", "cell | inner"}},
        // A text box follows the paragraph that holds it, read once; one in a cell follows the row.
        {"text boxes",
         "<w:p>" + run("Before") + textBox("Boxed") + run(" after") + "</w:p>" +
             "<w:p><w:r><w:pict><v:shape><v:textbox><w:txbxContent>" + para("Old box") +
             "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>" +
             tableOf(rowOf(cellOf("<w:p>" + run("x") + textBox("In cell") + "</w:p>") +
                           cellOf(para("y")))) +
             para("Next"),
         {"Before after", "Boxed", "Old box", "x | y", "In cell", "Next"}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(parse(c.body).blocks()), c.blocks) << c.what;
}

TEST(DocxParserTest, EndnotesAreNotesOfTheirOwn) {
    // The footnote and one endnote share the id 1 on purpose: only the prefixes fn and en keep
    // their keys apart.
    const QByteArray footnotes =
        R"(<w:footnotes )" + kW +
        R"(><w:footnote w:id="1"><w:p><w:r><w:t>Foot one</w:t></w:r></w:p></w:footnote></w:footnotes>)";
    const QByteArray blip =
        R"(<w:r><w:drawing><a:blip xmlns:a="a" xmlns:r="r" r:embed="rId1"/></w:drawing></w:r>)";
    // The continuation separator holds the text "cs", so it has to be skipped because of its type
    // and not because it is empty. Endnote 2 holds nothing but a picture and still counts as a
    // note.
    const QByteArray endnotes =
        R"(<w:endnotes )" + kW +
        R"(>)"
        R"(<w:endnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:endnote>)"
        R"(<w:endnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:t>cs</w:t></w:r></w:p></w:endnote>)"
        R"(<w:endnote w:id="1"><w:p><w:r><w:t>End one</w:t></w:r></w:p></w:endnote>)"
        R"(<w:endnote w:id="2"><w:p>)" +
        blip + R"(</w:p></w:endnote></w:endnotes>)";
    // The paragraph splits into a, 1, b, i, c and ii, six runs. The reference to endnote 9, which
    // doesn't exist, adds none. The body has no relationships part here, so rId1 can only be
    // resolved through the endnotes' own table.
    const auto doc = parse(
        "<w:p><w:r><w:t>a</w:t><w:footnoteReference w:id=\"1\"/><w:t>b</w:t>"
        "<w:endnoteReference w:id=\"1\"/><w:t>c</w:t><w:endnoteReference w:id=\"2\"/>"
        "<w:endnoteReference w:id=\"9\"/></w:r></w:p>",
        {{"word/footnotes.xml", footnotes},
         {"word/endnotes.xml", endnotes},
         {"word/_rels/endnotes.xml.rels",
          R"(<Relationships><Relationship Id="rId1" Target="media/end.png"/></Relationships>)"},
         {"word/media/end.png", "E"}});
    EXPECT_EQ(doc.notes().size(), 3);
    EXPECT_EQ(texts(doc.notes().value(QStringLiteral("fn1"))), (QStringList{"Foot one"}));
    EXPECT_EQ(texts(doc.notes().value(QStringLiteral("en1"))), (QStringList{"End one"}));
    EXPECT_EQ(texts(doc.notes().value(QStringLiteral("en2"))),
              (QStringList{"<img word/media/end.png>"}));
    const auto* p = blockAs<ParagraphBlock>(doc.blocks()[0]);
    ASSERT_EQ(p->inlines().size(), 6);
    const QStringList refs = {p->inlines()[1].text, p->inlines()[3].text, p->inlines()[5].text};
    EXPECT_EQ(refs, (QStringList{"1", "i", "ii"}));  // endnotes keep their own numbering
    EXPECT_EQ(p->inlines()[1].link, QStringLiteral("fn1"));
    EXPECT_EQ(p->inlines()[3].link, QStringLiteral("en1"));
    EXPECT_EQ(p->inlines()[5].link, QStringLiteral("en2"));
    EXPECT_TRUE(p->inlines()[3].sup);
}

TEST(DocxParserTest, NotePicturesUseTheNotesRelationships) {
    // rId1 names different pictures in the body's and the notes' tables.
    const QByteArray blip =
        R"(<w:r><w:drawing><a:blip xmlns:a="a" xmlns:r="r" r:embed="rId1"/></w:drawing></w:r>)";
    // The note holds only the picture, so if it were looked up in the body's table the key would
    // end in body.png and the comparison would show it.
    const QByteArray notes = R"(<w:footnotes )" + kW + R"(><w:footnote w:id="1"><w:p>)" + blip +
                             R"(</w:p></w:footnote></w:footnotes>)";
    const auto doc = parse(
        "<w:p><w:r><w:t>x</w:t><w:footnoteReference w:id=\"1\"/></w:r>" + blip + "</w:p>",
        {{"word/footnotes.xml", notes},
         {"word/_rels/document.xml.rels",
          R"(<Relationships><Relationship Id="rId1" Target="media/body.png"/></Relationships>)"},
         {"word/_rels/footnotes.xml.rels",
          R"(<Relationships><Relationship Id="rId1" Target="media/note.png"/></Relationships>)"},
         {"word/media/body.png", "B"},
         {"word/media/note.png", "N"}});
    EXPECT_EQ(texts(doc.notes().value(QStringLiteral("fn1"))),
              (QStringList{"<img word/media/note.png>"}));
    // The body's picture leaves its paragraph and becomes a block of its own after the text, which
    // reads "x1" because the note mark is part of it.
    EXPECT_EQ(texts(doc.blocks()), (QStringList{"x1", "<img word/media/body.png>"}));
}

TEST(DocxParserTest, TablesRunsAndTidying) {
    // Two paragraphs in a cell join with a space, and the empty cell after them leaves no trailing
    // bar: "x y". Spaces are trimmed at the ends of a paragraph but kept inside, so "  one " and "
    // two  " give "one  two". A tab becomes a space and a line break a newline, while the page
    // break adds nothing. Hidden and deleted runs vanish.
    const auto doc = parse(
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr>)"
        R"(<w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p><w:p><w:r><w:t>y</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>)"
        R"(<w:p><w:r><w:t xml:space="preserve">  one </w:t></w:r><w:r><w:t xml:space="preserve"> two  </w:t></w:r>)"
        R"(<w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br w:type="page"/><w:noBreakHyphen/>)"
        R"(<w:rPr><w:vertAlign w:val="superscript"/></w:rPr></w:r></w:p>)"
        R"(<w:p><w:ins><w:r><w:t>ins</w:t></w:r></w:ins><w:del><w:r><w:delText>del</w:delText></w:r></w:del></w:p>)");
    EXPECT_EQ(texts(doc.blocks()), (QStringList{"a | b", "x y", "one  two", "a b\nc-", "ins"}));
    // The two runs have the same formatting, so they are merged into one; the hidden run between
    // them and the end adds nothing.
    EXPECT_EQ(blockAs<ParagraphBlock>(doc.blocks()[2])->inlines().size(), 1);
}

TEST(DocxParserTest, HostileNestingFailsInOrder) {
    // The tags are properly closed, so the depth is the only thing wrong with this body. The error
    // arrives here as it was thrown, because parseDocx is called without guardedRead, which would
    // turn it into a message.
    QByteArray body = "<w:p>";
    for (int i = 0; i < 100000; ++i) body += "<w:hyperlink>";
    for (int i = 0; i < 100000; ++i) body += "</w:hyperlink>";
    body += "</w:p>";
    EXPECT_THROW(parse(body), NestingTooDeepError);
}

// The dump of a part read one way or the other; "!" when that way refuses it.
template <typename F>
QString partDump(F&& parse) {
    try {
        return xmlDump(parse().root());
    } catch (const XmlSyntaxError&) {
        return QStringLiteral("!");
    }
}

TEST(DocxPackageTest, PartsReadAsMarkupDecodingReadsThem) {
    // Mixes what a decoder could get wrong: letters outside ASCII in an attribute and in text,
    // byte-order marks in the middle of the text, a character reference and an entity.
    const QByteArray text =
        QStringLiteral("<w:t a='ё'>Мир\uFEFF и&#x20;&amp; \uFEFFdom</w:t>").toUtf8();
    // These bytes are not valid UTF-8, so they can be read only when the encoding named in the
    // head is followed.
    const QByteArray cp1251 = "<w:t>\xCC\xE8\xF0</w:t>";
    // The heads disagree with the bytes in several rows. That is intended: the comparison below
    // asks for the same result from both ways, not for good text. The last row contains a zero
    // byte, so its length of 12 has to be given, as the literal would otherwise end at that byte.
    const QByteArray parts[] = {
        // As Word writes them, with and without a byte-order mark.
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:p>" + text + "</w:p>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:p>" + text + "</w:p>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1251'?><w:p>" + text + "</w:p>",
        "<w:p>" + text + "</w:p>",
        // Other characters that begin with the mark's first byte, beside a mark and alone.
        QStringLiteral("<w:p><w:t>\uFF61\uFEFF\uFFFD\uFF61</w:t></w:p>").toUtf8(),
        QStringLiteral("<w:p><w:t>\uFF61 \uFBFF</w:t></w:p>").toUtf8(),
        "<?xml version='1.0' encoding='x-mac'?><w:p>" + text + "</w:p>",
        // Another encoding named in the head: a declaration in any case, or a charset anywhere.
        "<?XML version='1.0' ENCODING = \"KOI8-R\"?><w:p>" + text + "</w:p>",
        "<?xml version='1.0' encoding='windows-1251'?><w:p>" + cp1251 + "</w:p>",
        "<?xml version='1.0'?><w:p w:charset='cp1251'>" + text + "</w:p>",
        "<?xml version='1.0' x=\"encoding='latin1'\" encoding='utf-8'?><w:p>" + text + "</w:p>",
        "<?xml version='1.0'?><?xml-stylesheet encoding='latin1'?><w:p>" + text + "</w:p>",
        // Not UTF-8 at all, or not well-formed.
        "<w:p>" + cp1251 + "</w:p>",
        "<w:p>" + text,
        QByteArray("<w:p>\0</w:p>", 12),
    };
    for (const QByteArray& part : parts) {
        SCOPED_TRACE(part.constData());
        // The two ways must agree even when they refuse: both then give "!". So docx::parseXml may
        // not accept a part that decoding first and parsing afterwards would reject, nor the
        // reverse.
        EXPECT_EQ(partDump([&] { return docx::parseXml(part); }),
                  partDump([&] { return XmlDocument::parse(decodeHtmlBytes(part)); }));
    }
    // Agreement alone would also hold if both ways were wrong in the same manner, so one result is
    // spelled out. The byte-order marks inside the text are gone, and the character reference has
    // become a space.
    EXPECT_EQ(xmlDump(docx::parseXml(parts[0]).root()),
              QStringLiteral("<w:p><w:t a=ё>\"Мир и & dom\"</></>"));
}

TEST(DocxMetaTest, CoreProperties) {
    // A blank title or description gives way to the next one that has text. Creators are split at
    // semicolons, trimmed, and freed of empty names: "Ann ; Bob;" and "Cid" make three authors.
    // The description keeps its line break and inner spaces and loses only the space at the end.
    const QByteArray core =
        R"(<cp:coreProperties xmlns:cp="c" xmlns:dc="d"><dc:title>   </dc:title><dc:title>Real</dc:title>)"
        R"(<dc:creator>Ann ; Bob;</dc:creator><dc:creator>Cid</dc:creator><dc:subject>S</dc:subject>)"
        R"(<dc:description>  </dc:description><dc:description>Line one
Line  two </dc:description><dc:language>ru-RU</dc:language></cp:coreProperties>)";
    const BookMeta meta =
        readDocxMeta(makeDocx(para("x"), {{"docProps/core.xml", core}}), "x.docx");
    EXPECT_EQ(meta.title, "Real");
    EXPECT_EQ(meta.authors, (QStringList{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(meta.annotation, QStringLiteral("Line one\nLine  two"));
    EXPECT_EQ(meta.language, QStringLiteral("ru-RU"));
    // The subject "S" is in the properties but isn't taken for a genre.
    EXPECT_TRUE(meta.genres.isEmpty());

    // Without a core part the title is the file name, free of its folder and extension, and the
    // annotation is absent and not merely empty.
    const BookMeta bare = readDocxMeta(makeDocx(para("x")), "/books/Report.docx");
    EXPECT_EQ(bare.title, "Report");
    EXPECT_TRUE(bare.authors.isEmpty());
    EXPECT_EQ(bare.annotation, std::nullopt);
}

TEST(DocxMetaTest, MetadataNeverParsesTheDocument) {
    // The part's name differs in case from the usual one and its markup is broken. Metadata still
    // succeeds because it never opens the part, while parseDocx fails on the markup and not on a
    // missing document, which shows that the name was matched regardless of case.
    const QByteArray broken = testing_support::makeZip({{"Word/Document.xml", "<a><b></a>"}});
    EXPECT_EQ(readDocxMeta(broken, "Broken.docx").title, "Broken");
    EXPECT_EQ(failure([&] { parseDocx(broken, "Broken.docx"); }),
              "The file is damaged: couldn't read the DOCX markup");
    // Here the body is fine and the core part is broken. Both calls fail, because parsing a
    // document reads its metadata as well.
    const QByteArray badCore = makeDocx(para("x"), {{"docProps/core.xml", "<x><y></x>"}});
    EXPECT_EQ(failure([&] { readDocxMeta(badCore, "x"); }),
              "The file is damaged: couldn't read the DOCX markup");
    EXPECT_EQ(failure([&] { parseDocx(badCore, "x"); }),
              "The file is damaged: couldn't read the DOCX markup");
}

TEST(DocxMetaTest, MessagesFollowTheLanguage) {
    // Chosen before the parse, since the message is worded at the moment of the failure.
    testing_support::useLanguage(Language::de);
    EXPECT_EQ(failure([] { parse("<w:p/>"); }), "Im Dokument ist kein Text zum Lesen");
}

TEST(DocxCorpusTest, WarAndPeaceHasAllItsNotes) {
    const QString dir = testing_support::corpusDir();
    // GTEST_SKIP returns from the test, so the lines below run only with a corpus at hand.
    if (dir.isEmpty()) GTEST_SKIP() << "corpus absent";
    const QByteArray bytes =
        testing_support::readFileBytes(dir + "/war-and-peace/war-and-peace.pandoc-notes.docx");
    if (bytes.isEmpty()) GTEST_SKIP() << "file absent";
    const auto doc = parseDocx(bytes, "war-and-peace.docx");
    // The exact count catches a single lost or doubled note; the number of blocks is only a lower
    // bound, so small changes in splitting don't fail the test.
    EXPECT_EQ(doc.notes().size(), 137);
    EXPECT_GT(doc.blocks().size(), 10000);
    EXPECT_FALSE(doc.toc().isEmpty());
}

TEST(DocxParserTest, ListItemsKnowTheirLevel) {
    // The level in the file counts from zero and the result from one: a missing ilvl gives 1, 1
    // gives 2, 99 is cut to 9, and an unreadable value falls back to 1. The second number is 2 for
    // a list item, the length of the bullet and its space, and a plain paragraph has 0 for both.
    const auto doc = parse(
        R"(<w:p><w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr><w:r><w:t>top</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="2"/></w:numPr></w:pPr><w:r><w:t>inner</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="99"/><w:numId w:val="2"/></w:numPr></w:pPr><w:r><w:t>deep</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="x"/></w:numPr></w:pPr><w:r><w:t>odd</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t>plain</w:t></w:r></w:p>)");
    QList<ListPlace> places;
    // Gathered in block order, so a paragraph lost or added shifts the list and fails the
    // comparison too.
    for (const BlockPtr& b : doc.blocks())
        if (const auto* p = blockAs<ParagraphBlock>(b)) places.append(p->list());
    EXPECT_EQ(places, (QList<ListPlace>{{1, 2}, {2, 2}, {9, 2}, {1, 2}, {0, 0}}));
}
