/*
 * Checks the full FB2 parser: markup goes in as text, and the resulting BookDocument is compared
 * block by block. Helpers wrap a body fragment into a complete file, and describe turns blocks
 * into short strings that show the kind of block, its style and its text runs. The cases follow
 * the document's parts, from headings, contents entries and anchors to notes, inline styles,
 * poems, tables and pictures, and then turn to extreme nesting. The last ones use real books from
 * an optional corpus, pictures inside text lines and a large zipped file. Block indexes tie the
 * parts together, since anchors and contents entries point into the list of blocks.
 */
#include "formats/fb2/fb2_parser.h"

#include <gtest/gtest.h>

#include "fb2_test_support.h"
#include "formats/book_parse_exception.h"
#include "formats/fb2/fb2_meta.h"
#include "formats/fb2/fb2_unzip.h"
#include "formats/nesting_guard.h"
#include "formats/toc_builder.h"
#include "test_support.h"

using fb2_test::describe;
using fb2_test::fb2File;

namespace {

// The rest goes behind the closing body tag, which is the place for note bodies and binaries.
BookDocument parseBody(const QString& body, const QString& rest = {}) {
    return parseFb2(fb2File(QStringLiteral("<body>") + body + QStringLiteral("</body>") + rest),
                    QStringLiteral("book.fb2"));
}

// Shows the main body only; notes, anchors and images need the document from parseBody. In the
// expected strings '|' separates runs, a prefix such as b or i gives the style, and "->" gives the
// link target.
QStringList blocksOf(const QString& body) { return describe(parseBody(body).blocks()); }

// "png" bytes as Base64, and a binary element holding them.
const QByteArray kPicture = QByteArrayLiteral("\x89PNG\r\n\x1a\nfake");
// The two-argument form of arg fills both places in one pass, so a percent sign in the id can't be
// taken for a placeholder.
QString binary(const QString& id,
               const QString& content = QString::fromLatin1(kPicture.toBase64())) {
    return QStringLiteral("<binary id=\"%1\" content-type=\"image/png\">%2</binary>")
        .arg(id, content);
}

}  // namespace

TEST(Fb2ParserTest, BodyTitleJoinsItsParagraphsByLineBreaksAndHasNoContentsEntry) {
    // The empty line between the two paragraphs leaves no trace, and the id on the title makes no
    // anchor. The contents list stays empty because this title belongs to the body and not to a
    // section.
    const BookDocument doc = parseBody(QStringLiteral(
        "<title id='t'><p>War</p><empty-line/><p>and <strong>Peace</strong></p></title>"));
    // One character between the paragraphs, so offsets are those of a space-joined title.
    EXPECT_EQ(describe(doc.blocks()), QStringList{"H1: \"War\"|\"\n\"|\"and \"|b\"Peace\""});
    EXPECT_TRUE(doc.toc().isEmpty());
    EXPECT_TRUE(doc.anchors().isEmpty());
}

TEST(Fb2ParserTest, NestedSectionsGiveLevelsAndContentsEntries) {
    const BookDocument doc = parseBody(QStringLiteral(
        "<section><title><p>One</p></title><p>a</p>"
        "<section><title><p>Two</p></title>"
        "<section><title><p> Three </p></title><p>b</p></section></section></section>"
        "<section><title><empty-line/></title><p>c</p></section>"));
    // The last section's title holds only an empty line, so it gives neither a heading block nor a
    // contents entry, and its paragraph follows directly.
    EXPECT_EQ(describe(doc.blocks()),
              (QStringList{R"(H1: "One")", R"(P normal: "a")", R"(H2: "Two")", R"(H3: "Three")",
                           R"(P normal: "b")", R"(P normal: "c")"}));
    QStringList entries;
    // A std::function is needed because the lambda calls itself. Each entry is written before its
    // children, as title@level:block index.
    std::function<void(const QList<TocEntry>&)> walk = [&](const QList<TocEntry>& list) {
        for (const TocEntry& e : list) {
            entries.append(QStringLiteral("%1@%2:%3").arg(e.title).arg(e.level).arg(e.blockIndex));
            walk(e.children);
        }
    };
    walk(doc.toc());
    // Blocks are counted from 0 and paragraphs count too: "One" is 0, "a" is 1, so "Two" is at 2
    // and "Three" at 3.
    EXPECT_EQ(entries, (QStringList{"One@1:0", "Two@2:2", "Three@3:3"}));
}

