/*
 * Checks how markup becomes a flat list of book blocks. parseHtmlTree builds the tree,
 * HtmlBlockWriter::addDocument walks it under an HtmlContext, and blocks, anchors and heading
 * records are then read from the writer. Many tests run these steps through write() and compare
 * describeAll() strings such as "p(cite):c" where kind and text matter, or runsOf() lists where
 * styles and links matter. Tests about state kept between calls, such as documents added one after
 * another or texts moved out of the tree, drive a writer by hand. Links, pictures and left-out
 * elements are decided by hooks of the context, so a test sets just the hook it is about.
 */
#include "formats/html/html_blocks.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "formats/html/html_tree.h"
#include "formats/nesting_guard.h"
#include "qstring_printer.h"

namespace {

// Markup and expected texts both pass through this one conversion, so bullets, quotation marks and
// Cyrillic letters in the literals compare equal.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Links to "#…" and every picture but "bad" are accepted.
HtmlContext testContext(const QString& path = QString()) {
    HtmlContext ctx;
    // The path is the front part of the anchor keys. An empty path gives "" and "#a", while
    // "OEBPS/c1.xhtml" gives "OEBPS/c1.xhtml" and "OEBPS/c1.xhtml#a".
    ctx.path = path;
    ctx.resolveLink = [](const QString& href) -> std::optional<QString> {
        // A bare "#" names no target and is refused by the size test, so its text stays unlinked.
        if (href.startsWith(u'#') && href.size() > 1) return href;
        return std::nullopt;
    };
    ctx.resolveImage = [](const QString& src) -> std::optional<QString> {
        if (src == u"bad") return std::nullopt;
        // The key differs from the source on purpose of the checks: a block must hold what the
        // resolver returned. describe() puts its own "img:" in front, so pic.png reads
        // "img:img:pic.png".
        return QStringLiteral("img:") + src;
    };
    return ctx;
}

// Turns a block into one comparable line, with the kind in brackets unless it is normal: "p:x",
// "p(cite):c", "h2:T". Run styles, links and list places do not show here and need runsOf() or
// list(). A block that is no paragraph, heading or picture reads as "hr".
QString describe(const BlockPtr& block) {
    if (const auto* p = blockAs<ParagraphBlock>(block)) {
        const QString kind = p->kind() == ParaKind::normal
                                 ? QString()
                                 : QLatin1Char('(') + paraKindName(p->kind()) + QLatin1Char(')');
        return QStringLiteral("p") + kind + QLatin1Char(':') + p->text();
    }
    if (const auto* h = blockAs<HeadingBlock>(block))
        return QStringLiteral("h%1:").arg(h->level()) + h->text();
    if (const auto* i = blockAs<ImageBlock>(block)) return QStringLiteral("img:") + i->imageKey();
    return QStringLiteral("hr");
}

QStringList describeAll(const QList<BlockPtr>& blocks) {
    QStringList out;
    for (const BlockPtr& b : blocks) out << describe(b);
    return out;
}

// Holds the results by value, because the writer and the tree they came from end with write().
struct Written {
    QList<BlockPtr> blocks;
    AnchorMap anchors;
    QList<HtmlHeading> headings;
};

// Gives the writer the root of a const tree, so the texts are copied and the tree stays whole. The
// overload that takes the tree itself is tried in TextsTakenFromTheTreeGiveTheSameBlocks.
Written write(const QString& html, const HtmlContext& ctx = testContext()) {
    const HtmlTree tree = parseHtmlTree(html);
    HtmlBlockWriter writer;
    writer.addDocument(tree.root(), ctx);
    return {writer.blocks(), writer.anchors(), writer.headings()};
}

// Pictures and breaks have no runs and give an empty list, so a wrong block type shows as a
// mismatch with the expected runs.
QList<Inline> runsOf(const BlockPtr& block) {
    if (const auto* p = blockAs<ParagraphBlock>(block)) return p->inlines();
    if (const auto* h = blockAs<HeadingBlock>(block)) return h->inlines();
    return {};
}

Inline run(const char* text) { return Inline{q(text)}; }
// The plain function pointer accepts only lambdas without captures. A style that depends on a
// variable, such as a link target, has to be set another way, as the lambda in
// LinksFollowTheResolver does.
Inline styled(const char* text, void (*apply)(Inline&)) {
    Inline i = run(text);
    apply(i);
    return i;
}

// The name also becomes part of the test's name, and blocks are strings in the form describe()
// gives.
struct BlockCase {
    const char* name;
    const char* html;
    std::vector<const char*> blocks;
};

// Some rows fix rules that are easy to break. A nested list leaves the outer count alone, so c
// after the inner bullet is "3.". The class test looks for "epigraph" inside the attribute and
// heeds letter case: "motto epigraphs" matches, "Epigraph" does not. An epigraph inside a
// blockquote is an epigraph, not a cite. Of two sources on one image element, xlink:href wins over
// href. An empty first cell gives no leading " | ", so the row reads "b | c".
const BlockCase kBlockCases[] = {
    {"text between divs is its own paragraph",
     "<body><div>x</div>between<div>y</div></body>",
     {"p:x", "p:between", "p:y"}},
    {"text directly in the root", "just text", {"p:just text"}},
    {"white space and br alone give nothing", "<p>  \n </p><p><br></p><p><br>x</p>", {"p:x"}},
    {"br keeps the break and drops the space after it", "<p>a<br> b</p>", {"p:a\nb"}},
    {"runs of markup white space collapse", "<p> a \n\t b <span> c</span> </p>", {"p:a b c"}},
    {"no-break space is not collapsed", "<p>a&nbsp; b</p>", {"p:a\u00A0 b"}},
    {"ordered list counts through a nested list",
     "<ol><li>a<li>b<ul><li>x</ul><li>c</ol>",
     {"p:1. a", "p:2. b", "p:\u2022 x", "p:3. c"}},
    {"item outside any list", "<li>x", {"p:\u2022 x"}},
    {"ordered list ignores its start attribute", "<ol start=5><li>a</ol>", {"p:1. a"}},
    {"table cells share one paragraph per row",
     "<table><tr><td>a<td>b<td>c<tr><th>d<td>e</table>",
     {"p:a | b | c", "p:d | e"}},
    {"empty first cell gives no separator", "<table><tr><td><td>b<td>c</table>", {"p:b | c"}},
    {"epigraph class and cite kinds",
     "<p class=\"motto epigraphs\">e</p><blockquote>c<p class=epigraph>ce</p></blockquote>"
     "<p class=Epigraph>n</p>",
     {"p(epigraph):e", "p(cite):c", "p(epigraph):ce", "p:n"}},
    {"headings carry no kind", "<blockquote><h2>T</h2></blockquote>", {"h2:T"}},
    {"white-space heading gives nothing", "<h1> \n </h1><h3>x</h3>", {"h3:x"}},
    {"hidden element is left out", "<p>a</p><div hidden><p>b</p></div><p>c</p>", {"p:a", "p:c"}},
    {"left-out elements",
     "<head><title>T</title></head><nav>n</nav><noscript>x</noscript><template>t</template>"
     "<p>a",
     {"p:a"}},
    {"rejected picture still ends the paragraph",
     "<p>before<img src=bad>after</p>",
     {"p:before", "p:after"}},
    {"accepted picture", "<p>x<img src=pic.png>y", {"p:x", "img:img:pic.png", "p:y"}},
    {"picture sources in order",
     "<image xlink:href=c.png href='d.png'/><img href=e.png>",
     {"img:img:c.png", "img:img:e.png"}},
    {"picture without a source", "<img alt=x>", {}},
    {"hr is a break", "<p>a<hr>b", {"p:a", "hr", "p:b"}},
    {"pre keeps inner lines and indentation",
     "<pre>\n  first\n    second\n</pre>",
     {"p:first\n    second"}},
    {"pre turns CR LF into LF", "<pre>a\r\nb\rc</pre>", {"p:a\nb\nc"}},
    {"paragraph inside pre trims its line breaks", "<pre><p>x\n\n</p></pre>", {"p:x"}},
    {"definition lists are blocks", "<dl><dt>t<dd>d</dl>", {"p:t", "p:d"}},
    {"inline elements flow", "<p>a<span>b</span><font>c</font></p>", {"p:abc"}},
};

class BlockWriterCaseTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockWriterCaseTest, WritesTheExpectedBlocks) {
    QStringList expected;
    for (const char* b : GetParam().blocks) expected << q(b);
    EXPECT_EQ(describeAll(write(q(GetParam().html)).blocks), expected) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockWriterCaseTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters become "_". Two rows whose names differ just in such
                             // characters would end up with the same test name, which is not
                             // allowed.
                             std::string name;
                             // std::isalnum is defined for unsigned char values and EOF only,
                             // hence the cast of a plain char.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Neighbouring runs with equal flags join, whichever element set them: b and strong give one run
// "ab", code and tt give "kt". The plain space after "ab" has other flags and stays a run of its
// own. Nested elements add up, so sup inside sub sets both flags. In a style attribute letter case
// and spaces round the colon do not matter, and "500" followed by "bolder" ends bold.
TEST(BlockWriterTest, InlineStylesMergeAndStack) {
    const auto blocks =
        write(q("<p><b>a</b><strong>b</strong> <i>c</i><em>d</em><sup>1</sup><sub>2</sub>"
                "<code>k</code><tt>t</tt><span style=\"FONT-WEIGHT: 700\">w</span>"
                "<span style='font-style : oblique'>o</span><sub><sup>x</sup></sub>"
                "<span style='font-weight:500;font-weight:bolder'>z</span></p>"))
            .blocks;
    // An ASSERT ends the test here, since blocks[0] below would be out of range for an empty list.
    ASSERT_EQ(blocks.size(), 1);
    const QList<Inline> expected = {
        styled("ab", [](Inline& i) { i.bold = true; }),
        run(" "),
        styled("cd", [](Inline& i) { i.italic = true; }),
        styled("1", [](Inline& i) { i.sup = true; }),
        styled("2", [](Inline& i) { i.sub = true; }),
        styled("kt", [](Inline& i) { i.code = true; }),
        styled("w", [](Inline& i) { i.bold = true; }),
        styled("o", [](Inline& i) { i.italic = true; }),
        styled("x", [](Inline& i) { i.sub = i.sup = true; }),
        styled("z", [](Inline& i) { i.bold = true; }),
    };
    EXPECT_EQ(runsOf(blocks[0]), expected);
}

// A style can add bold or italic but not take away what an enclosing element set: "a" stays bold
// in spite of font-weight:normal. A weight of 500 is too light to count as bold, while 700 in the
// test above does count.
TEST(BlockWriterTest, StyleAttributeOnlyTurnsFlagsOn) {
    const auto blocks = write(q("<p><b style='font-weight:normal'>a</b>"
                                "<span style='font-weight:500;font-style:normal'>b</span></p>"
                                "<h1>head</h1>"))
                            .blocks;
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(runsOf(blocks[0]),
              QList<Inline>({styled("a", [](Inline& i) { i.bold = true; }), run("b")}));
    EXPECT_EQ(runsOf(blocks[1]), QList<Inline>({run("head")}));  // headings are not bold runs
}

// A line break is written as a run of its own that takes over bold but neither sup nor the link.
// In the first paragraph its flags equal those of its neighbours and the three join to "a\nb". In
// the second they differ, so "a", "\n" and "b" stay apart.
TEST(BlockWriterTest, LineBreakTakesBoldAndItalicOnly) {
    const auto blocks =
        write(q("<p><b>a<br>b</b></p><p><a href=#x><sup>a<br>b</sup></a></p>")).blocks;
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(runsOf(blocks[0]), QList<Inline>({styled("a\nb", [](Inline& i) { i.bold = true; })}));
    const auto linked = [](Inline& i) {
        i.sup = true;
        i.link = QStringLiteral("#x");
    };
    EXPECT_EQ(runsOf(blocks[1]),
              QList<Inline>({styled("a", linked), run("\n"), styled("b", linked)}));
}

// Text of a refused link is plain and joins the text round it, which is why " y z" is one run.
// Inside another link, an accepted target replaces the outer one, while a refused target leaves
// the outer one in force: mailto:m gives a single run "outin" linked to #o.
TEST(BlockWriterTest, LinksFollowTheResolver) {
    const auto blocks = write(q("<p><a href=#n>x</a> <a href='http://e.org'>y</a> <a>z</a></p>"
                                "<p><a href=#o>out<a href=#i>in</a></a></p>"
                                "<p><a href=#o>out<a href=mailto:m>in</a></a></p>"))
                            .blocks;
    ASSERT_EQ(blocks.size(), 3);
    // Used in two steps: to("#n")("x") is the run "x" linked to #n. It keeps only the pointer,
    // which is enough for string literals.
    const auto to = [](const char* target) {
        return [target](const char* text) {
            Inline i = run(text);
            i.link = q(target);
            return i;
        };
    };
    EXPECT_EQ(runsOf(blocks[0]), QList<Inline>({to("#n")("x"), run(" y z")}));
    EXPECT_EQ(runsOf(blocks[1]), QList<Inline>({to("#o")("out"), to("#i")("in")}));
    EXPECT_EQ(runsOf(blocks[2]), QList<Inline>({to("#o")("outin")}));
}

// Generated text takes no style from the content beside it. "1. " stays plain before a bold item
// and " | " stays plain between two italic cells, so neither can join its neighbours.
TEST(BlockWriterTest, MarkerAndSeparatorRunsArePlain) {
    const auto blocks =
        write(q("<ol><li><b>x</b></ol><table><tr><td><i>a</i><td><i>b</i></table>")).blocks;
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(runsOf(blocks[0]),
              QList<Inline>({run("1. "), styled("x", [](Inline& i) { i.bold = true; })}));
    const auto it = [](Inline& i) { i.italic = true; };
    EXPECT_EQ(runsOf(blocks[1]), QList<Inline>({styled("a", it), run(" | "), styled("b", it)}));
}

// An id is recorded with the number of blocks finished so far, which is the index of the block
// being filled or the next one to come. That is why #in, in the middle of a paragraph, shares
// index 2 with #a. The second id=a does not replace the first, and the id on the hidden element is
// not recorded.
TEST(BlockWriterTest, AnchorsPointAtTheNextBlock) {
    const Written w =
        write(q("<h1>A</h1><h2 id=s>B</h2><p id=a>x<span id=in>y</span></p>"
                "<p id=a>again</p><div hidden id=h>z</div><div id=end></div>"));
    EXPECT_EQ(describeAll(w.blocks), QStringList({"h1:A", "h2:B", "p:xy", "p:again"}));
    // The four blocks have indexes 0 to 3, so 4 for #end is one past the last. The writer leaves
    // it so, and the book parser's result has such indexes moved back to the last block.
    const AnchorMap expected = {{"", 0}, {"#s", 1}, {"#a", 2}, {"#in", 2}, {"#end", 4}};
    EXPECT_EQ(w.anchors, expected);
}

// A record holds block index, level and title. White space inside the title collapses, and at its
// ends even the no-break space is dropped. The paragraph between the headings takes index 1, so
// Two has index 2. The blank h3 gives neither a block nor a record.
TEST(BlockWriterTest, HeadingRecordsTakeOneLineTitles) {
    const Written w = write(q("<h1>  Part\n <b>One</b>\u00A0</h1><p>x</p><h2>Two</h2><h3> </h3>"));
    const QList<HtmlHeading> expected = {{0, 1, q("Part One")}, {2, 2, q("Two")}};
    EXPECT_EQ(w.headings, expected);
}

// Indexes run on through the documents: the first one gives blocks 0 and 1, so the second starts
// at 2. Each context brings its own path, which keeps the two ids named "a" apart.
TEST(BlockWriterTest, DocumentsAppendUnderTheirOwnKeys) {
    const HtmlTree first = parseHtmlTree(q("<p id=a>one</p><p>two"));
    const HtmlTree second = parseHtmlTree(q("<h1 id=a>three</h1>"));
    const HtmlContext ctx1 = testContext(q("OEBPS/c1.xhtml"));
    const HtmlContext ctx2 = testContext(q("OEBPS/c2.xhtml"));
    HtmlBlockWriter writer;
    writer.addDocument(first.root(), ctx1);
    writer.addDocument(second.root(), ctx2);
    writer.addDocument(second.root(), ctx2);  // the same key again keeps its first index
    EXPECT_EQ(describeAll(writer.blocks()),
              QStringList({"p:one", "p:two", "h1:three", "h1:three"}));
    const AnchorMap expected = {{"OEBPS/c1.xhtml", 0},
                                {"OEBPS/c1.xhtml#a", 0},
                                {"OEBPS/c2.xhtml", 2},
                                {"OEBPS/c2.xhtml#a", 2}};
    EXPECT_EQ(writer.anchors(), expected);
    EXPECT_EQ(writer.headings().size(), 2);
    // Unlike anchors, heading records are added each time a document is written: the repeated h1
    // is the fourth block and gets a record with index 3.
    EXPECT_EQ(writer.headings()[1].blockIndex, 3);
}

// Writers of one document each, appended in order, give what one writer of all of them gives:
// blocks, anchors (the first of a key wins) and heading records at their places.
TEST(BlockWriterTest, AppendedWritersGiveWhatOneWriterGives) {
    const QList<QString> documents = {
        q("<h1 id=a>One</h1><p>text <a href=#x>link</a></p><ol><li>a<li>b</ol>"),
        q("<p id=a>two</p><blockquote><p class=epigraph>e</p>c</blockquote><pre>x\n y</pre>"),
        q("<h2 id=z>Three</h2><table><tr><td>a<td>b</table><img src=p.png><hr>"),
    };
    const QList<QString> paths = {q("c1"), q("c2"), q("c1")};  // the first path twice
    // The trees are built once and read by three sets of writers. Only their roots are handed
    // over, so the texts stay in place for the next set.
    std::vector<HtmlTree> trees;
    std::vector<HtmlContext> contexts;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        trees.push_back(parseHtmlTree(documents[i]));
        contexts.push_back(testContext(paths[i]));
    }
    HtmlBlockWriter one;
    for (size_t i = 0; i < trees.size(); ++i) one.addDocument(trees[i].root(), contexts[i]);
    HtmlBlockWriter joined;
    for (size_t i = 0; i < trees.size(); ++i) {
        HtmlBlockWriter part;
        part.addDocument(trees[i].root(), contexts[i]);
        // A part counts its blocks from 0, so joining has to shift its indexes by the blocks
        // already there. The first two documents give four blocks each, so the heading "Three"
        // moves from index 0 in its part to 8 in the joined writer.
        joined.append(part);
    }
    EXPECT_EQ(describeAll(joined.blocks()), describeAll(one.blocks()));
    EXPECT_EQ(joined.anchors(), one.anchors());
    EXPECT_EQ(joined.headings(), one.headings());
    // The third document shares the path c1 but must not move keys the first one already set. Its
    // only new key is c1#z.
    EXPECT_EQ(joined.anchors().value(q("c1#a")), 0);
    EXPECT_EQ(joined.headings().size(), 2);
    // Taken rather than copied, the parts join the same.
    HtmlBlockWriter moved;
    for (size_t i = 0; i < trees.size(); ++i) {
        HtmlBlockWriter part;
        part.addDocument(trees[i].root(), contexts[i]);
        moved.append(std::move(part));
    }
    EXPECT_EQ(describeAll(moved.blocks()), describeAll(one.blocks()));
    EXPECT_EQ(moved.anchors(), one.anchors());
    EXPECT_EQ(moved.headings(), one.headings());
}

