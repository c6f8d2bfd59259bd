// MuPDF behind PdfEngine, next to the build's own engine (QtPdf on Linux) on the same files:
// what the PDF screen, the covers and the outline read must come out the same from either.
#include "pdf_engine/pdf_engine_mupdf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <vector>

#include "formats/pdf/pdf_engine.h"
#include "formats/pdf/pdf_fixtures.h"
#include "formats/picture/svg_renderer.h"

namespace {

using namespace pdf_fixtures;
using namespace std::chrono_literals;

// The name labels failure traces. The pointer is borrowed from an accessor function, and tests
// compare it with mupdfPdfEngine() where the two engines may differ.
struct Engine {
    const char* name;
    PdfEngine* engine;
};

// Both accessors are asked again on every call, so a loop over the result runs the same checks
// first on MuPDF and then on the build's engine.
QList<Engine> engines() { return {{"mupdf", mupdfPdfEngine()}, {"build", pdfEngine()}}; }

// A stream object with its length.
QByteArray stream(const QByteArray& dictionary, const QByteArray& data) {
    // The length counts the bytes of data alone: the line break after "stream" and the one before
    // "endstream" are delimiters outside it. A data array of 64 bytes gives /Length 64.
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
           data + "\nendstream";
}

// One 200 x 200 page, empty, with a square annotation over its lower left quarter whose
// appearance is blue.
QByteArray annotatedPdf() {
    // The references rely on list position as object number: catalog 1, page tree 2, page 3,
    // annotation 4, its appearance 5. An object inserted anywhere but at the end shifts them.
    return builtPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /Square /Rect [0 0 100 100] /F 4 /AP << /N 5 0 R >> >>",
        stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 0 1 rg 0 0 100 100 re f"),
    });
}

// One page with the given page dictionary entries besides its type and parent.
QByteArray onePagePdf(const QByteArray& entries) {
    // The entries go in unchanged, so the caller has to supply the /MediaBox too.
    return builtPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                     "<< /Type /Page /Parent 2 0 R " + entries + " >>"});
}

// The tree as text, one line per node, indented by depth (QList's comparison does not reach
// into a type that holds a list of itself).
QString tree(const QList<PdfOutlineNode>& nodes, int depth = 0) {
    QString out;
    for (const PdfOutlineNode& node : nodes) {
        // Brackets make blanks at either end of a title visible, and "-" keeps a node without a
        // page apart from one on page 0. A child at depth 1 on page 3 comes out as "  [Child of
        // blank] 3".
        out += QString(depth * 2, u' ') + QLatin1Char('[') + node.title + QLatin1String("] ") +
               (node.page ? QString::number(*node.page) : QStringLiteral("-")) + QLatin1Char('\n');
        out += tree(node.children, depth + 1);
    }
    return out;
}

class PdfEngineMupdfTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test finds the files of another,
    // and the directory goes away with the fixture.
    QTemporaryDir dir;

    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed write is
        // recorded here and the test goes on with the path.
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
};

}  // namespace

TEST_F(PdfEngineMupdfTest, PagesSizesAndFailuresAsTheBuildsEngineGivesThem) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ready;
        PdfEngineError error;
        QList<QSizeF> sizes;
    };
    // Sizes are in points, after rotation and cropping: 200 x 300 turned by 90 gives 300 x 200,
    // and the crop box gives 110 - 10 = 100 by 60 - 10 = 50. A file that must not become ready has
    // no sizes.
    const Case cases[] = {
        {"three.pdf",
         writerPdf({QSizeF(200, 300), QSizeF(612, 792), QSizeF(400, 100)}),
         true,
         PdfEngineError::none,
         {QSizeF(200, 300), QSizeF(612, 792), QSizeF(400, 100)}},
        // Turned a quarter: the size as shown.
        {"turned.pdf",
         onePagePdf("/MediaBox [0 0 200 300] /Rotate 90"),
         true,
         PdfEngineError::none,
         {QSizeF(300, 200)}},
        // The crop box is what is shown.
        {"cropped.pdf",
         onePagePdf("/MediaBox [0 0 200 300] /CropBox [10 10 110 60]"),
         true,
         PdfEngineError::none,
         {QSizeF(100, 50)}},
        {"text.pdf", "just some text, no PDF at all", false, PdfEngineError::invalidFileFormat, {}},
        {"empty.pdf", "", false, PdfEngineError::invalidFileFormat, {}},
        // A page tree whose one page is not there.
        {"badkid.pdf",
         builtPdf(
             {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [9 0 R] /Count 1 >>"}),
         false,
         PdfEngineError::invalidFileFormat,
         {}},
    };
    for (const Engine& e : engines()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + " " + c.name);
            // Declared before the vector, so it is destroyed after the documents loaded from it.
            QBuffer buffer;
            // The data has to be set before opening, since QBuffer ignores setData() on an open
            // buffer.
            buffer.setData(c.bytes);
            buffer.open(QIODevice::ReadOnly);
            // Filled with push_back because an initializer list would have to copy the
            // unique_ptrs. The first document comes from a path, the second from a device, and
            // both must pass the same checks.
            std::vector<std::unique_ptr<PdfEngineDocument>> loaded;
            loaded.push_back(e.engine->load(file(c.name, c.bytes), 10s));
            loaded.push_back(e.engine->load(&buffer, 10s));
            for (const std::unique_ptr<PdfEngineDocument>& document : loaded) {
                EXPECT_EQ(document->ready(), c.ready);
                // QtPdf leaves the error unset for a missing first page.
                if (e.engine == mupdfPdfEngine()) {
                    EXPECT_EQ(document->error(), c.error);
                }
                if (!c.ready) continue;
                // A wrong count ends the whole test here, so the remaining cases and engines do
                // not run.
                ASSERT_EQ(document->pageCount(), c.sizes.size());
                for (int page = 0; page < c.sizes.size(); ++page)
                    EXPECT_EQ(document->pagePointSize(page), c.sizes[page]) << page;
                // The index one past the last page, 3 for three.pdf, must give an invalid size.
                EXPECT_FALSE(document->pagePointSize(int(c.sizes.size())).isValid());
            }
        }
    }
}

