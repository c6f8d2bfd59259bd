/*
 * Checks the way from raw bytes to a finished BookDocument. decodeHtmlBytes chooses an encoding
 * and decodes, readHtmlMeta gives the metadata alone, and parseHtmlBook gives blocks, anchors,
 * contents and metadata together. Input that cannot become a book ends in a BookParseException,
 * whose message parseFailure() returns as a string to compare. The last tests call clampAnchors
 * and dropDanglingLinks on hand-made data, and the same effects are seen in whole books further
 * up.
 */
#include "formats/html/html_parser.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "formats/book_parse_exception.h"
#include "formats/html/html_tree.h"
#include "formats/text_util.h"
#include "qstring_printer.h"
#include "test_support.h"

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }
// Keeps the bytes as they are, so "\xCF" stays one byte of some other encoding, where q() would
// read it as UTF-8. The input ends at the first zero byte.
QByteArray b(const char* utf8) { return QByteArray(utf8); }

QString parseFailure(const QByteArray& bytes) {
    try {
        parseHtmlBook(bytes, QStringLiteral("book.html"));
    } catch (const BookParseException& e) {
        return e.message();
    }
    // Reached only when nothing was thrown. The text differs from the real messages, so a book
    // that parses by mistake fails the comparison.
    return QStringLiteral("(no failure)");
}

Inline run(const char* text, std::optional<QString> link = std::nullopt) {
    Inline i{q(text)};
    i.link = std::move(link);
    return i;
}

const QList<Inline>& runsOf(const BlockPtr& block) {
    // The function returns a reference, so the empty list has to outlive the call. For the other
    // branches the reference points into the block, which the caller must keep alive.
    static const QList<Inline> none;
    if (const auto* p = blockAs<ParagraphBlock>(block)) return p->inlines();
    if (const auto* h = blockAs<HeadingBlock>(block)) return h->inlines();
    return none;
}

// ---- byte decoding ----------------------------------------------------------------------

TEST(DecodeHtmlBytesTest, UsesTheDeclaredEncoding) {
    // "Привет" in Windows-1251.
    EXPECT_EQ(decodeHtmlBytes(b("<meta charset=windows-1251><p>\xCF\xF0\xE8\xE2\xE5\xF2")),
              q("<meta charset=windows-1251><p>Привет"));
    // 0xE9 is "é" in Latin-1; undeclared it would be guessed as Cyrillic.
    EXPECT_EQ(decodeHtmlBytes(b(
                  "<meta http-equiv=Content-Type content=\"text/html; CHARSET = 'latin1'\">\xE9")),
              q("<meta http-equiv=Content-Type content=\"text/html; CHARSET = 'latin1'\">é"));
    // With no charset in the markup, the name in the XML declaration counts. 0xE9 then reads as
    // "é" and not as the "й" a guess would give.
    EXPECT_EQ(decodeHtmlBytes(b("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>\xE9")),
              q("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>é"));
    // A charset declaration wins over the XML declaration wherever it stands.
    EXPECT_EQ(decodeHtmlBytes(b("<?xml encoding='latin1'?><meta charset=cp1251>\xE9")),
              q("<?xml encoding='latin1'?><meta charset=cp1251>й"));
}

TEST(DecodeHtmlBytesTest, LooksOnlyAtTheFirst4096Bytes) {
    // The six bytes of "<meta " fill the window up to 4,096 exactly, so the word charset starts at
    // the first byte outside it. In the first check the declaration ends at byte 4,014, well
    // inside, and counts even without a tag round it.
    const QByteArray pad(4090, ' ');
    // Seen: the declaration lies inside the first 4,096 bytes.
    EXPECT_EQ(decodeHtmlBytes(QByteArray(4000, ' ') + b("charset=latin1\xE9")).right(1), q("é"));
    // Not seen: the guess reads 0xE9 as Windows-1251.
    EXPECT_EQ(decodeHtmlBytes(pad + b("<meta charset=latin1>\xE9")).right(1), q("й"));
}