// Runs of markup white space become one space wherever they stand in a text, before, across
// and after each step of eight units the scan takes; text without them stays as it is.
TEST(BlockWriterTest, MarkupSpaceCollapsesAtEveryPlace) {
    // The empty entry is the control: *space is then the closing zero of the string, and nothing
    // may appear between the letters.
    for (const char* space : {"", " ", "  ", "\t", "\n", "\r", "\f", " \t\n ", "\r\n"}) {
        // The space begins at offsets 1 to 20, so it passes through the first two steps of eight
        // and into the third. The lengths 7, 8 and 9 behind it leave just under, exactly and just
        // over one step.
        for (int before = 1; before <= 20; ++before) {
            for (const int after : {1, 7, 8, 9}) {
                // At least one letter stands on both sides, because white space at the edge of a
                // paragraph is dropped altogether instead of becoming one space.
                const QString text = QString(before, u'a') + q(space) + QString(after, u'b');
                const QString expected = QString(before, u'a') +
                                         (*space ? QStringLiteral(" ") : QString()) +
                                         QString(after, u'b');
                EXPECT_EQ(describeAll(
                              write(QStringLiteral("<p>") + text + QStringLiteral("</p>")).blocks),
                          QStringList{QStringLiteral("p:") + expected})
                    << text.toStdString();
            }
        }
        // White space alone between two elements is one space between their texts.
        EXPECT_EQ(describeAll(write(q("<p><b>a</b>") + q(space) + q("<i>b</i></p>")).blocks),
                  QStringList{*space ? q("p:a b") : q("p:ab")})
            << space;
    }
}