// Only MuPDF is checked here. A missing file has an error of its own, distinct from
// invalidFileFormat, while a document with no pages reports no error at all, so the page count is
// what tells it apart.
TEST_F(PdfEngineMupdfTest, MissingFileAndPageTreeWithoutPages) {
    const std::unique_ptr<PdfEngineDocument> missing =
        mupdfPdfEngine()->load(dir.filePath("missing.pdf"), 10s);
    EXPECT_FALSE(missing->ready());
    EXPECT_EQ(missing->error(), PdfEngineError::fileNotFound);
    // No pages: read without failure, nothing to show (the document says "no pages").
    for (const QByteArray& bytes : {zeroPagePdf(), builtPdf({"<< /Type /Catalog >>"})}) {
        const std::unique_ptr<PdfEngineDocument> none =
            mupdfPdfEngine()->load(file("none.pdf", bytes), 10s);
        EXPECT_EQ(none->error(), PdfEngineError::none);
        EXPECT_EQ(none->pageCount(), 0);
    }
}

TEST_F(PdfEngineMupdfTest, RendersOnTransparentPaperWithAndWithoutAnnotations) {
    for (const Engine& e : engines()) {
        SCOPED_TRACE(e.name);
        const auto squares =
            e.engine->load(file("squares.pdf", writerPdf(2, QSizeF(200, 300))), 10s);
        ASSERT_TRUE(squares->ready());
        // Half the scale of the 200 x 300 page, so pixel (20, 30) shows the point 40 right of and
        // 60 below the top left corner. Index 1 is the last of the two pages.
        const QImage page = squares->render(1, QSize(100, 150), true);
        ASSERT_EQ(page.size(), QSize(100, 150));
        EXPECT_EQ(page.pixelColor(20, 30), QColor(Qt::black));
        // Only alpha is compared: unpainted paper has to stay transparent, and a transparent
        // pixel's colour carries no meaning.
        EXPECT_EQ(page.pixelColor(80, 120).alpha(), 0);
        EXPECT_TRUE(squares->render(2, QSize(100, 150), true).isNull());
        EXPECT_TRUE(squares->render(-1, QSize(100, 150), true).isNull());

        const auto annotated = e.engine->load(file("annotated.pdf", annotatedPdf()), 10s);
        ASSERT_TRUE(annotated->ready());
        // One pixel per point; the last argument alone decides whether the annotation is drawn.
        const QImage with = annotated->render(0, QSize(200, 200), true);
        const QImage without = annotated->render(0, QSize(200, 200), false);
        ASSERT_EQ(with.size(), QSize(200, 200));
        ASSERT_EQ(without.size(), QSize(200, 200));
        // PDF coordinates run upwards and image rows downwards, so the annotation's square from
        // (0, 0) to (100, 100) covers rows 100 to 199. Pixel (50, 150) is inside it, (150, 50)
        // outside.
        EXPECT_EQ(with.pixelColor(50, 150), QColor(Qt::blue));
        EXPECT_EQ(with.pixelColor(150, 50).alpha(), 0);
        EXPECT_EQ(without.pixelColor(50, 150).alpha(), 0);
    }
}