TEST(Fb2ParserTest, SectionEightDeepGivesLevelSix) {
    QString body;
    // Each section is left open here and closed in the next loop, so the titles stand at depths 1
    // to 8.
    for (int i = 1; i <= 8; ++i)
        body += QStringLiteral("<section><title><p>L%1</p></title>").arg(i);
    for (int i = 1; i <= 8; ++i) body += QStringLiteral("</section>");
    const QStringList blocks = blocksOf(body);
    // Stops the test when blocks are missing, because the next lines index into the list.
    ASSERT_EQ(blocks.size(), 8);
    EXPECT_EQ(blocks[5], R"(H6: "L6")");
    // Depth beyond six keeps its heading but not its level: section 8 is still shown as H6.
    EXPECT_EQ(blocks[7], R"(H6: "L8")");
}

TEST(Fb2ParserTest, AnchorsTakeTheFirstElementWithAnId) {
    // The blocks are intro 0, heading 1, x 2, dup 3, the break 4, the verse 5 and end 6. The
    // second 'ch1' would point to 3 but loses to the first. The unknown element gives no block, so
    // its id points to the next one, 6.
    const BookDocument doc = parseBody(QStringLiteral(
        "<p>intro</p><section id='ch1'><title><p>One</p></title><p id='p1'>x</p>"
        "<p id='ch1'>dup</p><empty-line id='e'/><poem id='po'><stanza><v>line</v></stanza></poem>"
        "<unknown id='u'>dropped</unknown><p>end</p></section>"));
    EXPECT_EQ(doc.anchors().value("ch1"), 1);  // the heading
    EXPECT_EQ(doc.anchors().value("p1"), 2);
    EXPECT_EQ(doc.anchors().value("e"), 4);
    EXPECT_EQ(doc.anchors().value("po"), 5);
    EXPECT_EQ(doc.anchors().value("u"), 6);
    EXPECT_EQ(doc.anchors().size(), 5);
}

TEST(Fb2ParserTest, LaterBodiesBecomeNotes) {
    // Sections with an id in later bodies become notes, keyed by that id. Their titles are left
    // out, so a section with nothing but a title gives no note, and neither does one without an
    // id. The nested 'n3' becomes a note of its own and its text doesn't appear in 'n1'.
    const BookDocument doc = parseBody(
        QStringLiteral("<p>See<a l:href='#n1' type='note'>1</a>.</p>"),
        QStringLiteral(
            "<body name='notes'><title><p>Notes</p></title>"
            "<section id='n1'><title><p>1</p></title><p id='inner'>First note.</p>"
            "<section id='n3'><p>Nested.</p></section></section>"
            "<section id='n2'><title><p>2</p></title><p>Second note.</p></section>"
            "<section><p>No id.</p></section><section id='empty'><title><p>3</p></title></section>"
            "</body><body><section id='n4'><p>Third body.</p></section></body>"));
    // The link target is stored without its '#', so it can be used directly as a key into the
    // notes.
    EXPECT_EQ(describe(doc.blocks()), QStringList{R"(P normal: "See"|"1"->n1|".")"});
    EXPECT_EQ(doc.notes().keys(), (QStringList{"n1", "n2", "n3", "n4"}));
    EXPECT_EQ(describe(doc.notes().value("n1")), QStringList{R"(P normal: "First note.")"});
    EXPECT_EQ(describe(doc.notes().value("n2")), QStringList{R"(P normal: "Second note.")"});
    EXPECT_EQ(describe(doc.notes().value("n3")), QStringList{R"(P normal: "Nested.")"});
    // Anchors are block indexes in the main text. A paragraph inside a note has no such index, so
    // its id must not be listed.
    EXPECT_FALSE(doc.anchors().contains("inner"));
    EXPECT_FALSE(doc.anchors().contains("n1"));
}