// A writer given the whole tree takes its texts instead of copying them: the same blocks, and
// the texts it wrote are gone from the tree, while what it left out keeps its own.
TEST(BlockWriterTest, TextsTakenFromTheTreeGiveTheSameBlocks) {
    const QString html =
        q("<p>a <b>bold</b>  word</p><aside id=n>note text</aside><pre> x\n  y</pre>"
          "<p>end<br> line</p>");
    // Both runs use the same context, so a difference in the blocks could only come from taking
    // the texts.
    HtmlContext ctx = testContext();
    ctx.skip = [](const HNode& e) { return e.tag() == u"aside"; };
    const Written copied = write(html, ctx);
    HtmlTree tree = parseHtmlTree(html);
    HtmlBlockWriter writer;
    // Passes the tree itself and not its root, which lets the writer move the texts out. The tree
    // must not be const for this and is of no further use for its texts.
    writer.addDocument(tree, ctx);
    // The loop below reads both lists by one index, so the sizes have to agree before it starts.
    ASSERT_EQ(writer.blocks().size(), copied.blocks.size());
    for (qsizetype i = 0; i < copied.blocks.size(); ++i)
        EXPECT_EQ(runsOf(writer.blocks()[i]), runsOf(copied.blocks[i])) << i;
    // Collects the texts that are still in the tree by looking at the children of each element.
    // Taken texts are found as empty and passed over, so just the text of the skipped aside is
    // left.
    QStringList left;
    for (const HNode& e : tree.root().descendants())
        for (const HNode& c : e.children())
            if (c.isText() && !c.text().isEmpty()) left << c.text();
    EXPECT_EQ(left, QStringList({q("note text")}));
}

