// make_fuzz_seeds DIR: writes small books of every format into DIR/<format>/ as fuzzing seeds.
// The archive formats get each book twice: as a bundle of its entries (fuzz_archive.h), which the
// fuzz targets pack into a fresh archive, and as the archive itself.

#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QRect>
#include <QString>
#include <cstdio>
#include <cstring>

#include "formats/nesting_guard.h"
#include "formats/pdf/pdf_fixtures.h"
#include "fuzz_archive.h"

namespace {

using Entries = QList<fuzz_archive::Entry>;

// One pixel PNG.
const char kPngBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg"
    "==";

// Every seed ends here or in writeZip. An existing file of the same name is overwritten, so the
// tool can run again into the same DIR. False means the file could not be opened or took fewer
// bytes than given; main collects that in `ok`.
bool write(const QString& dir, const QString& name, const QByteArray& bytes) {
    // QFile does not create folders, so the format's folder has to exist before the open. mkpath
    // also succeeds when the folder is already there, and if it cannot make one the open below
    // fails and reports it.
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes a bundle as a plain file with no ZIP structure around it, so a mutation changes the
// entries' text directly instead of breaking checksums or compressed data. fuzz_reader splits such
// a file again and zips the entries itself.
bool writeBundle(const QString& dir, const QString& name, const Entries& entries) {
    return write(dir, name, fuzz_archive::joinBundle(entries));
}

// The entries with one of them replaced.
Entries withEntry(Entries entries, const QByteArray& name, const QByteArray& data) {
    // `entries` came by value, so the caller's list stays as it was. A name that matches no entry
    // changes nothing and gives no error: renaming an entry in epubBook or docxBook means renaming
    // it in the withEntry calls too.
    for (auto& entry : entries)
        if (entry.first == name) entry.second = data;
    return entries;
}

// Builds a real archive through libzip. The order of `entries` becomes the order in the archive,
// which matters to EPUB, whose mimetype entry has to come first. Nothing reaches the disk until
// zip_close, so the early returns leave no half-written seed.
bool writeZip(const QString& dir, const QString& name, const Entries& entries) {
    QDir().mkpath(dir);
    const QByteArray path = (dir + QLatin1Char('/') + name).toLocal8Bit();
    int error = 0;
    // ZIP_TRUNCATE drops what an archive left by an earlier run held; without it the new entries
    // would be added to the old ones.
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    // The names and data are bound by reference, not copied. That is what keeps the buffers handed
    // to libzip valid until the close after the loop; a temporary made inside the loop would be
    // gone by then.
    for (const auto& [entry, data] : entries) {
        // libzip reads the buffer at zip_close; the list outlives it.
        zip_source_t* src = zip_source_buffer(zip, data.constData(), data.size(), 0);
        // On success the archive takes over `src` and frees it itself. On failure it does not, so
        // the branch below has to free the source before it discards the archive.
        const zip_int64_t index = zip_file_add(zip, entry.constData(), src, ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            zip_discard(zip);
            return false;
        }
        // The EPUB container format wants mimetype uncompressed, so that its text can be read at a
        // fixed place near the start of the file. The other entries keep libzip's default
        // compression.
        if (entry == "mimetype") zip_set_file_compression(zip, index, ZIP_CM_STORE, 0);
    }
    // The entries are read and the file is written here, so an unreadable buffer or a full disk
    // shows up as a non-zero result of this call and not earlier.
    return zip_close(zip) == 0;
}

// One small FB2 book that touches many elements at once. Its links resolve within it: #n1 leads to
// the section in the notes body, #s2 forward to the second chapter, and #cover.png, used by the
// cover page and by a picture in the text, to the binary at the end. The picture stays in base64,
// as FB2 holds it, so kPngBase64 goes in undecoded.
QByteArray fb2Book() {
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
               "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
               "<description><title-info><genre>prose_classic</genre><genre>sf</genre>"
               "<author><first-name>Лев</first-name><middle-name>Н.</middle-name>"
               "<last-name>Толстой</last-name></author><book-title>Война и мир</book-title>"
               "<annotation><p>Роман-эпопея.</p><p><emphasis>Том</emphasis> первый</p></annotation>"
               "<coverpage><image l:href=\"#cover.png\"/></coverpage><lang>ru</lang>"
               "<sequence name=\"Эпопея\" number=\"2\"/></title-info></description>\n"
               "<body><title><p>Война и мир</p></title><epigraph><p>Эпиграф</p>"
               "<text-author>Автор</text-author></epigraph>"
               "<section id=\"s1\"><title><p>Часть первая</p></title>"
               "<section><title><p>Глава I</p></title><p>— Eh bien, mon prince.<a l:href=\"#n1\" "
               "type=\"note\">1</a> <strong>Жирный</strong> и <emphasis>курсив</emphasis>, "
               "<sup>2</sup><sub>3</sub><code>x</code> <a l:href=\"#s2\">дальше</a></p>"
               "<empty-line/><subtitle>* * *</subtitle><poem><stanza><v>Строка</v></stanza></poem>"
               "<cite><p>Цитата</p></cite><image l:href=\"#cover.png\"/></section></section>"
               "<section id=\"s2\"><title><p>Глава II</p></title><p>Конец.</p>"
               "<table><tr><td>ячейка</td></tr></table></section></body>\n"
               "<body name=\"notes\"><section id=\"n1\"><title><p>1</p></title><p>Ну, князь.</p>"
               "</section></body>\n<binary id=\"cover.png\" content-type=\"image/png\">") +
           kPngBase64 + "</binary>\n</FictionBook>\n";
}

// An EPUB 3 book with both kinds of contents, nav.xhtml and toc.ncx. Paths are relative to the
// file that holds them: text/chapter%201.xhtml in OEBPS/content.opf is the entry
// "OEBPS/text/chapter 1.xhtml" once %20 is read as a space, and ../images/cover.png in that
// chapter is OEBPS/images/cover.png. The seed thus needs both the decoding and the joining of
// paths to work.
Entries epubBook() {
    return {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
         "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>"},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
         "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<dc:title>War and Peace</dc:title><dc:creator>Leo Tolstoy</dc:creator>"
         "<dc:language>en</dc:language><dc:subject>Fiction</dc:subject>"
         "<dc:description>&lt;p&gt;A novel.&lt;/p&gt;</dc:description>"
         "<meta name=\"calibre:series\" content=\"Classics\"/>"
         "<meta name=\"calibre:series_index\" content=\"3\"/>"
         "<meta name=\"cover\" content=\"cover\"/></metadata><manifest>"
         "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
         "properties=\"nav\"/>"
         "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
         "<item id=\"cover\" href=\"images/cover.png\" media-type=\"image/png\" "
         "properties=\"cover-image\"/>"
         "<item id=\"c1\" href=\"text/chapter%201.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c2\" href=\"text/notes.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "</manifest><spine toc=\"ncx\"><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine>"
         "</package>"},
        {"OEBPS/nav.xhtml",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><nav epub:type=\"toc\"><ol>"
         "<li><a href=\"text/chapter%201.xhtml#c1\">Chapter I</a><ol><li>"
         "<a href=\"text/chapter%201.xhtml#p2\">Part</a></li></ol></li></ol></nav></body></html>"},
        {"OEBPS/toc.ncx",
         "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
         "<navPoint id=\"n1\"><navLabel><text>Chapter I</text></navLabel>"
         "<content src=\"text/chapter%201.xhtml\"/></navPoint></navMap></ncx>"},
        {"OEBPS/images/cover.png", QByteArray::fromBase64(kPngBase64)},
        {"OEBPS/text/chapter 1.xhtml",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>I</title></head><body>"
         "<h2 id=\"c1\">Chapter I</h2><p>Well, Prince<a href=\"notes.xhtml#n1\" "
         "epub:type=\"noteref\">1</a>, so <b>Genoa</b> and <i>Lucca</i>.</p>"
         "<p id=\"p2\">Second <a href=\"#c1\">back</a></p><hr/><img src=\"../images/cover.png\"/>"
         "<blockquote><p>Quote</p></blockquote><ul><li>one</li></ul></body></html>"},
        {"OEBPS/text/notes.xhtml",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><section epub:type=\"endnotes\"><ol>"
         "<li id=\"n1\" epub:type=\"endnote\"><p>A note.</p></li></ol></section></body></html>"},
    };
}