TEST(Fb2ParserTest, LinksAndStyles) {
    // Only links within the book are kept. The outside link becomes plain text and merges with the
    // spaces around it into one run, " out ".
    EXPECT_EQ(
        blocksOf(QStringLiteral("<p><a l:href='#n'>note</a> <a xlink:href='http://x.org'>out</a> "
                                "<a href='#m'><strong>bold link</strong></a></p>")),
        QStringList{R"(P normal: "note"->n|" out "|b"bold link"->m)"});
    EXPECT_EQ(blocksOf(QStringLiteral("<p>plain <strong>bold</strong> plain</p>")),
              QStringList{R"(P normal: "plain "|b"bold"|" plain")"});
    // The space between the two bold words has no style, so it stays a run of its own and the bold
    // runs don't join.
    EXPECT_EQ(blocksOf(QStringLiteral("<p><strong>a</strong> <strong>b</strong></p>")),
              QStringList{R"(P normal: b"a"|" "|b"b")"});
    // Nested styles add up, as in "bi" for bold inside italic. Strikethrough has no style of its
    // own and comes out as plain text.
    EXPECT_EQ(blocksOf(QStringLiteral(
                  "<p><emphasis>i <strong>bi</strong></emphasis><sup>1</sup><sub>2</sub>"
                  "<code>c</code><strikethrough>s</strikethrough></p>")),
              QStringList{R"(P normal: i"i "|bi"bi"|sup"1"|sub"2"|code"c"|"s")"});
}

TEST(Fb2ParserTest, WhiteSpaceIsCollapsedAndTrimmed) {
    // White space collapses across run borders: "words " already ends in a space, so the one
    // before "and" is dropped, and the one after it stays in the bold run. At the paragraph's
    // start even a no-break space is trimmed.
    EXPECT_EQ(blocksOf(QStringLiteral(
                  "<p>\n  \u00A0Two\t\r\n words  <strong> and </strong>  more \n</p>")),
              QStringList{R"(P normal: "Two words "|b"and "|"more")"});
    // Neither blank text, nor a picture whose binary doesn't exist, nor an empty element leaves a
    // block behind.
    EXPECT_EQ(blocksOf(QStringLiteral("<p> \n\t </p><p><image l:href='#x'/></p><p/>")),
              QStringList{});
    // No-break spaces inside the text stay.
    EXPECT_EQ(blocksOf(QStringLiteral("<p>a\u00A0\u00A0b</p>")),
              QStringList{"P normal: \"a\u00A0\u00A0b\""});
}

TEST(Fb2ParserTest, ReferencesDecodeAndUnknownEntitiesStay) {
    // An entity that XML doesn't define stays as written and doesn't fail the parse. The two
    // numeric references are the same letter, since hexadecimal 451 is 1105.
    EXPECT_EQ(blocksOf(QStringLiteral("<p>a&nbsp;b &#1105;&#x451; &lt;&amp;&gt;</p>")),
              QStringList{R"(P normal: "a&nbsp;b ёё <&>")"});
}

TEST(Fb2ParserTest, PoemWithTitleStanzasAndAuthor) {
    // The break stands between stanzas, so two stanzas give one and none follows the last. A
    // stanza's own title is dropped, while the poem's title becomes a subtitle and its date a line
    // of verse.
    EXPECT_EQ(
        blocksOf(QStringLiteral("<poem><title><p>Song</p></title><epigraph><p>Motto</p></epigraph>"
                                "<stanza><title><p>skip</p></title><v>one</v><v>two</v></stanza>"
                                "<stanza><v>three</v><v>four</v></stanza>"
                                "<text-author>Poet</text-author><date>1812</date></poem>")),
        (QStringList{R"(P subtitle: "Song")", R"(P epigraph: "Motto")", R"(P poem: "one")",
                     R"(P poem: "two")", "BREAK", R"(P poem: "three")", R"(P poem: "four")",
                     R"(P textAuthor: "Poet")", R"(P poem: "1812")"}));
}

