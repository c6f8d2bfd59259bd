/*
 * Exercises the steps that prepare SVG bytes before any drawing: recognising a document, measuring
 * it, rewriting it so that it names nothing outside itself, and turning style rules into
 * attributes. Small builders assemble the documents, data URIs and bare bitmap headers. Results
 * are parsed again and compared by attribute, or searched as raw bytes where the exact spelling
 * matters. Failure takes two forms: selfContainedSvg returns nullopt, while
 * svgWithStylesAsAttributes hands back its input unchanged.
 */
#include "formats/picture/svg_picture.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QXmlStreamReader>
#include <cstring>

#include "test_support.h"

namespace {

QByteArray png(QColor color) { return testing_support::solidPicture(color, QSize(8, 8)); }

// The headers of a 24-bit BMP picture of w x h pixels, without the pixels: its size reads,
// nothing is ever decoded.
QByteArray bmpHeader(int w, int h) {
    // The file header takes 14 bytes and the info header 40, together 54. Fields not set below
    // stay zero.
    QByteArray out(54, '\0');
    // BMP numbers are little-endian: 8000 is 0x1F40 and goes out as 40 1F 00 00.
    const auto le32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    // The file size counts just the headers, since no pixels follow. The 54 at offset 10 says
    // where pixels would start, and the 40 at offset 14 is the length of the info header.
    le32(2, 54);
    le32(10, 54);
    le32(14, 40);
    le32(18, quint32(w));
    le32(22, quint32(h));
    // One colour plane and 24 bits a pixel. Both fields are 16 bits wide, and their high bytes
    // stay zero.
    out[26] = 1;
    out[28] = 24;
    return out;
}

// toBase64 writes no line breaks, so the test of long values has to insert its own.
QByteArray dataUri(const char* mime, const QByteArray& bytes) {
    return QByteArray("data:") + mime + ";base64," + bytes.toBase64();
}

// Body and attributes are spliced in as they are, so callers must pass text that is already
// escaped, and an unclosed element in the body makes the whole document ill-formed. The xlink
// prefix is declared here so that bodies can use xlink:href.
QByteArray svg(const QByteArray& body, const QByteArray& attributes = "viewBox=\"0 0 10 10\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           attributes + ">" + body + "</svg>";
}

// The values of every attribute with this local name in the document, in order.
QStringList attributeValues(const QByteArray& document, const QString& localName) {
    QStringList out;
    QXmlStreamReader xml(document);
    // Names are then taken as written, prefix included, which the split at the colon below needs.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            const QString name = a.qualifiedName().toString();
            // The part after the last colon is compared: href and xlink:href both count as href,
            // and a name without a colon is compared whole.
            if (name.section(u':', -1) == localName) out << a.value().toString();
        }
    }
    // A parse error also ends the loop, and the shortened list could pass for a real result.
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// The match is textual: "<image" counts wherever those bytes stand, not just at the start of an
// element.
int countOf(const QByteArray& document, const QByteArray& text) {
    return int(document.count(text));
}

}  // namespace

TEST(SvgPictureTest, TellsAnSvgDocumentByItsRootElement) {
    struct Case {
        const char* bytes;
        bool svg;
    };
    // A byte order mark, white space and a prefix on the root name are accepted. Refused are an
    // svg below another root, a name that merely begins with svg, text before the first tag, and
    // no bytes at all.
    for (const Case& c : {
             Case{"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true},
             // Declaration, comments, instructions and a document type come first.
             Case{"<?xml version=\"1.0\"?><!-- made by hand --><?xml-stylesheet href=\"a.css\"?>"
                  "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\"><svg/>",
                  true},
             Case{"\xEF\xBB\xBF  \n<svg/>", true},
             Case{"<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", true},
             Case{"<html><svg/></html>", false},
             Case{"<svgx/>", false},
             Case{"\x89PNG\r\n\x1a\n", false},
             Case{"", false},
             Case{"not markup <svg/>", false},
         }) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isSvgPicture(QByteArray(c.bytes)), c.svg);
    }
}

