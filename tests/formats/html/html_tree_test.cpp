/*
 * Pins down how the HTML tree builder repairs tag soup and how entity references are decoded.
 * Small inputs go through treeOf, which parses them and has dump flatten the root into the
 * one-line notation that the case table is written in, so a new parsing rule usually needs just a
 * new row. The tests after the table look at what that notation can't show: links between nodes,
 * walks, moving a tree, and inputs large enough to expose recursion or quadratic work. The entity
 * tests call decodeEntities directly, and the last one goes through the parser to show that text
 * is decoded exactly once.
 */
#include "formats/html/html_tree.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "qstring_printer.h"

namespace {

// The expected strings hold characters past ASCII, so the bytes must be read as UTF-8. Read as
// Latin-1, the two bytes of U+00A0 would become two characters.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Compact form of a subtree: tag[name=value,...](children...) and "text" for text nodes.
QString dump(const HNode& node) {
    // Quotes inside the text are not escaped, so a case whose text holds a double quote would be
    // ambiguous in this notation.
    if (node.isText()) return QLatin1Char('"') + node.text() + QLatin1Char('"');
    // The root has no name in the output: its children stand side by side, which is why "<p>a<p>b"
    // reads p("a") p("b") with nothing around it.
    QString out = node.isRoot() ? QString() : node.tag();
    // Attributes come out in the order the node stores them, so a case also fixes their order. One
    // without a value still shows its equals sign, as in input[disabled=].
    if (!node.attrs().isEmpty()) {
        QStringList parts;
        for (const HAttr& a : node.attrs()) parts << a.name + QLatin1Char('=') + a.value;
        out += QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    QStringList children;
    // One call per level of nesting, which the short table cases can afford. The test with a
    // hundred thousand levels steps down with firstChild instead.
    for (const HNode& child : node.children()) children << dump(child);
    if (node.isRoot()) return children.join(QLatin1Char(' '));
    if (!children.isEmpty())
        out += QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
    return out;
}

// The temporary tree lives until the end of the full expression, so the root reference stays valid
// while dump runs. The result is a string of its own and keeps nothing of the tree.
QString treeOf(const QString& html) { return dump(parseHtmlTree(html).root()); }

// The name also becomes part of the test's name, so it must stay unique after everything but
// letters and digits has turned into underscores.
struct TreeCase {
    const char* name;
    const char* html;
    const char* tree;
};

// Two rows worth tracing: in "nested list keeps the outer item" the ol hides the outer li, so b
// opens inside it; once </ol> has closed the inner list, the next <li> reaches the outer item
// again and closes it before d. In "short comment is searched past its opening" the dashes of
// <!--> can't serve as the end as well, so the comment runs on to the next --> and "ac" remains.
const TreeCase kTreeCases[] = {
    {"paragraphs close each other", "<p>a<p>b", R"(p("a") p("b"))"},
    {"list items close each other", "<ul><li>a<li>b</ul>", R"(ul(li("a") li("b")))"},
    {"rows and cells without end tags", "<table><tr><td>1<td>2<tr><td>3</table>",
     R"(table(tr(td("1") td("2")) tr(td("3"))))"},
    {"th closes td and td closes th", "<table><tr><th>h<td>d<th>e</table>",
     R"(table(tr(th("h") td("d") th("e"))))"},
    {"nested list keeps the outer item", "<ul><li>a<ol><li>b<li>c</ol><li>d</ul>",
     R"(ul(li("a" ol(li("b") li("c"))) li("d")))"},
    {"definition terms and details", "<dl><dt>a<dd>b<dt>c<dd>d</dl>",
     R"(dl(dt("a") dd("b") dt("c") dd("d")))"},
    {"cell of an inner table stays inside it", "<table><tr><td><table><tr><td>x</table>y</table>",
     R"(table(tr(td(table(tr(td("x"))) "y"))))"},
    {"stray end tag is ignored but ends the text node", "<b>x</i>y</b>z", R"(b("x" "y") "z")"},
    {"end tag without an open element at the start", "</p></div>a", R"("a")"},
    {"end tag closes everything opened inside", "<div><b><i>x</div>y", R"(div(b(i("x"))) "y")"},
    {"end tag name is trimmed and lower-cased", "<b>x</ B >y", R"(b("x") "y")"},
    {"empty end tag does nothing", "a</>b", R"("ab")"},
    {"unclosed elements end with the text", "<div><p>x", R"(div(p("x")))"},
    {"div closes an open p", "<p>a<div>b</div>c", R"(p("a") div("b") "c")"},
    {"span does not close an open p", "<p>a<span>b", R"(p("a" span("b")))"},
    {"only a p on top is closed", "<p><b>a<div>b", R"(p(b("a" div("b"))))"},
    {"br in three spellings", "a<br/>b<br>c<br />d", R"("a" br "b" br "c" br "d")"},
    {"self-closing div stays empty", "<div/>x", R"(div "x")"},
    {"slash before an attribute is no self-closing", "<div / id=a>x", R"(div[id=a]("x"))"},
    {"unquoted value keeps its slash", "<a href=a/b.html>x</a>", R"(a[href=a/b.html]("x"))"},
    {"spaces around = and single quotes", "<img src = 'x.png'>", R"(img[src=x.png])"},
    {"attribute without value", "<input disabled>", R"(input[disabled=])"},
    {"names are lower-cased, values are not", "<P CLASS=Big>x", R"(p[class=Big]("x"))"},
    {"repeated attribute keeps its place and takes the last value", "<p class=a id=i class=b>",
     R"(p[class=b,id=i])"},
    {"values are entity-decoded", R"(<a title="&lt;&amp;&#x41;">)", R"(a[title=<&A])"},
    {"unterminated quote runs to the end", R"(<a title="x>y)", R"(a[title=x>y])"},
    {"attribute with an empty name is dropped", "<a =x b>", R"(a[b=])"},
    {"qualified names", "<svg:image xlink:href='c.png'/>", R"(svg:image[xlink:href=c.png])"},
    {"unquoted value takes a slash before >", "<img src=c.png/>x", R"(img[src=c.png/] "x")"},
    {"slash after unquoted value is no self-closing", "<div id=a/>x", R"(div[id=a/]("x"))"},
    {"stray < stays as text", "a < b <1 c<", R"("a < b <1 c<")"},
    {"comment joins the words around it", "a<!-- c -->b", R"("ab")"},
    {"unterminated comment runs to the end", "a<!-- b <p>c", R"("a")"},
    {"short comment is searched past its opening", "a<!-->b-->c", R"("ac")"},
    {"CDATA keeps references literally", "x<![CDATA[&lt;<b>]]>y", R"("x&lt;<b>y")"},
    {"unterminated CDATA", "<![CDATA[a&b", R"("a&b")"},
    {"declarations and processing instructions", "<?xml version='1.0'?><!DOCTYPE html>x", R"("x")"},
    {"script body is dropped", "<p>a<script>if (a<b) { x(); }</script>b", R"(p("a" "b"))"},
    {"style end tag in capitals with space", "<style>p{}</STYLE >x", R"("x")"},
    {"script without end tag drops the rest", "a<script>b<p>c", R"("a")"},
    {"script end tag must be complete", "<script>a</scripty></script>b", R"("b")"},
    {"unterminated start tag", "a<div class=x", R"("a" div[class=x])"},
    {"white space text nodes are kept", "<ul> <li>a</li> </ul>", R"(ul(" " li("a") " "))"},
    {"the same white space again", "<ul>\n\t<li>a</li>\n\t<li>b</li>\n</ul>",
     "ul(\"\n\t\" li(\"a\") \"\n\t\" li(\"b\") \"\n\")"},
    {"pieces join into one text node", "a<!--c--> b<![CDATA[&x]]><1 <![CDATA[y]]>&amp;z",
     R"("a b&x<1 y&z")"},
    {"CDATA first, text after", "<![CDATA[a&b]]>c&lt;d", R"("a&bc<d")"},
    {"names alike in length and ends stay apart", "<AbC T=1 t=2><aXc>t</ABC><axc Tx=3>u</AXC>v",
     R"(abc[t=2](axc("t")) axc[tx=3]("u") "v")"},
    {"a name in another case is the same name", "<Q>a</q><q>b</Q>", R"(q("a") q("b"))"},
    {"a comment's opening needs its two dashes", "<!-x>a<!--y-->b", R"("ab")"},
};

// Every row runs as a test of its own, so one broken rule is reported by its name while the other
// rows still run.
class TreeBuildingTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeBuildingTest, BuildsTheExpectedTree) {
    // The markup is added to the message because a mismatch would otherwise show just the two
    // trees.
    EXPECT_EQ(treeOf(q(GetParam().html)), q(GetParam().tree)) << GetParam().html;
}

// Turns a row's name into a valid test name: "br in three spellings" becomes
// br_in_three_spellings. Names that differ only in punctuation would collide, and GoogleTest
// insists on unique ones.
INSTANTIATE_TEST_SUITE_P(Cases, TreeBuildingTest, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) {
                             std::string name;
                             // The cast matters where char is signed: isalnum is undefined for
                             // negative values other than EOF.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(HtmlTreeTest, NodesKnowTheirKindParentAndAttributes) {
    const HtmlTree tree = parseHtmlTree(q("<div id=d><b>x</b></div>"));
    const HNode& root = tree.root();
    EXPECT_TRUE(root.isRoot());
    // The root counts as an element, which is why walks over descendants() start with it.
    EXPECT_TRUE(root.isElement());
    EXPECT_EQ(root.tag(), q("#root"));
    EXPECT_EQ(root.parent(), nullptr);
    const HNode* div = root.firstChild();
    ASSERT_NE(div, nullptr);
    // Compares addresses: the child must point back at the very node that root() returns, not at
    // an equal one.
    EXPECT_EQ(div->parent(), &root);
    // Fatal on purpose, because the next line dereferences the pointer.
    ASSERT_NE(div->attr(u"id"), nullptr);
    EXPECT_EQ(*div->attr(u"id"), q("d"));
    // An absent attribute gives null from attr() and an empty string from attrOr(), so only attr()
    // can tell "absent" from "present but empty".
    EXPECT_EQ(div->attr(u"class"), nullptr);
    EXPECT_EQ(div->attrOr(u"class"), QString());
    const HNode* text = div->firstChild()->firstChild();
    ASSERT_TRUE(text->isText());
    EXPECT_FALSE(text->isElement());
    EXPECT_EQ(text->tag(), QString());
    EXPECT_TRUE(text->attrs().isEmpty());
    EXPECT_EQ(text->parent()->tag(), q("b"));
    // The root, div, b and the text node: text nodes and the root are counted too.
    EXPECT_EQ(tree.nodeCount(), 4);
}

TEST(HtmlTreeTest, PlainTextAndDescendants) {
    const HtmlTree tree = parseHtmlTree(q("<div>a<b>b<i></i></b><!--x-->c</div><p>d"));
    // The text is joined in document order with nothing put between elements; the empty i and the
    // comment add nothing.
    EXPECT_EQ(tree.root().plainText(), q("abcd"));
    QStringList tags;
    for (const HNode& n : tree.root().descendants()) {
        EXPECT_TRUE(n.isElement());
        tags << n.tag();
    }
    // The walk starts with the node itself, goes in document order and skips text nodes.
    EXPECT_EQ(tags, QStringList({"#root", "div", "b", "i", "p"}));

    const HNode& div = *tree.root().firstChild();
    QStringList inDiv;
    for (const HNode& n : div.descendants()) inDiv << n.tag();
    // A walk from an inner node ends with its own subtree: the p that follows the div must not
    // show up.
    EXPECT_EQ(inDiv, QStringList({"div", "b", "i"}));
    EXPECT_EQ(div.plainText(), q("abc"));

    const HNode& text = *div.firstChild();
    EXPECT_EQ(text.plainText(), q("a"));
    // A text node is no element and holds none, so its range is empty and doesn't even contain the
    // node itself.
    EXPECT_EQ(text.descendants().begin(), text.descendants().end());
}

TEST(HtmlTreeTest, MovedTreeKeepsItsNodes) {
    HtmlTree first = parseHtmlTree(q("<p>kept"));
    const HNode* p = first.root().firstChild();
    HtmlTree moved = std::move(first);
    // Nodes keep their addresses when the tree is moved, so pointers taken earlier stay usable as
    // long as the new owner lives.
    EXPECT_EQ(moved.root().firstChild(), p);
    EXPECT_EQ(p->plainText(), q("kept"));
}

TEST(HtmlTreeTest, HundredThousandLevelsBuildWalkAndFree) {
    constexpr int kDepth = 100000;
    QString html;
    // Neither tag closes the other, so each start tag adds exactly one level.
    for (int i = 0; i < kDepth; ++i)
        html += (i % 2 ? QStringLiteral("<span>") : QStringLiteral("<div>"));
    html += QStringLiteral("deep");
    {
        const HtmlTree tree = parseHtmlTree(html);
        int depth = 0;
        const HNode* node = &tree.root();
        // Stops at the innermost element, whose first child is the text "deep" and no longer an
        // element.
        while (node->firstChild() && node->firstChild()->isElement()) {
            node = node->firstChild();
            ++depth;
        }
        EXPECT_EQ(depth, kDepth);
        EXPECT_EQ(node->firstChild()->text(), q("deep"));
        EXPECT_EQ(tree.root().plainText(), q("deep"));
        int count = 0;
        for (const HNode& n : tree.root().descendants()) {
            (void)n;
            ++count;
        }
        // The extra one is the root.
        EXPECT_EQ(count, kDepth + 1);
    }  // freed here, without recursion
}

TEST(HtmlTreeTest, ManyStrayEndTagsAndSelfClosedItemsUnderDeepStack) {
    // Open elements that never match and stops far below the top must not make each
    // look-up walk the stack; the result is still the plain tree.
    QString html = QStringLiteral("<ul><li><ol>");
    for (int i = 0; i < 50000; ++i) html += QStringLiteral("<span>");
    // Each round adds an empty li to the innermost span, then two end tags that match nothing
    // open. Walking all 50,000 spans for each of the 50,000 rounds would take 2.5 billion steps
    // per kind of look-up.
    for (int i = 0; i < 50000; ++i) html += QStringLiteral("<li/></b></p>");
    html += QStringLiteral("end");
    const HtmlTree tree = parseHtmlTree(html);
    const HNode* node = tree.root().firstChild()->firstChild()->firstChild();  // ol
    ASSERT_EQ(node->tag(), q("ol"));
    // The first step leads from the ol to the first span, so 50,000 steps end at the last one.
    for (int i = 0; i < 50000; ++i) node = node->firstChild();
    ASSERT_EQ(node->tag(), q("span"));
    // The ol above the open li stops every <li/> from closing it.
    int items = 0;
    // The comparison adds 0 or 1, so the closing text node is passed over and only the li elements
    // count.
    for (const HNode& child : node->children()) items += child.tag() == q("li");
    EXPECT_EQ(items, 50000);
    EXPECT_EQ(tree.root().plainText(), q("end"));
}

TEST(HtmlTreeTest, ManyAttributesKeepFirstPlacesAndLastValues) {
    QString html = QStringLiteral("<p");
    // Both %1 places take the same number, giving a0=0 up to a19999=19999.
    for (int i = 0; i < 20000; ++i) html += QStringLiteral(" a%1=%1").arg(i);
    html += QStringLiteral(" A5=x a19999=y new=z>");
    const HtmlTree tree = parseHtmlTree(html);
    const QList<HAttr>& attrs = tree.root().firstChild()->attrs();
    // 20,000 generated names plus "new". A5 and a19999 repeat existing names (A5 once
    // lower-cased), so they replace values and add no entries.
    ASSERT_EQ(attrs.size(), 20001);
    EXPECT_EQ(attrs[5].name, q("a5"));
    EXPECT_EQ(attrs[5].value, q("x"));
    EXPECT_EQ(attrs[19999].value, q("y"));
    EXPECT_EQ(attrs[20000].name, q("new"));
    EXPECT_EQ(attrs[7].value, q("7"));
}

// Where both fields are equal, the row says that the reference is invalid or unknown and has to
// stay as written.
struct EntityCase {
    const char* in;
    const char* out;
};

// The long numbers guard against overflow: 18446744073709551681 is 2^64 + 65, so a 64-bit value
// that wrapped round would decode to "A". 57343 is 0xDFFF, the last surrogate, which is no
// character by itself.
const EntityCase kEntityCases[] = {
    {"&#65;&#x41;&#X41;", "AAA"},
    {"&#00065;", "A"},
    {"&nbsp;", "\u00A0"},
    {"&#128512;&#x1F600;", "\U0001F600\U0001F600"},
    {"&#x10FFFF;", "\U0010FFFF"},
    {"&#0;", "&#0;"},
    {"&#x0;", "&#x0;"},
    {"&#xD800;&#57343;", "&#xD800;&#57343;"},
    {"&#x110000;", "&#x110000;"},
    {"&#99999999999999;", "&#99999999999999;"},
    {"&#xFFFFFFFFFFFFFFFFFFFFFFFF41;", "&#xFFFFFFFFFFFFFFFFFFFFFFFF41;"},
    {"&#18446744073709551681;", "&#18446744073709551681;"},
    {"&#x;&#;&#12a;&#x4G;", "&#x;&#;&#12a;&#x4G;"},
    {"&amp", "&amp"},
    {"&AMP;", "&AMP;"},
    {"&hearts;", "&hearts;"},
    {"&amp;lt;", "&lt;"},
    {"&&amp;", "&&"},
    {"a & b; &1;", "a & b; &1;"},
    {"&Prime;&prime;&Dagger;&dagger;", "\u2033\u2032\u2021\u2020"},
    {"x&lt;y&gt;z&quot;&apos;", "x<y>z\"'"},
};

TEST(EntityTest, DecodesReferences) {
    for (const EntityCase& c : kEntityCases) EXPECT_EQ(decodeEntities(q(c.in)), q(c.out)) << c.in;
}

TEST(EntityTest, KnowsTheFortyEightNames) {
    const std::pair<const char*, char16_t> names[] = {
        {"amp", 0x26},     {"lt", 0x3C},       {"gt", 0x3E},       {"quot", 0x22},
        {"apos", 0x27},    {"nbsp", 0xA0},     {"mdash", 0x2014},  {"ndash", 0x2013},
        {"laquo", 0xAB},   {"raquo", 0xBB},    {"hellip", 0x2026}, {"copy", 0xA9},
        {"reg", 0xAE},     {"trade", 0x2122},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
        {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"sbquo", 0x201A},
        {"times", 0xD7},   {"middot", 0xB7},   {"bull", 0x2022},   {"deg", 0xB0},
        {"plusmn", 0xB1},  {"sect", 0xA7},     {"para", 0xB6},     {"euro", 0x20AC},
        {"shy", 0xAD},     {"thinsp", 0x2009}, {"ensp", 0x2002},   {"emsp", 0x2003},
        {"minus", 0x2212}, {"larr", 0x2190},   {"rarr", 0x2192},   {"prime", 0x2032},
        {"Prime", 0x2033}, {"dagger", 0x2020}, {"Dagger", 0x2021}, {"permil", 0x2030},
        {"frac12", 0xBD},  {"frac14", 0xBC},   {"frac34", 0xBE},   {"cent", 0xA2},
        {"pound", 0xA3},   {"yen", 0xA5},      {"zwnj", 0x200C},   {"zwj", 0x200D},
    };
    // Catches a row lost or added by accident; the loop below would pass with any number of rows.
    ASSERT_EQ(std::size(names), 48u);
    for (const auto& [name, ch] : names) {
        const QString ref = QLatin1Char('&') + QLatin1String(name) + QLatin1Char(';');
        EXPECT_EQ(decodeEntities(ref), QString(QChar(ch))) << name;
    }
    // Names are case-sensitive and can't be folded, since Prime and prime, or Dagger and dagger,
    // stand for different characters.
    EXPECT_EQ(decodeEntities(q("&Nbsp;&MDASH;")), q("&Nbsp;&MDASH;"));
}

TEST(EntityTest, TextWithoutAmpersandComesBackUnchanged) {
    const QString text = q("plain text");
    EXPECT_EQ(decodeEntities(text), text);
    EXPECT_EQ(decodeEntities(QString()), QString());
}

TEST(EntityTest, TextNodesAreDecodedOnce) {
    // One pass turns &amp;lt; into &lt; and &#38;amp; into &amp;. A second pass would leave "< &".
    EXPECT_EQ(treeOf(q("<p>&amp;lt; &#38;amp;")), q(R"(p("&lt; &amp;"))"));
}

}  // namespace