TEST(Fb2ParserTest, CitationsEpigraphsAndEmptyLines) {
    // The innermost container sets the style, so a paragraph in a cite inside an epigraph is a
    // cite. Subtitles and text authors keep their own style wherever they stand, and a section's
    // annotation reads as normal text.
    EXPECT_EQ(blocksOf(QStringLiteral(
                  "<p>a</p><empty-line/><p>b</p>"
                  "<cite><subtitle>Sub</subtitle><p>quoted</p><text-author>Him</text-author></cite>"
                  "<epigraph><p>e</p><cite><p>ce</p></cite></epigraph>"
                  "<section><annotation><p>ann</p></annotation><epigraph><p>se</p></epigraph></"
                  "section>")),
              (QStringList{R"(P normal: "a")", "BREAK", R"(P normal: "b")", R"(P subtitle: "Sub")",
                           R"(P cite: "quoted")", R"(P textAuthor: "Him")", R"(P epigraph: "e")",
                           R"(P cite: "ce")", R"(P normal: "ann")", R"(P epigraph: "se")"}));
}

TEST(Fb2ParserTest, EmptyLinesGiveOneBreakBetweenText) {
    struct Case {
        const char* body;
        QStringList blocks;
    };
    const Case cases[] = {
        // A run of empty lines is one break, also across the end of a section.
        {"<p>a</p><empty-line/><empty-line/><empty-line/><p>b</p>",
         {R"(P normal: "a")", "BREAK", R"(P normal: "b")"}},
        {"<section><p>a</p><empty-line/><empty-line/></section>"
         "<section><empty-line/><empty-line/><p>b</p></section>",
         {R"(P normal: "a")", "BREAK", R"(P normal: "b")"}},
        // None before the first text of the body.
        {"<section><empty-line/><empty-line/><p>first</p></section>", {R"(P normal: "first")"}},
        {"<empty-line/><section><title><p>T</p></title><empty-line/><p>x</p></section>",
         {R"(H1: "T")", "BREAK", R"(P normal: "x")"}},
        // A picture is text enough to stand a break after it.
        {"<image l:href='#pic'/><empty-line/><empty-line/><p>x</p>",
         {"IMG pic", "BREAK", R"(P normal: "x")"}},
        // A stanza break and empty lines next to it are one break.
        {"<poem><stanza><v>one</v></stanza><empty-line/><stanza><v>two</v></stanza></poem>",
         {R"(P poem: "one")", "BREAK", R"(P poem: "two")"}},
    };
    for (const Case& c : cases) {
        const BookDocument doc =
            parseBody(QString::fromUtf8(c.body), binary(QStringLiteral("pic")));
        EXPECT_EQ(describe(doc.blocks()), c.blocks) << c.body;
    }
    // In a note, none before its first text either.
    const BookDocument notes = parseBody(
        QStringLiteral("<p>text</p>"),
        QStringLiteral(
            "<body name='notes'><section id='n1'><title><p>1</p></title><empty-line/>"
            "<empty-line/><p>note</p><empty-line/><empty-line/><p>more</p></section></body>"));
    EXPECT_EQ(describe(notes.notes().value(QStringLiteral("n1"))),
              (QStringList{R"(P normal: "note")", "BREAK", R"(P normal: "more")"}));
}

TEST(Fb2ParserTest, TablesBecomeOneParagraphPerRow) {
    // Cells are joined by " | " and lose their inline styles. A row whose cells are all blank
    // gives no paragraph.
    EXPECT_EQ(
        blocksOf(QStringLiteral("<table><tr><th>Name</th><th> Year "
                                "</th></tr><tr><td>War</td><td><emphasis>1869</emphasis></td></tr>"
                                "<tr><td> </td><td/></tr></table>")),
        (QStringList{R"(P normal: "Name | Year")", R"(P normal: "War | 1869")"}));
    // A table inside a cell: the outer row with all its text, then the inner rows.
    EXPECT_EQ(blocksOf(QStringLiteral("<table><tr><td>out</td><td><table><tr><td>in1</td></"
                                      "tr><tr><td>in2</td></tr></table></td></tr>"
                                      "<tr><td>last</td></tr></table>")),
              (QStringList{R"(P normal: "out | in1in2")", R"(P normal: "in1")",
                           R"(P normal: "in2")", R"(P normal: "last")"}));
}