TEST(SvgPictureTest, DeclaredSizeInPixels) {
    struct Case {
        const char* attributes;
        std::optional<QSizeF> size;
    };
    // A single side borrows the viewBox's proportions: width 700 with 1400 x 2100 gives 700 x 2100
    // / 1400 = 1050, and height 100 with 200 x 50 gives a width of 400. Percentages count as if
    // the side were missing, so the viewBox decides, and without one there is no size. A zero or
    // negative side gives no size even when the other side is usable.
    for (const Case& c : {
             Case{"width=\"300\" height=\"200\"", QSizeF(300, 200)},
             Case{"width=\"300px\" height=\"150.5px\" viewBox=\"0 0 1 1\"", QSizeF(300, 150.5)},
             // 72 pt and 1 in are 96 px; 25.4 mm too.
             Case{"width=\"72pt\" height=\"1in\"", QSizeF(96, 96)},
             Case{"width=\"25.4mm\" height=\"2.54cm\"", QSizeF(96, 96)},
             // One side with the viewBox's proportions; the viewBox alone.
             Case{"width=\"700\" viewBox=\"0 0 1400 2100\"", QSizeF(700, 1050)},
             Case{"height=\"100\" viewBox=\"0,0,200,50\"", QSizeF(400, 100)},
             Case{"viewBox=\"0 0 1400 590\"", QSizeF(1400, 590)},
             Case{"width=\"100%\" height=\"100%\" viewBox=\"0 0 1400 2100\"", QSizeF(1400, 2100)},
             // Nothing usable.
             Case{"", std::nullopt},
             Case{"width=\"0\" height=\"10\"", std::nullopt},
             Case{"width=\"50%\"", std::nullopt},
             Case{"viewBox=\"0 0 -5 10\"", std::nullopt},
         }) {
        SCOPED_TRACE(c.attributes);
        // QSizeF compares approximately, so rounding in the unit conversion does not fail the
        // millimetre and centimetre case.
        EXPECT_EQ(svgDeclaredSize(svg("", c.attributes)), c.size);
    }
    // A raster picture has a size of its own, but this function must not report it.
    EXPECT_EQ(svgDeclaredSize(png(Qt::red)), std::nullopt);
}

TEST(SvgPictureTest, AnImageOfTheBookIsPutInAndNothingOutsideIsKept) {
    const QByteArray red = png(Qt::red);
    // Keeps the references in the order they were asked for. The test can then tell one refused
    // without asking from one that was asked for and turned down.
    QStringList asked;
    // Plays the book's files: two names lead to a raster picture, two to content that is something
    // else, and other names to nothing.
    const SvgResourceReader resources = [&](const QString& reference) -> std::optional<QByteArray> {
        asked << reference;
        if (reference == u"cover.jpg" || reference == u"../images/c.png") return red;
        if (reference == u"other.svg") return svg("<rect width=\"1\" height=\"1\"/>");
        if (reference == u"notes.txt") return QByteArray("plain text");
        return std::nullopt;
    };
    const QByteArray source =
        svg("<image xlink:href=\"cover.jpg\" width=\"10\" height=\"10\"/>"
            "<image href=\"../images/c.png\" width=\"10\" height=\"10\"/>"
            // Outside the book: paths from the root, URLs, a drive, a network path.
            "<image xlink:href=\"/etc/hostname\" width=\"10\" height=\"10\"/>"
            "<image xlink:href=\"file:///etc/hostname\" width=\"10\" height=\"10\"/>"
            "<image xlink:href=\"https://example.org/a.png\" width=\"10\" height=\"10\"/>"
            "<image xlink:href=\"C:\\pictures\\a.png\" width=\"10\" height=\"10\"/>"
            "<image xlink:href=\"\\\\server\\share\\a.png\" width=\"10\" height=\"10\"/>"
            // In the book, but no raster picture, or missing.
            "<image xlink:href=\"other.svg\" width=\"10\" height=\"10\"><title>t</title></image>"
            "<image xlink:href=\"notes.txt\" width=\"10\" height=\"10\"/>"
            "<image xlink:href=\"missing.png\" width=\"10\" height=\"10\"/>");
    const std::optional<QByteArray> safe = selfContainedSvg(source, resources);
    ASSERT_TRUE(safe);
    // Only relative references were asked for, as written.
    EXPECT_EQ(asked, (QStringList{"cover.jpg", "../images/c.png", "other.svg", "notes.txt",
                                  "missing.png"}));
    // The type follows the bytes, not the name: cover.jpg holds PNG data, and its URI says
    // image/png. Plain href is filled in just as xlink:href is.
    EXPECT_EQ(attributeValues(*safe, QStringLiteral("href")),
              (QStringList{QString::fromLatin1(dataUri("image/png", red)),
                           QString::fromLatin1(dataUri("image/png", red))}));
    // The pictures left out go with their content.
    EXPECT_EQ(countOf(*safe, "<image"), 2);
    EXPECT_EQ(countOf(*safe, "<title"), 0);
    // Without a reader of the book's files every reference to a file goes.
    const std::optional<QByteArray> alone = selfContainedSvg(source);
    ASSERT_TRUE(alone);
    EXPECT_EQ(countOf(*alone, "<image"), 0);
}