// Goes inside the root tag of each WordprocessingML part below, right after the element name and a
// space. The parts use the prefixes w and r, so a part without these declarations would not be
// well-formed for a parser that knows namespaces.
const QByteArray kWordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// An EPUB 2 book: NCX contents, cover by meta, the old metadata wrapper, an HTML chapter.
Entries epub2Book() {
    // The package file lies at the root of the archive, so its paths are entry names as they
    // stand, unlike in epubBook. The contents nest one point in another (One, then Two inside it),
    // with targets #a and #b on the two headings. The chapter ends with font, div, b and p left
    // open, which an XML parser refuses and an HTML parser has to repair.
    return {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
         "<rootfile full-path=\"content.opf\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>"},
        {"content.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
         "<metadata><dc-metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<dc:title>Anna</dc:title><dc:creator opf:role=\"aut\">Tolstoy</dc:creator>"
         "<dc:language>ru</dc:language></dc-metadata><meta name=\"cover\" content=\"img\"/>"
         "</metadata><manifest>"
         "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
         "<item id=\"img\" href=\"cover.png\" media-type=\"image/png\"/>"
         "<item id=\"c1\" href=\"c1.html\" media-type=\"text/html\"/>"
         "</manifest><spine toc=\"ncx\"><itemref idref=\"c1\"/></spine>"
         "<guide><reference type=\"cover\" href=\"c1.html\"/></guide></package>"},
        {"toc.ncx",
         "<?xml version=\"1.0\"?><ncx><navMap><navPoint><navLabel><text>One</text></navLabel>"
         "<content src=\"c1.html#a\"/><navPoint><navLabel><text>Two</text></navLabel>"
         "<content src=\"c1.html#b\"/></navPoint></navPoint></navMap></ncx>"},
        {"cover.png", QByteArray::fromBase64(kPngBase64)},
        {"c1.html",
         "<html><head><title>c</title></head><body><h1 id=\"a\">One</h1><p>Text<a href=\"#n1\">"
         "<sup>1</sup></a> <q>quoted</q></p><h2 id=\"b\">Two</h2><ol><li><p>item</p></li></ol>"
         "<aside id=\"n1\"><p>Note <a href=\"#a\">back</a></p></aside><table><tr><td>x</td>"
         "</tr></table><font><div><b>soup<p>more</body></html>"},
    };
}