TEST_F(PdfEngineMupdfTest, OutlineTreeAsTheBuildsEngineGivesIt) {
    // Titles keep their blanks, a blank title still makes a node, and an entry without a
    // destination still lists its children.
    const QString expected = QStringLiteral(
        "[  Chapter  One  ] 1\n"
        "[   ] 2\n"
        "  [Child of blank] 3\n"
        "[No destination] -\n"
        "  [Action child] 2\n");
    for (const Engine& e : engines()) {
        SCOPED_TRACE(e.name);
        const auto document = e.engine->load(file("outline.pdf", outlinePdf()), 10s);
        ASSERT_TRUE(document->ready());
        // Compared as std::string, which GoogleTest prints readably when the trees differ.
        EXPECT_EQ(tree(document->outline()).toStdString(), expected.toStdString());
        const auto plain = e.engine->load(file("plain.pdf", writerPdf(1)), 10s);
        EXPECT_TRUE(plain->outline().isEmpty());
    }
    // Entries that name each other as the next one: the walk ends.
    const auto cyclic = mupdfPdfEngine()->load(file("cyclic.pdf", cyclicOutlinePdf()), 10s);
    ASSERT_TRUE(cyclic->ready());
    // An upper bound only: the walk may stop early, but must not list an entry again and again.
    EXPECT_LE(cyclic->outline().size(), 2);
}

TEST_F(PdfEngineMupdfTest, AUserPasswordLocksAnOwnerPasswordDoesNot) {
    if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
    const QString plain = file("plain.pdf", writerPdf(2));
    const QString locked = dir.filePath("locked.pdf");
    const QString restricted = dir.filePath("restricted.pdf");
    // The two encrypted copies differ only in the user password; the owner password is the same.
    ASSERT_TRUE(encryptWithQpdf(plain, locked, "secret", "owner"));
    ASSERT_TRUE(encryptWithQpdf(plain, restricted, "", "owner"));
    const auto l = mupdfPdfEngine()->load(locked, 10s);
    // load() takes no password, so a file that needs one to open must end in its own error.
    EXPECT_FALSE(l->ready());
    EXPECT_EQ(l->error(), PdfEngineError::incorrectPassword);
    const auto r = mupdfPdfEngine()->load(restricted, 10s);
    ASSERT_TRUE(r->ready());
    EXPECT_EQ(r->pageCount(), 2);
    // A drawn pixel shows that the page content was decrypted too, not just the page count read.
    EXPECT_EQ(r->render(0, QSize(30, 40), true).pixelColor(5, 5), QColor(Qt::black));
}

TEST_F(PdfEngineMupdfTest, APictureThatDoesNotDecodeLeavesTheDocumentUsable) {
    // A page whose picture claims 30 GB of pixels from 64 bytes, before a plain page.
    const QByteArray broken = builtPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
        "/Resources << /XObject << /Im 5 0 R >> >> >>",
        stream("", "q 100 0 0 100 0 0 cm /Im Do Q"),
        stream("/Type /XObject /Subtype /Image /Width 100000 /Height 100000 /ColorSpace "
               "/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
               QByteArray(64, '\x55')),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 7 0 R >>",
        stream("", "0 0 0 rg 0 0 100 100 re f"),
    });
    // The size claimed is 100000 x 100000 x 3 bytes, which is 30 GB, so a renderer that trusted
    // the header would fail on allocation.
    const auto document = mupdfPdfEngine()->load(file("broken.pdf", broken), 10s);
    ASSERT_TRUE(document->ready());
    const QImage first = document->render(0, QSize(100, 100), true);
    // Drawn without the picture, or not at all.
    if (!first.isNull()) {
        EXPECT_EQ(first.pixelColor(50, 50).alpha(), 0);
    }
    // The same document must still draw its other page after the failure.
    EXPECT_EQ(document->render(1, QSize(10, 10), true).pixelColor(5, 5), QColor(Qt::black));
    // Drawing the broken page again must end as it did the first time, so the failure leaves no
    // state behind.
    EXPECT_EQ(document->render(0, QSize(100, 100), true).isNull(), first.isNull());
}

TEST(PdfEngineMupdfSvgTest, SizesAndDrawing) {
    SvgRenderer* svg = mupdfSvgRenderer();
    struct Case {
        QByteArray bytes;
        QSizeF size;
    };
    // The second picture has no width or height, so its size has to come from the viewBox.
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
         "<rect width=\"20\" height=\"20\" fill=\"#ff0000\"/></svg>",
         QSizeF(40, 20)},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 80 40\">"
         "<rect width=\"40\" height=\"40\" fill=\"#ff0000\"/></svg>",
         QSizeF(80, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        // Both sizes have the 2:1 shape of the 200 x 100 target, scaled by 5 and by 2.5, so the
        // rectangle's edge falls on column 100 in both.
        EXPECT_EQ(svg->size(c.bytes), c.size);
        // The left half red, the right half empty, at any scale.
        const QImage image = svg->render(c.bytes, QSize(200, 100));
        ASSERT_EQ(image.size(), QSize(200, 100));
        EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(150, 50).alpha(), 0);
    }
    // A tag cut short, plain text and no bytes at all: each must give an invalid size and a null
    // image.
    for (const QByteArray& bad : {QByteArray("<svg"), QByteArray("not an svg"), QByteArray()}) {
        EXPECT_FALSE(svg->size(bad).isValid());
        EXPECT_TRUE(svg->render(bad, QSize(10, 10)).isNull());
    }
    // A target without width gives a null image even for a good picture.
    EXPECT_TRUE(svg->render(cases[0].bytes, QSize(0, 10)).isNull());
}