TEST(DecodeHtmlBytesTest, RemovesEveryByteOrderMark) {
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xBFb"
    // would be read as one escape. The second mark stands in the middle of the text and has to go
    // as well.
    EXPECT_EQ(decodeHtmlBytes(b("\xEF\xBB\xBF<p>a\xEF\xBB\xBF"
                                "b")),
              q("<p>ab"));
    // Decoding accepts empty input and gives an empty string. Refusing an empty file is left to
    // readHtmlMeta and parseHtmlBook.
    EXPECT_EQ(decodeHtmlBytes(QByteArray()), QString());
}

// The name the two patterns find in a head made ASCII (bytes of 0x80 or more as "?").
std::optional<QString> patternsFind(QByteArrayView head) {
    // One character for each byte keeps the positions. The "?" is neither white space nor part of
    // a name, so a byte of 0x80 or more ends a name or breaks a declaration.
    QByteArray ascii(head.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < head.size(); ++i)
        ascii[i] = static_cast<unsigned char>(head[i]) >= 128 ? '?' : head[i];
    // The white space set comes from kJsSpace and not from "\s", so that the pattern and the code
    // share one definition. Building the patterns once matters, as the function runs thousands of
    // times below.
    static const QRegularExpression charsetRe(
        QStringLiteral("charset%1*=%1*[\"']?%1*([\\w\\-]+)").arg(QLatin1String(kJsSpace)),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression xmlEncodingRe(
        QStringLiteral("<\\?xml[^>]*encoding%1*=%1*[\"']([\\w\\-]+)[\"']")
            .arg(QLatin1String(kJsSpace)),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(ascii);
    QRegularExpressionMatch match = charsetRe.match(text);
    // The XML pattern is tried only if no charset is found in the whole head. This gives charset
    // the first place even when the XML declaration stands before it.
    if (!match.hasMatch()) match = xmlEncodingRe.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
}

TEST(DecodeHtmlBytesTest, FindsTheDeclaredNameAsThePatternsDo) {
    // The XML rows turn on how far the pattern reaches. It takes the last encoding before the
    // first ">", so "a" followed by "b" gives "b". If the last one lacks its closing quote, the
    // match falls back to "a". A charset without "=" is passed over and the search goes on, and
    // "a_b-c.d" gives "a_b-c", since a dot ends the name.
    const char* heads[] = {
        "",
        "<meta charset=utf-8>",
        "<meta charset = \"windows-1251\">",
        "<meta charset=' koi8-r'>",
        "CHARSET\t=\v\"\f latin1",
        "charset=",
        "charset=\"\"",
        "charset charset=cp1251",
        "charset:x charset=\xE9 charset=ok",
        "chars\xC3\xA9t=x charset=y",
        "charset=a_b-c.d",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<?XML encoding='ISO-8859-1'?>",
        "<?xml encoding = \"cp1251\" ?><meta charset=latin1>",
        "<?xml encoding=\"a\" encoding=\"b\"?>",
        "<?xml encoding=\"a\" encoding=\"b?>",
        "<?xml encoding=\"a\" encoding=b?>",
        "<?xml encoding=\"a\"> encoding=\"b\"",
        "<?xml encoding=\"a>\"?>",
        "<?xml encoding=\"a'",
        "<?xml encoding='a\xE9'?><?xml encoding='b'?>",
        "<?xml ENCODING=\"koi8\"<?xml encoding=\"x\">",
        "<?xmlencoding=\"v\"",
        "<?xm encoding=\"v\"?>",
        "< ?xml encoding=\"v\"?>",
        "<?xml encoding=\"\"?><?xml encoding=\"w\"?>",
        "<?xml version='1.0'?>\n<html><head><meta http-equiv='Content-Type' "
        "content='text/html; charset=windows-1251'/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    };
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        EXPECT_EQ(declaredHtmlEncoding(QByteArrayView(head)), patternsFind(QByteArrayView(head)));
    }
    // Pieces of declarations in a fixed pseudo-random order, key words in changing case.
    const char* pieces[] = {"charset", "ChArSeT", "encoding", "ENCODING", "<?xml", "<?XmL", "=",
                            " ",       "\t",      "\"",       "'",        ">",     "utf-8", "a",
                            "\xD0",    "?",       "-",        "_",        "<"};
    // The fixed seed gives the same heads on each run, so a failure can be repeated. The trace
    // below prints the head that caused it.
    testing_support::FixedRandom random(2024);
    const auto next = [&random] { return random.next() >> 16; };
    for (int round = 0; round < 3000; ++round) {
        QByteArray head;
        // Gives 0 to 23 pieces, which lets the empty head and heads that break off in the middle
        // of a declaration come up too.
        const int count = int(next() % 24);
        for (int i = 0; i < count; ++i) head += pieces[next() % std::size(pieces)];
        SCOPED_TRACE(head.toStdString());
        EXPECT_EQ(declaredHtmlEncoding(head), patternsFind(head));
    }
}

// ---- metadata ---------------------------------------------------------------------------

TEST(HtmlMetaTest, ReadsTitleAuthorDescriptionAndLanguage) {
    // The first title and the first author count, and the later ones are ignored. The names of
    // meta elements match in any letter case. White space in the title collapses together with the
    // no-break space, so three kinds of gap become single spaces.
    const BookMeta meta = readHtmlMeta(
        b("<html lang=ru><head><title>  War \n and\u00A0 Peace </title><title>Other</title>"
          "<meta name=Author content=\"  Leo Tolstoy \"><meta name=author content=Second>"
          "<meta name=description content=\" About. \"><meta name=keywords content=x>"
          "</head><body><p>x</body></html>"),
        QStringLiteral("file.html"));
    EXPECT_EQ(meta.title, q("War and Peace"));
    EXPECT_EQ(meta.authors, QStringList{q("Leo Tolstoy")});
    EXPECT_EQ(meta.annotation, q("About."));
    EXPECT_EQ(meta.language, q("ru"));
    // Nothing in this markup supplies these fields, so they have to stay unset.
    EXPECT_TRUE(meta.genres.isEmpty());
    EXPECT_FALSE(meta.series.has_value());
    EXPECT_FALSE(meta.seriesIndex.has_value());
    EXPECT_FALSE(meta.cover.has_value());
}

// Title and author treat blanks differently. A blank first title goes straight to the file name
// and "Later" is not looked at, while a blank author is skipped and the next one, Anna, is taken.
// The folder is cut off at backslashes too, and the extension is dropped.
TEST(HtmlMetaTest, EmptyTitleFallsBackToTheFileName) {
    const BookMeta meta =
        readHtmlMeta(b("<title> </title><title>Later</title><meta name=author content='  '>"
                       "<meta content=x><meta name=author content='  Anna  '><p>x"),
                     QStringLiteral("C:\\Books\\My Book.html"));
    EXPECT_EQ(meta.title, q("My Book"));
    EXPECT_EQ(meta.authors, QStringList{q("Anna")});
    EXPECT_FALSE(meta.annotation.has_value());
    EXPECT_FALSE(meta.language.has_value());
}

TEST(HtmlMetaTest, LanguageAsWritten) {
    // The field is optional, and comparing it with a string succeeds only if it holds a value. An
    // attribute that is there but empty thus differs from no attribute, which leaves the field
    // unset.
    EXPECT_EQ(readHtmlMeta(b("<html lang=\"\"><p>x"), q("a.html")).language, QString());
    EXPECT_EQ(readHtmlMeta(b("<html xml:lang=de-AT><p>x"), q("a.html")).language, q("de-AT"));
    EXPECT_EQ(readHtmlMeta(b("<html lang=en xml:lang=de><p>x"), q("a.html")).language, q("en"));
    // The first html tag has no language, so the one on a later html tag is used.
    EXPECT_EQ(readHtmlMeta(b("<html><p>x</html><html lang=fr>"), q("a.html")).language, q("fr"));
}

TEST(HtmlMetaTest, EmptyFileFailsInBothEntryPoints) {
    EXPECT_EQ(parseFailure(QByteArray()), q("The file is empty: it has no bytes at all"));
    try {
        readHtmlMeta(QByteArray(), q("a.html"));
        // Without this line the test would pass if nothing were thrown, because the check of the
        // message sits in the handler.
        ADD_FAILURE() << "no failure";
    } catch (const BookParseException& e) {
        EXPECT_EQ(e.message(), q("The file is empty: it has no bytes at all"));
    }
}

// ---- book -------------------------------------------------------------------------------

TEST(HtmlBookTest, FileWithoutTextFails) {
    EXPECT_EQ(parseFailure(b("<html><head><title>T</title></head><body> \n<!-- c --> </body>")),
              q("The file has no text to read"));
    EXPECT_EQ(parseFailure(b("<p hidden>x</p><script>y</script><img src=a.png>")),
              q("The file has no text to read"));
    // The message follows the chosen language, so the English expectations have to come before
    // this switch.
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(parseFailure(b("<body> </body>")), q("В файле нет текста для чтения"));
}

TEST(HtmlBookTest, OnlyLinksInsideTheFileSurvive) {
    const BookDocument doc = parseHtmlBook(
        b("<p><a href=\"#sec%201\">to</a> <a href=\"#\">top</a> <a href=\"other.html#x\">o</a> "
          "<a href=\"http://x.org\">w</a> <a href=\"#missing\">m</a></p>"
          "<h1 id=\"sec 1\">S</h1>"),
        q("b.html"));
    ASSERT_EQ(doc.blocks().size(), 2);
    // "#sec%201" is decoded to match the id "sec 1". The targets "#", other.html and the web
    // address are refused while the text is written, so their texts join the spaces round them.
    // "#missing" looks valid at that point and is unlinked only later, when the anchors are known,
    // so "m" stays a run of its own.
    EXPECT_EQ(runsOf(doc.blocks()[0]),
              QList<Inline>({run("to", q("#sec 1")), run(" top o w "), run("m")}));
    const AnchorMap expected = {{q(""), 0}, {q("#sec 1"), 1}};
    EXPECT_EQ(doc.anchors(), expected);
}

TEST(HtmlBookTest, TargetsAreDecodedOnlyWhenTheyAreCleanEscapes) {
    const BookDocument doc = parseHtmlBook(
        b("<p><a href=#глава>a</a><i><a href=#%D0%B3>b</a></i><b><a href=#100%>c</a></b>"
          "<sup><a href=#%FF>d</a></sup></p>"
          "<p id=глава>1</p><p id=г>2</p><p id=100%>3</p><p id=%FF>4</p>"),
        q("b.html"));
    // "%D0%B3" is the UTF-8 form of "г" and is decoded. "100%" is no complete escape and "%FF" is
    // no valid UTF-8, so both stay as written. They still find their paragraphs, because ids are
    // compared as they stand.
    const QList<Inline>& runs = runsOf(doc.blocks()[0]);
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0].link, q("#глава"));
    EXPECT_EQ(runs[1].link, q("#г"));
    EXPECT_EQ(runs[2].link, q("#100%"));
    EXPECT_EQ(runs[3].link, q("#%FF"));
}

