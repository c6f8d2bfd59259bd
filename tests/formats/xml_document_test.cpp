/*
 * Checks the XML tree from the text that goes in to the elements read back. The first tests cover
 * references, white space, names and attributes, and which input is refused with XmlSyntaxError.
 * Others free parts of the tree with dropChildren and then read the remaining elements through
 * handles taken before, which must give what was parsed. The last tests enter through parseBytes
 * and compare its tree with that of the same bytes decoded first, using a text dump of both.
 */
#include "formats/xml_document.h"

#include <gtest/gtest.h>

#include "formats/text_decoder.h"
#include "xml_dump.h"

namespace {

// The temporary document lives until the whole expression is done, so it needs no variable here.
QString textOf(const QString& xml) { return XmlDocument::parse(xml).root().text(); }

}  // namespace

TEST(XmlDocumentTest, DecodesPredefinedEntitiesAndCharacterReferences) {
    EXPECT_EQ(textOf(QStringLiteral("<a>&amp;&lt;&gt;&quot;&apos;</a>")), QStringLiteral("&<>\"'"));
    // Decimal 65 is A and hexadecimal 42 is B. 10FFFF is the last code point and needs two UTF-16
    // units, so it shows that a reference can give more than one QChar.
    EXPECT_EQ(textOf(QStringLiteral("<a>&#65;&#x42;&#x10FFFF;&#1105;</a>")),
              QStringLiteral("AB") + QString::fromUcs4(U"\U0010FFFF", 1) + QStringLiteral("ё"));
    // Attribute values follow the same rules as text: &#33; becomes "!", and the unknown &nbsp;
    // stays as written.
    const XmlDocument doc = XmlDocument::parse(QStringLiteral("<a v='x&amp;y&#33;&nbsp;'/>"));
    EXPECT_EQ(doc.root().attribute("v"), QStringLiteral("x&y!&nbsp;"));
}

TEST(XmlDocumentTest, ReferencesThatStayAsWritten) {
    // The references are unknown names, zero, the surrogates D800 and DFFF (57343), values past
    // 10FFFF including one too big for 32 bits, missing or wrong digits, a capital X, and forms
    // broken by a space, letter case or a missing semicolon.
    const QString kept[] = {
        QStringLiteral("&nbsp;"),     QStringLiteral("&#0;"),
        QStringLiteral("&#xD800;"),   QStringLiteral("&#57343;"),
        QStringLiteral("&#x110000;"), QStringLiteral("&#99999999999999;"),
        QStringLiteral("&#;"),        QStringLiteral("&#x;"),
        QStringLiteral("&#X41;"),     QStringLiteral("&#12a;"),
        QStringLiteral("& amp;"),     QStringLiteral("&amp"),
        QStringLiteral("&AMP;"),      QStringLiteral("&"),
    };
    for (const QString& ref : kept) {
        SCOPED_TRACE(ref.toStdString());
        // The x and y around the reference show that a rejected one takes none of its neighbours
        // with it.
        EXPECT_EQ(textOf(QStringLiteral("<a>x") + ref + QStringLiteral("y</a>")),
                  QStringLiteral("x") + ref + QStringLiteral("y"));
    }
    // A DTD's own entity is not expanded.
    EXPECT_EQ(textOf(QStringLiteral("<!DOCTYPE a [<!ENTITY e 'boom'>]><a>&e;</a>")),
              QStringLiteral("&e;"));
}

TEST(XmlDocumentTest, CdataIsTakenAsWrittenAndTextJoinsAllDepths) {
    // Read in order this gives a, b, the decoded & from c, the CDATA with its &amp; untouched, and
    // z. The comment and the instruction add nothing to the text.
    const XmlDocument doc = XmlDocument::parse(
        QStringLiteral("<r>a<b>b<c>&amp;</c></b><![CDATA[<&amp;>]]><!-- c --><?pi x?>z</r>"));
    EXPECT_EQ(doc.root().text(), QStringLiteral("ab&<&amp;>z"));
    // Comments and instructions are no nodes either, so z comes directly after the CDATA.
    QList<XmlNode::Kind> kinds;
    for (XmlNode n : doc.root().childNodes()) kinds.append(n.kind());
    EXPECT_EQ(kinds, (QList<XmlNode::Kind>{XmlNode::Kind::text, XmlNode::Kind::element,
                                           XmlNode::Kind::cdata, XmlNode::Kind::text}));
}