// A Word document with its styles, footnote, picture and core properties. The parts hang together
// by ids: the blip's rId5 leads through document.xml.rels to media/image1.png, which is relative
// to word/ and so means word/media/image1.png. Footnote 1 is in footnotes.xml, and the hyperlink
// to ch1 goes to the bookmark around the heading. Changing an id in one part breaks its partner in
// another.
Entries docxBook() {
    const QByteArray& w = kWordNamespaces;
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
         "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
         "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/></Relationships>"},
        {"docProps/core.xml",
         "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/"
         "package/2006/metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<dc:title>Война и мир</dc:title><dc:creator>Лев Толстой</dc:creator>"
         "<dc:language>ru</dc:language><dc:subject>Роман</dc:subject></cp:coreProperties>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
         "2006/relationships\"><Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/"
         "officeDocument/2006/relationships/image\" Target=\"media/image1.png\"/>"
         "<Relationship Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/hyperlink\" Target=\"http://example.com\" TargetMode=\"External\"/>"
         "</Relationships>"},
        {"word/media/image1.png", QByteArray::fromBase64(kPngBase64)},
        {"word/styles.xml",
         "<?xml version=\"1.0\"?><w:styles " + w +
             "><w:style w:type=\"paragraph\" "
             "w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:pPr><w:outlineLvl "
             "w:val=\"0\"/>"
             "</w:pPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name "
             "w:val=\"Title\"/></w:style><w:style w:type=\"character\" w:styleId=\"Strong\">"
             "<w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style></w:styles>"},
        {"word/footnotes.xml", "<?xml version=\"1.0\"?><w:footnotes " + w +
                                   "><w:footnote w:id=\"1\"><w:p><w:r>"
                                   "<w:t>Сноска.</w:t></w:r></w:p></w:footnote></w:footnotes>"},
        {"word/document.xml",
         "<?xml version=\"1.0\"?><w:document " + w +
             "><w:body>"
             "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t>Война и "
             "мир</w:t></w:r></w:p>"
             "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:bookmarkStart w:id=\"0\" "
             "w:name=\"ch1\"/><w:r><w:t>Глава 1</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"
             "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Жирный </w:t></w:r>"
             "<w:r><w:rPr><w:i/><w:vertAlign w:val=\"superscript\"/></w:rPr><w:t>x</w:t></w:r>"
             "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:tab/><w:br/><w:t>text</w:t></w:r>"
             "<w:hyperlink w:anchor=\"ch1\"><w:r><w:t>назад</w:t></w:r></w:hyperlink>"
             "<w:hyperlink r:id=\"rId6\"><w:r><w:t>web</w:t></w:r></w:hyperlink></w:p>"
             "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
             "<w:p><w:r><w:drawing><a:blip xmlns:a=\"http://schemas.openxmlformats.org/drawingml/"
             "2006/main\" r:embed=\"rId5\"/></w:drawing></w:r></w:p>"
             "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p><w:sectPr/></w:body></w:document>"},
    };
}

// Revisions, content controls, a text box, a nested table and endnotes.
Entries docxRevisions() {
    const QByteArray& w = kWordNamespaces;
    // Just the main part is replaced. Styles, relationships and footnotes come from docxBook, so
    // the reference to footnote 1 at the end of this text still finds its note there.
    Entries entries = withEntry(
        docxBook(), "word/document.xml",
        "<?xml version=\"1.0\"?><w:document " + w +
            "><w:body>"
            "<w:p><w:ins><w:r><w:t>new</w:t></w:r></w:ins><w:del><w:r><w:delText>old</w:delText></"
            "w:r>"
            "</w:del><w:moveTo><w:r><w:t>moved</w:t></w:r></w:moveTo><w:moveFrom><w:r><w:t>gone</"
            "w:t>"
            "</w:r></w:moveFrom></w:p><w:p><w:del><w:r><w:delText>all</w:delText></w:r></w:del></"
            "w:p>"
            "<w:sdt><w:sdtContent><w:p><w:r><w:t>control</w:t></w:r></w:p></w:sdtContent></w:sdt>"
            "<w:p><w:r><w:pict><v:textbox xmlns:v=\"urn:schemas-microsoft-com:vml\"><w:txbxContent>"
            "<w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent></v:textbox></w:pict></w:r></w:p>"
            "<w:tbl><w:sdt><w:sdtContent><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r>"
            "<w:r><w:endnoteReference w:id=\"2\"/></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r>"
            "<w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:sdtContent></"
            "w:sdt>"
            "</w:tbl><w:p><w:r><w:footnoteReference "
            "w:id=\"1\"/></w:r></w:p></w:body></w:document>");
    // Appended and not passed to withEntry, because docxBook has no endnotes part to replace. Its
    // id 2 is the one the endnoteReference in the table cell above asks for.
    entries.append(
        {"word/endnotes.xml", "<?xml version=\"1.0\"?><w:endnotes " + w +
                                  "><w:endnote w:id=\"2\"><w:p><w:r>"
                                  "<w:t>End.</w:t></w:r></w:p></w:endnote></w:endnotes>"});
    return entries;
}

// HTML as found in the wild: li and td without end tags, a "<" inside a script, a named entity
// that does not exist. &#1078; and &#x436; are one character written twice, since 0x436 = 4 * 256
// + 54 = 1078. The footnote link points at fn1 in the footnotes section, and the picture is
// carried in the page as a data URI.
QByteArray htmlBook() {
    return QByteArray(
               "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Война и "
               "мир</title>"
               "<meta name=\"author\" content=\"Лев "
               "Толстой\"><style>p{}</style><script>x<y</script>"
               "</head><body><h1 id=\"top\">Том первый</h1><h2>Глава I</h2><p>Eh bien, <b>mon</b> "
               "<i>prince</i><a href=\"#fn1\" "
               "class=\"footnote-ref\"><sup>1</sup></a>&nbsp;&amp;&#1078;"
               "&#x436;&unknown;</p><p><a href=\"#top\">наверх</a> <a href=\"http://x\">web</a></p>"
               "<hr><blockquote>цитата</blockquote><pre>  code\n  "
               "block</pre><ul><li>one<li>two</ul>"
               "<table><tr><td>a<td>b</table><img src=\"data:image/png;base64,") +
           kPngBase64 +
           "\" alt=\"pic\"><div><div><span>deep</span></div></div><br>"
           "<section class=\"footnotes\"><ol><li id=\"fn1\"><p>Ну, князь.</p></li></ol></section>"
           "</body></html>";
}

QByteArray rtfBook() {
    return QByteArray(
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
        "{\\f1\\fcharset0 Times;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\stylesheet{\\s1 heading 1;}}{\\info{\\title \\'c2\\'ee\\'e9\\'ed\\'e0}"
        "{\\author Tolstoy}}\\pard\\s1\\outlinelevel0 Chapter 1\\par\\pard "
        "{\\b bold}{\\i italic}\\b0\\i0 \\u1078?\\u-3913?\\'e6 text\\~\\emdash\\tab x\\line y"
        "{\\super 2}{\\sub 3}{\\*\\unknown ignored}"
        "{\\footnote\\pard\\plain A footnote.}\\par"
        "{\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt link}}\\par"
        "{\\pict\\pngblip\\picw1\\pich1 89504e470d0a1a0a}\\par"
        "\\trowd\\cellx1000\\intbl cell\\cell\\row\\page\\sect"
        "{\\*\\bkmkstart b1}mark{\\*\\bkmkend b1}\\par}");
}