// The span comes after the last block, so its index would be 2, one past the end. It is moved to
// 1, which lets a link to it lead somewhere.
TEST(HtmlBookTest, AnchorsAreClampedToTheLastBlock) {
    const BookDocument doc =
        parseHtmlBook(b("<p id=a>a</p><p>b</p><span id=end></span>"), q("b.html"));
    ASSERT_EQ(doc.blocks().size(), 2);
    const AnchorMap expected = {{q(""), 0}, {q("#a"), 0}, {q("#end"), 1}};
    EXPECT_EQ(doc.anchors(), expected);
}

TEST(HtmlBookTest, PicturesEndParagraphsButGiveNoImages) {
    // No picture is accepted from a lone HTML file, not even one with its data in the address. The
    // first still splits "a" from "b", and the last one adds nothing after the break.
    const BookDocument doc =
        parseHtmlBook(b("<p>a<img src=x.png>b</p><hr><img src=data:x>"), q("b.html"));
    ASSERT_EQ(doc.blocks().size(), 3);
    EXPECT_EQ(doc.blocks()[0]->text(), q("a"));
    EXPECT_EQ(doc.blocks()[1]->text(), q("b"));
    EXPECT_NE(blockAs<BreakBlock>(doc.blocks()[2]), nullptr);
    EXPECT_TRUE(doc.images().isEmpty());
    EXPECT_TRUE(doc.notes().isEmpty());
}