TEST(SvgPictureTest, EmbeddedPicturesAreKeptOnlyAsRasterPicturesWithinThePixelBudget) {
    const QByteArray green = png(Qt::green);
    // Two pictures of 40 million pixels each: together past the budget.
    const QByteArray big = bmpHeader(8000, 5000);
    const QByteArray source =
        svg("<image id=\"a\" xlink:href=\"" + dataUri("image/png", green) +
            "\" width=\"1\" height=\"1\"/>"
            "<image id=\"b\" xlink:href=\"" +
            dataUri("image/bmp", big) +
            "\" width=\"1\" height=\"1\"/>"
            "<image id=\"c\" xlink:href=\"" +
            dataUri("image/bmp", big) +
            "\" width=\"1\" height=\"1\"/>"
            // An SVG inside would draw without these rules; text that is no picture; no base64.
            "<image id=\"d\" xlink:href=\"" +
            dataUri("image/svg+xml", svg("<image xlink:href=\"/etc/hostname\"/>")) +
            "\" width=\"1\" height=\"1\"/>"
            "<image id=\"e\" xlink:href=\"" +
            dataUri("image/png", "not a picture") +
            "\" width=\"1\" height=\"1\"/>"
            "<image id=\"f\" xlink:href=\"data:image/svg+xml;utf8,&lt;svg/&gt;\" width=\"1\" "
            "height=\"1\"/>");
    const std::optional<QByteArray> safe = selfContainedSvg(source);
    ASSERT_TRUE(safe);
    // The budget is spent in document order. After the 8 x 8 PNG the first bitmap brings the sum
    // to 40,000,064 pixels and stays; the second would make it 80,000,064 and goes. The elements
    // d, e and f fail for their content, whatever their size.
    EXPECT_EQ(attributeValues(*safe, QStringLiteral("id")), (QStringList{"a", "b"}));
}

TEST(SvgPictureTest, LongPictureValuesComeOutAsWrittenAndTheRestAfterThem) {
    // Pictures of some kilobytes: one base64 as it is, one with a line break the reader turns
    // into a space, which the writer then writes as it is.
    const QByteArray uri = dataUri("image/bmp", bmpHeader(40, 30) + QByteArray(6000, 'Z'));
    QByteArray broken = uri;
    // Position 3000 lies within the base64 text: the prefix is 22 characters long, and the 6,054
    // bytes make 8,072 more.
    broken.insert(3000, "\n");
    const QByteArray source = svg("<image id=\"a\" xlink:href=\"" + uri +
                                  "\" width=\"4\" height=\"3\"/>"
                                  "<image id=\"b\" xlink:href=\"" +
                                  broken +
                                  "\" width=\"4\"/>"
                                  "<text x=\"1\">a &amp; b &lt; c</text>");
    const std::optional<QByteArray> safe = selfContainedSvg(source);
    ASSERT_TRUE(safe);
    // The raw bytes are searched, not parsed values, so the prefix, the quotes, the attribute
    // order and the self-closing tag must survive as well.
    EXPECT_TRUE(safe->contains("xlink:href=\"" + uri + "\" width=\"4\" height=\"3\"/>"));
    QByteArray spaced = broken;
    spaced.replace('\n', ' ');
    EXPECT_EQ(attributeValues(*safe, QStringLiteral("href")),
              (QStringList{QString::fromLatin1(uri), QString::fromLatin1(spaced)}));
    EXPECT_EQ(attributeValues(*safe, QStringLiteral("id")), (QStringList{"a", "b"}));
    // The tail is checked up to the closing tag. It shows that copying the long values neither
    // swallowed nor repeated what follows them, and that escaped characters were not unescaped on
    // the way.
    EXPECT_TRUE(safe->contains("<text x=\"1\">a &amp; b &lt; c</text></svg>"));
}