// The predicate cuts off the whole subtree: the paragraph inside the aside gives no block, and the
// aside's id gives no anchor. A link to #n therefore has no place among the blocks to lead to.
TEST(BlockWriterTest, SkipPredicateLeavesElementsOut) {
    HtmlContext ctx = testContext();
    ctx.skip = [](const HNode& e) { return e.tag() == u"aside"; };
    const Written w = write(q("<p>a</p><aside id=n><p>note</p></aside><p>b</p>"), ctx);
    EXPECT_EQ(describeAll(w.blocks), QStringList({"p:a", "p:b"}));
    EXPECT_FALSE(w.anchors.contains(q("#n")));
}

// The element handed in is only a container. Its class would make the paragraphs epigraphs and its
// style would make them bold, yet neither shows in the result. Loose text behind the paragraph
// becomes a paragraph of its own.
TEST(BlockWriterTest, FragmentWalksOnlyTheChildren) {
    const HtmlTree tree = parseHtmlTree(
        q("<aside class=epigraph style='font-weight:bold'><p>note <i>x</i></p>tail</aside>"));
    // The aside is the first child of the root because the tree puts no html or body element round
    // it.
    const HNode& aside = *tree.root().firstChild();
    const QList<BlockPtr> blocks = HtmlBlockWriter::convertFragment(aside, testContext());
    EXPECT_EQ(describeAll(blocks), QStringList({"p:note x", "p:tail"}));
    EXPECT_EQ(runsOf(blocks[0]).first(), run("note "));
}