TEST(HtmlBookTest, TableOfContentsNestsHeadingLevels) {
    const BookDocument doc = parseHtmlBook(
        b("<title>Book</title><h1>One</h1><p>x</p><h2> Sub\n part </h2><p>y</p><h1>Two</h1>"
          "<h2> </h2>"),
        q("b.html"));
    // The blocks are One 0, x 1, Sub part 2, y 3 and Two 4, which gives the indexes below. The h2
    // becomes a child of the h1 before it. The blank h2 at the end makes no block and so has no
    // entry to offer, and the title element is not part of the contents.
    ASSERT_EQ(doc.toc().size(), 2);
    EXPECT_EQ(doc.toc()[0].title, q("One"));
    EXPECT_EQ(doc.toc()[0].blockIndex, 0);
    ASSERT_EQ(doc.toc()[0].children.size(), 1);
    EXPECT_EQ(doc.toc()[0].children[0].title, q("Sub part"));
    EXPECT_EQ(doc.toc()[0].children[0].level, 2);
    EXPECT_EQ(doc.toc()[0].children[0].blockIndex, 2);
    EXPECT_EQ(doc.toc()[1].title, q("Two"));
    EXPECT_EQ(doc.toc()[1].blockIndex, 4);
    EXPECT_EQ(doc.meta().title, q("Book"));
}

