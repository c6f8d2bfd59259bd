/*
 * Checks how an EPUB's package document becomes book metadata, through readEpubMeta, and a
 * resolved manifest and spine, through openEpubPackage. The tests build an archive in memory from
 * the epub_test helpers, pass it through metaOf or packageOf, and compare the parsed values.
 * simpleBook supplies a valid book around the one piece a test varies, while tests about finding
 * the package call zipOf directly to control which entries exist and in what order. Tables of
 * cases carry a label or their metadata into the failure output, so a broken row can be told from
 * its neighbours.
 */
#include "formats/epub/epub_package.h"

#include <gtest/gtest.h>

#include <QImage>

#include "epub_builder.h"
#include "formats/picture/picture_reader.h"
#include "formats/zip/zip_pack.h"
#include "test_support.h"

using namespace epub_test;

namespace {

// Gives the spine something real to point at; no expectation depends on its text.
const QByteArray kChapter = xhtml("<p>Text</p>");

// The item c1 comes before extraManifest, so the extra items keep their own relative order after a
// page. Hrefs in extraManifest are relative to OEBPS, but names in extraFiles are full archive
// paths: the href "a.png" needs the entry "OEBPS/a.png".
QByteArray simpleBook(const QByteArray& metadata, const QByteArray& extraManifest = "",
                      const QList<Entry>& extraFiles = {}, const QByteArray& version = "3.0") {
    QList<Entry> files{{"OEBPS/c1.xhtml", kChapter}};
    files += extraFiles;
    return epub(opf(metadata, item("c1", "c1.xhtml") + extraManifest, itemref("c1"), version),
                files);
}

// The name matters when the metadata holds no title, because the title is then taken from it.
BookMeta metaOf(const QByteArray& bytes, const QString& name = QStringLiteral("book.epub")) {
    return readEpubMeta(bytes, name);
}

// The archive is a local that ends with this call, so tests look only at parsed values of the
// result, such as ids and paths.
EpubPackage packageOf(const QByteArray& bytes) {
    const ZipPack zip = ZipPack::open(bytes, QStringLiteral("EPUB"));
    return openEpubPackage(zip, QStringLiteral("book.epub"));
}

TEST(EpubPackage, ReadsVersion2MetadataWithMimetypeLast) {
    // Each field gets blank or repeated values to show which one counts. Title and language take
    // the first value that isn't blank, so the blank title gives way to the second one, whose
    // double space and line break each shrink to a single space. Creators and subjects are
    // collected in document order without the blank ones; the role doesn't filter them, and a
    // repeated name stays.
    const QByteArray metadata =
        "<dc:title>  </dc:title><dc:title>The  Book\n Title</dc:title><dc:title>Second</dc:title>"
        "<dc:creator opf:role=\"aut\">Anna A</dc:creator><dc:creator> </dc:creator>"
        "<dc:creator opf:role=\"edt\">Boris B</dc:creator><dc:creator>Anna A</dc:creator>"
        "<dc:language> ru-RU </dc:language><dc:language>en</dc:language>"
        "<dc:subject>Novel</dc:subject><dc:subject/><dc:subject>War</dc:subject>";
    const BookMeta meta = metaOf(simpleBook(metadata, "", {}, "2.0"));
    EXPECT_EQ(meta.title, "The Book Title");
    EXPECT_EQ(meta.authors, QStringList({"Anna A", "Boris B", "Anna A"}));
    EXPECT_EQ(meta.language, "ru-RU");
    EXPECT_EQ(meta.genres, QStringList({"Novel", "War"}));
    // What the package doesn't mention stays unset, not an empty string or zero.
    EXPECT_FALSE(meta.series);
    EXPECT_FALSE(meta.seriesIndex);
    EXPECT_FALSE(meta.annotation);
    EXPECT_FALSE(meta.cover);
}

// The first package versions wrap the metadata in dc-metadata and x-metadata and write the
// Dublin Core names with capitals.
TEST(EpubPackage, ReadsThroughTheOldMetadataWrappers) {
    // One creator stands after the wrappers, directly in the metadata, so both places must feed
    // the same list, in document order.
    const QByteArray metadata =
        "<dc-metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:Title>Old Book</dc:Title><dc:Creator role=\"aut\">Anna A</dc:Creator>"
        "<dc:Language>de</dc:Language><dc:Subject>Novel</dc:Subject>"
        "<dc:Description>Told long ago.</dc:Description></dc-metadata>"
        "<x-metadata><meta name=\"cover\" content=\"img\"/>"
        "<meta name=\"calibre:series\" content=\"Saga\"/></x-metadata>"
        "<dc:creator>Boris B</dc:creator>";
    const BookMeta meta = metaOf(
        simpleBook(metadata, item("img", "a.png", "image/png") + item("b", "b.png", "image/png"),
                   {{"OEBPS/a.png", "A-PNG"}, {"OEBPS/b.png", "B-PNG"}}, "1.0"));
    EXPECT_EQ(meta.title, "Old Book");
    EXPECT_EQ(meta.authors, QStringList({"Anna A", "Boris B"}));
    EXPECT_EQ(meta.language, "de");
    EXPECT_EQ(meta.genres, QStringList({"Novel"}));
    EXPECT_EQ(meta.annotation, "Told long ago.");
    EXPECT_EQ(meta.series, "Saga");
    EXPECT_EQ(meta.cover, QByteArray("A-PNG"));

    // Outside the wrapper the names keep their letter case.
    const BookMeta direct =
        metaOf(simpleBook("<dc:Title>Capital</dc:Title><dc:title>Small</dc:title>"));
    // The capitalised title comes first, so matching in any letter case would give "Capital" here.
    EXPECT_EQ(direct.title, "Small");
}

TEST(EpubPackage, DescriptionWithEscapedMarkupBecomesLines) {
    // The text is decoded twice. The XML parser turns &lt;p&gt; into a tag and &amp;amp; into
    // &amp;, then the description's own markup is read, which leaves a plain &. Paragraph ends and
    // BR break lines whatever their letter case, the i tags vanish without a break, and blanks
    // with a tab between them become one space. Only the first description is used.
    const BookMeta meta = metaOf(simpleBook(
        "<dc:description>&lt;p&gt;One&lt;/P&gt;&lt;p&gt;Two, \t three &amp;amp; "
        "&lt;i&gt;four&lt;/i&gt;"
        "&lt;BR /&gt;five&lt;/p&gt;</dc:description><dc:description>Later</dc:description>"));
    EXPECT_EQ(meta.annotation, "One\nTwo, three & four\nfive");

    // A blank description is passed over for the next one. Without markup the line breaks in the
    // text count: empty lines are dropped, each line is trimmed, and runs of blanks or tabs inside
    // it become one space.
    const BookMeta plain =
        metaOf(simpleBook("<dc:description>  </dc:description><dc:description>Line  one\r\n\n   "
                          "line\ttwo </dc:description>"));
    EXPECT_EQ(plain.annotation, "Line one\nline two");
}

TEST(EpubPackage, PackageWithoutMetadataTakesTitleFromFileName) {
    // The package also declares no namespace, and its manifest must still be read: the cover can
    // only come from there, as the first image listed.
    const QByteArray package = "<?xml version=\"1.0\"?><package version=\"2.0\"><manifest>" +
                               item("c1", "c1.xhtml") + item("img", "a.png", "image/png") +
                               "</manifest><spine>" + itemref("c1") + "</spine></package>";
    const BookMeta meta =
        metaOf(epub(package, {{"OEBPS/c1.xhtml", kChapter}, {"OEBPS/a.png", "PNGDATA"}}),
               QStringLiteral("/books/Stories.fb2.epub"));
    // The folder and both suffixes go, so "/books/Stories.fb2.epub" gives "Stories".
    EXPECT_EQ(meta.title, "Stories");
    EXPECT_TRUE(meta.authors.isEmpty());
    EXPECT_TRUE(meta.genres.isEmpty());
    EXPECT_EQ(meta.cover, QByteArray("PNGDATA"));
}

TEST(EpubPackage, FindsPackageWithoutContainerByFirstOpfEntry) {
    const QByteArray first =
        opf("<dc:title>First</dc:title>", item("c1", "c1.xhtml"), itemref("c1"));
    const QByteArray second =
        opf("<dc:title>Second</dc:title>", item("c1", "c1.xhtml"), itemref("c1"));
    // Built with zipOf because epub() always adds a container. Archive order decides between the
    // two packages, and swapping them below must swap the title.
    const QByteArray bytes = zipOf({{"OEBPS/c1.xhtml", kChapter},
                                    {"OEBPS/content.opf", first},
                                    {"Other/extra.OPF", second},
                                    {"mimetype", "application/epub+zip"}});
    EXPECT_EQ(metaOf(bytes).title, "First");
    // The extension counts in any letter case, otherwise "extra.OPF" would be skipped and the
    // title would be "First".
    const QByteArray upper = zipOf({{"Other/extra.OPF", second}, {"OEBPS/content.opf", first}});
    EXPECT_EQ(metaOf(upper).title, "Second");
}

TEST(EpubPackage, ContainerVariants) {
    const QByteArray package =
        opf("<dc:title>Named</dc:title>", item("c1", "c1.xhtml"), itemref("c1"));
    // A rootfile with an empty path and one without a path are both skipped. The third path is
    // percent-decoded before the lookup, so "my%20book.opf" finds the entry "my book.opf".
    const QByteArray twoRoots =
        "<container><rootfiles><rootfile full-path=\"\"/><rootfile media-type=\"x\"/>"
        "<rootfile full-path=\"OPS/my%20book.opf\"/></rootfiles></container>";
    EXPECT_EQ(
        metaOf(zipOf({{"META-INF/container.xml", twoRoots}, {"OPS/my book.opf", package}})).title,
        "Named");

    // The container's name is matched in any letter case.
    const QByteArray caseDiffers = zipOf(
        {{"META-INF/container.xml", container("OPS/package.opf")}, {"ops/package.opf", package}});
    EXPECT_EQ(metaOf(caseDiffers).title, "Named");

    // A container naming a missing file does not fall back to other .opf entries.
    const QByteArray missing = zipOf(
        {{"META-INF/container.xml", container("OPS/absent.opf")}, {"OPS/package.opf", package}});
    // failure() returns an empty string when nothing is thrown, so quietly opening the other
    // package would show up as a mismatch.
    EXPECT_EQ(failure([&] { metaOf(missing); }),
              "The file is damaged: the EPUB has no book description (OPF)");
}

TEST(EpubPackage, FailureMessages) {
    const QByteArray package = opf("", item("c1", "c1.xhtml"), itemref("c1"));
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    const QString noOpf = "The file is damaged: the EPUB has no book description (OPF)";
    const QString markup = "The file is damaged: couldn't read the EPUB markup";
    // An archive without any .opf entry and an .opf whose root element isn't a package give the
    // same message. The broken container has no package beside it either, yet the markup error is
    // expected: the container is parsed first, and its failure isn't turned into a missing
    // package. The last row starts with a ZIP signature, so the signature alone must not pass for
    // an archive.
    const QList<Case> cases{
        {"no package at all", zipOf({{"mimetype", "application/epub+zip"}, {"a.xhtml", kChapter}}),
         noOpf},
        {"root is not package", zipOf({{"OEBPS/content.opf", "<opf:manifest xmlns:opf=\"x\"/>"}}),
         noOpf},
        {"broken container", zipOf({{"META-INF/container.xml", "<container><rootfiles>"}}), markup},
        {"broken package", zipOf({{"a/content.opf", "<package><metadata></package>"}}), markup},
        {"no archive", QByteArray("PK\x03\x04 not really a zip"),
         "The file is damaged: couldn't open EPUB as an archive"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure([&] { metaOf(c.bytes); }), c.message) << c.what;

    // The same bytes must now give the German text. Checks of English messages in this test have
    // to stay above this line.
    testing_support::useLanguage(Language::de);
    EXPECT_EQ(failure([&] { metaOf(cases[0].bytes); }),
              "Die Datei ist beschädigt: Im EPUB fehlt die Buchbeschreibung (OPF)");
}

TEST(EpubPackage, ManifestSpineAndVersion) {
    // Seven items go in and four come out: the one without an href and the one without an id are
    // dropped, and the two "dup" items merge. Hrefs resolve against the package's folder, lose
    // their fragment and are percent-decoded, so "../images/c.jpg" leaves OEBPS and becomes
    // "images/c.jpg".
    const QByteArray manifest =
        item("c1", "Text/ch%201.xhtml#start") + item("img", "../images/c.jpg", "image/jpeg") +
        "<item id=\"noHref\" media-type=\"x\"/><item href=\"noid.xhtml\"/>" +
        item("dup", "first.xhtml") + item("c2", "c2.xhtml", "application/xhtml+xml", "nav  svg") +
        item("dup", "second.xhtml", "text/html");
    // References that name no item, or have no idref, are skipped without an error. The second c1
    // stays, since a spine may repeat an item.
    const QByteArray spine =
        itemref("c1") + itemref("missing") + itemref("dup") + itemref("c1") + "<itemref/>";
    // None of the manifest's files are in the archive, so paths are resolved without asking
    // whether the entry exists. The empty version leaves the attribute out, which reads as "2.0".
    const EpubPackage pkg = packageOf(epub(opf("", manifest, spine, "", " toc=\"ncx\""), {}));
    EXPECT_EQ(pkg.version, "2.0");
    EXPECT_EQ(pkg.ncxId, "ncx");
    ASSERT_EQ(pkg.manifest.size(), 4);
    EXPECT_EQ(pkg.manifest[0].path, "OEBPS/Text/ch 1.xhtml");
    EXPECT_EQ(pkg.manifest[1].path, "images/c.jpg");
    EXPECT_EQ(pkg.manifest[2].id, "dup");  // keeps its first place, takes the later value
    EXPECT_EQ(pkg.manifest[2].path, "OEBPS/second.xhtml");
    EXPECT_EQ(pkg.manifest[2].mediaType, "text/html");
    // The properties are split at runs of spaces and compared as whole words, so "na" doesn't
    // match "nav".
    EXPECT_TRUE(pkg.manifest[3].hasProperty(u"nav"));
    EXPECT_TRUE(pkg.manifest[3].hasProperty(u"svg"));
    EXPECT_FALSE(pkg.manifest[3].hasProperty(u"na"));
    QStringList spinePaths;
    for (const EpubItem& i : pkg.spine) spinePaths.append(i.path);
    EXPECT_EQ(spinePaths, QStringList({"OEBPS/Text/ch 1.xhtml", "OEBPS/second.xhtml",
                                       "OEBPS/Text/ch 1.xhtml"}));

    EXPECT_EQ(packageOf(simpleBook("")).version, "3.0");
    EXPECT_FALSE(packageOf(simpleBook("")).ncxId);
}

TEST(EpubPackage, SeriesConventions) {
    // Writes an EPUB 3 collection whose refinements point back to it by id. The id is fixed, so a
    // case can use this once and must write further collections by hand with other ids. An empty
    // type or position leaves that refinement out.
    const auto collection = [](const QByteArray& text, const QByteArray& type,
                               const QByteArray& position) {
        QByteArray out = "<meta id=\"c1\" property=\"belongs-to-collection\">" + text + "</meta>";
        if (!type.isEmpty())
            out += "<meta refines=\"#c1\" property=\"collection-type\">" + type + "</meta>";
        if (!position.isEmpty())
            out += "<meta refines=\"#c1\" property=\"group-position\">" + position + "</meta>";
        return out;
    };
    const auto calibre = [](const QByteArray& series, const QByteArray& index) {
        QByteArray out = "<meta name=\"calibre:series\" content=\"" + series + "\"/>";
        // Tests for null, not empty: "" still writes the tag with an empty value, while
        // QByteArray() leaves the tag out. The table has a row for each.
        if (!index.isNull())
            out += "<meta name=\"calibre:series_index\" content=\"" + index + "\"/>";
        return out;
    };
    struct Case {
        QByteArray metadata;
        std::optional<QString> series;
        std::optional<double> index;
    };
    // An index is a plain decimal number, with a comma or a point and blanks around it allowed:
    // "2,5" gives 2.5. Exponents, hex, "inf" and "nan" are refused, and 400 nines are plain digits
    // but overflow a double. A refused index leaves the series name in place, and a blank series
    // name leaves the index in place. When calibre tags repeat, the later ones replace the
    // earlier, so the unreadable "x" also removes the 1 before it.
    const QList<Case> cases{
        {calibre(" Saga ", "2,5"), "Saga", 2.5},
        {calibre("Saga", " 3 "), "Saga", 3.0},
        {calibre("Saga", "II"), "Saga", std::nullopt},
        {calibre("Saga", "inf"), "Saga", std::nullopt},
        {calibre("Saga", "nan"), "Saga", std::nullopt},
        {calibre("Saga", "1e400"), "Saga", std::nullopt},
        {calibre("Saga", "1e2"), "Saga", std::nullopt},
        {calibre("Saga", "0x10"), "Saga", std::nullopt},
        {calibre("Saga", QByteArray(400, '9')), "Saga", std::nullopt},
        {calibre("Saga", ""), "Saga", std::nullopt},
        {calibre("Saga", QByteArray()), "Saga", std::nullopt},
        {calibre("  ", "4"), std::nullopt, 4.0},
        {calibre("First", "1") + calibre("Second", "x"), "Second", std::nullopt},
        {collection("Saga", "set", "3"), std::nullopt, std::nullopt},
        {collection("Saga", "series", "3"), "Saga", 3.0},
        {collection("Saga", "", "4,5"), "Saga", 4.5},
        {collection("Saga", "series", "inf"), "Saga", std::nullopt},
        {collection("Saga", "series", "3") + calibre("Other", QByteArray()), "Other", std::nullopt},
        {collection("Saga", "series", "3") + calibre("Saga", QByteArray()), "Saga", 3.0},
        {collection("Saga", "series", "3") + calibre("Other", "7"), "Other", 7.0},
        // The first collection that counts is taken; a "set" does not count.
        {collection("Set", "set", "1") +
             "<meta id=\"c2\" property=\"belongs-to-collection\">Real</meta>"
             "<meta refines=\"#c2\" property=\"group-position\">2</meta>"
             "<meta id=\"c3\" property=\"belongs-to-collection\">Late</meta>",
         "Real", 2.0},
    };
    for (const Case& c : cases) {
        const BookMeta meta = metaOf(simpleBook(c.metadata));
        EXPECT_EQ(meta.series, c.series) << c.metadata.constData();
        // A calibre series beats a collection, and it borrows the collection's position only when
        // both name the same series: "Saga" keeps 3, but "Other" without its own index gets none.
        EXPECT_EQ(meta.seriesIndex, c.index) << c.metadata.constData();
    }
}

TEST(EpubPackage, CoverChoice) {
    // Each entry has distinct bytes, so the expected cover tells which file was picked.
    // "other.png" lies outside OEBPS and is listed in no manifest.
    const QList<Entry> files{{"OEBPS/a.png", "A-PNG"},
                             {"OEBPS/b.jpg", "B-JPG"},
                             {"OEBPS/c d.png", "C-D-PNG"},
                             {"OEBPS/cover.xhtml", kChapter},
                             {"other.png", "OTHER"}};
    const QByteArray a = item("a", "a.png", "image/png");
    const QByteArray bProp = item("b", "b.jpg", "image/jpeg", "cover-image");
    const QByteArray page = item("page", "cover.xhtml");
    struct Case {
        const char* what;
        QByteArray metadata;
        QByteArray manifest;
        std::optional<QByteArray> cover;
    };
    // The rows fix the order of choice: the last cover meta, matched as an id and then as a path,
    // next the cover-image property, and last the first image in the manifest. A meta that matches
    // nothing passes on to the next rule. Once an item is matched the choice is final, so a page
    // or a missing entry gives no cover even when a usable image is listed.
    const QList<Case> cases{
        {"meta cover", "<meta name=\"cover\" content=\"a\"/>", a + bProp, QByteArray("A-PNG")},
        {"later meta cover wins",
         "<meta name=\"cover\" content=\"b\"/><meta name=\"cover\" content=\"a\"/>", a + bProp,
         QByteArray("A-PNG")},
        {"cover-image property", "", a + bProp, QByteArray("B-JPG")},
        {"meta naming no item", "<meta name=\"cover\" content=\"zz\"/>", a + bProp,
         QByteArray("B-JPG")},
        {"first image", "", page + a, QByteArray("A-PNG")},
        {"meta cover is a page", "<meta name=\"cover\" content=\"page\"/>", page + a + bProp,
         std::nullopt},
        {"entry missing", "", item("m", "missing.png", "image/png", "cover-image") + a,
         std::nullopt},
        {"no image", "", page, std::nullopt},
        // A path where an id belongs, resolved against the package folder.
        {"meta names a path", "<meta name=\"cover\" content=\"a.png\"/>", bProp + a,
         QByteArray("A-PNG")},
        {"meta names a path with dots", "<meta name=\"cover\" content=\"./sub/../a.png\"/>",
         bProp + a, QByteArray("A-PNG")},
        {"meta names an escaped path", "<meta name=\"cover\" content=\"c%20d.png\"/>",
         bProp + item("cd", "c%20d.png", "image/png"), QByteArray("C-D-PNG")},
        {"an id wins over a path", "<meta name=\"cover\" content=\"a.png\"/>",
         item("a.png", "b.jpg", "image/jpeg") + a, QByteArray("B-JPG")},
        {"path of no item", "<meta name=\"cover\" content=\"other.png\"/>", bProp + a,
         QByteArray("B-JPG")},
        {"path of a page", "<meta name=\"cover\" content=\"cover.xhtml\"/>", page + bProp,
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(metaOf(simpleBook(c.metadata, c.manifest, files)).cover, c.cover) << c.what;
}

// Standard Ebooks' cover: an SVG around a picture of the book; the cover is drawn from the SVG
// with that picture put in, and nothing outside the book is named any more.
TEST(EpubPackage, AnSvgCoverTakesThePicturesItNamesFromTheBook) {
    // Picture, viewBox and the size drawn below all have the ratio 2:3, so the red fills the
    // drawing without bars.
    const QByteArray jpeg = testing_support::solidPicture(Qt::red, QSize(30, 45), "JPEG");
    // The first link is relative to the SVG's own folder: from OEBPS/images it leads to
    // OEBPS/art/cover.jpg. The second is an absolute path, and the third climbs above the
    // archive's root, although an entry called "outside.png" does exist there.
    const QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "viewBox=\"0 0 300 450\"><image width=\"300\" height=\"450\" "
        "xlink:href=\"../art/cover.jpg\"/><image width=\"300\" height=\"450\" "
        "xlink:href=\"/etc/hostname\"/><image xlink:href=\"../../../../outside.png\"/></svg>";
    const BookMeta meta =
        metaOf(simpleBook("", item("cover", "images/cover.svg", "image/svg+xml", "cover-image"),
                          {{"OEBPS/images/cover.svg", svg},
                           {"OEBPS/art/cover.jpg", jpeg},
                           {"outside.png", "NOT-A-PICTURE"}}));
    // Stops the test here, since the lines below dereference the cover.
    ASSERT_TRUE(meta.cover);
    // The picture is embedded byte for byte as a data URI, so the cover can be drawn without the
    // archive.
    EXPECT_TRUE(meta.cover->contains("data:image/jpeg;base64," + jpeg.toBase64()));
    EXPECT_FALSE(meta.cover->contains("hostname"));
    EXPECT_FALSE(meta.cover->contains("outside"));
    // The two refused images must be gone as elements, not just lose their links.
    EXPECT_EQ(meta.cover->count("<image"), 1);
    const QImage drawn = PictureReader(*meta.cover).read(QSize(100, 150));
    // The pixel read next is only valid if the drawing has this size.
    ASSERT_EQ(drawn.size(), QSize(100, 150));
    const QColor middle = drawn.pixelColor(50, 75);
    // Pure red is 255, 0, 0; the bounds leave room for JPEG loss and scaling.
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
}

}  // namespace
