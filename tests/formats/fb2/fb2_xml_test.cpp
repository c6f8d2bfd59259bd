/*
 * Checks the FB2 helpers that clean text, name elements, decode Base64, find binaries and parse
 * bytes. Two of the tests compare a helper with a plainer route to the same answer: space
 * collapsing against a regular expression, and parsing from bytes against decoding first and
 * parsing after. The rest compare with fixed results.
 */
#include "formats/fb2/fb2_xml.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "formats/book_parse_exception.h"
#include "formats/fb2/fb2_binary.h"
#include "formats/xml_dump.h"

namespace {

// Each run of spaces, tabs and line breaks becomes one space, also at the ends, where nothing is
// trimmed. U+00A0 is outside the set and stays. The text is copied first because replace() changes
// the string it is called on.
QString referenceCollapse(const QString& text) {
    static const QRegularExpression run(QStringLiteral("[ \\t\\r\\n]+"));
    return QString(text).replace(run, QStringLiteral(" "));
}

}  // namespace

TEST(Fb2XmlTest, CollapsesSpaceRunsAtEveryPosition) {
    // Runs placed around the scanner's block edges and at both ends.
    const QString fills[] = {QStringLiteral("  "), QStringLiteral(" \t"),
                             QStringLiteral("\n"), QStringLiteral(" \r\n "),
                             QStringLiteral(" "),  QStringLiteral("\u00A0 \u00A0")};
    for (int length : {0, 1, 62, 63, 64, 65, 127, 128, 200}) {
        for (int at : {0, 1, 62, 63, 64, 65, 127, 128}) {
            // Inserting past the end would make QString pad the gap with spaces and change the
            // case under test.
            if (at > length) continue;
            for (const QString& fill : fills) {
                QString text(length, u'a');
                // Single spaces at 5, 14, 23 and so on must come through unchanged, so the scan
                // also meets spaces that need no work.
                for (int i = 5; i < length; i += 9) text[i] = u' ';
                text.insert(at, fill);
                SCOPED_TRACE(
                    QStringLiteral("%1/%2/%3").arg(length).arg(at).arg(fill.size()).toStdString());
                EXPECT_EQ(fb2::collapseSpaces(text), referenceCollapse(text));
            }
        }
    }
    // Unlike collapsing, cleaning also trims the ends, and there U+00A0 and U+3000 count as
    // spaces. QString compares null and empty as equal, so the second check accepts either.
    EXPECT_EQ(fb2::clean(QStringLiteral(" \t a \n\n b\u00A0")), QStringLiteral("a b"));
    EXPECT_EQ(fb2::clean(QStringLiteral("\u3000")), QString());
}

TEST(Fb2XmlTest, NamesAndReferences) {
    const XmlDocument doc = XmlDocument::parse(QStringLiteral(
        "<FB:Section xmlns:FB='u' xlink:href='#a' l:href='#b'><:odd/><Ü/></FB:Section>"));
    // Names are compared without their prefix and in lower case, beyond ASCII too: FB:Section
    // gives "section" and Ü gives "ü". A leading colon isn't a prefix separator, so ":odd" keeps
    // it and a search for "odd" finds nothing.
    EXPECT_EQ(fb2::name(doc.root()), QStringLiteral("section"));
    EXPECT_EQ(fb2::href(doc.root()), QStringLiteral("#a"));
    QStringList names;
    for (XmlElement c : doc.root().children()) names.append(fb2::name(c));
    EXPECT_EQ(names, (QStringList{":odd", "ü"}));
    EXPECT_EQ(fb2::name(fb2::child(doc.root(), u"ü")), QStringLiteral("ü"));
    EXPECT_TRUE(fb2::child(doc.root(), u"odd").isNull());
}