TEST(HtmlBookTest, DeepNestingIsRead) {
    QByteArray html;
    for (int i = 0; i < 100000; ++i) html += "<div>";
    html += "x";
    const BookDocument doc = parseHtmlBook(html, q("b.html"));
    ASSERT_EQ(doc.blocks().size(), 1);
    EXPECT_EQ(doc.blocks()[0]->text(), q("x"));
    // Reading only the metadata has to cope with the same depth. There is no title element, so the
    // file name gives "deep".
    EXPECT_EQ(readHtmlMeta(html, q("deep.html")).title, q("deep"));
}

// A 106 KB file of 1,600 such paragraphs was once refused as nested too deeply.
TEST(HtmlBookTest, TagSoupOfTwoThousandUnclosedParagraphsIsRead) {
    QByteArray html = "<html><head><title>Soup</title></head><body>";
    for (int i = 1; i <= 2000; ++i)
        html += "<p><font face=\"Times New Roman\" size=3><b>Paragraph " + QByteArray::number(i) +
                "</b> of the story, with a few more words.\n";
    const BookDocument doc = parseHtmlBook(html, q("soup.html"));
    ASSERT_EQ(doc.blocks().size(), 2000);
    // An ASSERT stops at the first wrong paragraph, where an EXPECT could report up to 2,000 of
    // them. Each text joins the bold part and the plain part after it.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(doc.blocks()[i]->text(),
                  QStringLiteral("Paragraph %1 of the story, with a few more words.").arg(i + 1));
}

// The language comes from the html element, with nothing passed in by the caller. A document that
// names none gets the default pair of marks.
TEST(HtmlBookTest, QuotationsFollowTheDocumentLanguage) {
    const BookDocument de =
        parseHtmlBook(b("<html lang=de><body><p>Er sagte <q>ja</q>.</p>"), q("b.html"));
    EXPECT_EQ(de.blocks()[0]->text(), q("Er sagte \u201Eja\u201C."));
    const BookDocument none = parseHtmlBook(b("<p>He said <q>yes</q>.</p>"), q("b.html"));
    EXPECT_EQ(none.blocks()[0]->text(), q("He said \u201Cyes\u201D."));
}