TEST(Fb2ParserTest, PicturesAreDecodedOnceAndBadOnesLeftOut) {
    // Four references must give no block: one to invalid Base64, one without '#', one to an
    // unknown id and one with no href. The good binary has line breaks inside its Base64, which
    // must not stop it from being decoded.
    const BookDocument doc = parseBody(
        QStringLiteral("<image l:href='#a.png'/><p>x</p><image xlink:href='#a.png'/>"
                       "<image l:href='#bad'/><image l:href='a.png'/><image l:href='#missing'/>"
                       "<image/>"),
        binary("bad", "not base64!") +
            binary("a.png",
                   "\n  " + QString::fromLatin1(kPicture.toBase64()).insert(4, "\n    ") + "\n"));
    EXPECT_EQ(describe(doc.blocks()), (QStringList{"IMG a.png", R"(P normal: "x")", "IMG a.png"}));
    // Two blocks show the picture but it is stored once under its id, and the binary that couldn't
    // be decoded leaves no entry.
    EXPECT_EQ(doc.images().keys(), QStringList{"a.png"});
    EXPECT_EQ(doc.images().value("a.png"), kPicture);
}

// With binaries the last one of an id counts, the opposite of anchors, where the first does.
TEST(Fb2ParserTest, LaterBinaryWithTheSameIdWins) {
    const QByteArray other = QByteArrayLiteral("GIF89a-other");
    const BookDocument doc =
        parseBody(QStringLiteral("<image l:href='#c'/>"),
                  binary("c") + binary("c", QString::fromLatin1(other.toBase64())));
    EXPECT_EQ(doc.images().value("c"), other);
}

TEST(Fb2ParserTest, CoverComesFromTheSameBinaries) {
    // The description refers to a binary that comes after the body, so the cover can't be resolved
    // until the whole file has been seen.
    const BookDocument doc = parseFb2(
        fb2File(
            fb2_test::description(QStringLiteral("<book-title>T</book-title>"
                                                 "<coverpage><image l:href='#c'/></coverpage>")) +
            QStringLiteral("<body><p>x</p></body>") + binary("c")),
        QStringLiteral("x.fb2"));
    EXPECT_EQ(doc.meta().title, QStringLiteral("T"));
    EXPECT_EQ(doc.meta().cover, kPicture);
}

TEST(Fb2ParserTest, AnchorsNeverPointPastTheLastBlock) {
    const BookDocument doc = parseBody(
        QStringLiteral("<p>only</p><section id='tail'><title><empty-line/></title></section>"));
    EXPECT_EQ(doc.blocks().size(), 1);
    // The blank title gives no block, so 'tail' would point to index 1 in a list of one. It is
    // moved back to 0, the last block. The default of -1 tells a missing anchor from a real 0.
    EXPECT_EQ(doc.anchors().value("tail", -1), 0);
}

TEST(Fb2ParserTest, EmptyOrMissingBodyGivesAnEmptyBookWithItsMetadata) {
    const QString meta = fb2_test::description(QStringLiteral("<book-title>Empty</book-title>"));
    // The four inputs are no body at all, an empty one, a section whose title is blank, and a note
    // body whose section is empty. The ids 's' and 'n' must not show up, since there is no block
    // for an anchor and no content for a note.
    for (const QString& rest :
         {QString(), QStringLiteral("<body/>"),
          QStringLiteral("<body><section id='s'><title><p> </p></title></section></body>"),
          QStringLiteral("<body name='notes'><section id='n'/></body>")}) {
        SCOPED_TRACE(rest.toStdString());
        const BookDocument doc = parseFb2(fb2File(meta + rest), QStringLiteral("e.fb2"));
        EXPECT_EQ(doc.meta().title, QStringLiteral("Empty"));
        EXPECT_TRUE(doc.blocks().isEmpty());
        EXPECT_TRUE(doc.toc().isEmpty());
        EXPECT_TRUE(doc.anchors().isEmpty());
        EXPECT_TRUE(doc.notes().isEmpty());
        // Code working on a finished book also has to accept one without blocks.
        EXPECT_TRUE(promoteChapterTitles(doc).blocks().isEmpty());
    }
}