using pdf_fixtures::builtPdf;
using pdf_fixtures::objectStream;

// Written by hand with a trailer but no cross-reference table and no startxref, so the objects can
// be found just by scanning the text. The title tries both ways to put a parenthesis into a
// string: a backslash before it, and the octal code \051, which is 41, a closing one. It reads
// "War (and) Peace)". The author is a hex string whose FEFF marks it as UTF-16, high byte first.
QByteArray pdfFile() {
    return QByteArray(
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
        "4 0 obj << /Title (War \\(and\\) Peace\\051) /Author <FEFF041B0435> >> endobj\n"
        "trailer << /Root 1 0 R /Info 4 0 R /Size 5 >>\n%%EOF\n");
}

// The three objects refer to each other by fixed numbers: 1 is the catalog, 2 the page tree, 3 the
// page, and 4 the outline's root. They have to be passed to builtPdf in this order, and an outline
// has to begin at object 4.
const QByteArray kPdfCatalog = "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>";
const QByteArray kPdfPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const QByteArray kPdfPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";

// Catalog, pages, one page, then the outline's objects from number 4 on.
QByteArray outlinePdf(const QList<QByteArray>& outline) {
    // The item at index i of `outline` becomes object 4 + i, and the references inside the items
    // count on that: in a list of five, the last is 8 0 R.
    return builtPdf(QList<QByteArray>{kPdfCatalog, kPdfPages, kPdfPage} + outline);
}

// The reader settings as the program stores them.
QByteArray readerSettings() {
    // Ends without a newline because shelfCopy also puts it in as the value of "settings".
    // customBg is 4294967295, which is 0xFFFFFFFF, the largest unsigned 32-bit number; it does not
    // fit a signed int, so a reader that took colours as int would lose it.
    return "{\"themeId\":\"paper\",\"dayThemeId\":null,\"nightThemeId\":\"night\","
           "\"customBg\":4294967295,\"customText\":null,\"fontFamily\":\"Georgia\","
           "\"fontSize\":18.0,\"lineHeight\":1.4,\"marginH\":20.0,\"marginV\":16.0,"
           "\"firstLineIndent\":1.5,\"paragraphSpacing\":0.3,\"align\":\"justify\","
           "\"hyphenation\":true,\"weight\":400,\"pagedMode\":true,\"animation\":\"slide\","
           "\"volumeKeys\":false,\"fullscreen\":false,\"keepScreenOn\":false,\"dim\":0.0,"
           "\"lockOrientation\":false,\"twoPageSpread\":false,\"language\":\"ru\"}";
}

// A shelf copy as the program writes it: two books, two bookmarks and the reader settings.
QByteArray shelfCopy() {
    // The bookmarks belong to the books by hash, so the two hashes have to stay the same in both
    // lists. A position is JSON text inside a JSON string, hence the doubled escapes. main makes
    // the numbers.json and twice.json seeds by replacing exact pieces of this text (0.43, 8700,
    // 1767700000000 and the "reading" status); if one is edited here, its replacement there finds
    // nothing and the seed silently becomes an ordinary copy.
    return QByteArray(
        "{\n \"kind\": \"lunoka-reader-shelf\",\n \"version\": 1,\n"
        " \"savedAt\": \"2026-03-05T10:00:00\",\n \"books\": [\n"
        "  {\"hash\": \"2fd4e1c67a2d28fced849ee1bb76e7391b93eb12\", \"title\": \"Война и мир\","
        " \"author\": \"Лев Толстой\", \"series\": null, \"series_index\": null,"
        " \"status\": \"reading\", \"added_at\": 1767600000000,"
        " \"last_opened_at\": 1767700000000, \"progress\": 0.43,"
        " \"position\": \"{\\\"b\\\":12,\\\"c\\\":340}\", \"pdf_page\": null,"
        " \"reading_seconds\": 8700, \"start_progress\": 0.1},\n"
        "  {\"hash\": \"da39a3ee5e6b4b0d3255bfef95601890afd80709\", \"title\": \"Dune\","
        " \"author\": \"Frank Herbert\", \"series\": \"Dune\", \"series_index\": 2.5,"
        " \"status\": \"finished\", \"added_at\": 1767600000000, \"last_opened_at\": null,"
        " \"progress\": 1.0, \"position\": null, \"pdf_page\": 12,"
        " \"reading_seconds\": 0, \"start_progress\": null}\n ],\n \"bookmarks\": [\n"
        "  {\"hash\": \"2fd4e1c67a2d28fced849ee1bb76e7391b93eb12\","
        " \"position\": \"{\\\"b\\\":3,\\\"c\\\":0}\", \"pdf_page\": null,"
        " \"excerpt\": \"— Eh bien, mon prince.\", \"note\": \"the first line\","
        " \"created_at\": 1767650000000},\n"
        "  {\"hash\": \"da39a3ee5e6b4b0d3255bfef95601890afd80709\", \"position\": null,"
        " \"pdf_page\": 4, \"excerpt\": \"\", \"note\": null, \"created_at\": 1767650000000}\n"
        " ],\n \"settings\": " +
        readerSettings() + "\n}\n");
}