TEST(XmlDocumentTest, KeepsWhiteSpaceRunsBetweenElements) {
    const XmlDocument doc =
        XmlDocument::parse(QStringLiteral("<p><b>one</b> <i>two</i>\r\n\t<b>three</b></p>"));
    QStringList texts;
    for (XmlNode n : doc.root().childNodes()) {
        if (n.kind() == XmlNode::Kind::text) texts.append(n.text());
    }
    // The run between the second pair of elements was written as \r\n and a tab. The line end
    // arrives as a single \n, and the white space is otherwise kept.
    EXPECT_EQ(texts, (QStringList{QStringLiteral(" "), QStringLiteral("\n\t")}));
    EXPECT_EQ(doc.root().text(), QStringLiteral("one two\n\tthree"));
}

TEST(XmlDocumentTest, NamesAttributesAndChildren) {
    const XmlDocument doc = XmlDocument::parse(
        QStringLiteral("<?xml version='1.0'?><fb:Book xmlns:fb='u' z='1' l:href='#x' a='2'>"
                       "<fb:p/>text<q/><fb:p id='second'/></fb:Book>"));
    const XmlElement root = doc.root();
    EXPECT_EQ(root.qualifiedName(), QStringLiteral("fb:Book"));
    EXPECT_EQ(root.localName(), QStringLiteral("Book"));
    EXPECT_EQ(root.qualifiedNameUtf8(), QByteArrayView("fb:Book"));
    QStringList names;
    for (const XmlAttribute& a : root.attributes()) names.append(a.name + u'=' + a.value);
    // Attributes keep the order in which they were written, and the namespace declaration is
    // listed as an ordinary one.
    EXPECT_EQ(names, (QStringList{"xmlns:fb=u", "z=1", "l:href=#x", "a=2"}));
    EXPECT_EQ(root.attributes()[2].localName(), QStringLiteral("href"));
    // attribute() compares the name as written, prefix included, so "href" does not find "l:href".
    EXPECT_EQ(root.attribute("href"), std::nullopt);
    QStringList children;
    for (XmlElement c : root.children()) children.append(c.qualifiedName());
    EXPECT_EQ(children, (QStringList{"fb:p", "q", "fb:p"}));
    // firstChild() compares the local name instead, so "p" finds "fb:p". Letter case matters, as
    // the next check shows.
    EXPECT_EQ(root.firstChild(u"p").qualifiedName(), QStringLiteral("fb:p"));
    EXPECT_TRUE(root.firstChild(u"P").isNull());
    // Handles compare by the element they stand for, so the parent reached from a child equals the
    // root taken earlier.
    EXPECT_EQ(root.firstChild(u"q").parent(), root);
    EXPECT_TRUE(root.parent().isNull());
    EXPECT_TRUE(XmlDocument::parse(QStringLiteral("<a/>")).root().children().empty());
}

TEST(XmlDocumentTest, AttributeValuesAreNormalised) {
    // A tab or line end typed into a value becomes one space, and \r\n counts as one. A line end
    // written as &#10; is meant literally and stays.
    const XmlDocument doc = XmlDocument::parse(QStringLiteral("<a v='x\ty\r\nz&#10;'/>"));
    EXPECT_EQ(doc.root().attribute("v"), QStringLiteral("x y z\n"));
}

TEST(XmlDocumentTest, WellFormednessErrorsAreSyntaxErrors) {
    // The rows fall into groups: elements left open or closed wrongly, no root or two roots, a
    // declaration or DOCTYPE that is repeated or out of place, a bare "<" in text, an attribute
    // value without quotes, and a null character.
    const QString broken[] = {
        QStringLiteral("<a><b></a>"),
        QStringLiteral("<a>"),
        QStringLiteral("<a></a></b>"),
        QStringLiteral("<a/><b/>"),
        QStringLiteral("just text"),
        QString(),
        QStringLiteral("<!-- only a comment -->"),
        QStringLiteral("<?xml version='1.0'?><?xml version='1.0'?><a/>"),
        QStringLiteral("<a/><?xml version='1.0'?>"),
        QStringLiteral("<a><?xml version='1.0'?></a>"),
        QStringLiteral("<!DOCTYPE a><!DOCTYPE a><a/>"),
        QStringLiteral("<a/><!DOCTYPE a>"),
        QStringLiteral("<a>1 < 2</a>"),
        QStringLiteral("<a x=1/>"),
        QStringLiteral("<a>x") + QChar(u'\0') + QStringLiteral("</a><b/>"),
    };
    for (const QString& text : broken) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(XmlDocument::parse(text), XmlSyntaxError);
    }
}