TEST(Fb2ParserTest, HeadingsInsideNotesMakeNoContentsEntries) {
    const BookDocument doc = parseBody(
        QStringLiteral("<section><title><p>Chapter</p></title><p>text</p></section>"),
        QStringLiteral(
            "<body><section id='n'><cite><section><title><p>Inner</p></title></section></cite>"
            "<p>note</p></section></body>"));
    ASSERT_EQ(doc.toc().size(), 1);
    EXPECT_EQ(doc.toc()[0].title, QStringLiteral("Chapter"));
    // The heading's level counts from the section inside the cite, so it is H1 even though the
    // note is itself a section.
    EXPECT_EQ(describe(doc.notes().value("n")),
              (QStringList{R"(H1: "Inner")", R"(P normal: "note")"}));
}

TEST(Fb2ParserTest, HostileNestingFailsWithTheNestingError) {
    // Deep enough that recursion without a limit would be likely to exhaust the stack, so the
    // parser has to stop with an error of its own.
    constexpr int depth = 100000;
    const std::pair<const char*, const char*> shapes[] = {
        {"<section>", "</section>"}, {"<cite>", "</cite>"},         {"<p>", "</p>"},
        {"<strong>", "</strong>"},   {"<epigraph>", "</epigraph>"},
    };
    for (const auto& [open, close] : shapes) {
        SCOPED_TRACE(open);
        QString body;
        // The longest pair, epigraph, takes 10 + 11 = 21 characters per level, so 24 per level
        // leaves room for the wrapper and the string doesn't have to grow.
        body.reserve(depth * 24);
        // These two shapes get an outer paragraph, so that the nesting is met while a paragraph's
        // inline content is being read.
        if (QByteArrayView(open) == "<strong>" || QByteArrayView(open) == "<p>")
            body += QStringLiteral("<p>");
        for (int i = 0; i < depth; ++i) body += QLatin1StringView(open);
        body += QStringLiteral("x");
        for (int i = 0; i < depth; ++i) body += QLatin1StringView(close);
        if (QByteArrayView(open) == "<strong>" || QByteArrayView(open) == "<p>")
            body += QStringLiteral("</p>");
        EXPECT_THROW(parseBody(body), NestingTooDeepError);
    }
    // Note sections are collected separately from the main text, so the limit has to hold there as
    // well.
    QString notes = QStringLiteral("<body><p>x</p></body><body>");
    for (int i = 0; i < depth; ++i) notes += QStringLiteral("<section id='n'>");
    for (int i = 0; i < depth; ++i) notes += QStringLiteral("</section>");
    notes += QStringLiteral("</body>");
    EXPECT_THROW(parseFb2(fb2File(notes), QStringLiteral("n.fb2")), NestingTooDeepError);
}

TEST(Fb2ParserTest, ModerateNestingIsRead) {
    QString body = QStringLiteral("<p>");
    // The counterpart to the case above: 100 levels are within the limit. Repeating one style
    // changes nothing, so a single italic run comes out.
    for (int i = 0; i < 100; ++i) body += QStringLiteral("<emphasis>");
    body += QStringLiteral("deep");
    for (int i = 0; i < 100; ++i) body += QStringLiteral("</emphasis>");
    body += QStringLiteral("</p>");
    EXPECT_EQ(blocksOf(body), QStringList{R"(P normal: i"deep")"});
}