// The displays of the placement target: byte 0 the count (and 4: the first is the primary
// one), three areas of left, top, width and height in 16 bits each, then four frame margins.
QByteArray displays(int flags, const QList<QRect>& areas, const QMargins& frame) {
    // The output has to be exactly the header fuzz_placement reads: 1 + 3 * 4 * 2 + 4 = 29 bytes.
    // A byte more or less would shift the stored text that follows it.
    QByteArray out(1, char(flags));
    // Low byte first, as Input::word puts it together. Negative numbers go out in two's
    // complement: -1920 gives the bytes 0x80 0xF8, which read as 0xF880 = 63616, and the target's
    // cast to qint16 makes that -1920 again. Values that need more than 16 bits would lose their
    // upper part.
    const auto word = [&out](int value) {
        out += char(value & 0xff);
        out += char((value >> 8) & 0xff);
    };
    // Three areas go out whatever the list holds, because the target reads all three and then
    // keeps as many as the flags say.
    for (int i = 0; i < 3; ++i) {
        // value() gives a default QRect past the end of the list, whose position, width and height
        // all read as 0, so the missing areas become zero bytes and need no case of their own.
        const QRect area = areas.value(i);
        word(area.x());
        word(area.y());
        word(area.width());
        word(area.height());
    }
    // The order left, top, right, bottom is the one in which the target hands the margins to
    // QMarginsF. Each is a single byte, so a margin has to lie in 0..255.
    for (const int margin : {frame.left(), frame.top(), frame.right(), frame.bottom()})
        out += char(margin);
    // The count in `flags` is not checked against the list; the caller has to keep them in step.
    // With 5 = 1 + 4 one area is read and it is the primary one, with 6 = 2 + 4 there are two.
    return out;
}

// An input of the names target: the flags (format, whether the number counts, language),
// the number, then the fields parted by U+0000.
QByteArray names(int flags, double number, const QStringList& fields) {
    // The whole input is built as UTF-16 units so that fixed values and text can share one string:
    // unit 0 is the flags, units 1 to 4 the number, and the fields start at unit 5.
    QString units(1, QChar(char16_t(flags)));
    // Four units of two bytes are the eight bytes of a double. The memcpy below takes its bits as
    // they are, in the machine's own byte order, so these units need not be valid text.
    QString bits(4, QChar(0));
    std::memcpy(bits.data(), &number, sizeof number);
    // A zero unit parts the fields, so a field that held U+0000 itself would be read as two. Empty
    // fields still count: they leave two separators side by side and keep the later fields in
    // their places.
    units += bits + fields.join(QChar(0));
    // size() counts units and not bytes, hence the doubling. The length has to be given, because
    // the zero units would end the data early if it were taken as a C string.
    return QByteArray(reinterpret_cast<const char*>(units.utf16()), units.size() * 2);
}

}  // namespace

