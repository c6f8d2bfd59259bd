/*
 * Checks the metadata reader for FB2 books by building small documents in memory and comparing the
 * BookMeta, or the error text, that comes back. Most cases go through metaOf, which wraps
 * title-info markup in a description and supplies a fixed path, while failing input goes through
 * failureOf, which turns the exception into a string. Later cases look at how much of the file is
 * read: normally just the part up to the closing description tag, with the whole text as a
 * fallback. Several cases run parseFb2 on the same bytes as well, to compare the full parser with
 * the reader.
 */
#include "formats/fb2/fb2_meta.h"

#include <gtest/gtest.h>

#include "fb2_test_support.h"
#include "formats/book_parse_exception.h"
#include "formats/fb2/fb2_parser.h"
#include "test_support.h"

using fb2_test::description;
using fb2_test::fb2File;

namespace {

// The space after \xE0 matters: a hex escape takes in every hex digit that follows, so without it
// the letter "a" would become part of the number.
const QByteArray kCover = QByteArrayLiteral("\xFF\xD8\xFF\xE0 a jpeg, more or less");

// The path counts as input too, because a book without a usable title is named "Some Book" after
// it. Markup passed as rest lands behind the description, which is where bodies and binaries
// belong.
BookMeta metaOf(const QString& titleInfo, const QString& rest = {}) {
    return readFb2Meta(fb2File(description(titleInfo) + rest),
                       QStringLiteral("/books/Some Book.fb2"));
}

// Returns the message instead of asserting, so one EXPECT_EQ covers both outcomes. The marker
// string at the end means that reading succeeded; an exception of another type passes through and
// fails the test.
QString failureOf(const QByteArray& bytes) {
    try {
        readFb2Meta(bytes, QStringLiteral("x.fb2"));
    } catch (const BookParseException& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

}  // namespace

TEST(Fb2MetaTest, ReadsEveryField) {
    const QString cover = QString::fromLatin1(kCover.toBase64());
    // Mixed into the good values are ones that must vanish: a blank genre, an author whose only
    // name is blank, text in the annotation outside a paragraph, and a second sequence. The
    // nickname counts only for the author with no other name parts. The Base64 is split after ten
    // characters and padded with line breaks, so white space inside a binary has to be skipped.
    const BookMeta meta = metaOf(
        QStringLiteral(
            "<genre>prose_classic</genre><genre> </genre><genre>\n history \n</genre>"
            "<author><first-name>Lev</first-name><middle-name/><last-name> Tolstoy "
            "</last-name></author>"
            "<author><nickname>Anon</nickname></author><author><first-name> </first-name></author>"
            "<author><first-name>A</first-name><middle-name>B</middle-name><last-name>C</last-name>"
            "<nickname>ignored</nickname></author>"
            "<book-title>  War\n and   Peace </book-title>"
            "<annotation>loose text<p>First  line.</p><empty-line/><p>Second "
            "<emphasis>line</emphasis>.</p></annotation>"
            "<coverpage><image l:href=\"#cover.jpg\"/></coverpage>"
            "<lang> ru </lang><sequence name=' Epic ' number='3,5'/><sequence name='Other' "
            "number='9'/>"),
        QStringLiteral("<body><p>text</p></body>"
                       "<binary content-type='image/jpeg' id='cover.jpg'>\n  %1\n  %2\n</binary>")
            .arg(cover.left(10), cover.mid(10)));
    EXPECT_EQ(meta.title, QStringLiteral("War and Peace"));
    EXPECT_EQ(meta.authors, (QStringList{"Lev Tolstoy", "Anon", "A B C"}));
    EXPECT_EQ(meta.genres, (QStringList{"prose_classic", "history"}));
    EXPECT_EQ(meta.annotation, QStringLiteral("First line.\nSecond line."));
    EXPECT_EQ(meta.language, QStringLiteral("ru"));
    EXPECT_EQ(meta.series, QStringLiteral("Epic"));
    // The decimal comma in '3,5' is read as a point. 3.5 has an exact binary form, so plain
    // equality is enough.
    EXPECT_EQ(meta.seriesIndex, 3.5);
    EXPECT_EQ(meta.cover, kCover);
}

TEST(Fb2MetaTest, MissingValuesStayEmpty) {
    const BookMeta meta = metaOf(
        QStringLiteral("<book-title> </book-title><lang/><annotation>only text</annotation>"));
    // A blank title counts as missing, so the file name without its folder and extension takes its
    // place.
    EXPECT_EQ(meta.title, QStringLiteral("Some Book"));
    EXPECT_TRUE(meta.authors.isEmpty());
    EXPECT_TRUE(meta.genres.isEmpty());
    // Text outside a paragraph is dropped, and what remains is no value at all rather than an
    // empty string.
    EXPECT_EQ(meta.annotation, std::nullopt);
    EXPECT_EQ(meta.language, std::nullopt);
    EXPECT_EQ(meta.series, std::nullopt);
    EXPECT_EQ(meta.cover, std::nullopt);

    // Neither file has a title-info: one has a description without it, the other has no
    // description. Comparing whole structs shows that nothing but the title is set, and the path
    // shows that backslashes also separate folders.
    for (const QString& inner :
         {QStringLiteral("<description><document-info/></description><body/>"),
          QStringLiteral("<body><p>no description</p></body>")}) {
        const BookMeta bare = readFb2Meta(fb2File(inner), QStringLiteral("C:\\books\\Dune.fb2"));
        EXPECT_EQ(bare, BookMeta{QStringLiteral("Dune")});
    }
}

TEST(Fb2MetaTest, SeriesAndNumber) {
    struct Case {
        const char* sequence;
        std::optional<QString> series;
        std::optional<double> number;
    };
    // The number depends on the name: a blank or absent name drops both. The reverse doesn't hold,
    // so 'two' or '1,2,3' loses the number and keeps the series "S".
    const Case cases[] = {
        {"<sequence name='   ' number='2'/>", std::nullopt, std::nullopt},
        {"<sequence number='2'/>", std::nullopt, std::nullopt},
        {"<sequence name='S' number=' 3,5 '/>", QStringLiteral("S"), 3.5},
        {"<sequence name='S' number='12'/>", QStringLiteral("S"), 12.0},
        {"<sequence name='S' number='two'/>", QStringLiteral("S"), std::nullopt},
        {"<sequence name='S' number='1,2,3'/>", QStringLiteral("S"), std::nullopt},
        {"<sequence name='S'/>", QStringLiteral("S"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        const BookMeta meta = metaOf(QString::fromLatin1(c.sequence));
        EXPECT_EQ(meta.series, c.series);
        EXPECT_EQ(meta.seriesIndex, c.number);
    }
}

TEST(Fb2MetaTest, CoverLookUp) {
    const QString b64 = QString::fromLatin1(kCover.toBase64());
    struct Case {
        QString image;
        QString binaries;
        bool found;
    };
    // A cover needs a reference starting with '#', a binary with exactly that id, and valid
    // Base64. The href prefix, the quote style, line breaks between attributes and spaces around
    // '=' make no difference. In the last row '#a.b' must not match 'aXb', as it would if the id
    // were used as a pattern with '.' standing for any character.
    const Case cases[] = {
        {"<image l:href='#c'/>", "<binary id='c'>" + b64 + "</binary>", true},
        {"<image xlink:href='#c'/>",
         "<binary\ncontent-type='image/jpeg'\nid = \"c\" >" + b64 + "</binary>", true},
        {"<image href='#c'/>",
         "<binary id='other'>AAAA</binary><binary x='1' id='c'>" + b64 + "</binary>", true},
        {"<image l:href='c'/>", "<binary id='c'>" + b64 + "</binary>", false},
        {"<image l:href='#missing'/>", "<binary id='c'>" + b64 + "</binary>", false},
        {"<image l:href='#c'/>", "<binary id='c'>not * base64</binary>", false},
        {"<image/>", "<binary id='c'>" + b64 + "</binary>", false},
        {"<image l:href='#a.b'/>", "<binary id='aXb'>" + b64 + "</binary>", false},
    };
    for (const Case& c : cases) {
        // Names the failing row by its markup, since the asserts below look the same for each one.
        SCOPED_TRACE((c.image + c.binaries).toStdString());
        const BookMeta meta =
            metaOf("<coverpage>" + c.image + "</coverpage>", "<body/>" + c.binaries);
        EXPECT_EQ(meta.cover.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(meta.cover, kCover);
        }
    }
}

TEST(Fb2MetaTest, ReadsOnlyTheHeadWhenTheDescriptionCloses) {
    // Markup after a closing description tag, with or without a prefix, is never parsed.
    const QByteArray broken =
        fb2File(QStringLiteral("<description><title-info><book-title>Head</book-title></title-info>"
                               "</description ><body><p>unclosed</body>"));
    // The closing tag here has a space before '>' and must still be found. If the search missed
    // it, the unclosed paragraph in the body would make the read fail.
    EXPECT_EQ(readFb2Meta(broken, QStringLiteral("x.fb2")).title, QStringLiteral("Head"));
    const QByteArray prefixed =
        QStringLiteral(
            "<fb:FictionBook "
            "xmlns:fb='u'><fb:description><fb:title-info><fb:book-title>Pre</fb:book-title>"
            "</fb:title-info></fb:description><fb:body><p></fb:body></fb:FictionBook>")
            .toUtf8();
    // The prefix is bound to 'u', so elements are recognised by local name, whatever namespace
    // they are in.
    EXPECT_EQ(readFb2Meta(prefixed, QStringLiteral("x.fb2")).title, QStringLiteral("Pre"));
    // The full parser does read the body, and its failure proves that the markup behind the
    // description really is broken.
    EXPECT_THROW(parseFb2(prefixed, QStringLiteral("x.fb2")), BookParseException);

    // A closing tag written in capitals is not the cut: the whole text is read.
    const QByteArray capital = QStringLiteral(
                                   "<FictionBook><DESCRIPTION><title-info><book-title>Caps</"
                                   "book-title></title-info></DESCRIPTION>"
                                   "<body><p>fine</p></body></FictionBook>")
                                   .toUtf8();
    EXPECT_EQ(readFb2Meta(capital, QStringLiteral("x.fb2")).title, QStringLiteral("Caps"));
    const QByteArray capitalBroken = QStringLiteral(
                                         "<FictionBook><DESCRIPTION><title-info><book-title>Caps</"
                                         "book-title></title-info></DESCRIPTION>"
                                         "<body><p></body></FictionBook>")
                                         .toUtf8();
    // The same capital tag with an unclosed paragraph fails, which confirms that the body was read
    // this time.
    EXPECT_EQ(failureOf(capitalBroken),
              QStringLiteral("The file is damaged: couldn't read the FB2 markup"));
}

TEST(Fb2MetaTest, FallsBackToTheWholeTextWhenTheHeadDoesNotParse) {
    // The first closing tag stands inside a comment, so a cut there leaves the comment open and
    // the head can't be parsed. The title and author come after that point and are found only by
    // reading everything.
    const QByteArray bytes = fb2File(QStringLiteral(
        "<description><title-info><!-- an old </description> was here -->"
        "<book-title>Whole</book-title><author><last-name>Writer</last-name></author>"
        "</title-info></description><body><p>text</p></body>"));
    const BookMeta meta = readFb2Meta(bytes, QStringLiteral("x.fb2"));
    EXPECT_EQ(meta.title, QStringLiteral("Whole"));
    EXPECT_EQ(meta.authors, QStringList{"Writer"});
    // Both entry points must agree on the metadata, whichever route the reader took.
    EXPECT_EQ(parseFb2(bytes, QStringLiteral("x.fb2")).meta(), meta);
}

TEST(Fb2MetaTest, Failures) {
    const QString broken = QStringLiteral("The file is damaged: couldn't read the FB2 markup");
    const QString notFb2 =
        QStringLiteral("This isn't FB2: the file has no FictionBook root element");
    EXPECT_EQ(failureOf(QByteArray()), QStringLiteral("The file is empty: it has no bytes at all"));
    EXPECT_EQ(failureOf("x"), broken);
    EXPECT_EQ(failureOf("<FictionBook><body></FictionBook>"), broken);
    // Each element is well formed, but XML allows a single root, so this counts as damage and not
    // as a wrong format.
    EXPECT_EQ(failureOf("<FictionBook/><FictionBook/>"), broken);
    EXPECT_EQ(failureOf("<html><body/></html>"), notFb2);
    // Root names are matched without regard to case.
    EXPECT_EQ(
        failureOf("<FICTIONBOOK><description><title-info><book-title>C</book-title></title-info>"
                  "</description></FICTIONBOOK>"),
        QStringLiteral("<no failure>"));
    EXPECT_EQ(failureOf("<x:fictionbook xmlns:x='u'/>"), QStringLiteral("<no failure>"));
    // An empty prefix before the colon isn't stripped, so the name doesn't match.
    EXPECT_EQ(failureOf("<:FictionBook/>"), notFb2);

    // From here on messages are expected in Russian, so the text has to follow the current
    // language.
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(failureOf("<html/>"),
              QStringLiteral("Это не FB2: в файле нет корневого элемента FictionBook"));
    EXPECT_THROW(parseFb2("<a>", QStringLiteral("x.fb2")), BookParseException);
}

// The annotation is 100000 elements deep and is still read. The full parser behaves differently:
// the same depth in a body ends in NestingTooDeepError.
TEST(Fb2MetaTest, DeeplyNestedDescriptionIsRead) {
    QString annotation = QStringLiteral("<annotation><p>");
    for (int i = 0; i < 100000; ++i) annotation += QStringLiteral("<emphasis>");
    annotation += QStringLiteral("deep");
    for (int i = 0; i < 100000; ++i) annotation += QStringLiteral("</emphasis>");
    annotation += QStringLiteral("</p></annotation>");
    EXPECT_EQ(metaOf(annotation).annotation, QStringLiteral("deep"));
}

TEST(Fb2MetaTest, EncodingDeclaredInTheFirst200Bytes) {
    // "мир" in KOI8-R reads as "НЙТ" in Windows-1251.
    const QByteArray rest =
        "<FictionBook><description><title-info><book-title>\xCD\xC9\xD2</book-title>"
        "</title-info></description><body><p>\xCD\xC9\xD2</p></body></FictionBook>";
    // Here the declaration comes first and overrides what the bytes would suggest, even though the
    // result is not a word.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
    EXPECT_EQ(readFb2Meta(declaration + rest, QStringLiteral("x.fb2")).title,
              QStringLiteral("НЙТ"));
    // Past byte 200 the declaration is not seen and the decoder's guess (KOI8-R) stands.
    const QByteArray late = QByteArray(200, ' ') + declaration + rest;
    // The 200 spaces fill offsets 0 to 199, so the declaration starts at offset 200, the first one
    // outside the range.
    EXPECT_EQ(readFb2Meta(late, QStringLiteral("x.fb2")).title, QStringLiteral("мир"));
    EXPECT_EQ(parseFb2(late, QStringLiteral("x.fb2")).blocks()[0]->text(), QStringLiteral("мир"));
}