TEST(Fb2ParserTest, CorpusBooks) {
    const QString dir = testing_support::corpusDir();
    // The corpus is optional. Without it, or when one of the three books is absent, the test is
    // skipped and doesn't fail.
    if (dir.isEmpty()) GTEST_SKIP() << "no corpus";
    const QByteArray notes =
        testing_support::readFileBytes(dir + "/war-and-peace/war-and-peace.pandoc-notes.fb2");
    const QByteArray calibre =
        testing_support::readFileBytes(dir + "/war-and-peace/war-and-peace.calibre.fb2");
    const QByteArray zipped =
        testing_support::readFileBytes(dir + "/war-and-peace/war-and-peace.calibre.fb2.zip");
    if (notes.isEmpty() || calibre.isEmpty() || zipped.isEmpty()) GTEST_SKIP() << "books missing";

    const BookDocument withNotes =
        parseFb2(notes, QStringLiteral("war-and-peace.pandoc-notes.fb2"));
    EXPECT_EQ(withNotes.notes().size(), 137);
    EXPECT_GT(withNotes.blocks().size(), 10000);
    int links = 0;
    for (const BlockPtr& b : withNotes.blocks()) {
        // Blocks of other kinds, such as headings or pictures, give null here and are passed over.
        if (const auto* p = blockAs<ParagraphBlock>(b)) {
            for (const Inline& r : p->inlines())
                links += r.link && withNotes.notes().contains(*r.link);
        }
    }
    // As many links lead to a note as there are notes, so a link whose target was lost would show
    // up here.
    EXPECT_EQ(links, 137);

    const BookDocument book = parseFb2(calibre, QStringLiteral("war-and-peace.calibre.fb2"));
    EXPECT_EQ(book.meta().title, QStringLiteral("War and Peace"));
    EXPECT_EQ(book.meta().authors, QStringList{"Leo Tolstoy"});
    EXPECT_TRUE(book.images().isEmpty());  // its two pictures stand inside paragraphs
    EXPECT_GT(book.blocks().size(), 10000);
    // On a real book the quick metadata reader and the full parser must give the same result.
    EXPECT_EQ(readFb2Meta(calibre, QStringLiteral("war-and-peace.calibre.fb2")), book.meta());
    // The archive holds the plain book tested above, so unpacking has to give it back byte for
    // byte.
    EXPECT_EQ(unzipFb2(zipped), calibre);
}

TEST(Fb2ParserTest, ATitleOfTwoParagraphsIsTwoLinesAndOneLineInTheContents) {
    const BookDocument doc = parseBody(QStringLiteral(
        "<section><title><p>Chapter One</p><p>The <emphasis>Lamp</emphasis></p></title>"
        "<p>a</p></section>"));
    ASSERT_FALSE(doc.blocks().isEmpty());
    // In the text the two title paragraphs are separated by a line break; the contents entry below
    // joins them with a full stop and a space to fit on one line.
    EXPECT_EQ(doc.blocks()[0]->text(), QStringLiteral("Chapter One\nThe Lamp"));
    ASSERT_EQ(doc.toc().size(), 1);
    EXPECT_EQ(doc.toc()[0].title, QStringLiteral("Chapter One. The Lamp"));
}

// A picture as small as a line of text stays in its paragraph as a picture run; a larger one
// inside a paragraph is left out, as before, and its bytes are not kept.
TEST(Fb2ParserTest, SmallPicturesInsideParagraphsStayInTheirLine) {
    // The two sizes stand for the two outcomes: 40 by 16 stays within the line, 300 by 200 is too
    // large for it.
    const QByteArray formula = testing_support::solidPicture(Qt::black, QSize(40, 16));
    const QByteArray plate = testing_support::solidPicture(Qt::black, QSize(300, 200));
    const auto bin = [](const char* id, const QByteArray& bytes) {
        return binary(QString::fromLatin1(id), QString::fromLatin1(bytes.toBase64()));
    };
    const BookDocument doc =
        parseBody(QStringLiteral("<p>Let <image l:href='#f'/> be <emphasis>even</emphasis>.</p>"
                                 "<p>A plate <image l:href='#plate'/> here.</p>"
                                 "<p><image l:href='#f'/></p>"
                                 "<p><a l:href='#n'><image l:href='#f'/></a> linked</p>"),
                  bin("f", formula) + bin("plate", plate));
    ASSERT_EQ(doc.blocks().size(), 4);
    const auto* first = blockAs<ParagraphBlock>(doc.blocks()[0]);
    ASSERT_TRUE(first);
    // The picture splits the text around it, so it is a run with its own index. The assert
    // protects the access to index 1 below.
    ASSERT_EQ(first->inlines().size(), 5);  // "Let ", the picture, " be ", "even", "."
    EXPECT_EQ(first->inlines()[1].image, QStringLiteral("f"));
    // The run carries one placeholder character as its text, so the picture takes up exactly one
    // position in the paragraph's text and offsets stay countable.
    EXPECT_EQ(first->inlines()[1].text, QString(QChar(kInlinePictureChar)));
    EXPECT_EQ(first->text(), QStringLiteral("Let \uFFFC be even."));
    // The spaces on both sides of the omitted picture collapse into one.
    EXPECT_EQ(describe(doc.blocks()[1]), QStringLiteral(R"(P normal: "A plate here.")"));
    // Alone in its paragraph, the small picture stands on a line of its own.
    EXPECT_EQ(describe(doc.blocks()[2]), QStringLiteral("IMG f"));
    const auto* linked = blockAs<ParagraphBlock>(doc.blocks()[3]);
    ASSERT_TRUE(linked);
    // A picture inside a link carries both the image id and the link target on the same run.
    EXPECT_EQ(linked->inlines()[0].image, QStringLiteral("f"));
    EXPECT_EQ(linked->inlines()[0].link, QStringLiteral("n"));
    // Three paragraphs use 'f', yet it is stored once.
    EXPECT_EQ(doc.images().keys(), QStringList{"f"});
    EXPECT_EQ(doc.images().value("f"), formula);
}