// An empty resolver is allowed and refuses everything. The link's text stays as plain text, and
// the picture gives no block but still splits the paragraph into "a" and "b".
TEST(BlockWriterTest, MissingResolversMeanNoLinksAndNoPictures) {
    HtmlContext ctx;
    const Written w = write(q("<p><a href=#x>a</a><img src=p.png>b"), ctx);
    EXPECT_EQ(describeAll(w.blocks), QStringList({"p:a", "p:b"}));
    EXPECT_FALSE(runsOf(w.blocks[0]).first().link.has_value());
}

// One call frame for each of 100,000 levels could use up the stack, so this depth shows that the
// walk does not depend on it. None of the elements is closed, so blockquote, ul and pre are all
// still open when the document ends.
TEST(BlockWriterTest, AnyDepthIsWrittenAndLeavesTheWriterUsable) {
    QString deep = QStringLiteral("<blockquote><ul><pre>");
    for (int i = 0; i < 100000; ++i) deep += QStringLiteral("<div>");
    deep += QStringLiteral("x");
    const HtmlTree hostile = parseHtmlTree(deep);
    const HtmlContext ctx = testContext();
    HtmlBlockWriter writer;
    writer.addDocument(hostile.root(), ctx);
    EXPECT_EQ(describeAll(writer.blocks()), QStringList({"p(cite):x"}));
    EXPECT_EQ(describeAll(HtmlBlockWriter::convertFragment(hostile.root(), ctx)),
              QStringList({"p(cite):x"}));

    // Kinds, lists and pre are back at their start: no cite, a bullet, white space collapsed.
    const HtmlTree plain = parseHtmlTree(q("<li>a\n  b"));
    // Written with the same writer on purpose: kind, list and pre state left over from the first
    // document would show in this block.
    writer.addDocument(plain.root(), ctx);
    EXPECT_EQ(describeAll(writer.blocks()), QStringList({"p(cite):x", "p:\u2022 a b"}));
}