TEST(XmlDocumentTest, AcceptsCommentsInstructionsAndTextAroundTheRoot) {
    // The input is text already, so the declared windows-1251 has no effect on "ё". Stray text
    // after the root is accepted and is not part of the root's text, while text without a root is
    // refused.
    const XmlDocument doc = XmlDocument::parse(
        QStringLiteral("<?xml version='1.0' encoding='windows-1251'?><!-- x --><!DOCTYPE a><?pi?>"
                       "<a>ё</a>stray text<!-- y -->"));
    EXPECT_EQ(doc.root().text(), QStringLiteral("ё"));
}

TEST(XmlDocumentTest, DeepNestingNeedsNoRecursion) {
    // Deep enough that one call for each level would exhaust a usual stack, be it in parsing, in
    // text() or in freeing the tree.
    constexpr int depth = 100000;
    QString xml;
    // Each level takes 3 characters to open and 4 to close, so 8 for each leaves room to spare.
    xml.reserve(depth * 8 + 8);
    for (int i = 0; i < depth; ++i) xml += QStringLiteral("<e>");
    xml += QStringLiteral("x");
    for (int i = 0; i < depth; ++i) xml += QStringLiteral("</e>");
    const XmlDocument doc = XmlDocument::parse(xml);
    EXPECT_EQ(doc.root().text(), QStringLiteral("x"));
}

TEST(XmlDocumentTest, DroppedChildrenLeaveTheRestAndNeedNoRecursion) {
    constexpr int depth = 100000;
    // The root holds text, a comment and elements side by side, so dropping up to an element also
    // has to deal with what lies between elements. The chain inside b makes freeing it a matter of
    // depth.
    QString xml = QStringLiteral("<r>0<a>1</a> <!-- c --><b x='y'>");
    xml.reserve(depth * 8 + 64);
    for (int i = 0; i < depth; ++i) xml += QStringLiteral("<e>");
    xml += QStringLiteral("deep");
    for (int i = 0; i < depth; ++i) xml += QStringLiteral("</e>");
    xml += QStringLiteral("</b> <c>3<d>4</d></c>5<f>6</f></r>");
    XmlDocument doc = XmlDocument::parse(xml);
    const XmlElement root = doc.root();

    // All handles are taken before anything is dropped; those to elements that stay are used again
    // afterwards.
    const XmlElement a = root.firstChild();
    ASSERT_EQ(a.localName(), QStringLiteral("a"));
    const XmlElement b = a.nextSibling();
    ASSERT_EQ(b.localName(), QStringLiteral("b"));
    const XmlElement c = b.nextSibling();
    ASSERT_EQ(c.localName(), QStringLiteral("c"));
    const XmlElement f = c.nextSibling();
    EXPECT_TRUE(f.nextSibling().isNull());

    // Everything before c goes, the text and the comment between the elements too.
    doc.dropChildren(root, c);
    EXPECT_EQ(root.firstChild(), c);
    // firstChild() skips text, so only the node list can show that the space before c is gone too.
    EXPECT_EQ((*root.childNodes().begin()).toElement(), c);
    // What is left reads 3 and 4 from c, 5 from the root's own text and 6 from f.
    EXPECT_EQ(root.text(), QStringLiteral("3456"));

    doc.dropChildren(c, c.firstChild());  // keeps d, drops the text before it
    EXPECT_EQ(c.text(), QStringLiteral("4"));
    // A null element is accepted, and there is nothing to drop.
    doc.dropChildren(XmlElement());

    // Without a second argument all children go, text included. The element itself keeps its name.
    doc.dropChildren(root);
    EXPECT_TRUE(root.firstChild().isNull());
    EXPECT_TRUE(root.childNodes().empty());
    EXPECT_EQ(doc.root().qualifiedName(), QStringLiteral("r"));
}