TEST(HtmlBookTest, ReadsWarAndPeace) {
    const QString dir = testing_support::corpusDir();
    // The book is optional test data, so its absence skips the test instead of failing it.
    if (dir.isEmpty()) GTEST_SKIP() << "no corpus";
    const QByteArray bytes = testing_support::readFileBytes(
        dir + QStringLiteral("/war-and-peace/war-and-peace.pandoc.html"));
    if (bytes.isEmpty()) GTEST_SKIP() << "book missing";
    const BookDocument doc = parseHtmlBook(bytes, QStringLiteral("war-and-peace.pandoc.html"));
    EXPECT_GT(doc.blocks().size(), 10000);
    EXPECT_FALSE(doc.toc().isEmpty());
    EXPECT_FALSE(doc.meta().title.isEmpty());
    // Checks on a real book that no anchor points past the last block.
    for (auto it = doc.anchors().begin(); it != doc.anchors().end(); ++it)
        EXPECT_LT(it.value(), doc.blocks().size());
    for (const BlockPtr& block : doc.blocks()) {
        for (const Inline& r : runsOf(block)) {
            // A link that is left in the text has to be a key of the anchors, otherwise following
            // it would lead nowhere.
            if (r.link) {
                EXPECT_TRUE(doc.anchors().contains(*r.link)) << r.link->toStdString();
            }
        }
    }
}

// ---- shared helpers ---------------------------------------------------------------------

TEST(ClampAnchorsTest, MovesIndexesPastTheEndToTheLastBlock) {
    // With four blocks the last index is 3, so 4 and 5 become 3 while 0 and 3 stay. With no blocks
    // there is no valid index at all, and the anchors are dropped.
    const AnchorMap anchors = {{q(""), 0}, {q("#a"), 3}, {q("#b"), 5}, {q("#c"), 4}};
    const AnchorMap expected = {{q(""), 0}, {q("#a"), 3}, {q("#b"), 3}, {q("#c"), 3}};
    EXPECT_EQ(clampAnchors(anchors, 4), expected);
    EXPECT_TRUE(clampAnchors(anchors, 0).isEmpty());
}

TEST(DropDanglingLinksTest, UnlinksUnknownTargetsAndKeepsEverythingElse) {
    // Holds both kinds of valid target: "#a" is a key of the anchors and "n1" is a key of the
    // notes. Nothing in this block has to change.
    const BlockPtr kept = makeParagraph({run("ok", q("#a")), run("note", q("n1"))});
    const QList<BlockPtr> blocks = {
        kept,
        makeParagraph({run("x", q("#gone")), run("y")}, ParaKind::cite),
        makeHeading(3, {run("h", q("#gone")), run("i", q("#a"))}),
        makeImage(q("pic")),
        makeBreak(),
    };
    const AnchorMap anchors = {{q("#a"), 0}};
    NoteMap notes;
    notes.insert(q("n1"), {makeParagraph({run("text")})});
    const QList<BlockPtr> out = dropDanglingLinks(blocks, anchors, notes);
    ASSERT_EQ(out.size(), 5);
    EXPECT_EQ(out[0], kept);  // unchanged blocks are shared
    const auto* para = blockAs<ParagraphBlock>(out[1]);
    // A block with a dead link is built anew, so its kind, and for the heading its level, have to
    // be carried over. The ASSERT guards the pointer used in the next lines.
    ASSERT_NE(para, nullptr);
    EXPECT_EQ(para->kind(), ParaKind::cite);
    EXPECT_EQ(para->inlines(), QList<Inline>({run("x"), run("y")}));  // not merged again
    const auto* heading = blockAs<HeadingBlock>(out[2]);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->level(), 3);
    // Links are judged run by run: "h" loses its dead target while "i" beside it keeps "#a".
    EXPECT_EQ(heading->inlines(), QList<Inline>({run("h"), run("i", q("#a"))}));
    // Pictures and breaks have no runs to change and are passed on as they are.
    EXPECT_EQ(out[3], blocks[3]);
    EXPECT_EQ(out[4], blocks[4]);
}

}  // namespace