TEST(SvgPictureTest, StyleSheetsAndEntitiesOfTheDocumentTypeAreNotRead) {
    // One document gathers the ways to point at other files: a stylesheet instruction, a document
    // type, @import in plain and in CDATA text, and a use element that names another SVG. Things
    // that must survive stand next to them.
    const QByteArray source =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<?xml-stylesheet type=\"text/css\" href=\"/etc/style.css\"?>\n"
        "<!DOCTYPE svg [<!ENTITY fill \"#00ff00\">]>\n"
        "<!-- a comment -->"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
        "<style>@import url(\"/etc/other.css\");\n rect { stroke: none }</style>"
        "<style><![CDATA[@IMPORT 'x.css'; circle { fill: red }]]></style>"
        "<defs><linearGradient id=\"g\"/></defs>"
        "<rect fill=\"&fill;\" width=\"10\" height=\"10\"/>"
        "<use href=\"#g\"/><use href=\"shapes.svg#star\"/>"
        "<text>caf\xE9</text>"
        "</svg>";
    const std::optional<QByteArray> safe = selfContainedSvg(source);
    ASSERT_TRUE(safe);
    // The result is UTF-8 although the source declares ISO-8859-1, so the single byte E9 of the
    // text has become C3 A9.
    const QString text = QString::fromUtf8(*safe);
    // Not even the XML declaration may stay: its ISO-8859-1 would contradict the UTF-8 bytes that
    // follow.
    EXPECT_FALSE(text.contains(QStringLiteral("<?"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DOCTYPE")));
    EXPECT_FALSE(text.contains(QStringLiteral("comment")));
    // CSS keywords ignore case, and the second sheet writes @IMPORT, so the search must ignore
    // case too.
    EXPECT_FALSE(text.contains(QStringLiteral("import"), Qt::CaseInsensitive));
    EXPECT_TRUE(text.contains(QStringLiteral("rect { stroke: none }")));
    // The cut ends at the semicolon of the import: the space after it, the other rule and the
    // CDATA wrapping stay.
    EXPECT_TRUE(text.contains(QStringLiteral("<![CDATA[ circle { fill: red }]]>")));
    // The entity stays expanded; the declared encoding was read; local references stay.
    EXPECT_TRUE(text.contains(QStringLiteral("fill=\"#00ff00\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("caf\u00E9")));
    // The reference to shapes.svg#star is gone because it names another file, though it ends in a
    // fragment just as #g does.
    EXPECT_EQ(attributeValues(*safe, QStringLiteral("href")), QStringList{"#g"});
}

TEST(SvgPictureTest, RefusesWhatIsNoWellFormedSvg) {
    // The last case is well formed but for an entity that no document type declares, which an XML
    // parser has to report as an error.
    for (const QByteArray& bytes :
         {QByteArray("<svg><g></svg>"), QByteArray("<html/>"), QByteArray("no markup"),
          QByteArray(), svg("<p>&undeclared;</p>")}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(selfContainedSvg(bytes), std::nullopt);
    }
    // The spaces alone fill kMaxSvgBytes, so the tags push the document over the limit. It is well
    // formed otherwise, which leaves its size as the reason for the refusal.
    QByteArray huge = svg(QByteArray(int(kMaxSvgBytes), ' '));
    EXPECT_EQ(selfContainedSvg(huge), std::nullopt);
}

// The attributes of the element with this id.
QMap<QString, QString> attributesOf(const QByteArray& document, const QString& id) {
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.attributes().value(QLatin1String("id")) != id) continue;
        QMap<QString, QString> found;
        for (const QXmlStreamAttribute& a : xml.attributes())
            found.insert(a.qualifiedName().toString(), a.value().toString());
        // The first element with the id wins. A map sorts by name, so the order in which
        // attributes were written does not affect a comparison.
        return found;
    }
    // An id that is not found, or a document that breaks before it, gives an empty map. That
    // cannot pass for a match in the cascade cases, whose expected maps all hold the id.
    return {};
}

TEST(SvgPictureTest, StyleRulesBecomeAttributesByTheCascade) {
    struct Case {
        const char* what;
        QByteArray sheet;
        QByteArray element;  // with id="e"
        QMap<QString, QString> expected;
    };
    const auto map = [](std::initializer_list<std::pair<QString, QString>> pairs) {
        QMap<QString, QString> m;
        for (const auto& [k, v] : pairs) m.insert(k, v);
        return m;
    };
    // Specificity decides first and order only between equals, so #e keeps blue although both .a
    // rules follow it. From the element's own style the property name comes out in lower case and
    // the value without !important, while the style attribute itself stays. In the last case the
    // list that runs into @media, the attribute selector and the pseudo-element add no fill;
    // rect.a gives its stroke-width, and content is left out, being no SVG presentation attribute.
    const Case cases[] = {
        {"an element rule over the attribute", "path{fill:#fff}",
         "<path id=\"e\" d=\"M0 0\" fill=\"red\"/>",
         map({{"id", "e"}, {"d", "M0 0"}, {"fill", "#fff"}})},
        {"a class over an element rule, whatever their order",
         ".box{fill:#000;fill-opacity:.75}path{fill:#fff}", "<path id=\"e\" class=\"title box\"/>",
         map({{"id", "e"}, {"class", "title box"}, {"fill", "#000"}, {"fill-opacity", ".75"}})},
        {"an id over a class; the later of equals", "#e{stroke:blue}.a{stroke:red}.a{stroke:green}",
         "<rect id=\"e\" class=\"a\"/>", map({{"id", "e"}, {"class", "a"}, {"stroke", "blue"}})},
        {"the element's own style over every rule, and comments", "/* x{} */ *{opacity:.5}",
         "<g id=\"e\" style=\"opacity: 1 !important; FILL: none\"/>",
         map({{"id", "e"},
              {"style", "opacity: 1 !important; FILL: none"},
              {"opacity", "1"},
              {"fill", "none"}})},
        {"lists, compounds and what does not match",
         "g path, rect.a, circle.b, rect.a.c, @media print { rect{fill:red} } [x]{fill:red}"
         "rect::before{fill:red} rect.a {stroke-width: 2; content: x}",
         "<rect id=\"e\" class=\"a\"/>", map({{"id", "e"}, {"class", "a"}, {"stroke-width", "2"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray out =
            svgWithStylesAsAttributes(svg("<style>" + c.sheet + "</style>" + c.element));
        // The whole map is compared, so an attribute too many fails the case just as a missing one
        // does.
        EXPECT_EQ(attributesOf(out, QStringLiteral("e")), c.expected) << out.toStdString();
    }
    // Nothing to apply, or nothing readable: the document as it was.
    const QByteArray plain = svg("<rect fill=\"red\"/>");
    // Equality to the byte shows that a document without a sheet is not respelled on its way
    // through.
    EXPECT_EQ(svgWithStylesAsAttributes(plain), plain);
    const QByteArray broken = "<svg><style>rect{fill:red}</style><rect></svg>";
    // The open rect makes the document unreadable. The same bytes come back, not an empty or
    // half-rewritten document.
    EXPECT_EQ(svgWithStylesAsAttributes(broken), broken);
    // Classes apart by any white space.
    EXPECT_EQ(attributesOf(svgWithStylesAsAttributes(svg("<style>.b{fill:red}</style>"
                                                         "<rect id=\"e\" class=\"a\tb\"/>")),
                           QStringLiteral("e"))
                  .value(QStringLiteral("fill")),
              u"red");
}

TEST(SvgPictureTest, ASheetMadeToMultiplyIsGivenUp) {
    // 5,000 rules against 1,000 elements: five million checks, past the bound.
    QByteArray sheet;
    for (int i = 0; i < 5000; ++i) sheet += ".c" + QByteArray::number(i) + "{fill:red}";
    // A single rule out of the 5,000 matches these elements, so the cost lies in checking the
    // rules, not in applying them.
    const QByteArray document =
        svg("<style>" + sheet + "</style>" + QByteArray("<rect class=\"c1\"/>").repeated(1000));
    // Giving up leaves the document as it was: no element is styled while others are not.
    EXPECT_EQ(svgWithStylesAsAttributes(document), document);
    // Within it, the same rules apply.
    const QByteArray fewer =
        svg("<style>" + sheet + "</style>" + QByteArray("<rect class=\"c1\"/>").repeated(100));
    // 5,000 rules against 100 elements make 500,000 checks. The sheet spells its rule fill:red, so
    // the text with the equals sign and quotes counts attributes alone.
    EXPECT_EQ(countOf(svgWithStylesAsAttributes(fewer), "fill=\"red\""), 100);
}

TEST(SvgPictureTest, AStyledCoverKeepsItsPictureAsWritten) {
    // 200 copies of the PNG's bytes make a long attribute value.
    const QByteArray picture = dataUri("image/png", png(Qt::red).repeated(200));
    const QByteArray out = svgWithStylesAsAttributes(
        svg("<style>image{opacity:.9}</style><image id=\"e\" width=\"10\" height=\"10\" "
            "xlink:href=\"" +
            picture + "\"/>"));
    // A value that was cut, split or written twice would give a count other than 1.
    EXPECT_EQ(countOf(out, picture), 1);
    EXPECT_EQ(attributesOf(out, QStringLiteral("e")).value(QStringLiteral("opacity")), u".9");
}