// A large document freed part by part, in order and out of it: the text that only freed parts
// held is given back in whole pages, and everything that stays reads exactly as parsed.
TEST(XmlDocumentTest, FreedPartsGiveTheirTextBackAndTheRestStaysWhole) {
    const int parts = 200;
    // Every part repeats its own number, so text read from another part's place would not compare
    // equal. A part is 1400 to 1800 characters long.
    const auto partText = [](int i) { return QStringLiteral("part %1 ").arg(i).repeated(200); };
    QString xml = QStringLiteral(
        "<?xml version='1.0'?><book lang='ru' id='b1'><head t='x'>Head"
        "</head><body n='main'>");
    for (int i = 0; i < parts; ++i)
        xml +=
            QStringLiteral("<s id='s%1'><p>").arg(i) + partText(i) + QStringLiteral("</p></s>\n");
    xml += QStringLiteral("</body><tail k='v'>Tail ") + partText(-1) +
           QStringLiteral("</tail></book>");
    XmlDocument doc = XmlDocument::parse(xml);
    const XmlElement root = doc.root();
    const XmlElement head = root.firstChild();
    const XmlElement body = head.nextSibling();
    const XmlElement tail = body.nextSibling();
    // Parsing alone gives nothing back, so the counts below come from dropChildren only.
    EXPECT_EQ(doc.releasedBytes(), 0);

    // A part in the middle goes first, then the parts in order, as the readers free them.
    XmlElement middle = body.firstChild();
    // A hundred steps from s0 lead to s100; the line ends between the parts are text and are not
    // counted.
    for (int i = 0; i < parts / 2; ++i) middle = middle.nextSibling();
    qint64 released = 0;
    int i = 0;
    for (XmlElement s = body.firstChild(); s; ++i) {
        ASSERT_EQ(s.attribute("id"), QStringLiteral("s%1").arg(i));
        ASSERT_EQ(s.text(), partText(i)) << i;
        // The next part has to be fetched first, since the call below frees s. After the last part
        // it is null, and the call then drops all that is left in the body.
        const XmlElement next = s.nextSibling();
        doc.dropChildren(body, next);
        // The total never falls, but it may stand still, because memory goes back in whole pages
        // and a part need not complete one.
        EXPECT_GE(doc.releasedBytes(), released);
        released = doc.releasedBytes();
        // Part 100 loses its children while parts 11 to 99 before it still hold theirs, which
        // leaves a gap in the middle of the text.
        if (i == 10) doc.dropChildren(middle);
        if (i + 1 == parts / 2) {
            // The part whose children went early keeps its name and attribute.
            ASSERT_EQ(next, middle);
            EXPECT_EQ(next.attribute("id"), QStringLiteral("s%1").arg(parts / 2));
            EXPECT_EQ(next.text(), QString());
            const XmlElement after = next.nextSibling();
            doc.dropChildren(body, after);
            s = after;
            // The loop's own ++i still runs after continue and makes this 101, which matches s101,
            // now held in s.
            i = parts / 2;
            continue;
        }
        s = next;
    }
    // Equal to the number of parts only if none was skipped or met twice.
    EXPECT_EQ(i, parts);
    EXPECT_TRUE(body.firstChild().isNull());
    // Most of the body's text has been given back, none of what stays.
#ifdef Q_OS_UNIX
    EXPECT_GT(doc.releasedBytes(), qint64(xml.size()) * 8 / 10);
#endif
    // The document is pure ASCII, so its number of characters is also its size in UTF-8 bytes. The
    // head and tail are still in use, so less than all of it can be gone.
    EXPECT_LT(doc.releasedBytes(), qint64(xml.size()));
    EXPECT_EQ(root.attribute("lang"), QStringLiteral("ru"));
    EXPECT_EQ(root.attribute("id"), QStringLiteral("b1"));
    EXPECT_EQ(head.attribute("t"), QStringLiteral("x"));
    EXPECT_EQ(head.text(), QStringLiteral("Head"));
    EXPECT_EQ(body.qualifiedName(), QStringLiteral("body"));
    EXPECT_EQ(body.attribute("n"), QStringLiteral("main"));
    EXPECT_EQ(tail.attribute("k"), QStringLiteral("v"));
    EXPECT_EQ(tail.text(), QStringLiteral("Tail ") + partText(-1));

    // The last part of a document, with nothing after it, goes too.
    doc.dropChildren(tail);
    // The attribute stands just before the dropped text, and freeing must stop short of it.
    EXPECT_EQ(tail.attribute("k"), QStringLiteral("v"));
    EXPECT_TRUE(tail.childNodes().empty());
    EXPECT_EQ(root.qualifiedName(), QStringLiteral("book"));
}