// Elements opened and never closed nest one level deeper per paragraph.
TEST(BlockWriterTest, TagSoupOfAnyLengthIsWritten) {
    for (const char* open : {"<p><font face=Arial>", "<div>", "<p><b>", "<blockquote><p>"}) {
        QString html;
        // The line feed after the number stands at the end of the paragraph and is dropped, so the
        // expected text has no trailing space.
        for (int i = 1; i <= 2000; ++i) html += q(open) + QStringLiteral("Paragraph %1\n").arg(i);
        const QList<BlockPtr> blocks = write(html).blocks;
        ASSERT_EQ(blocks.size(), 2000) << open;
        EXPECT_EQ(blocks.first()->text(), q("Paragraph 1")) << open;
        // The numbers start at 1, so the block at index 1234 is Paragraph 1235. A block lost or
        // doubled before it would shift this text.
        EXPECT_EQ(blocks[1234]->text(), q("Paragraph 1235")) << open;
        EXPECT_EQ(blocks.last()->text(), q("Paragraph 2000")) << open;
    }
}

TEST(BlockWriterTest, QuotationsTakeTheMarksOfTheirLanguage) {
    struct Case {
        const char* what;
        const char* html;
        const char* contextLanguage;
        const char* text;
    };
    const Case cases[] = {
        {"unknown language", "<p>He said <q>yes</q>.</p>", "", "He said \u201Cyes\u201D."},
        {"English", "<html lang=en-GB><p><q>yes</q></p>", "", "\u201Cyes\u201D"},
        {"Chinese", "<html lang=zh-Hans><p><q>\u662F</q></p>", "", "\u201C\u662F\u201D"},
        {"German", "<html lang=de><p><q>ja</q></p>", "", "\u201Eja\u201C"},
        {"Russian by xml:lang", "<html xml:lang=\"ru-RU\"><p><q>да</q></p>", "", "\u00ABда\u00BB"},
        {"letter case of the tag", "<html lang=DE_at><p><q>ja</q></p>", "", "\u201Eja\u201C"},
        {"language of the context", "<p><q>да</q></p>", "ru", "\u00ABда\u00BB"},
        {"markup beats the context", "<html lang=de><p><q>ja</q></p>", "ru", "\u201Eja\u201C"},
        {"nearest language counts", "<html lang=ru><p><q lang=de>ja</q> <q>да</q></p>", "",
         "\u201Eja\u201C \u00ABда\u00BB"},
        {"unknown tag", "<html lang=fr><p><q>oui</q></p>", "ru", "\u201Coui\u201D"},
        {"nested quotations", "<p><q>a <q>b</q> c</q></p>", "", "\u201Ca \u201Cb\u201D c\u201D"},
        {"empty quotation", "<p>x <q></q> y</p>", "", "x \u201C\u201D y"},
        {"quotation alone", "<q>x</q>", "", "\u201Cx\u201D"},
        {"text opens the quotation itself", "<p>said: \u201C<q>x</q>,\u201D he</p>", "",
         "said: \u201Cx,\u201D he"},
        {"text opens it the German way", "<p>\u201E<q>x</q>\u201C</p>", "ru", "\u201Ex\u201C"},
    };
    for (const Case& c : cases) {
        HtmlContext ctx = testContext();
        ctx.language = q(c.contextLanguage);
        const QList<BlockPtr> blocks = write(q(c.html), ctx).blocks;
        ASSERT_EQ(blocks.size(), 1) << c.what;
        EXPECT_EQ(blocks[0]->text(), q(c.text)) << c.what;
    }
}