// A zipped book of many pages, read while its converted parts give their text back: every
// paragraph, its notes and the picture stored after the bodies come out exactly.
TEST(Fb2ParserTest, ALargeZippedBookReadsWholeWhileItsPartsAreFreed) {
    const int chapters = 60;
    const auto paragraph = [](int c, int p) {
        return QStringLiteral("Глава %1, абзац %2: полк шёл мимо старого моста.").arg(c).arg(p);
    };
    QString body = QStringLiteral("<body>");
    QStringList expected;
    // The markup and the expected block strings are built side by side, so any change to the
    // chapter's markup needs the same change in the list.
    for (int c = 0; c < chapters; ++c) {
        body += QStringLiteral("<section id='c%1'><title><p>Chapter %1</p></title>").arg(c);
        expected.append(QStringLiteral("H1: \"Chapter %1\"").arg(c));
        for (int p = 0; p < 40; ++p) {
            body += QStringLiteral("<p>") + paragraph(c, p) +
                    QStringLiteral(" <emphasis>so</emphasis></p>");
            // The space before the emphasis belongs to the plain run, which is why the expected
            // text ends in a space before the closing quote.
            expected.append(QStringLiteral("P normal: \"") + paragraph(c, p) +
                            QStringLiteral(" \"|i\"so\""));
        }
        body += QStringLiteral("<p><a l:href='#n%1' type='note'>%1</a></p>").arg(c);
        expected.append(QStringLiteral("P normal: \"%1\"->n%1").arg(c));
        body += QStringLiteral("<image l:href='#pic'/></section>");
        expected.append(QStringLiteral("IMG pic"));
    }
    body += QStringLiteral("</body><body name='notes'>");
    // One note per chapter, stored far behind the link that refers to it, with the picture's
    // binary coming after all of them.
    for (int c = 0; c < chapters; ++c)
        body += QStringLiteral("<section id='n%1'><p>Note %1.</p></section>").arg(c);
    body += QStringLiteral("</body>") + binary(QStringLiteral("pic"));
    const QByteArray file = fb2File(body);
    // Guards the fixture itself: if the chapters were cut down, the file could become too small
    // for the case to mean anything.
    ASSERT_GT(file.size(), 200 * 1024);

    const BookDocument doc =
        parseFb2(unzipFb2(fb2_test::makeZip({{QStringLiteral("big.fb2"), file}})),
                 QStringLiteral("big.fb2.zip"));
    EXPECT_EQ(describe(doc.blocks()), expected);
    ASSERT_EQ(doc.notes().size(), chapters);
    for (int c = 0; c < chapters; ++c)
        EXPECT_EQ(describe(doc.notes().value(QStringLiteral("n%1").arg(c))),
                  QStringList{QStringLiteral("P normal: \"Note %1.\"").arg(c)});
    EXPECT_EQ(doc.images().value(QStringLiteral("pic")), kPicture);
    // Each chapter gives 43 blocks: a heading, 40 paragraphs, the note link and the picture. The
    // last chapter, number 59, therefore starts at 59 * 43 = 2537. A block lost or added anywhere
    // before it would shift this anchor.
    EXPECT_EQ(doc.anchors().value(QStringLiteral("c%1").arg(chapters - 1)), (chapters - 1) * 43);
}