TEST(XmlDocumentTest, BytesAreDecodedWithTheDeclaredEncodingOnce) {
    // "Мир" in Windows-1251; as UTF-8 these bytes are invalid.
    const QByteArray cp1251 =
        QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a t='\xCC'>\xCC\xE8\xF0</a>");
    const XmlDocument doc = XmlDocument::parseBytes(cp1251);
    EXPECT_EQ(doc.root().text(), QStringLiteral("Мир"));
    EXPECT_EQ(doc.root().attribute("t"), QStringLiteral("М"));

    // UTF-8 bytes that declare another encoding are not decoded twice by the parser.
    const QByteArray utf8 =
        QStringLiteral("\uFEFF<?xml version='1.0' encoding='ISO-8859-1'?><a>ё</a>").toUtf8();
    // The byte order mark outweighs the declared ISO-8859-1. Read as that page, the two bytes of
    // "ё" would come out as two characters.
    EXPECT_EQ(XmlDocument::parseBytes(utf8).root().text(), QStringLiteral("ё"));
    EXPECT_EQ(XmlDocument::parseBytes(QStringLiteral("<a>ё</a>").toUtf8()).root().text(),
              QStringLiteral("ё"));
    EXPECT_THROW(XmlDocument::parseBytes(QByteArray()), XmlSyntaxError);
}

// The dump of parseBytes, or "!" when it refuses the bytes.
QString bytesDump(const QByteArray& bytes) {
    // A refusal becomes a value, so two ways of reading can be compared even where both refuse the
    // input.
    try {
        return xmlDump(XmlDocument::parseBytes(bytes).root());
    } catch (const XmlSyntaxError&) {
        return QStringLiteral("!");
    }
}

// The same for text that is already decoded, so both sides of a comparison report a refusal alike.
QString textDump(const QString& text) {
    try {
        return xmlDump(XmlDocument::parse(text).root());
    } catch (const XmlSyntaxError&) {
        return QStringLiteral("!");
    }
}

TEST(XmlDocumentTest, BytesThatAreUtf8ReadAsTheirDecodedText) {
    // Each input with the text decodeText makes of it under the declaration at its start.
    struct Case {
        // decodeText takes the declared encoding as an argument, so each row repeats by hand what
        // its bytes declare.
        QByteArray bytes;
        std::optional<QString> declared;
    };
    // Holds two-byte letters, a known, a numeric and an unknown reference, and CDATA, so that a
    // difference in any of these shows in the dump.
    const QByteArray cyrillic =
        QStringLiteral("<a t='ё&amp;'>мир &#x44F; &nbsp;<![CDATA[<&>]]> </a>").toUtf8();
    const Case cases[] = {
        {cyrillic, std::nullopt},
        {"<?xml version='1.0' encoding='UTF-8'?>" + cyrillic, QStringLiteral("UTF-8")},
        {"<?xml version='1.0' encoding='x-unknown'?>" + cyrillic, QStringLiteral("x-unknown")},
        {"\xEF\xBB\xBF" + cyrillic, std::nullopt},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" + cyrillic, std::nullopt},  // a second mark is text
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='koi8-r'?>" + cyrillic,
         QStringLiteral("koi8-r")},
        // Valid UTF-8 that declares a single-byte page is read in that page.
        {"<?xml version='1.0' encoding='windows-1251'?>" + cyrillic,
         QStringLiteral("windows-1251")},
        {"<?xml version='1.0' encoding='latin1'?><a>\xC3\xA9</a>", QStringLiteral("latin1")},
        // Not UTF-8: the guess.
        {"<a>\xCC\xE8\xF0</a>", std::nullopt},
        {"\xEF\xBB\xBF<a>\xFF</a>", std::nullopt},
        {QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), std::nullopt},
        // Refused either way.
        {QByteArray("<a>\0</a>", 8), std::nullopt},
        {"<a/><b/>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Shown as hex because some rows are not valid UTF-8 and some contain zero bytes.
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        // Whatever way parseBytes takes, the tree must be the one that decoding first and parsing
        // afterwards gives.
        EXPECT_EQ(bytesDump(c.bytes), textDump(decodeText(c.bytes, c.declared)));
    }
    // Fixes one dump in full, since the loop would also pass if both sides were wrong in the same
    // way. The references &amp; and &#x44F; are decoded, &nbsp; is kept, and CDATA appears in
    // brackets.
    EXPECT_EQ(bytesDump(cyrillic), QStringLiteral("<a t=ё&>\"мир я &nbsp;\"[<&>]\" \"</>"));
}