TEST(Fb2XmlTest, Base64) {
    // Whitespace is skipped wherever it stands, but one foreign character rejects the whole text,
    // even when it comes after the padding.
    EXPECT_EQ(fb2::decodeBase64(QStringLiteral("  SGVs\n\tbG8=\r\n")), QByteArray("Hello"));
    EXPECT_EQ(fb2::decodeBase64(QStringLiteral("SGVs*bG8=")), std::nullopt);
    EXPECT_EQ(fb2::decodeBase64(QStringLiteral("SGVsbG8=ё")), std::nullopt);
}

TEST(Fb2XmlTest, BinaryTextSearch) {
    // The markup is broken on purpose. The content of "a(1)" runs from the end of its tag to the
    // next closing tag, so it takes in "<binaryid='c'>", which isn't a binary tag itself. Of the
    // two binaries with id "c" the first one wins. Ids match literally and in full: "a" doesn't
    // find "a(1)" and "." finds nothing. A binary that is never closed counts as not found.
    const QString text = QStringLiteral(
        "<FictionBook><binary id='x' <binary\tid=\"a(1)\"><binaryid='c'>no</binary>"
        "<binary content-type='image/png' id='c'>\n C1 \n</binary><binary id='c'>C2</binary>"
        "<binary id='open'>never closed");
    EXPECT_EQ(fb2::findBinaryText(text, QStringLiteral("a(1)")),
              QStringLiteral("<binaryid='c'>no"));
    EXPECT_EQ(fb2::findBinaryText(text, QStringLiteral("c")), QStringLiteral("\n C1 \n"));
    EXPECT_EQ(fb2::findBinaryText(text, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(fb2::findBinaryText(text, QStringLiteral("open")), std::nullopt);
    EXPECT_EQ(fb2::findBinaryText(text, QStringLiteral(".")), std::nullopt);
}

TEST(Fb2XmlTest, BinaryTextSearchOnAHugeText) {
    // Several megabytes of Base64 before the wanted binary; plain string search, no regex limits.
    QString text = QStringLiteral("<FictionBook><binary id='big'>");
    text += QString(6 * 1024 * 1024, u'A');
    text += QStringLiteral("</binary><binary id='cover'>Q09WRVI=</binary>");
    EXPECT_EQ(fb2::findBinaryText(text, QStringLiteral("big"))->size(), 6 * 1024 * 1024);
    EXPECT_EQ(fb2::findBinaryText(text, QStringLiteral("cover")), QStringLiteral("Q09WRVI="));
}

// The dump of the parsed document, or "!" and the failure message.
template <typename F>
QString rootDump(F&& parse) {
    // The mark keeps a failure from passing for a dump, so two routes that both fail agree only if
    // their messages match.
    try {
        // The document is a temporary that lives until the end of this full expression, so the
        // dump has to be made here and not from a stored root.
        return xmlDump(parse().root());
    } catch (const BookParseException& e) {
        return QStringLiteral("!") + e.message();
    }
}

TEST(Fb2XmlTest, BytesParseAsTheirDecodedText) {
    const QByteArray body =
        QStringLiteral("<FictionBook><body><p>Война &amp; мир</p></body></FictionBook>").toUtf8();
    // The inputs cover a declaration that agrees with the bytes, one contradicted by a byte order
    // mark, one that misreads valid UTF-8, and windows-1251 bytes with and without a declaration.
    // The last three are a wrong root, an unclosed root and no bytes.
    const QByteArray files[] = {
        body,
        "<?xml version='1.0' encoding='utf-8'?>" + body,
        "\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1251'?>" + body,
        "<?xml version='1.0' encoding='windows-1251'?>" + body,  // valid UTF-8 read as 1251
        "<?xml version='1.0' "
        "encoding='windows-1251'?><FictionBook><p>\xCC\xE8\xF0</p></FictionBook>",
        "<FictionBook><p>\xCC\xE8\xF0</p></FictionBook>",
        "<html/>",
        "<FictionBook>",
        "",
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.constData());
        // Only agreement is checked, not which text or message is the right one.
        EXPECT_EQ(rootDump([&] { return fb2::parseRootBytes(bytes); }),
                  rootDump([&] { return fb2::parseRoot(fb2::decodeXmlText(bytes)); }));
    }
}