// The marks take the style and link in force where the quotation stands, so mark, text and mark
// join into a single run. With plain marks the list would hold three runs for each quotation.
TEST(BlockWriterTest, QuotationMarksTakeTheQuotationsStyle) {
    const auto blocks = write(q("<p><i><q>a</q></i><a href=#n><q>b</q></a></p>")).blocks;
    ASSERT_EQ(blocks.size(), 1);
    Inline linked = run("\u201Cb\u201D");
    linked.link = q("#n");
    EXPECT_EQ(runsOf(blocks[0]),
              QList<Inline>({styled("\u201Ca\u201D", [](Inline& i) { i.italic = true; }), linked}));
}

TEST(BlockWriterTest, ListMarkerJoinsTheItemsFirstParagraph) {
    struct Case {
        const char* what;
        const char* html;
        QStringList blocks;
    };
    // A marker waits for the first paragraph with text in its item: it passes through a div and an
    // empty paragraph and then leads "a". A later paragraph of the item gets none. Loose text uses
    // the marker up before a paragraph that follows it, and a paragraph that takes the marker
    // keeps its own kind.
    const Case cases[] = {
        {"paragraphs in items",
         "<ul><li><p>a</p><p>b</p></li><li>\n <p>c</p></li></ul>",
         {"p:\u2022 a", "p:b", "p:\u2022 c"}},
        {"numbered items", "<ol><li><p>a</p></li><li><p>b</p></li></ol>", {"p:1. a", "p:2. b"}},
        {"paragraph inside a div", "<ul><li><div><p>a</p></div></li></ul>", {"p:\u2022 a"}},
        {"empty paragraph first", "<ul><li><p> </p><p>a</p></li></ul>", {"p:\u2022 a"}},
        {"epigraph paragraph keeps its kind",
         "<ul><li><p class=epigraph>a</p></li></ul>",
         {"p(epigraph):\u2022 a"}},
        {"text before the paragraph", "<ul><li>a<p>b</p></li></ul>", {"p:\u2022 a", "p:b"}},
        {"nested list",
         "<ul><li><p>a</p><ul><li><p>b</p></li></ul></li></ul>",
         {"p:\u2022 a", "p:\u2022 b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(describeAll(write(q(c.html)).blocks), c.blocks) << c.what;

    const Written w = write(q("<ul><li><p id=a>x</p></li></ul><p id=b>y</p>"));
    EXPECT_EQ(describeAll(w.blocks), QStringList({"p:\u2022 x", "p:y"}));
    // The default of -1 tells an absent key from index 0. The marker makes no block of its own
    // here, so #a is at 0 and #b at 1.
    EXPECT_EQ(w.anchors.value(q("#a"), -1), 0);
    EXPECT_EQ(w.anchors.value(q("#b"), -1), 1);
}

TEST(BlockWriterTest, NestingWithinTheLimitIsWritten) {
    QString html;
    // With the text as one more level, the nesting comes to kMaxMarkupDepth.
    for (int i = 0; i < kMaxMarkupDepth - 1; ++i) html += QStringLiteral("<div>");
    html += QStringLiteral("x");
    EXPECT_EQ(describeAll(write(html).blocks), QStringList({"p:x"}));
}

}  // namespace

// A ListPlace is written as list level and marker length, trailing space included: the bullet
// gives 2, "1. " gives 3 and "10. " gives 4. A length of 0 means a paragraph without a marker,
// which can still belong to an item, as "more" does with {1, 0}.
TEST(BlockWriterTest, ListParagraphsKnowTheirLevelAndMarker) {
    struct Case {
        const char* what;
        const char* html;
        QList<ListPlace> places;
    };
    // A heading or a quotation does not take the marker. The bullet then forms a paragraph of its
    // own, and with its trailing space dropped its length is 1, not 2.
    const Case cases[] = {
        {"outside lists", "<p>a</p><div>b</div>", {{0, 0}, {0, 0}}},
        {"nested items and a further paragraph",
         "<ul><li><p>The <b>Bezúkhovs</b></p><ul><li><p>Count</p></li><li>Pierre</li></ul>"
         "<p>more</p></li></ul><p>after</p>",
         {{1, 2}, {2, 2}, {2, 2}, {1, 0}, {0, 0}}},
        {"numbers of every width",
         "<ol><li>a<li>b<li>c<li>d<li>e<li>f<li>g<li>h<li>i<li>j</ol>",
         {{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 4}}},
        {"an item outside any list", "<li>x", {{1, 2}}},
        {"a marker standing alone", "<ul><li><h2>T</h2></li></ul>", {{1, 1}}},
        {"a quotation in an item",
         "<ul><li><blockquote>q</blockquote></li></ul>",
         {{1, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        const Written w = write(q(c.html));
        QList<ListPlace> places;
        // Only paragraphs have a place in a list. The h2 after the lone bullet is passed over, so
        // that case lists one place for two blocks.
        for (const BlockPtr& b : w.blocks)
            if (const auto* p = blockAs<ParagraphBlock>(b)) places.append(p->list());
        EXPECT_EQ(places, c.places) << c.what;
    }
}

// The block keeps the break as "\n", while the title has to fit on one line. The break becomes ".
// " in the first heading and a single space in the second.
TEST(BlockWriterTest, AHeadingOfTwoLinesHasATitleOfOneLine) {
    const Written w = write(q("<h1>Chapter One<br/>The Lamp</h1><h2>Part<br>One</h2>"));
    EXPECT_EQ(describeAll(w.blocks), QStringList({"h1:Chapter One\nThe Lamp", "h2:Part\nOne"}));
    const QList<HtmlHeading> expected = {{0, 1, q("Chapter One. The Lamp")}, {1, 2, q("Part One")}};
    EXPECT_EQ(w.headings, expected);
}

// Pictures the context calls small ("f*") stay in the paragraph's flow as picture runs; others
// split it, and small ones with no text beside them stand alone.
TEST(BlockWriterTest, SmallPicturesStayInTheirParagraph) {
    HtmlContext ctx = testContext();
    // The hook is asked with the key the resolver gave, not with the source in the markup. For
    // f1.png that is "img:f1.png", hence the prefix "img:f".
    ctx.inlinePicture = [](const QString& key) { return key.startsWith(u"img:f"); };
    // A picture in the flow takes up one character of the text, so the paragraph's text shows
    // where it stands.
    const QString pic = QString(QChar(kInlinePictureChar));
    struct Case {
        const char* html;
        QStringList blocks;
    };
    // What decides is text beside the picture, not the number of pictures: two small ones alone in
    // a paragraph become two picture blocks. White space does not count as text, so f2.png between
    // two spaces stands alone as well.
    const Case cases[] = {
        {"<p>Let <img src=f1.png> be <b>even</b>.</p>", {q("p:Let ") + pic + q(" be even.")}},
        {"<p>Before <img src=big.png> after</p>", {"p:Before", "img:img:big.png", "p:after"}},
        {"<p> <img src=f2.png> </p>", {"img:img:f2.png"}},
        {"<p><img src=f1.png><img src=f2.png></p>", {"img:img:f1.png", "img:img:f2.png"}},
        {"<h2>Sum <img src=f3.png></h2>", {q("h2:Sum ") + pic}},
    };
    for (const Case& c : cases) {
        const Written w = write(q(c.html), ctx);
        EXPECT_EQ(describeAll(w.blocks), c.blocks) << c.html;
    }
    const Written w = write(q("<p>Let <a href='#n'><img src=f1.png></a> be.</p>"
                              "<h2>Sum <img src=f3.png></h2>"),
                            ctx);
    ASSERT_EQ(w.blocks.size(), 2);
    // A reference into a block that w owns, so w has to outlive it.
    const QList<Inline>& runs = blockAs<ParagraphBlock>(w.blocks[0])->inlines();
    // "Let ", the picture and " be." are three runs. The picture run carries its key, the
    // placeholder character as text, and the link round it.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1].image, QStringLiteral("img:f1.png"));
    EXPECT_EQ(runs[1].text, pic);
    EXPECT_EQ(runs[1].link, QStringLiteral("#n"));
    EXPECT_FALSE(runs[0].image);
    // The contents' title leaves the picture out.
    ASSERT_EQ(w.headings.size(), 1);
    // The space before the picture would end the title once the picture is gone, so it is dropped
    // too.
    EXPECT_EQ(w.headings[0].title, QStringLiteral("Sum"));
}
