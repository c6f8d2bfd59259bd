/*
 * Builds small EPUB archives in memory, runs the parser over them and compares the resulting book
 * with literal expectations. The helpers at the top turn chapter markup into archive bytes, parse
 * them, and flatten blocks, links and contents into plain lists that print well when a check
 * fails. Most tests rest on two rules: documents are keyed by their full path inside the archive,
 * such as OEBPS/c1.xhtml#id, and block indexes count through one flow over the whole spine. A note
 * lives outside that flow, so many tests check both that it is stored under its key and that its
 * text has left the blocks. Archive size tests rewrite the recorded sizes in finished bytes, so no
 * huge data is needed.
 */
#include "formats/epub/epub_parser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "epub_builder.h"
#include "formats/document_dump.h"
#include "formats/epub/epub_package.h"
#include "formats/epub/epub_toc.h"
#include "formats/nesting_guard.h"
#include "test_support.h"

using namespace epub_test;

namespace {

// One value feeds three places: the id goes into both the manifest and the spine, the href goes
// into the manifest as written, and "OEBPS/" plus the href names the archive entry. So
// "Text/c1.xhtml" becomes the key OEBPS/Text/c1.xhtml in the checks.
struct Chapter {
    QByteArray id;
    QByteArray href;  // relative to OEBPS/
    QByteArray content;
};

// A version-3 (or other) book of XHTML chapters, all in the spine in the given order.
QByteArray book(const QList<Chapter>& chapters, const QByteArray& version = "3.0",
                const QByteArray& extraManifest = "", const QList<Entry>& extraFiles = {},
                const QByteArray& spineAttrs = "") {
    // The manifest and the spine grow in the same loop, so reading order equals list order.
    // Whatever comes through extraManifest joins the manifest alone; that is how tests add
    // pictures or navigation files that are not part of the text.
    QByteArray manifest, spine;
    QList<Entry> files;
    for (const Chapter& c : chapters) {
        manifest += item(c.id, c.href);
        spine += itemref(c.id);
        files.append({"OEBPS/" + c.href, c.content});
    }
    files += extraFiles;
    return epub(opf("<dc:title>T</dc:title>", manifest + extraManifest, spine, version, spineAttrs),
                files);
}

// The fixed file name matters where the package has no title: the book is then titled "book",
// which one test relies on.
BookDocument parse(const QByteArray& bytes) {
    return parseEpub(bytes, QStringLiteral("book.epub"));
}

// Keeps one string for each block, in order, so a position in this list is the block index that
// anchors and contents refer to.
QStringList texts(const QList<BlockPtr>& blocks) {
    QStringList out;
    for (const BlockPtr& b : blocks) out.append(b->text());
    return out;
}

// The pointer refers to the block's own list, so it is valid only while the block lives. Blocks
// that are neither paragraphs nor headings give nullptr, which linkOf steps over.
const QList<Inline>* runsOf(const BlockPtr& block) {
    if (const auto* p = blockAs<ParagraphBlock>(block)) return &p->inlines();
    if (const auto* h = blockAs<HeadingBlock>(block)) return &h->inlines();
    return nullptr;
}

// The link of the first run whose text is `text`, in any block; "<none>" for a run without
// one, "<missing>" when no run has the text.
QString linkOf(const QList<BlockPtr>& blocks, const QString& text) {
    // The text must equal a whole run, not a part of one, so tests give each link a label of its
    // own. When a label occurs twice, the earlier block wins.
    for (const BlockPtr& b : blocks)
        if (const QList<Inline>* runs = runsOf(b))
            for (const Inline& run : *runs)
                if (run.text == text) return run.link.value_or(QStringLiteral("<none>"));
    return QStringLiteral("<missing>");
}

// A contents entry without its children. The level survives flattening, so the nesting can still
// be checked, and the defaulted comparison covers title, level and block together.
struct FlatToc {
    QString title;
    int level;
    int block;
    bool operator==(const FlatToc&) const = default;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as FlatToc. Without it a failed comparison would print raw bytes instead of something
// like (One, 1, 0).
void PrintTo(const FlatToc& e, std::ostream* os) {
    *os << '(' << e.title.toStdString() << ", " << e.level << ", " << e.block << ')';
}

// Walks depth first with each parent before its children. An entry "Nav one" holding "Nav middle",
// followed by another entry, comes out in exactly the order a reader would see on the page.
QList<FlatToc> flat(const QList<TocEntry>& entries) {
    QList<FlatToc> out;
    for (const TocEntry& e : entries) {
        out.append({e.title, e.level, e.blockIndex});
        out += flat(e.children);
    }
    return out;
}

// Gives three blocks, so in a book of kC1 then kC2 the headings sit at 0 and 3, "mid" at 2 and
// "p2" at 4. The contents tests repeat these numbers; adding a block here shifts them all.
const QByteArray kC1 = xhtml("<h1>One</h1><p>First text.</p><p id=\"mid\">Middle.</p>");
const QByteArray kC2 = xhtml("<h1>Two</h1><p id=\"p2\">Second text.</p>");

// The landmarks list stands before the real contents on purpose: a reader that took the first nav
// element would return "Wrong nav". The argument is the run of li elements inside the outer ol.
QByteArray navDoc(const QByteArray& list) {
    return xhtml(
        "<nav epub:type=\"landmarks\"><ol><li><a href=\"c2.xhtml\">Wrong nav</a></li></ol></nav>"
        "<nav epub:type=\"toc\" id=\"toc\"><h2>Contents</h2><ol>" +
        list + "</ol></nav>");
}

// Wraps navPoint elements in a complete NCX with its namespace. An empty argument gives a
// well-formed file with no entries, which one test uses to force the next source of contents.
QByteArray ncxDoc(const QByteArray& points) {
    return "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><head/>"
           "<docTitle><text>T</text></docTitle><navMap>" +
           points + "</navMap></ncx>";
}

// The inner argument goes after the content element but inside the navPoint, so calls nest to make
// deeper levels: a point passed as inner to a top-level one is expected at level 2.
QByteArray navPoint(const QByteArray& label, const QByteArray& src, const QByteArray& inner = "") {
    return "<navPoint><navLabel><text>" + label + "</text></navLabel><content src=\"" + src +
           "\"/>" + inner + "</navPoint>";
}

TEST(EpubParser, OneFlowOverTheSpineWithAnchorsPerDocument) {
    const BookDocument doc =
        parse(book({{"c1", "Text/c1.xhtml", kC1}, {"c2", "Text/c2.xhtml", kC2}}));
    EXPECT_EQ(texts(doc.blocks()),
              QStringList({"One", "First text.", "Middle.", "Two", "Second text."}));
    // The default of -1 keeps an absent anchor apart from block 0, which is a valid answer here.
    // Each document has an anchor for its start besides those for its ids.
    EXPECT_EQ(doc.anchors().value("OEBPS/Text/c1.xhtml", -1), 0);
    EXPECT_EQ(doc.anchors().value("OEBPS/Text/c1.xhtml#mid", -1), 2);
    EXPECT_EQ(doc.anchors().value("OEBPS/Text/c2.xhtml", -1), 3);
    EXPECT_EQ(doc.anchors().value("OEBPS/Text/c2.xhtml#p2", -1), 4);
    EXPECT_EQ(doc.meta().title, "T");
    // Without navigation files the headings make the contents.
    EXPECT_EQ(flat(doc.toc()), QList<FlatToc>({{"One", 1, 0}, {"Two", 1, 3}}));
}

TEST(EpubParser, SpineSkipsPicturesAndMissingDocuments) {
    // Four spine items, each a different case: a picture is passed over, an item with no archive
    // entry is passed over, XHTML is read, and a text/xml document with unknown root markup is
    // read for its paragraph.
    const QByteArray manifest = item("pic", "p.png", "image/png") + item("gone", "gone.xhtml") +
                                item("c1", "c1.xhtml") + item("odd", "odd.dat", "text/xml");
    const QByteArray spine = itemref("pic") + itemref("gone") + itemref("c1") + itemref("odd");
    const BookDocument doc =
        parse(epub(opf("", manifest, spine), {{"OEBPS/p.png", "PNG"},
                                              {"OEBPS/c1.xhtml", kC1},
                                              {"OEBPS/odd.dat", "<doc><p>Xml text</p></doc>"}}));
    EXPECT_EQ(texts(doc.blocks()), QStringList({"One", "First text.", "Middle.", "Xml text"}));
    // The package has no title element, so the title comes from the file name without its suffix.
    EXPECT_EQ(doc.meta().title, "book");

    // With only a picture and an absent document in the spine nothing is readable at all. That has
    // its own message, distinct from the one for chapters that exist but hold no text.
    const QByteArray noHtml =
        epub(opf("", item("pic", "p.png", "image/png") + item("gone", "gone.xhtml"),
                 itemref("pic") + itemref("gone")),
             {{"OEBPS/p.png", "PNG"}});
    EXPECT_EQ(failure([&] { parse(noHtml); }), "The EPUB has no chapters to read");
}

TEST(EpubParser, NoTextFails) {
    // Both chapters are readable, yet neither puts a block into the flow: one has blank and hidden
    // content, the other only a footnote. Text in a note alone does not make a book.
    const QByteArray empty =
        book({{"c1", "c1.xhtml", xhtml("  <div> </div><p hidden=\"\">Hidden</p>")},
              {"c2", "c2.xhtml", xhtml("<aside id=\"n\" epub:type=\"footnote\">Note</aside>")}});
    EXPECT_EQ(failure([&] { parse(empty); }), "The EPUB has no text to read");
    // The same bytes fail again after the language switch, which shows that the message is chosen
    // when the failure happens.
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(failure([&] { parse(empty); }), "В EPUB нет текста для чтения");
}

TEST(EpubParser, NoterefToFootnoteAside) {
    // The aside holds two links back to the text, one marked by role and one by class. Both must
    // vanish from the note, which is why the expected text is just "The note", with no trailing
    // space.
    const QByteArray c1 = xhtml(
        "<p>Word<a href=\"#fn1\" epub:type=\"noteref\">1</a> and more.</p>"
        "<aside id=\"fn1\" epub:type=\"footnote\"><p>The note <a href=\"#back\" "
        "role=\"doc-backlink\">back</a>"
        "<a class=\"footnote-backref\" href=\"#x\">up</a></p></aside><p>After.</p>");
    const BookDocument doc = parse(book({{"c1", "Text/c1.xhtml", c1}}));
    EXPECT_EQ(texts(doc.blocks()), QStringList({"Word1 and more.", "After."}));
    // This has to be an assertion that stops the test: a lookup of an absent key would give an
    // empty list and blur the cause of the next failure.
    ASSERT_TRUE(doc.notes().contains("OEBPS/Text/c1.xhtml#fn1"));
    EXPECT_EQ(texts(doc.notes().value("OEBPS/Text/c1.xhtml#fn1")), QStringList({"The note"}));
    EXPECT_EQ(linkOf(doc.blocks(), "1"), "OEBPS/Text/c1.xhtml#fn1");
    // A note's id must not also be an anchor, since its content has no block index in the flow to
    // point at.
    EXPECT_FALSE(doc.anchors().contains("OEBPS/Text/c1.xhtml#fn1"));
}

TEST(EpubParser, NotesByRolesAndContainers) {
    // The link to e2 carries no role and r1 is a bare paragraph; both count because the target
    // sits in a notes container. The note "own" has no link to it at all and is kept by its own
    // role.
    const QByteArray c1 = xhtml(
        "<p>See <a href=\"notes.xhtml#e1\" role=\"doc-noteref\">a</a>, <a "
        "href=\"notes.xhtml#e2\">b</a>,"
        " <a href=\"notes.xhtml#r1\">c</a>.</p><div role=\"doc-footnote\" id=\"own\"><p>Own "
        "note</p></div>");
    // Inside a container only elements with an id can be notes. The heading and the items without
    // ids are expected in neither the notes nor the flow, so of this whole document just "Tail
    // text" remains to read.
    const QByteArray notes = xhtml(
        "<section epub:type=\"endnotes\" id=\"sec\"><h2>Endnotes</h2><ol>"
        "<li id=\"e1\"><p>End one</p></li><li id=\"e2\"><p>End two</p></li><li>No "
        "id</li></ol></section>"
        "<div role=\"doc-endnotes\"><p id=\"r1\">Rear one</p><p>No id either</p></div><p>Tail "
        "text</p>");
    const BookDocument doc = parse(book({{"c1", "c1.xhtml", c1}, {"n", "notes.xhtml", notes}}));
    EXPECT_EQ(texts(doc.blocks()), QStringList({"See a, b, c.", "Tail text"}));
    EXPECT_EQ(doc.notes().keys(), QStringList({"OEBPS/c1.xhtml#own", "OEBPS/notes.xhtml#e1",
                                               "OEBPS/notes.xhtml#e2", "OEBPS/notes.xhtml#r1"}));
    EXPECT_EQ(texts(doc.notes().value("OEBPS/notes.xhtml#e2")), QStringList({"End two"}));
    EXPECT_EQ(linkOf(doc.blocks(), "a"), "OEBPS/notes.xhtml#e1");
    EXPECT_EQ(linkOf(doc.blocks(), "b"), "OEBPS/notes.xhtml#e2");
    EXPECT_EQ(linkOf(doc.blocks(), "c"), "OEBPS/notes.xhtml#r1");
}

TEST(EpubParser, NestedContainers) {
    // Containers within containers, with list items, paragraphs and an aside as the notes. Each of
    // the four ids must come out exactly once whatever its depth, and the paragraph without an id
    // disappears with its container.
    const QByteArray c1 = xhtml(
        "<p>Body</p><section epub:type=\"footnotes\"><ol><li id=\"a\">A</li></ol>"
        "<div epub:type=\"endnotes\"><p id=\"b\">B</p><p>no id</p></div>"
        "<div epub:type=\"endnotes\"><ol><li id=\"c\">C</li></ol></div></section>"
        "<div role=\"doc-footnotes\"><aside id=\"d\">D</aside></div><p>End</p>");
    const BookDocument doc = parse(book({{"c1", "c1.xhtml", c1}}));
    EXPECT_EQ(doc.notes().keys(), QStringList({"OEBPS/c1.xhtml#a", "OEBPS/c1.xhtml#b",
                                               "OEBPS/c1.xhtml#c", "OEBPS/c1.xhtml#d"}));
    EXPECT_EQ(texts(doc.blocks()), QStringList({"Body", "End"}));
}

TEST(EpubParser, PlainLinksBecomeNotesByTheirLook) {
    // Links here have no note markup, so the parser can go only by the link's text, its place and
    // its target. The field crossDocument says where the target paragraph with id t is looked for.
    struct Case {
        const char* what;
        QByteArray link;  // inside a paragraph of c1
        bool crossDocument;
        bool note;
    };
    // Short numbers, with or without brackets and spaces, and the usual marks count: "12" and "
    // [3] " do, "1234" does not. Inside sup even letters count. A plain paragraph in the same
    // document stays text, and a link with no fragment has no element to take.
    const QList<Case> cases{
        {"digits", "<a href=\"n.xhtml#t\">12</a>", true, true},
        {"bracketed digits", "<a href=\"n.xhtml#t\"> [3] </a>", true, true},
        {"asterisks", "<a href=\"n.xhtml#t\">**</a>", true, true},
        {"dagger", "<a href=\"n.xhtml#t\">\xE2\x80\xA0</a>", true, true},
        {"four digits", "<a href=\"n.xhtml#t\">1234</a>", true, false},
        {"words", "<a href=\"n.xhtml#t\">see chapter 2</a>", true, false},
        {"words inside sup", "<sup><a href=\"n.xhtml#t\">iv</a></sup>", true, true},
        {"same document digits", "<a href=\"#t\">1</a>", false, false},
        {"no fragment", "<a href=\"n.xhtml\">1</a>", true, false},
    };
    for (const Case& c : cases) {
        const QByteArray c1 =
            xhtml("<p>Text " + c.link + "</p>" + (c.crossDocument ? "" : "<p id=\"t\">Target</p>"));
        const QByteArray n = xhtml("<p id=\"t\">Target</p><p>Other</p>");
        const BookDocument doc = parse(book({{"c1", "c1.xhtml", c1}, {"n", "n.xhtml", n}}));
        // The key is built from the document holding the target, not the one holding the link, as
        // notes are stored by where they are defined.
        const QString key = c.crossDocument ? "OEBPS/n.xhtml#t" : "OEBPS/c1.xhtml#t";
        EXPECT_EQ(doc.notes().contains(key), c.note) << c.what;
        // The paragraph must be in exactly one place: once it is a note it leaves the flow, and
        // otherwise it stays. Checking the notes alone would not catch text shown twice or lost.
        EXPECT_EQ(texts(doc.blocks()).contains("Target"), !c.note) << c.what;
    }
}

TEST(EpubParser, AsidesAndBodyTargets) {
    // An aside may become a note from a link in its own document, unlike the plain paragraph
    // above. The second link looks like a mark too, but its target is the body element; taking
    // that would remove the whole chapter.
    const QByteArray c1 = xhtml(
        "<p>Text <a href=\"#a1\">1</a> and <a href=\"c2.xhtml#top\">2</a></p>"
        "<aside id=\"a1\"><p>Aside note</p></aside>");
    const QByteArray c2 = xhtml("<p>Chapter two</p>", " id=\"top\"");
    const BookDocument doc = parse(book({{"c1", "c1.xhtml", c1}, {"c2", "c2.xhtml", c2}}));
    EXPECT_EQ(doc.notes().keys(), QStringList({"OEBPS/c1.xhtml#a1"}));
    EXPECT_EQ(texts(doc.blocks()), QStringList({"Text 1 and 2", "Chapter two"}));
}

TEST(EpubParser, LinksBetweenDocuments) {
    // Each link has its own label so that linkOf can find it. An empty fragment means the start of
    // a document, so "#" gives the page itself and "c2.xhtml#" the same key as "c2.xhtml". Links
    // that lead outside, are blank or name an id that does not exist lose their target but keep
    // their text.
    const QByteArray c1 = xhtml(
        "<p><a href=\"c2.xhtml#p2\">to p2</a></p><p><a href=\"c2.xhtml\">to c2</a></p><p><a "
        "href=\"#\">self</a></p>"
        "<p><a href=\"c2.xhtml#\">c2 start</a></p><p><a href=\"mailto:a@b.c\">mail</a></p>"
        "<p><a href=\"http://x.org/c2.xhtml\">web</a></p><p><a "
        "href=\"c2.xhtml#nowhere\">dangling</a></p>"
        "<p><a href=\" ../OEBPS/sub/c3%20x.xhtml#q\">c3</a></p><p><a href=\"  \">blank</a></p>");
    const QByteArray c3 = xhtml("<p id=\"q\">Third</p>");
    const BookDocument doc = parse(
        book({{"c1", "c1.xhtml", c1}, {"c2", "c2.xhtml", kC2}, {"c3", "sub/c3 x.xhtml", c3}}));
    EXPECT_EQ(linkOf(doc.blocks(), "to p2"), "OEBPS/c2.xhtml#p2");
    EXPECT_EQ(linkOf(doc.blocks(), "to c2"), "OEBPS/c2.xhtml");
    EXPECT_EQ(linkOf(doc.blocks(), "self"), "OEBPS/c1.xhtml");
    EXPECT_EQ(linkOf(doc.blocks(), "c2 start"), "OEBPS/c2.xhtml");
    EXPECT_EQ(linkOf(doc.blocks(), "mail"), "<none>");
    EXPECT_EQ(linkOf(doc.blocks(), "web"), "<none>");
    EXPECT_EQ(linkOf(doc.blocks(), "dangling"), "<none>");
    // The href starts with a space, climbs out of OEBPS, comes back down and has an escaped space.
    // Trimming, resolving "../" against the document's folder and percent-decoding must all happen
    // for the key to match the archive entry.
    EXPECT_EQ(linkOf(doc.blocks(), "c3"), "OEBPS/sub/c3 x.xhtml#q");
    EXPECT_EQ(linkOf(doc.blocks(), "blank"), "<none>");
    // The third document is the last in the spine and has a single paragraph, so its anchor must
    // be the index of the last block.
    EXPECT_EQ(doc.anchors().value("OEBPS/sub/c3 x.xhtml#q", -1), int(doc.blocks().size()) - 1);
}

TEST(EpubParser, PicturesAreStoredOnce) {
    // From the Text folder the first two sources both reduce to OEBPS/Images/p.png once the query
    // and the fragment are dropped. The embedded data picture and the absent one give no block.
    // The last picture appears only inside a note and still has to be stored.
    const QByteArray c = xhtml(
        "<p>Pic</p><img src=\"../Images/p.png?x=1\"/><img src=\"../Images/p.png#frag\"/>"
        "<img src=\"data:image/png;base64,AAAA\"/><img src=\"../Images/none.png\"/>"
        "<aside id=\"n\" epub:type=\"footnote\"><img src=\"../Images/q%20r.png\"/></aside>");
    const BookDocument doc =
        parse(book({{"c", "Text/c.xhtml", c}}, "3.0", "",
                   {{"OEBPS/Images/p.png", "P-BYTES"}, {"OEBPS/Images/q r.png", "Q-BYTES"}}));
    QStringList keys;
    for (const BlockPtr& b : doc.blocks())
        if (const auto* image = blockAs<ImageBlock>(b)) keys.append(image->imageKey());
    // Two blocks share one key, while the list of stored pictures below names it once.
    EXPECT_EQ(keys, QStringList({"OEBPS/Images/p.png", "OEBPS/Images/p.png"}));
    EXPECT_EQ(doc.images().keys(), QStringList({"OEBPS/Images/p.png", "OEBPS/Images/q r.png"}));
    EXPECT_EQ(doc.images().value("OEBPS/Images/p.png"), "P-BYTES");
    // The size is asserted before first() is called, because calling that on an empty list is
    // undefined.
    ASSERT_EQ(doc.notes().value("OEBPS/Text/c.xhtml#n").size(), 1);
    ASSERT_NE(blockAs<ImageBlock>(doc.notes().value("OEBPS/Text/c.xhtml#n").first()), nullptr);
}

TEST(EpubParser, QuotationsTakeTheLanguageOfTheDocumentOrThePackage) {
    // The package says German and the first chapter's quotation gets German marks. The second
    // chapter declares Russian on its html element, and that nearer declaration wins over the
    // package for its own text.
    const QByteArray chapters = item("c1", "c1.xhtml") + item("c2", "c2.xhtml");
    const QByteArray c1 = xhtml("<p>Er sagte <q>ja</q>.</p>");
    const QByteArray c2 = "<html xml:lang=\"ru\"><body><p>Он сказал <q>да</q>.</p></body></html>";
    const BookDocument doc =
        parse(epub(opf("<dc:language>de-DE</dc:language>", chapters, itemref("c1") + itemref("c2")),
                   {{"OEBPS/c1.xhtml", c1}, {"OEBPS/c2.xhtml", c2}}));
    EXPECT_EQ(texts(doc.blocks()),
              QStringList({"Er sagte \u201Eja\u201C.", "Он сказал \u00ABда\u00BB."}));
}

// An SVG picture of the text is kept self-contained, with the pictures it names from the book.
TEST(EpubParser, SvgPicturesOfTheTextAreSelfContained) {
    // A real picture of one pixel, as its exact bytes are compared later in Base64 form. The SVG
    // also names a local path outside the book, which the stored copy must no longer mention.
    const QByteArray png = testing_support::solidPicture(Qt::black, QSize(1, 1));
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "viewBox=\"0 0 10 10\"><image xlink:href=\"dot.png\" width=\"10\" height=\"10\"/>"
        "<image xlink:href=\"file:///etc/hostname\" width=\"10\" height=\"10\"/></svg>";
    const BookDocument doc =
        parse(book({{"c", "Text/c.xhtml", xhtml("<p>Title</p><img src=\"../Images/t.svg\"/>")}},
                   "3.0", "", {{"OEBPS/Images/t.svg", svg}, {"OEBPS/Images/dot.png", png}}));
    const QByteArray stored = doc.images().value("OEBPS/Images/t.svg");
    // The name dot.png is resolved against the folder of the SVG, Images, and not against the
    // chapter's folder Text. Only then is the entry found and embedded as a data URI.
    EXPECT_TRUE(stored.contains("data:image/png;base64," + png.toBase64())) << stored.toStdString();
    EXPECT_FALSE(stored.contains("hostname"));
}

// The cover is for the metadata: the text reader unpacks only the pictures the text shows.
TEST(EpubParser, CoverPictureIsNotUnpackedForTheText) {
    // The "cover-image" property marks the manifest item as the cover, so both cases have a cover
    // in the package and differ only in whether the chapter shows it.
    const QByteArray cover = item("cover", "cover.png", "image/png", "cover-image");
    const QByteArray shown = xhtml("<p>Text</p><img src=\"cover.png\"/>");
    struct Case {
        const char* what;
        QByteArray chapter;
        QStringList images;
    };
    const QList<Case> cases{
        {"cover not in the text", xhtml("<p>Text</p>"), {}},
        {"cover shown in the text", shown, {"OEBPS/cover.png"}},
    };
    for (const Case& c : cases) {
        const QByteArray bytes =
            book({{"c1", "c1.xhtml", c.chapter}}, "3.0", cover, {{"OEBPS/cover.png", "COVER-PNG"}});
        const BookDocument doc = parse(bytes);
        // The parsed book leaves the cover in its metadata unset even where the same picture is
        // unpacked for the text. A caller that wants the cover must ask readEpubMeta, which
        // returns its bytes in both cases.
        EXPECT_FALSE(doc.meta().cover) << c.what;
        EXPECT_EQ(doc.images().keys(), c.images) << c.what;
        EXPECT_EQ(readEpubMeta(bytes, "b.epub").cover, QByteArray("COVER-PNG")) << c.what;
    }
}

TEST(EpubParser, ContentsFromNavNcxOrHeadings) {
    // Besides plain entries this has a "Part" label without a link, an entry for an absent
    // document and one with a blank title. None of these three gives an entry, but "Nav two" under
    // "Part" still keeps level 2.
    const QByteArray nav = navDoc(
        "<li><a href=\"Text/c1.xhtml\">Nav one</a><ol>"
        "<li><a href=\"Text/c1.xhtml#mid\">Nav middle</a></li></ol></li>"
        "<li><span>Part</span><ol><li><a href=\"Text/c2.xhtml#p2\">Nav two</a></li></ol></li>"
        "<li><a href=\"Text/absent.xhtml\">Gone</a></li><li><a href=\"Text/c2.xhtml\"> </a></li>");
    // "Ncx two" names a fragment that does not exist. It is not dropped: it falls back to the
    // start of its document, block 3, while its child resolves exactly, to block 4.
    const QByteArray ncx = ncxDoc(
        navPoint("Ncx one", "Text/c1.xhtml") +
        navPoint("Ncx two", "Text/c2.xhtml#nowhere", navPoint("Ncx deep", "Text/c2.xhtml#p2")));
    const QByteArray missNcx = ncxDoc(navPoint("Miss", "Text/none.xhtml"));
    const QByteArray missNav = navDoc("<li><a href=\"elsewhere.xhtml\">Miss</a></li>");
    const QByteArray navItem = item("nav", "nav.xhtml", "application/xhtml+xml", "nav");
    // The second item has a media type that does not mark it as an NCX, so it can be chosen only
    // when the toc attribute of the spine names its id.
    const QByteArray ncxItem = item("ncx", "toc.ncx", "application/x-dtbncx+xml") +
                               item("other", "other.ncx", "text/plain");
    const QByteArray otherNcx = ncxDoc(navPoint("Other", "Text/c2.xhtml"));
    const QList<FlatToc> fromNav{{"Nav one", 1, 0}, {"Nav middle", 2, 2}, {"Nav two", 2, 4}};
    const QList<FlatToc> fromNcx{{"Ncx one", 1, 0}, {"Ncx two", 1, 3}, {"Ncx deep", 2, 4}};
    const QList<FlatToc> fromHeadings{{"One", 1, 0}, {"Two", 1, 3}};
    struct Case {
        const char* what;
        QByteArray version;
        QByteArray navXhtml;
        QByteArray ncxXml;
        QByteArray spineAttrs;
        QList<FlatToc> toc;
    };
    // The package version decides which source is tried first; the other is tried when the first
    // is broken or leads nowhere, and the headings come last. Each source uses its own titles, so
    // the result shows which one was read.
    const QList<Case> cases{
        {"version 3 prefers nav", "3.0", nav, ncx, "", fromNav},
        {"version 2 prefers the NCX", "2.0", nav, ncx, "", fromNcx},
        {"NCX named by the spine", "2.0", nav, ncx, " toc=\"other\"", {{"Other", 1, 3}}},
        {"NCX targets miss: nav", "2.0", nav, missNcx, "", fromNav},
        {"nav targets miss: NCX", "3.0", missNav, ncx, "", fromNcx},
        {"both miss: headings", "3.0", missNav, missNcx, "", fromHeadings},
        {"broken NCX is ignored", "2.0", missNav, "<ncx><navMap>", "", fromHeadings},
        {"no version reads as 2", "", nav, ncx, "", fromNcx},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = book({{"c1", "Text/c1.xhtml", kC1}, {"c2", "Text/c2.xhtml", kC2}},
                                      c.version, navItem + ncxItem,
                                      {{"OEBPS/nav.xhtml", c.navXhtml},
                                       {"OEBPS/toc.ncx", c.ncxXml},
                                       {"OEBPS/other.ncx", otherNcx}},
                                      c.spineAttrs);
        EXPECT_EQ(flat(parse(bytes).toc()), c.toc) << c.what;
    }
}

// The navigation document outside the spine fails the book only where the contents read it:
// after the spine's own failures, and not at all when an NCX that comes first gives contents.
TEST(EpubParser, NavigationOutsideTheSpineFailsWhereTheContentsReadIt) {
    // The navigation document is in the manifest but not the spine, so reading the chapters never
    // touches it. That makes the moment of its failure depend purely on when the contents are
    // gathered.
    const QByteArray navItem = item("nav", "nav.xhtml", "application/xhtml+xml", "nav");
    const QByteArray ncxItem = item("ncx", "toc.ncx", "application/x-dtbncx+xml");
    const QByteArray nav = navDoc("<li><a href=\"Text/c1.xhtml\">Nav one</a></li>");
    const QByteArray ncx = ncxDoc(navPoint("Ncx one", "Text/c1.xhtml"));
    const QString navTooBig = QString::fromUtf8(
        "The file “OEBPS/nav.xhtml” inside the archive unpacks to more than 300 MB — "
        "I won't open a book like that");
    struct Case {
        const char* what;
        QByteArray version;
        QByteArray chapter;
        QByteArray ncxXml;
        QString failure;  // "" when the book opens with the contents `toc`
        QList<FlatToc> toc;
    };
    // With version 3 the nav is opened although a good NCX exists, so its size fails the book.
    // With version 2 the NCX answers first and the oversized nav is never opened, unless the NCX
    // is empty. A book without text must report that before the nav's size.
    const QList<Case> cases{
        {"version 3 reads the nav first", "3.0", kC1, ncx, navTooBig, {}},
        {"no text comes first",
         "3.0",
         xhtml("<p> </p>"),
         ncx,
         QStringLiteral("The EPUB has no text to read"),
         {}},
        {"version 2 has the NCX's contents", "2.0", kC1, ncx, "", {{"Ncx one", 1, 0}}},
        {"version 2 reads the nav after an empty NCX", "2.0", kC1, ncxDoc(""), navTooBig, {}},
    };
    for (const Case& c : cases) {
        QByteArray bytes = book({{"c1", "Text/c1.xhtml", c.chapter}}, c.version, navItem + ncxItem,
                                {{"OEBPS/nav.xhtml", nav}, {"OEBPS/toc.ncx", c.ncxXml}});
        if (c.chapter == kC1) {
            // Proves that the book opens before its recorded size is altered, so the later failure
            // can come only from that change. The case without text is left out, as it never
            // opens.
            EXPECT_EQ(flat(parse(bytes).toc()).size(), 1) << c.what;  // whole, it opens
        }
        // One byte above 300 MiB, that is 314572801, is the smallest recorded size that the limit
        // for a single entry refuses.
        setRecordedSize(bytes, "OEBPS/nav.xhtml", (300u << 20) + 1);
        // One thread and four must agree, both on the contents and on which failure is reported.
        for (const int threads : {1, 4}) {
            if (c.failure.isEmpty()) {
                EXPECT_EQ(flat(parseEpub(bytes, "b.epub", {}, threads).toc()), c.toc) << c.what;
            } else {
                EXPECT_EQ(failure([&] { parseEpub(bytes, "b.epub", {}, threads); }), c.failure)
                    << c.what;
            }
        }
    }
}

TEST(EpubParser, DeepMarkupIsRead) {
    // Nested note containers, links and unclosed elements: read, never searched quadratically.
    const QList<QByteArray> levels{QByteArray("<div epub:type=\"footnotes\">"),
                                   QByteArray("<span><a href=\"c2.xhtml#p2\">x</a>"),
                                   QByteArray("<a href=\"c2.xhtml#p2\">1"),
                                   QByteArray("<p><font><b>Soup ")};
    // Each pattern is opened 20000 times and never closed, so the tree is as deep as the parser
    // allows it to grow. The check is that parsing finishes and that the text before and after the
    // deep part survives.
    for (const QByteArray& level : levels) {
        const QByteArray deep = xhtml("<p>Text</p>" + level.repeated(20000));
        const BookDocument doc = parse(book({{"c1", "c1.xhtml", deep}, {"c2", "c2.xhtml", kC2}}));
        EXPECT_EQ(texts(doc.blocks()).first(), "Text") << level.toStdString();
        // The innermost of the unclosed links read "1", so they make a note of it.
        QStringList all = texts(doc.blocks());
        // "Second text." may sit in the flow or in a note, depending on the pattern, so both are
        // gathered before looking for it. It must simply not be lost.
        for (const QList<BlockPtr>& note : doc.notes()) all += texts(note);
        EXPECT_TRUE(all.contains("Second text.")) << level.toStdString();
    }
    // The two levels held back are for the html and body elements around the divs, so the text
    // sits right at the permitted depth and has to be kept.
    const QByteArray atLimit =
        xhtml(QByteArray("<div>").repeated(kMaxMarkupDepth - 2) + "Deep text");
    EXPECT_EQ(texts(parse(book({{"c1", "c1.xhtml", atLimit}})).blocks()),
              QStringList({"Deep text"}));
}

// A navigation file nested deeper than the walk follows is ignored like a broken one.
TEST(EpubParser, TooDeepNavigationFilesAreIgnored) {
    // Ten levels beyond the limit, each with a valid link to a chapter that exists. If the entries
    // were accepted the contents would show "x", so the fallback titles prove that the whole list
    // was dropped.
    QByteArray list;
    for (int i = 0; i < kMaxMarkupDepth + 10; ++i)
        list += "<li><a href=\"Text/c1.xhtml\">x</a><ol>";
    QByteArray points;
    for (int i = 0; i < kMaxMarkupDepth + 10; ++i)
        points += "<navPoint><navLabel><text>x</text></navLabel>";
    // The closing tags match the opening ones in number, so this NCX is well formed. Only its
    // depth can make it unusable, which keeps this apart from the broken NCX tested earlier.
    const QByteArray deepNcx = "<ncx><navMap>" + points +
                               QByteArray("</navPoint>").repeated(kMaxMarkupDepth + 10) +
                               "</navMap></ncx>";
    const QByteArray goodNcx = ncxDoc(navPoint("Ncx one", "Text/c1.xhtml"));
    const QByteArray goodNav = navDoc("<li><a href=\"Text/c2.xhtml\">Nav two</a></li>");
    const QByteArray items = item("nav", "nav.xhtml", "application/xhtml+xml", "nav") +
                             item("ncx", "toc.ncx", "application/x-dtbncx+xml");
    struct Case {
        const char* what;
        QByteArray version;
        QByteArray nav;
        QByteArray ncx;
        QList<FlatToc> toc;
    };
    const QList<Case> cases{
        {"deep nav: the NCX", "3.0", navDoc(list), goodNcx, {{"Ncx one", 1, 0}}},
        {"deep NCX: the nav", "2.0", goodNav, deepNcx, {{"Nav two", 1, 3}}},
        {"both deep: the headings", "3.0", navDoc(list), deepNcx, {{"One", 1, 0}, {"Two", 1, 3}}},
    };
    for (const Case& c : cases) {
        const QByteArray bytes =
            book({{"c1", "Text/c1.xhtml", kC1}, {"c2", "Text/c2.xhtml", kC2}}, c.version, items,
                 {{"OEBPS/nav.xhtml", c.nav}, {"OEBPS/toc.ncx", c.ncx}});
        // Declared before the assertion because the assignment happens inside the macro; the
        // checks below need the book afterwards.
        BookDocument doc;
        ASSERT_NO_THROW(doc = parse(bytes)) << c.what;
        EXPECT_EQ(flat(doc.toc()), c.toc) << c.what;
        // Three blocks from kC1 and two from kC2: a rejected navigation file must cost nothing of
        // the text.
        EXPECT_EQ(doc.blocks().size(), 5) << c.what;
    }
}

// Which targets a link that looks like a note mark ("3") makes notes of.
TEST(EpubParser, PlainLinksMakeNotesOnlyOfPlainBlocksAhead) {
    struct Case {
        const char* what;
        QByteArray target;  // in n.xhtml, after c1 in the spine, with the id t
        bool note;
    };
    // A target qualifies when it is a simple block that is a note in itself. Inline targets,
    // headings, sections and quotations do not, nor do blocks holding a heading or a section,
    // since those look like chapters. A link back to the page that has the mark rules a div out,
    // while a link to some other page does not. The last case is refused for the amount of markup
    // in it.
    const QList<Case> cases{
        {"paragraph", "<p id=\"t\">Target</p>", true},
        {"list item", "<ol><li id=\"t\">Target</li></ol>", true},
        {"div of paragraphs", "<div id=\"t\"><p>Target</p><p>More</p></div>", true},
        {"definition", "<dl><dt>Term</dt><dd id=\"t\">Target</dd></dl>", true},
        {"aside", "<aside id=\"t\"><p>Target</p></aside>", true},
        {"span", "<p><span id=\"t\">Target</span> rest</p>", false},
        {"anchor", "<p><a id=\"t\"></a>Target</p>", false},
        {"heading", "<h2 id=\"t\">Target</h2>", false},
        {"section", "<section id=\"t\"><p>Target</p></section>", false},
        {"blockquote", "<blockquote id=\"t\"><p>Target</p></blockquote>", false},
        {"div holding a heading", "<div id=\"t\"><h3>Chapter</h3><p>Target</p></div>", false},
        {"div holding a section", "<div id=\"t\"><section><p>Target</p></section></div>", false},
        {"aside holding a heading", "<aside id=\"t\"><h3>Box</h3><p>Target</p></aside>", false},
        {"div with a link back to the contents",
         "<div id=\"t\"><p>Target</p><p><a href=\"c1.xhtml\">Back</a></p></div>", false},
        {"paragraph with a link elsewhere",
         "<p id=\"t\">Target <a href=\"other.xhtml\">see</a></p>", true},
        {"div of more than a note's markup",
         "<div id=\"t\"><p>Target</p>" + QByteArray("<p>x</p>").repeated(1000) + "</div>", false},
    };
    for (const Case& c : cases) {
        const QByteArray c1 = xhtml("<p>Text <a href=\"n.xhtml#t\">3</a></p>");
        const QByteArray n = xhtml(c.target + "<p>Other</p>");
        const QByteArray other = xhtml("<p>Elsewhere</p>");
        const BookDocument doc =
            parse(book({{"c1", "c1.xhtml", c1}, {"n", "n.xhtml", n}, {"o", "other.xhtml", other}}));
        EXPECT_EQ(doc.notes().contains("OEBPS/n.xhtml#t"), c.note) << c.what;
        // The blocks are joined first because the target may share its block with other words, as
        // in "Target rest"; comparing whole blocks would miss it.
        EXPECT_EQ(texts(doc.blocks()).join(u'|').contains(u"Target"), !c.note) << c.what;
        // The link resolves to the same key whether the target became a note or stayed in the
        // text, so the reader can follow it either way.
        EXPECT_EQ(linkOf(doc.blocks(), "3"), "OEBPS/n.xhtml#t") << c.what;
    }
}

// Footnotes with back-links as word processors and converters write them: the reference
// keeps its mark and the note is a note, whichever link the search meets first.
TEST(EpubParser, BackLinksNeverTurnTheReferenceIntoANote) {
    // The reference and the back-link look alike, often the same "1", so only the target and the
    // order of the documents tell them apart. The expected mark and its link make sure that the
    // reference stayed in the flow.
    struct Case {
        const char* what;
        QByteArray chapter;  // c1.xhtml
        QByteArray notes;    // n.xhtml
        bool notesFirst;     // n.xhtml before c1.xhtml in the spine
        QStringList noteKeys;
        QString mark;  // the reference's text in the flow
        QString markLink;
    };
    // In the first four cases the notes come after the chapter, so the reference points ahead and
    // its target becomes the note, while the back-link points behind. The fourth is the sharpest:
    // p7 is a plain paragraph that would suit a note by its kind. In the last case the order is
    // reversed, and neither paragraph may be taken.
    const QList<Case> cases{
        {"converter: linked sup, back-link to the reference",
         "<p>Text<a id=\"r1\" href=\"n.xhtml#n1\"><sup>1</sup></a> more.</p>",
         "<p id=\"n1\"><a href=\"c1.xhtml#r1\">1</a> The note.</p>",
         false,
         {"OEBPS/n.xhtml#n1"},
         "1",
         "OEBPS/n.xhtml#n1"},
        {"word processor: names instead of ids",
         "<p>Text<sup><a href=\"n.xhtml#_ftn1\" name=\"_ftnref1\">[1]</a></sup> more.</p>",
         "<div id=\"_ftn1\"><p><a href=\"c1.xhtml#_ftnref1\" name=\"_ftn1\">[1]</a> The "
         "note.</p></div>",
         false,
         {"OEBPS/n.xhtml#_ftn1"},
         "[1]",
         "OEBPS/n.xhtml#_ftn1"},
        {"layout program: the id on a span around the reference",
         "<p>Text<span id=\"fnref-1\"><a href=\"n.xhtml#fn-1\">1</a></span> more.</p>",
         "<div id=\"fn-1\"><p><a href=\"c1.xhtml#fnref-1\">1</a> The note.</p></div>",
         false,
         {"OEBPS/n.xhtml#fn-1"},
         "1",
         "OEBPS/n.xhtml#fn-1"},
        {"back-link to the whole paragraph",
         "<p id=\"p7\">Text<a href=\"n.xhtml#n1\">1</a> more.</p>",
         "<p id=\"n1\"><a href=\"c1.xhtml#p7\">1</a> The note.</p>",
         false,
         {"OEBPS/n.xhtml#n1"},
         "1",
         "OEBPS/n.xhtml#n1"},
        {"notes before the chapter: nothing leaves the flow",
         "<p id=\"p7\">Text<a id=\"r1\" href=\"n.xhtml#n1\">[1]</a> more.</p>",
         "<p id=\"n1\"><a href=\"c1.xhtml#p7\">1</a> The note.</p>",
         true,
         {},
         "[1]",
         "OEBPS/n.xhtml#n1"},
    };
    for (const Case& c : cases) {
        // Both chapters are built once and only their order in the spine changes, so a difference
        // between cases cannot come from ids or paths.
        const Chapter chapter{"c1", "c1.xhtml", xhtml(c.chapter)};
        const Chapter notes{"n", "n.xhtml", xhtml(c.notes)};
        const BookDocument doc =
            parse(c.notesFirst ? book({notes, chapter}) : book({chapter, notes}));
        EXPECT_EQ(doc.notes().keys(), c.noteKeys) << c.what;
        EXPECT_TRUE(texts(doc.blocks()).contains("Text" + c.mark + " more.")) << c.what;
        EXPECT_EQ(linkOf(doc.blocks(), c.mark), c.markLink) << c.what;
        // The note's text is in the flow exactly when no note is expected, so one expression
        // covers both kinds of case.
        EXPECT_EQ(texts(doc.blocks()).join(u'|').contains(u"The note."), c.noteKeys.isEmpty())
            << c.what;
        // Guards first(), which needs at least one note.
        if (!c.noteKeys.isEmpty()) {
            EXPECT_EQ(texts(doc.notes().first()).join(u'|').contains(u"The note."), true) << c.what;
        }
    }
}

// Contents and index pages, sidebars and navigation keep their targets in the flow.
TEST(EpubParser, ContentsIndexesAndSidebarsStayInTheFlow) {
    // A contents page looks just like a row of note marks: "1", "2" and "3" linking ahead. The
    // chapters stay because ch1 holds a heading, ch2 links back to this page and ch3 is a section.
    const QByteArray contents = xhtml(
        "<p><a href=\"c1.xhtml#ch1\">1</a></p><p><a href=\"c2.xhtml#ch2\">2</a></p>"
        "<p><a href=\"c3.xhtml#ch3\">3</a></p>");
    // Three sidebars that must stay, each for its own reason: the first is linked by words, the
    // second holds a heading, and the third stands before the link that names it.
    const QByteArray c1 = xhtml(
        "<div id=\"ch1\"><h2>Chapter one</h2><p id=\"i1\">Text one.</p></div>"
        "<p>See <a href=\"#box\">the box</a> and <a href=\"#box2\">2</a>.</p>"
        "<aside id=\"box\"><p>Sidebar text.</p></aside>"
        "<aside id=\"box2\"><h3>Box</h3><p>Sidebar two.</p></aside>"
        "<aside id=\"early\"><p>Early box.</p></aside><p>Back to <a href=\"#early\">3</a>.</p>");
    const QByteArray c2 = xhtml(
        "<div id=\"ch2\"><p>Text two.</p><p><a href=\"contents.xhtml\">Contents</a></p></div>");
    const QByteArray c3 = xhtml(
        "<section id=\"ch3\"><p>Text three.</p></section><p id=\"i3\">Three more.</p>"
        "<p id=\"i4\">Four.</p>");
    // The index is last in the spine, so its page numbers point behind it and cannot make notes of
    // the paragraphs they name.
    const QByteArray index =
        xhtml("<p>Napoleon, <a href=\"c1.xhtml#i1\">1</a>, <a href=\"c3.xhtml#i3\">3</a>.</p>");
    // The same kind of link twice: "4" inside a nav element and "5" outside it, both to plain
    // paragraphs ahead. Only the second can make a note, and only while this page is ordinary
    // text.
    const QByteArray nav = xhtml(
        "<nav epub:type=\"toc\"><ol><li><a href=\"c3.xhtml#i3\">4</a></li></ol></nav>"
        "<p>Also <a href=\"c3.xhtml#i4\">5</a>.</p>");
    const QList<Chapter> chapters{
        {"nav", "nav.xhtml", nav}, {"contents", "contents.xhtml", contents},
        {"c1", "c1.xhtml", c1},    {"c2", "c2.xhtml", c2},
        {"c3", "c3.xhtml", c3},    {"index", "index.xhtml", index}};
    // The book with nav.xhtml as an ordinary page of the spine, or as the navigation document.
    const auto bookWithNav = [&](const QByteArray& navProperties) {
        // Written out here instead of calling book, because the manifest item of one chapter needs
        // properties that book has no way to pass.
        QByteArray manifest, spine;
        QList<Entry> files;
        for (const Chapter& c : chapters) {
            manifest +=
                item(c.id, c.href, "application/xhtml+xml", c.id == "nav" ? navProperties : "");
            spine += itemref(c.id);
            files.append({"OEBPS/" + c.href, c.content});
        }
        return epub(opf("<dc:title>T</dc:title>", manifest, spine), files);
    };
    const QByteArray bytes = bookWithNav("");
    const QByteArray withNav = bookWithNav("nav");
    for (const QByteArray& epubBytes : {bytes, withNav}) {
        const BookDocument doc = parse(epubBytes);
        const QStringList flow = texts(doc.blocks());
        // "Four." is left out of this list on purpose: it is the one paragraph whose place depends
        // on how nav.xhtml is declared, which the check of the notes covers.
        for (const char* kept : {"Chapter one", "Text one.", "Sidebar text.", "Sidebar two.",
                                 "Early box.", "Text two.", "Text three.", "Three more."})
            EXPECT_TRUE(flow.contains(kept)) << kept;
        // A link in the navigation document makes no note; on an ordinary page its "5" does.
        EXPECT_EQ(doc.notes().keys(),
                  epubBytes == bytes ? QStringList({"OEBPS/c3.xhtml#i4"}) : QStringList())
            << doc.notes().keys().join(u' ').toStdString();
    }
}

TEST(EpubParser, ArchiveLimitsBoundTheSpine) {
    // Each chapter is a little over 900 bytes, so thirty of them come to more than 27000. That
    // lets small limits be passed by the sum while no single chapter comes near the limit for an
    // entry.
    QList<Chapter> chapters;
    for (int i = 1; i <= 30; ++i)
        chapters.append({"c" + QByteArray::number(i), "c" + QByteArray::number(i) + ".xhtml",
                         xhtml("<p>" + QByteArray(900, 'a' + i % 26) + "</p>")});
    const QByteArray bytes = book(chapters);
    // The whole archive is too big: no entry is named, as none of them is too big alone.
    const QString tooBig = QString::fromUtf8(
        "The archive unpacks to more than 1 GB in all — I won't open a book like that");
    // The first limit is for one entry and the second for the whole archive: 900 is under 10000,
    // but 27000 is over 6000. The message speaks of 1 GB whatever limits are given.
    EXPECT_EQ(failure([&] { parseEpub(bytes, "b.epub", ZipLimits{10000, 6000}); }), tooBig);

    // Thirty chapters that claim 300 MiB each are refused before any of them is unpacked.
    QByteArray huge = bytes;
    // Exactly 300 MiB is still allowed for one entry, so only the sum can be refused: 30 times 300
    // MiB is 9000 MiB.
    for (int i = 1; i <= 30; ++i)
        setRecordedSize(huge, "OEBPS/c" + QByteArray::number(i) + ".xhtml", 300u << 20);
    EXPECT_EQ(failure([&] { parse(huge); }), tooBig);
    // One chapter past the entry limit is named.
    QByteArray oneHuge = bytes;
    // With one byte more the entry's own limit is passed, and the message changes to one that
    // names the entry.
    setRecordedSize(oneHuge, "OEBPS/c7.xhtml", (300u << 20) + 1);
    EXPECT_EQ(failure([&] { parse(oneHuge); }),
              QString::fromUtf8(
                  "The file “OEBPS/c7.xhtml” inside the archive unpacks to more than 300 MB — "
                  "I won't open a book like that"));
    // The size changes were made on copies, so the untouched bytes still open and give one block
    // per chapter.
    EXPECT_EQ(texts(parse(bytes).blocks()).size(), 30);
}

// Chapters whose headers record 10 bytes each are checked by what they unpack to: within the
// limits the check passes and the book reads whole; past the archive's or an entry's, the
// check refuses it as the reader does.
TEST(EpubParser, TheCheckCountsWhatLyingChaptersUnpackTo) {
    // Each chapter really unpacks to a little over 5000 bytes, about 150000 in all, far within the
    // default limits.
    QList<Chapter> chapters;
    for (int i = 1; i <= 30; ++i)
        chapters.append({"c" + QByteArray::number(i), "c" + QByteArray::number(i) + ".xhtml",
                         xhtml("<p>" + QByteArray(5000, 'a' + i % 26) + "</p>")});
    // Every header understates its chapter, so a check that summed recorded sizes would count 300
    // bytes. The default check must accept the book and the parser must not cut the chapters short
    // or drop them.
    QByteArray lying = book(chapters);
    for (int i = 1; i <= 30; ++i)
        setRecordedSize(lying, "OEBPS/c" + QByteArray::number(i) + ".xhtml", 10);
    EXPECT_NO_THROW(checkEpub(lying, "b.epub"));
    EXPECT_EQ(texts(parse(lying).blocks()).size(), 30);
    // In the first row each chapter fits under 10000, but four of them already pass 20000, so the
    // archive is refused. In the second a single chapter passes 4000, so the first one in the
    // spine is named.
    const struct {
        ZipLimits limits;
        const char* message;
    } rows[] = {
        {ZipLimits{10000, 20000},
         "The archive unpacks to more than 1 GB in all — I won't open a book like that"},
        {ZipLimits{4000, kMaxZipTotalBytes},
         "The file “OEBPS/c1.xhtml” inside the archive unpacks to more than 300 MB — I won't "
         "open a book like that"},
    };
    for (const auto& row : rows) {
        const QString message = QString::fromUtf8(row.message);
        // The check and the parser are held to the same message, so a caller may run the cheaper
        // check first and report the same failure.
        EXPECT_EQ(failure([&] { checkEpub(lying, "b.epub", row.limits); }), message);
        EXPECT_EQ(failure([&] { parseEpub(lying, "b.epub", row.limits); }), message);
    }
}

// A book with every kind of thing that crosses documents: notes by markup and by look in other
// documents, a chapter the spine lists twice, a missing one, pictures used in several chapters,
// lists, quotations, code and the contents from the navigation document.
QByteArray crossingBook() {
    const QByteArray png("\x89PNG\r\n\x1a\nfake picture", 21);
    QList<Chapter> chapters;
    chapters.append({"nav", "nav.xhtml",
                     navDoc("<li><a href=\"c1.xhtml\">One</a><ol><li><a href=\"c2.xhtml#deep\">"
                            "Deep</a></li></ol></li><li><a href=\"c9.xhtml\">Nine</a></li>")});
    // The ids top, p and deep repeat in each chapter, so a key without its document's path would
    // collide. The sup link of chapter i goes to chapter i % 12 + 1: 1 to 2, 11 to 12, and 12
    // round to 1, the only one that points back.
    for (int i = 1; i <= 12; ++i) {
        const QByteArray n = QByteArray::number(i);
        QByteArray body = "<h1 id=\"top\">Chapter " + n + "</h1><p>Text" +
                          "<a href=\"notes.xhtml#n" + n + "\" epub:type=\"noteref\">" + n +
                          "</a> and a <q lang=\"de\">quote</q>.</p>"
                          "<p>See<sup><a href=\"c" +
                          QByteArray::number(i % 12 + 1) + ".xhtml#p\">" + n +
                          "</a></sup> there.</p><p id=\"p\">Target " + n +
                          ".</p><ol><li>first</li><li><p>second</p><ul><li>inner</li></ul></li>"
                          "<li>third</li></ol><pre>code\n  indented</pre>"
                          "<img src=\"../img/pic.png\"/><img src=\"missing.png\"/>"
                          "<p>Aside<a href=\"#a" +
                          n +
                          "\">*</a> follows.</p>"
                          "<aside id=\"a" +
                          n + "\"><p>Aside note " + n +
                          ".</p></aside>"
                          "<div id=\"deep\">" +
                          QByteArray("<div>").repeated(40) + "Deep " + n +
                          QByteArray("</div>").repeated(40) + "</div>";
        chapters.append({"c" + n, "c" + n + ".xhtml", xhtml(body)});
    }
    QByteArray notes = "<section epub:type=\"endnotes\"><h2>Notes</h2><ol>";
    // Each endnote shows the same picture as the chapters do and links back to chapter 1, so
    // notes, pictures and back-links all reach across documents that different threads may be
    // reading.
    for (int i = 1; i <= 12; ++i)
        notes += "<li id=\"n" + QByteArray::number(i) + "\"><p>Note " + QByteArray::number(i) +
                 " <img src=\"../img/pic.png\"/> <a href=\"c1.xhtml#top\" "
                 "epub:type=\"backlink\">back</a></p></li>";
    chapters.append({"notes", "notes.xhtml", xhtml(notes + "</ol></section>")});
    QByteArray manifest, spine;
    QList<Entry> files;
    for (const Chapter& c : chapters) {
        manifest += item(c.id, c.href, "application/xhtml+xml", c.id == "nav" ? "nav" : "");
        spine += itemref(c.id);
        files.append({"OEBPS/" + c.href, c.content});
    }
    // The picture lies outside OEBPS, so its manifest path climbs with "../" and its key is
    // img/pic.png, without the usual prefix.
    manifest += item("gone", "gone.xhtml") + item("pic", "../img/pic.png", "image/png");
    spine = itemref("gone") + spine + itemref("c3");  // a missing chapter first, c3 twice
    files.append({"img/pic.png", png});
    return epub(opf("<dc:title>Crossing</dc:title><dc:language>en</dc:language>", manifest, spine),
                files);
}

// The documents are read and written side by side; the book is the same, block for block,
// whatever the number of threads.
TEST(EpubParser, SideBySideReadingGivesTheSameBook) {
    const QByteArray bytes = crossingBook();
    // The result on one thread is the yardstick. Dumping the document to lines lets one comparison
    // cover all that the dump writes out, and a mismatch shows which line differs.
    const QStringList alone = document_dump::lines(parseEpub(bytes, "x.epub", {}, 1));
    // Guards against a comparison that passes because both dumps are nearly empty.
    ASSERT_GT(alone.size(), 100);
    for (const int threads : {2, 3, 8, 0})
        EXPECT_EQ(document_dump::lines(parseEpub(bytes, "x.epub", {}, threads)), alone) << threads;
    const BookDocument doc = parseEpub(bytes, "x.epub", {}, 4);
    // The endnotes, the asides and the targets of the sup links that lie ahead (not the last
    // chapter's, which points back to the first).
    EXPECT_EQ(doc.notes().size(), 12 + 12 + 11);
    EXPECT_EQ(doc.images().keys(), QStringList({"img/pic.png"}));
}

// Of two chapters too big to unpack, the first in the spine is named, as one thread names it.
TEST(EpubParser, SideBySideReadingFailsLikeOneThread) {
    QList<Chapter> chapters;
    for (int i = 1; i <= 24; ++i)
        chapters.append({"c" + QByteArray::number(i), "c" + QByteArray::number(i) + ".xhtml",
                         xhtml("<p>" + QByteArray(2000, 'a' + i % 26) + "</p>")});
    QByteArray bytes = book(chapters);
    // Two oversized entries record about 600 MiB together, which stays under the limit for the
    // whole archive, so the failure has to be about an entry. With several threads c20 may be
    // reached before c5, yet the earlier one in the spine must be reported.
    setRecordedSize(bytes, "OEBPS/c5.xhtml", (300u << 20) + 1);
    setRecordedSize(bytes, "OEBPS/c20.xhtml", (300u << 20) + 1);
    const QString expected = QString::fromUtf8(
        "The file “OEBPS/c5.xhtml” inside the archive unpacks to more than 300 MB — I won't open "
        "a book like that");
    for (const int threads : {1, 2, 8})
        EXPECT_EQ(failure([&] { parseEpub(bytes, "b.epub", {}, threads); }), expected) << threads;
}

// A link that begins with a URI scheme leads outside the book; anything else is a path.
TEST(EpubLinks, SchemesLeadOutsideTheBook) {
    // A scheme starts with a letter and goes on with letters, digits, plus, dot or hyphen up to
    // the colon. So "1ab:x" and "a_b:c" are paths, as is ":x" with nothing before the colon, and
    // in "c2.xhtml#x:y" the colon comes after the fragment has begun.
    const struct {
        const char* href;
        const char* key;  // "" for no target
    } cases[] = {
        {"mailto:a@b.c", ""},
        {"https://example.org/x", ""},
        {"a+b.c-d:rest", ""},
        {"  urn:isbn:1 ", ""},
        {"c2.xhtml:odd", ""},  // a name that reads as a scheme is one
        {"1ab:x", "OEBPS/Text/1ab:x"},
        {"c2.xhtml#x:y", "OEBPS/Text/c2.xhtml#x:y"},
        {"../c3.xhtml", "OEBPS/c3.xhtml"},
        {"#n1", "OEBPS/Text/c1.xhtml#n1"},
        {"a_b:c", "OEBPS/Text/a_b:c"},
        {":x", "OEBPS/Text/:x"},
    };
    for (const auto& c : cases) {
        const std::optional<EpubTarget> target =
            resolveEpubLink(QStringLiteral("OEBPS/Text/c1.xhtml"), QString::fromUtf8(c.href));
        // A missing target is turned into an empty string, which lets the table describe both
        // outcomes in a single column.
        EXPECT_EQ(target ? target->key() : QString(), QString::fromUtf8(c.key)) << c.href;
    }
}

TEST(EpubParser, WarAndPeaceFromTheCorpus) {
    // Runs only where the corpus is present; without the folder or the book the test is skipped
    // and not failed, so the suite works on a bare checkout.
    const QString dir = testing_support::corpusDir();
    if (dir.isEmpty()) GTEST_SKIP() << "corpus absent";
    const QByteArray bytes =
        testing_support::readFileBytes(dir + "/war-and-peace/war-and-peace.se.epub");
    if (bytes.isEmpty()) GTEST_SKIP() << "book absent";
    const BookDocument doc = parseEpub(bytes, QStringLiteral("war-and-peace.se.epub"));
    EXPECT_EQ(doc.meta().title, "War and Peace");
    EXPECT_EQ(doc.meta().authors, QStringList({"Leo Tolstoy"}));
    EXPECT_EQ(doc.meta().language, "en-US");
    EXPECT_FALSE(doc.meta().series);  // its collections are sets, not series
    // The cover is for the metadata; the text shows no picture of it, so it is not unpacked.
    EXPECT_FALSE(doc.meta().cover);
    EXPECT_TRUE(readEpubMeta(bytes, QStringLiteral("war-and-peace.se.epub")).cover);
    EXPECT_EQ(doc.notes().size(), 137);
    EXPECT_TRUE(doc.notes().contains("epub/text/endnotes.xhtml#note-1"));
    // The first run reading exactly "1" is the first note reference, which shows that links still
    // resolve in a book of real size.
    EXPECT_EQ(linkOf(doc.blocks(), "1"), "epub/text/endnotes.xhtml#note-1");
    EXPECT_FALSE(texts(doc.blocks()).contains("Endnotes"));
    const QList<FlatToc> toc = flat(doc.toc());
    EXPECT_GE(toc.size(), 360);
    // Counts titles by first letter, as Roman numerals below forty begin with I, V or X. Other
    // titles may start with those letters too, so this is a rough lower bound and not an exact
    // count.
    int chapters = 0;
    for (const FlatToc& e : toc)
        chapters +=
            e.title.startsWith(u'I') || e.title.startsWith(u'V') || e.title.startsWith(u'X');
    EXPECT_GE(chapters, 300);
    EXPECT_GT(doc.blocks().size(), 10000);
    // Read side by side or on one thread, it is the same book.
    EXPECT_EQ(document_dump::lines(parseEpub(bytes, "war-and-peace.se.epub", {}, 1)),
              document_dump::lines(doc));
}

}  // namespace
