// The PDF engine and the SVG pictures as the Windows build has them; one line per check, exit
// code 0 when all hold. With `--time PDF`: the first page of PDF opened and rendered as the PDF
// screen and page_dump do, once cold and five times more, in milliseconds.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "base/process_end.h"
#include "formats/pdf/pdf_cover.h"
#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_engine.h"
#include "formats/pdf/pdf_fixtures.h"
#include "formats/picture/picture_reader.h"

namespace {

using namespace pdf_fixtures;

int failures = 0;

// Prints and flushes one line per check and counts the failures, from which checkAll makes the
// exit code.
void report(const char* what, bool ok, const QString& detail = {}) {
    std::printf("windows_pdf_check: %s %s%s%s\n", ok ? "ok" : "FAILED", what,
                detail.isEmpty() ? "" : ": ", detail.toUtf8().constData());
    std::fflush(stdout);
    if (!ok) ++failures;
}

// Gives lower-case "#rrggbb", so the expected values in the checks must be written in lower case
// too.
QString colour(const QImage& image, int x, int y) { return image.pixelColor(x, y).name(); }

// Blocks until the document is open. The future rethrows the failure from result(), which becomes
// a null pointer plus the message in error; on success error is left as it was.
std::shared_ptr<const PdfDocument> open(const QString& path, QString& error) {
    try {
        return PdfDocument::open(path).result();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return nullptr;
    }
}

// Opens a two-page file, compares the page sizes, then renders the second page twice, plain and
// with a colour filter.
void checkDocument(const QTemporaryDir& dir) {
    // A name outside the ANSI code page: MuPDF must open it by its UTF-8 name.
    const QString path = dir.filePath(QStringLiteral("Война и мир 战争.pdf"));
    writeFile(path, writerPdf({QSizeF(200, 300), QSizeF(400, 200)}));
    QString error;
    const auto document = open(path, error);
    report("a PDF under a Cyrillic and Chinese name opens", document != nullptr, error);
    // The failure is already reported, and the checks below need a document.
    if (!document) return;
    // The sizes of all the pages are compared next, so their reading has to be finished first.
    document->readPageSizes().waitForFinished();
    const QList<QSizeF> sizes = document->pageSizes();
    report("page count and sizes", sizes == QList<QSizeF>{QSizeF(200, 300), QSizeF(400, 200)},
           QStringLiteral("%1 pages").arg(sizes.size()));
    PdfRenderRequest request;
    // Indexes count from 0, so this is the second page, 400 by 200. Asking for as many pixels as
    // the page has points makes pixel positions equal to page positions.
    request.pageIndex = 1;
    request.pixels = QSize(400, 200);
    const QImage day = document->render(request).result();
    // The same request is reused with the filter alone changed, so the two pictures can differ in
    // nothing but colour: black at (50, 50) must turn white and white at (350, 150) black.
    request.filter = PdfColorMatrix::inversion();
    const QImage night = document->render(request).result();
    report("a page on white (its black square, white paper)",
           colour(day, 50, 50) == u"#000000" && colour(day, 350, 150) == u"#ffffff",
           colour(day, 50, 50) + u' ' + colour(day, 350, 150));
    report("the same page in night colours",
           colour(night, 50, 50) == u"#ffffff" && colour(night, 350, 150) == u"#000000",
           colour(night, 50, 50) + u' ' + colour(night, 350, 150));
}

// Relies on outline.pdf and cyclic.pdf, which checkAll writes beforehand.
void checkOutline(const QTemporaryDir& dir) {
    QString error;
    const auto document = open(dir.filePath(QStringLiteral("outline.pdf")), error);
    if (!document) {
        report("outline", false, error);
        return;
    }
    const QList<PdfOutlineNode> nodes = document->outline().result();
    // The sizes are tested before the elements they guard, so a short list fails the check instead
    // of being read past its end. The title is compared with its extra spaces, so trimming them
    // would fail it.
    const bool ok = nodes.size() == 3 && nodes[0].title == u"  Chapter  One  " &&
                    nodes[0].page == 1 && nodes[1].children.size() == 1 &&
                    nodes[1].children[0].page == 3 && !nodes[2].page &&
                    nodes[2].children.size() == 1 && nodes[2].children[0].page == 2;
    report("outline tree", ok, QStringLiteral("%1 entries").arg(nodes.size()));
    try {
        const auto cyclic = open(dir.filePath(QStringLiteral("cyclic.pdf")), error);
        cyclic->outline().result();
        // Reached when reading the outline threw nothing, which means the cycle was accepted.
        report("a cyclic outline is refused", false);
    } catch (const std::exception&) {
        report("a cyclic outline is refused", true);
    }
}

void checkFailures(const QTemporaryDir& dir) {
    // The first element names the pair type so that the compiler can deduce the list's type from
    // it; the second then needs only braces. The name serves as file name, as label of the check
    // and as key to the expected error.
    for (const auto& [name, bytes] :
         {std::pair<const char*, QByteArray>{"text.pdf", "no PDF"}, {"zero.pdf", zeroPagePdf()}}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        try {
            PdfDocument::open(path).result();
            report(name, false, QStringLiteral("opened"));
        } catch (const PdfOpenError& e) {
            // Failing to open is not enough: text that is no PDF must be reported as damaged, and
            // a valid file without pages as having none.
            const auto want = QByteArray(name) == "text.pdf" ? PdfOpenError::Kind::damaged
                                                             : PdfOpenError::Kind::noPages;
            report(name, e.kind() == want, QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            // An exception of another type counts as a failure, since callers could not tell the
            // kind from it.
            report(name, false, QString::fromUtf8(e.what()));
        }
    }
}

void checkCover() {
    try {
        // The cover is made from bytes in memory and comes back as PNG data, so decoding it also
        // proves the encoding.
        const QByteArray png = renderPdfCover(writerPdf(1, QSizeF(300, 400))).result();
        const QImage cover = QImage::fromData(png);
        // A page of 300 by 400 must give a cover of the same number of pixels, black near the top
        // left corner and white near the bottom right.
        report("the cover of the first page",
               cover.size() == QSize(300, 400) && colour(cover, 10, 10) == u"#000000" &&
                   colour(cover, 290, 390) == u"#ffffff",
               QStringLiteral("%1x%2").arg(cover.width()).arg(cover.height()));
    } catch (const std::exception& e) {
        report("the cover of the first page", false, QString::fromUtf8(e.what()));
    }
}

void checkSvg(const QTemporaryDir& dir) {
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 200\">"
        "<rect width=\"100\" height=\"200\" fill=\"#0000ff\"/></svg>";
    PictureReader reader(svg);
    // The view box of 100 by 200 has to fit into 400 by 400 with its proportions kept: the factors
    // are 4 and 2, the smaller wins, and the result is 200 by 400. The pixel tested is its middle.
    const QImage fitted = reader.read(QSize(400, 400));
    report("an SVG picture drawn at the size asked for",
           reader.canRead() && fitted.size() == QSize(200, 400) &&
               colour(fitted, 100, 200) == u"#0000ff",
           QStringLiteral("%1x%2").arg(fitted.width()).arg(fitted.height()));
    const QByteArray huge =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000000\" height=\"50000000\">"
        "<rect width=\"100%\" height=\"100%\" fill=\"#00ff00\"/></svg>";
    const QImage bounded = PictureReader(huge).read();
    // The picture is twice as wide as high, so the width is cut to the limit and the height to
    // half of it.
    report("an SVG picture within the largest side",
           bounded.size() == QSize(kMaxSvgSide, kMaxSvgSide / 2));
    // A red picture beside the SVG, named by its path: only the blue ground is drawn.
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("red.png"));
    red.save(path);
    const QByteArray named =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"50\" height=\"50\"><rect width=\"50\" height=\"50\" fill=\"#0000ff\"/>"
        "<image width=\"50\" height=\"50\" xlink:href=\"" +
        QDir::toNativeSeparators(path).toUtf8() + "\"/></svg>";
    // The red picture would cover the whole ground if it were loaded, so a blue middle pixel shows
    // that it was left out.
    const QImage image = PictureReader(named).read();
    report("an SVG picture reads no file it names",
           !image.isNull() && colour(image, 25, 25) == u"#0000ff");
}

// Prints times instead of checks and leaves the failure count alone; its own return value becomes
// the exit code.
int timeFirstPage(const QString& pdf) {
    // Opens the document anew each time, so a run covers opening, rendering and the wait for both.
    const auto once = [&]() -> qint64 {
        QElapsedTimer timer;
        timer.start();
        const auto document = PdfDocument::open(pdf).result();
        PdfRenderRequest request;
        request.pageIndex = 0;
        // Fits the page into 800 by 1000 with its proportions kept: a page of 200 by 300 is
        // enlarged 3.33 times, to 667 by 1000 pixels.
        request.pixels =
            document->pageSizes()[0].scaled(QSizeF(800, 1000), Qt::KeepAspectRatio).toSize();
        const QImage page = document->render(request).result();
        return page.isNull() ? -1 : timer.elapsed();
    };
    try {
        // Has to come before the loop: the first run in the process is the one that meets nothing
        // already loaded.
        const qint64 cold = once();
        QList<qint64> warm;
        for (int i = 0; i < 5; ++i) warm << once();
        // Sorting puts the median of the five at index 2 and the extremes at the ends: 12, 15, 11,
        // 14, 13 gives 13 and the range 11..15.
        std::sort(warm.begin(), warm.end());
        std::printf(
            "windows_pdf_check: first page cold %lld ms, then median %lld ms (%lld..%lld)\n", cold,
            warm[2], warm.first(), warm.last());
        return 0;
    } catch (const std::exception& e) {
        std::printf("windows_pdf_check: FAILED timing: %s\n", e.what());
        return 1;
    }
}

// The temporary directory lives as long as this function, and the checks that share it clean up
// nothing themselves. The two outline files must be written before checkOutline runs.
int checkAll() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("outline.pdf")), outlinePdf());
    writeFile(dir.filePath(QStringLiteral("cyclic.pdf")), cyclicOutlinePdf());
    checkDocument(dir);
    checkOutline(dir);
    checkFailures(dir);
    checkCover();
    checkSvg(dir);
    std::printf("windows_pdf_check: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int code = 0;
    {
        QGuiApplication app(argc, argv);
        // Qt's own list is used instead of argv, because on Windows it keeps characters of a path
        // that the ANSI code page lacks.
        const QStringList args = app.arguments();
        // Timing needs exactly the option and one path; with other arguments the full set of
        // checks runs.
        code = args.size() == 3 && args[1] == u"--time" ? timeFirstPage(args[2]) : checkAll();
    }
    // The application's end has stopped the PDF lanes and their watchdog.
    return endProcess(code);
}