// Writes the seeds folder by folder; the folder names (txt, fb2, placement and so on) are what
// tells the targets' seeds apart. It stops early just for a wrong command line, with exit code 2,
// so that a script can tell this from a failed write, which gives 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // `&=` runs its right side even when `ok` is already false, where `&&` would skip it. One seed
    // that cannot be written therefore does not keep the later ones from being tried, and the
    // failure is still remembered for the exit code.
    bool ok = true;
    // One text with several habits of plain-text books: headings in capitals, in mixed case and in
    // Russian, paragraphs parted by blank lines and paragraphs of one line each, and two kinds of
    // dividers.
    ok &= write(out + "/txt", "chapters.txt",
                "CHAPTER I\n\nWell, Prince, so Genoa.\n\n* * *\n\nChapter 2\nOne line\nper "
                "paragraph\n\n\n----------\nГлава III\n\nКонец.\n");
    // These bytes are not valid UTF-8: 0xC3 opens a two-byte sequence, but 0xEB cannot continue
    // it. A reader has to fall back to another encoding. The line ends are CR LF, unlike in the
    // seed above.
    ok &= write(out + "/txt", "cp1251.txt", "\xc3\xeb\xe0\xe2\xe0 1\r\n\xd2\xe5\xea\xf1\xf2\r\n");
    // The length is given because the text holds zero bytes; without it the array would end after
    // the H. The eight bytes are the two of the byte order mark and three units of two bytes.
    ok &= write(out + "/txt", "utf16.txt", QByteArray("\xff\xfeH\0i\0\n\0", 8));
    ok &= write(out + "/fb2", "book.fb2", fb2Book());
    // The encoding is named in the XML declaration, and the title and text are single bytes in it,
    // so reading them as UTF-8 would go wrong. A notes body, pictures and an author are left out
    // on purpose of size: this seed is about the declaration alone.
    ok &= write(out + "/fb2", "cp1251.fb2",
                "<?xml version=\"1.0\" encoding=\"windows-1251\"?><FictionBook><description>"
                "<title-info><book-title>\xca\xed\xe8\xe3\xe0</book-title></title-info>"
                "</description><body><section><p>\xd2\xe5\xea\xf1\xf2</p></section></body>"
                "</FictionBook>");
    // These are finished archives. fuzz_reader recognises them by the ZIP signature at the start
    // and passes them on unchanged, so mutations of them reach the ZIP reading itself.
    ok &= writeZip(out + "/fb2zip", "book.fb2.zip", {{"book.fb2", fb2Book()}});
    ok &= writeZip(out + "/epub", "book.epub", epubBook());
    ok &= writeZip(out + "/docx", "book.docx", docxBook());
    ok &= writeBundle(out + "/fb2zip", "book.bundle", {{"book.fb2", fb2Book()}});
    // The book is neither the first entry nor named in lower case: a text file and a folder entry
    // come before it, and its extension is .FB2. Picking the first entry or comparing the
    // extension by exact case would miss it.
    ok &= writeBundle(out + "/fb2zip", "two.bundle",
                      {{"readme.txt", "x"}, {"folder/", ""}, {"Book.FB2", fb2Book()}});
    ok &= writeBundle(out + "/epub", "book.bundle", epubBook());
    ok &= writeBundle(out + "/epub", "epub2.bundle", epub2Book());
    ok &= writeBundle(out + "/docx", "book.bundle", docxBook());
    ok &= writeBundle(out + "/docx", "revisions.bundle", docxRevisions());
    ok &= write(out + "/html", "book.html", htmlBook());
    ok &= write(out + "/rtf", "book.rtf", rtfBook());
    ok &= write(out + "/pdf", "info.pdf", pdfFile());
    // Nesting just inside the readers' limit.
    const int depth = kMaxMarkupDepth - 10;
    ok &= write(out + "/fb2", "deep.fb2",
                "<?xml version=\"1.0\"?><FictionBook><body>" +
                    QByteArray("<section>").repeated(depth) + "<p>" +
                    QByteArray("<emphasis>").repeated(depth) + "text</p></body></FictionBook>");
    // Each repeat opens two elements, so depth / 2 repeats nest `depth` levels inside html and
    // body. With a limit of 100, depth would be 90 and the pairs 45. None of the tags is closed,
    // so the parser has to unwind them all at the end of the input.
    ok &= write(out + "/html", "deep.html",
                "<html><body>" + QByteArray("<div><b>").repeated(depth / 2) + "text");
    // The first argument is a count: `depth` opening braces inside the outer group. A single
    // closing brace follows, so the input ends with `depth` groups still open.
    ok &= write(out + "/rtf", "deep.rtf", "{\\rtf1 " + QByteArray(depth, '{') + "text\\par}");
    // The same nesting as in deep.html, but inside a chapter of an otherwise whole EPUB, so it is
    // reached by way of the package and the spine. The entry name has to match epubBook's letter
    // for letter, with the space and not %20.
    ok &= writeBundle(out + "/epub", "deep.bundle",
                      withEntry(epubBook(), "OEBPS/text/chapter 1.xhtml",
                                "<html><body>" + QByteArray("<div><b>").repeated(depth / 2) +
                                    "text</body></html>"));
    ok &= write(out + "/detect", "seed", "\x01" + fb2Book().left(200));
    // An archive with the type entry and nothing else, so the type can be told but no book can be
    // read. writeZip leaves this entry uncompressed, which keeps its text visible in the raw bytes
    // of the file.
    ok &= writeZip(out + "/detect", "seed.zip", {{"mimetype", "application/epub+zip"}});
    // Gathers the ways an SVG reaches outside itself: a style sheet instruction, an @import, a
    // linked picture, and a colour that comes from an entity in the DOCTYPE. fuzz_svg answers
    // relative references with the input's own bytes, so cover.jpg turns out to be this SVG. Only
    // the width is given; by the viewBox's 4 to 6, the height that goes with 10pt is 15pt.
    ok &= write(out + "/svg", "cover.svg",
                "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY c \"#123\">]>"
                "<?xml-stylesheet href=\"a.css\"?><svg xmlns=\"http://www.w3.org/2000/svg\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10pt\" viewBox=\"0 0 4 6\">"
                "<style>@import 'x.css'; rect{fill:&c;}</style><image xlink:href=\"cover.jpg\"/>"
                "<image href=\"data:image/png;base64,iVBORw0KGgo=\"/><use href=\"#r\"/>"
                "<rect id=\"r\" width=\"4\" height=\"6\"/></svg>");
    // Made for svgWithStylesAsAttributes. The path has the classes "b a" and the group "a  b" with
    // two spaces, and .a.b has to match both whatever the order and spacing. By the CSS rules the
    // path's own fill:red wins over the #fff of the sheet. "g rect" matches nothing here, and the
    // print rule does not apply on a screen.
    ok &= write(out + "/svg", "styled.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 6\"><style>"
                "/* c */ path, .a.b{fill:#fff} #t{fill-opacity:.75 !important} g rect{x:1}"
                "@media print{rect{fill:red}} *{stroke-width:2}</style><g class=\"a  b\">"
                "<path id=\"t\" class=\"b a\" style=\"fill:red;opacity:.5\" d=\"M0 0h4\"/>"
                "</g></svg>");

    // The shelf copy: whole, cut short, in UTF-16, with numbers JSON cannot hold, a key twice.
    const QByteArray copy = shelfCopy();
    // The whole copy is the starting point for the variants below, which each change one thing
    // about it.
    ok &= write(out + "/shelf", "copy.json", copy);
    // The multiplication comes before the division so that the result is not rounded down to
    // nothing: 2 / 3 alone is 0. The cut counts bytes and leaves the outermost object without its
    // end.
    ok &= write(out + "/shelf", "cut.json", copy.left(copy.size() * 2 / 3));
    const QString copyText = QString::fromUtf8(copy);
    // The leading two bytes are the byte order mark for low byte first, which matches the units as
    // a little-endian machine holds them. The size is doubled because copyText counts units.
    ok &= write(out + "/shelf", "utf16.json",
                "\xff\xfe" + QByteArray(reinterpret_cast<const char*>(copyText.utf16()),
                                        copyText.size() * 2));
    // replace() changes the array it is called on, so each variant works on its own QByteArray
    // made from `copy`. NaN is no JSON number, 1e400 is beyond the largest double (about 1.8e308),
    // and the last one is below the smallest signed 64-bit number (about -9.2e18).
    ok &= write(out + "/shelf", "numbers.json",
                QByteArray(copy)
                    .replace("0.43", "NaN")
                    .replace("8700", "1e400")
                    .replace("1767700000000", "-99999999999999999999"));
    // The key appears twice in one object with different values, and JSON leaves open which of
    // them counts. The text replaced includes the key, so "reading_seconds" is not touched.
    ok &= write(out + "/shelf", "twice.json",
                QByteArray(copy).replace("\"status\": \"reading\"",
                                         "\"status\": \"reading\", \"status\": \"planned\""));
    // The reader settings: as stored, a few keys of the wrong kinds, the colours cleared.
    ok &= write(out + "/settings", "settings.json", readerSettings());
    // A dim of 7 is outside the 0..1 that fuzz_settings checks after loading. 700.0 is a whole
    // number written as a fraction, "Left" differs from a lower-case name just in its case, and
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer.
    ok &= write(out + "/settings", "mistyped.json",
                "{\"fontSize\":\"big\",\"dim\":7,\"weight\":700.0,\"align\":\"Left\","
                "\"language\":5,\"customBg\":-1,\"customText\":18446744073709551615}");
    ok &= write(out + "/settings", "nulls.json", "{\"customBg\":null,\"dayThemeId\":null}");
    // Reading positions as stored, and some that are none.
    ok &= write(out + "/position", "position", "{\"b\":12,\"c\":340}");
    // No "c" at all, while the next seed has the key with null: the two cases take different paths
    // in a JSON reader.
    ok &= write(out + "/position", "block", "{\"b\":7}");
    ok &= write(out + "/position", "null", "{\"b\":0,\"c\":null}");
    // Both numbers are wrong for a position, one negative and one with a fraction, and
    // fuzz_position accepts no failure but FormatException. The nested value under "x" gives a
    // message that shows the text something to cut short.
    ok &= write(out + "/position", "bad", "{\"b\":-1,\"c\":1.5,\"x\":[[\"deep\",{\"k\":true}]]}");
    // The saved window placement on one display, two displays and none.
    const QByteArray placement = "{\"x\":100.0,\"y\":80.0,\"w\":1100.0,\"h\":780.0,\"max\":false}";
    // The plain case, with nothing to correct: the window spans 100..1200 by 80..860, with its
    // frame 92..1208 by 48..868, and that lies within 1920 x 1040.
    ok &= write(out + "/placement", "one",
                displays(5, {QRect(0, 0, 1920, 1040)}, QMargins(8, 32, 8, 8)) + placement);
    // The second display lies left of and above the first, so its position is negative. The window
    // is larger than either area and spans -3000..-600 by -500..1000; it covers 1320 x 1080 of the
    // second display, so it needs shrinking and moving but is not lost.
    ok &= write(out + "/placement", "two",
                displays(6, {QRect(0, 0, 1280, 984), QRect(-1920, -200, 1920, 1080)},
                         QMargins(1, 30, 1, 1)) +
                    "{\"x\":-3000.0,\"y\":-500.0,\"w\":2400.0,\"h\":1500.0,\"max\":true}");
    // Without displays the header is still 29 bytes, all zero, so the text begins where the target
    // expects it. The target then demands that the placement comes back unmoved.
    ok &= write(out + "/placement", "none", displays(0, {}, QMargins()) + placement);
    // Names from metadata: Russian and long, a series with a number, reserved and dotted names,
    // direction controls, a title only in the file's name.
    const QString longTitle = QString::fromUtf8("Война и мир. ").repeated(12);
    // The title has 13 * 12 = 156 characters, but in UTF-8 a repeat takes 22 bytes, 264 in all.
    // That is over the 255 bytes many file systems allow a name, so counting characters and
    // counting bytes give different answers.
    ok &= write(out + "/names", "russian",
                names(1 << 4, 0,
                      {longTitle, QString::fromUtf8("Лев Николаевич Толстой"), QString(),
                       QStringLiteral("voyna.fb2"), QString::fromUtf8("Толстой Лев")}));
    // The flags are parts of one number: 2 in the low three bits, and 8 to say that the 2.5
    // counts. In the seeds without the 8 the number is 0 and means nothing.
    ok &= write(out + "/names", "series",
                names(2 | 8, 2.5,
                      {QStringLiteral("Dune Messiah"), QStringLiteral("Frank Herbert"),
                       QStringLiteral("Dune"), QStringLiteral("dune.epub")}));
    // CON and AUX are device names on Windows, with or without an extension. The author is dots
    // alone, the file name starts with a space and a dot, and the number is negative. The flags
    // add up to 3 + 8 + 48 = 59, as the shift binds before the `|`.
    ok &= write(out + "/names", "reserved",
                names(3 | 8 | 3 << 4, -3,
                      {QStringLiteral("con.txt"), QStringLiteral("..."), QStringLiteral("aux"),
                       QStringLiteral(" .hidden.txt")}));
    // U+202E turns the reading direction, so "gpj.exe" after it is shown as "exe.jpg". The
    // author's literal is in two pieces because a hex escape takes all the hex digits that follow:
    // joined, \x01 and "Be" would become one escape. U+3000 is a space that is not ASCII, which
    // leaves the series blank.
    ok &= write(out + "/names", "controls",
                names(4, 0,
                      {QString::fromUtf8("a\u202Egpj.exe\u2066\tb:c?"),
                       QString::fromUtf8("Anna\x01"
                                         "Berg, Zoe"),
                       QStringLiteral("\u3000"), QStringLiteral("book.HTM")}));
    // Title, author and series are empty but keep their places, so that the fourth field is still
    // the file name. The emoji takes two UTF-16 units, and a name shortened between them would be
    // left with half a character.
    ok &= write(
        out + "/names", "file-name",
        names(7 | 2 << 4, 0,
              {QString(), QString(), QString(), QString::fromUtf8("Сборник 😀 рассказов.PDF")}));
    // The check beside the reader: one byte for the format (FB2, zipped FB2, EPUB, DOCX).
    ok &= write(out + "/check", "fb2", "\x00" + fb2Book());
    ok &= write(out + "/check", "fb2-broken", "\x00" + fb2Book().left(600));
    // The archive formats follow their leading byte with a bundle and not with a ZIP file, for the
    // same reason as in writeBundle: mutations then land in the entries' text.
    ok &= write(out + "/check", "fb2zip",
                "\x01" + fuzz_archive::joinBundle({{"book.fb2", fb2Book()}}));
    ok &= write(out + "/check", "epub", "\x02" + fuzz_archive::joinBundle(epubBook()));
    // Shares the format byte 2 with the seed above; what differs is the book, whose contents are
    // in the NCX alone and whose chapter is HTML.
    ok &= write(out + "/check", "epub2", "\x02" + fuzz_archive::joinBundle(epub2Book()));
    ok &= write(out + "/check", "docx", "\x03" + fuzz_archive::joinBundle(docxBook()));
    // Pictures as a book holds them: the first entry is the picture.
    const QByteArray png = QByteArray::fromBase64(kPngBase64);
    // The references are relative to OEBPS/images/, where the picture lies. a.png is its
    // neighbour, and ../../pic/b.png?x#y is the entry pic/b.png once the query and fragment are
    // dropped. The third image is the SVG itself, so following references without a stop would
    // never end.
    ok &= writeBundle(out + "/picture", "svg.bundle",
                      {{"OEBPS/images/cover.svg",
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"60\" height=\"90\">"
                        "<image xlink:href=\"a.png\" width=\"60\" height=\"90\"/>"
                        "<image href=\"../../pic/b.png?x#y\" width=\"10\" height=\"10\"/>"
                        "<image href=\"cover.svg\"/><text x=\"4\" y=\"20\">Война</text>"
                        "<rect width=\"10\" height=\"10\" fill=\"#abc\"/></svg>"},
                       {"OEBPS/images/a.png", png},
                       {"pic/b.png", png}});
    ok &= writeBundle(out + "/picture", "png.bundle", {{"cover.png", png}});
    ok &=
        writeBundle(out + "/picture", "gif.bundle",
                    {{"cover.gif",
                      QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=")}});
    // A ratio of 100000 to 1: scaled down to 1000 pixels wide, the height would be 0.01, which
    // rounds to 0. Sizes worked out from the viewBox have to cope with that.
    ok &= writeBundle(out + "/picture", "wide.bundle",
                      {{"wide.svg",
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100000 1\">"
                        "<circle r=\"1\"/></svg>"}});
    // PDF outlines: a tree, a loop, escaped names, in an object stream, an update closing a loop.
    const QList<QByteArray> tree{
        "<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R /First 7 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (b) >>", "<< /Title (a1) /Next 8 0 R >>", "<< /Title <FEFF0430> >>"};
    // The items are objects 4 to 8. From the root 4 the way goes to a (5), from there down to a1
    // (7) and its neighbour (8), and on to b (6).
    ok &= write(out + "/outline", "tree.pdf", outlinePdf(tree));
    // Object 5 names 6 as the next and 6 names 5 again, so a walk along /Next that does not
    // remember where it has been never ends.
    ok &= write(out + "/outline", "loop.pdf",
                outlinePdf({"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R >>",
                            "<< /Title (b) /Next 5 0 R >>"}));
    // In a PDF name # and two hex digits stand for a character: #73 is s and #78 is x, so the keys
    // are First and Next. In the last object the backslash keeps the string open, so "/Next 5 0 R"
    // belongs to the title and there is no loop. A search for the bare text would get both wrong.
    ok &= write(out + "/outline", "escaped.pdf",
                outlinePdf({"<< /Fir#73t 5 0 R >>", "<< /Title (a) /Ne#78t 6 0 R >>",
                            "<< /Title (b\\) /Next 5 0 R) >>"}));
    // The objects packed in the stream take the numbers 4 to 8, and the stream itself is built as
    // the fourth object, so it is renumbered to 9, the first one free. The catalog's 4 0 R then
    // means the packed outline root. Both texts have the same length, so no byte after them moves.
    ok &= write(out + "/outline", "stream.pdf",
                builtPdf({kPdfCatalog, kPdfPages, kPdfPage, objectStream(4, tree)})
                    .replace("4 0 obj", "9 0 obj"));
    // Defines object 6 a second time after the end of the file, now with a /Next back to 5. Where
    // the later definition counts, the harmless tree becomes the loop 5, 6, 5; a look at the first
    // definition alone would not see it.
    ok &= write(out + "/outline", "update.pdf",
                outlinePdf(tree) + "6 0 obj\n<< /Title (b) /Next 5 0 R >>\nendobj\n");
    // Page trees whose load spins for ever in the PDF library: the root its own kid, two nodes
    // each the other's kid, a loop further down, a loop in a later kid, kids through an array.
    const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    // Makes one page tree node from the references of its kids. The count is 1 whatever is passed,
    // which is enough here, as these nodes lead back into the tree.
    const auto node = [](const QByteArray& kids) {
        return "<< /Type /Pages /Kids [" + kids + "] /Count 1 >>";
    };
    // builtPdf's list gives the catalog number 1 and the node number 2, so the node lists itself.
    ok &= write(out + "/outline", "tree_self.pdf", builtPdf({catalog, node("2 0 R")}));
    // Node 2 has 3 as its kid and 3 has 2, so comparing a node with its own kids finds nothing;
    // the loop shows up two steps down.
    ok &=
        write(out + "/outline", "tree_two.pdf", builtPdf({catalog, node("3 0 R"), node("2 0 R")}));
    // The way is 2, 3, 4 and back to 3. The root is not part of the loop, so a check that just
    // watches for the root coming round again would miss it.
    ok &= write(out + "/outline", "tree_deeper.pdf",
                builtPdf({catalog, node("3 0 R"), node("4 0 R"), node("3 0 R")}));
    // The first kid is an ordinary page; the second, object 4, lists itself twice. Following first
    // kids alone would call this tree sound.
    ok &= write(out + "/outline", "tree_later.pdf",
                builtPdf({catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", kPdfPage,
                          node("4 0 R 4 0 R")}));
    // /Kids is a reference to object 3, the array, which in turn names node 2. The loop can be
    // seen only after that reference is resolved.
    ok &= write(out + "/outline", "tree_array.pdf",
                builtPdf({catalog, "<< /Type /Pages /Kids 3 0 R /Count 1 >>", "[2 0 R]"}));

    // One line for all failures, without the names. The seeds that could be written stay in DIR.
    if (!ok) std::fprintf(stderr, "make_fuzz_seeds: could not write every seed\n");
    return ok ? 0 : 1;
}
