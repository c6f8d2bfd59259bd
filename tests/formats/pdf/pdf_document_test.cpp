#include "formats/pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <future>
#include <random>
#include <string>

#include "formats/pdf/pdf_fixtures.h"
#include "formats/pdf/pdf_worker.h"
#include "test_support.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;
using namespace pdf_fixtures;
using Document = std::shared_ptr<const PdfDocument>;

template <typename F>
bool eventually(F done, std::chrono::milliseconds limit = testing_support::kWorkLimit) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(2);
    }
    return true;
}

Document openOrFail(const QString& path) {
    QFuture<Document> f = PdfDocument::open(path);
    f.waitForFinished();
    return f.result();
}

// The failure kind of an opening, or none when it opened.
std::optional<PdfOpenError::Kind> openFailure(const QString& path) {
    try {
        Document d = openOrFail(path);
        EXPECT_TRUE(d);
    } catch (const PdfOpenError& e) {
        return e.kind();
    }
    return std::nullopt;
}

class PdfDocumentTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    void TearDown() override {
        // Every test leaves every document closed.
        EXPECT_TRUE(eventually([] { return PdfDocument::openCount() == 0; }));
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PdfDocumentTest, OpensAndReadsPageSizes) {
    const QString path =
        file("three.pdf", writerPdf({QSizeF(300, 400), QSizeF(500, 200), QSizeF(300, 400)}));
    Document document = openOrFail(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_EQ(document->path(), path);
    ASSERT_EQ(document->pageSizes().size(), 3);
    EXPECT_NEAR(document->pageSizes()[1].width(), 500, 1);
    EXPECT_NEAR(document->pageSizes()[1].height(), 200, 1);
    EXPECT_EQ(PdfDocument::openCount(), 1);
}

TEST_F(PdfDocumentTest, OpeningReadsTheSizesAroundTheFirstPageAndTheRestOnRequest) {
    // Twelve pages, each of its own size.
    QList<QSizeF> sizes;
    for (int i = 0; i < 12; ++i) sizes << QSizeF(200 + 10 * i, 300 + 5 * i);
    const QString path = file("twelve.pdf", writerPdf(sizes));
    const auto exact = [&](QSizeF a, QSizeF b) {
        return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
    };
    struct Case {
        int firstPage;
        int from, to;  // the 0-based pages read at opening
    };
    const Case cases[] = {{1, 0, 2}, {6, 3, 7}, {12, 9, 11}, {99, 9, 11}, {-3, 0, 2}};
    for (const Case& c : cases) {
        QFuture<Document> f = PdfDocument::open(path, PdfDocument::kOpenLimit, c.firstPage);
        f.waitForFinished();
        const Document document = f.result();
        const PdfPageSizes before = document->pageSizeSnapshot();
        EXPECT_FALSE(before.complete) << c.firstPage;
        ASSERT_EQ(before.sizes.size(), 12);
        for (int i = 0; i < 12; ++i) {
            const bool read = i >= c.from && i <= c.to;
            EXPECT_EQ(before.read[i], read) << c.firstPage << " page " << i;
            // Not read: the size of the nearest read page before it, or after it.
            const QSizeF expected = read ? sizes[i] : sizes[i < c.from ? c.from : c.to];
            EXPECT_TRUE(exact(before.sizes[i], expected)) << c.firstPage << " page " << i;
        }
        QFuture<void> reading = document->readPageSizes();
        reading.waitForFinished();
        EXPECT_FALSE(reading.isCanceled());
        const PdfPageSizes after = document->pageSizeSnapshot();
        EXPECT_TRUE(after.complete);
        EXPECT_EQ(after.read, QList<bool>(12, true));
        for (int i = 0; i < 12; ++i) EXPECT_TRUE(exact(after.sizes[i], sizes[i])) << i;
        EXPECT_EQ(document->pageSizes(), after.sizes);
        // Asked again: the same reading, already done.
        EXPECT_TRUE(document->readPageSizes().isFinished());
    }
}

TEST_F(PdfDocumentTest, WorkAskedForWhileTheSizesAreReadDoesNotWaitForAllOfThem) {
    const Document document = openOrFail(file("long.pdf", writerPdf(600)));
    // The lane waits until the reading and the probe are both queued, so that how far the
    // reading gets first does not depend on how soon this thread queues the probe (a fast
    // library read 500 sizes while it was not running).
    std::promise<void> release;
    QFuture<bool> hold = runBoundedPdfTask<bool>(
        nullptr,
        [released = release.get_future().share()] {
            return released.wait_for(20s) == std::future_status::ready;
        },
        30s, "hold");
    QFuture<void> reading = document->readPageSizes();
    // Queued on the document's lane behind the reading: it runs after a batch or two.
    QFuture<int> probe = runBoundedPdfTask<int>(
        nullptr,
        [document] {
            const PdfPageSizes sizes = document->pageSizeSnapshot();
            return int(std::count(sizes.read.begin(), sizes.read.end(), true));
        },
        60s, "probe");
    release.set_value();
    probe.waitForFinished();
    EXPECT_TRUE(hold.result());
    EXPECT_LT(probe.result(), 300);
    reading.waitForFinished();
    EXPECT_TRUE(document->pageSizeSnapshot().complete);
}

TEST_F(PdfDocumentTest, ADocumentLetGoWhileItsSizesAreReadCloses) {
    QFuture<void> reading;
    {
        const Document document = openOrFail(file("long.pdf", writerPdf(600)));
        reading = document->readPageSizes();
    }
    reading.waitForFinished();
    EXPECT_TRUE(eventually([] { return PdfDocument::openCount() == 0; }));
}

TEST_F(PdfDocumentTest, FailuresAreSortedByKind) {
    using Kind = PdfOpenError::Kind;
    struct Case {
        const char* name;
        QByteArray bytes;
        Kind kind;
    };
    const Case cases[] = {
        {"text.pdf", "just some text, no PDF at all", Kind::damaged},
        {"empty.pdf", "", Kind::damaged},
        {"zero.pdf", zeroPagePdf(), Kind::noPages},
        // A catalog without any page tree.
        {"catalog.pdf", builtPdf({"<< /Type /Catalog >>"}), Kind::noPages},
        // One page that is not there.
        {"badkid.pdf",
         builtPdf(
             {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [9 0 R] /Count 1 >>"}),
         Kind::damaged},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openFailure(file(c.name, c.bytes)), c.kind) << c.name;
        // The document opened for the check is closed before the failure arrives.
        EXPECT_EQ(PdfDocument::openCount(), 0) << c.name;
    }
    EXPECT_EQ(openFailure(dir.filePath("missing.pdf")), Kind::damaged);
}

TEST_F(PdfDocumentTest, PasswordNeededIsItsOwnFailureAndRestrictionsAreNot) {
    if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
    const QString plain = file("plain.pdf", writerPdf(2));
    const QString locked = dir.filePath("locked.pdf");
    const QString restricted = dir.filePath("restricted.pdf");
    ASSERT_TRUE(encryptWithQpdf(plain, locked, "secret", "owner"));
    ASSERT_TRUE(encryptWithQpdf(plain, restricted, "", "owner"));
    EXPECT_EQ(openFailure(locked), PdfOpenError::Kind::passwordRequired);
    EXPECT_EQ(openFailure(restricted), std::nullopt);
}

TEST_F(PdfDocumentTest, RendersOnWhiteWithTheFilter) {
    Document document = openOrFail(file("two.pdf", writerPdf(2, QSizeF(200, 200))));
    PdfRenderRequest request;
    request.pageIndex = 1;
    request.pixels = QSize(100, 100);
    QFuture<QImage> day = document->render(request);
    request.filter = PdfColorMatrix::inversion();
    QFuture<QImage> night = document->render(request);
    day.waitForFinished();
    night.waitForFinished();
    const QImage d = day.result();
    const QImage n = night.result();
    ASSERT_EQ(d.size(), QSize(100, 100));
    EXPECT_FALSE(d.hasAlphaChannel());
    EXPECT_EQ(d.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(d.pixelColor(80, 80), QColor(Qt::white));
    EXPECT_EQ(n.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(n.pixelColor(80, 80), QColor(Qt::black));
}

TEST(PdfPageOnWhiteTest, EachPixelIsLaidOnWhiteInPlace) {
    struct Case {
        const char* what;
        QImage::Format format;
        QRgb in;  // as stored in that format
        QRgb day;
        QRgb night;
    };
    const Case cases[] = {
        {"transparent paper", QImage::Format_ARGB32, qRgba(0, 0, 0, 0), qRgb(255, 255, 255),
         qRgb(0, 0, 0)},
        {"opaque ink", QImage::Format_ARGB32, qRgba(10, 20, 30, 255), qRgb(10, 20, 30),
         qRgb(245, 235, 225)},
        // Straight alpha: half of black over white is mid grey.
        {"half black", QImage::Format_ARGB32, qRgba(0, 0, 0, 128), qRgb(127, 127, 127),
         qRgb(128, 128, 128)},
        {"a quarter of red", QImage::Format_ARGB32, qRgba(255, 0, 0, 64), qRgb(255, 191, 191),
         qRgb(0, 64, 64)},
        // Premultiplied: the colour already carries its alpha.
        {"premultiplied half black", QImage::Format_ARGB32_Premultiplied, qRgba(0, 0, 0, 128),
         qRgb(127, 127, 127), qRgb(128, 128, 128)},
        {"premultiplied half red", QImage::Format_ARGB32_Premultiplied, qRgba(128, 0, 0, 128),
         qRgb(255, 127, 127), qRgb(0, 128, 128)},
        {"already opaque", QImage::Format_RGB32, qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(254, 253, 252)},
    };
    for (const Case& c : cases) {
        for (bool invert : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (invert ? ", night" : ""));
            QImage image(3, 2, c.format);
            image.fill(0);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = c.in;
            const uchar* before = image.constBits();
            layPdfPageOnWhite(image, invert);
            EXPECT_EQ(image.constBits(), before);  // no second picture
            EXPECT_EQ(image.format(), QImage::Format_RGB32);
            EXPECT_EQ(image.pixel(2, 1), invert ? c.night : c.day);
        }
    }
}

// Straight alpha is premultiplied on the way in the same pass: every pixel comes out as Qt's
// own premultiplication followed by the composition onto white would give it, in day and night,
// also at the odd pixels past the last group of four in a line.
TEST(PdfPageOnWhiteTest, StraightAlphaMatchesQtsPremultiplicationPixelForPixel) {
    QImage page(519, 301, QImage::Format_ARGB32);
    std::mt19937 random(7);
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const quint32 bits = random();
            // Transparent paper, opaque ink and every edge in between.
            // Whole lines of bare paper and of solid ink too.
            const int pick = y % 5 < 2 ? y % 5 : int(bits % 4);
            const int alpha = pick == 0 ? 0 : pick == 1 ? 255 : int(bits >> 24);
            line[x] = (bits & 0xffffffu) | quint32(alpha) << 24;
        }
    }
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "night" : "day");
        const QImage premultiplied = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage laid = page.copy();
        layPdfPageOnWhite(laid, invert);
        ASSERT_EQ(laid.format(), QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < page.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
            const auto* out = reinterpret_cast<const QRgb*>(laid.constScanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                const int a = qAlpha(in[x]);
                const auto channel = [&](int c) { return invert ? a - c : c + 255 - a; };
                const QRgb expected =
                    qRgb(channel(qRed(in[x])), channel(qGreen(in[x])), channel(qBlue(in[x])));
                if (out[x] != expected && ++wrong <= 3)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << out[x] << " not "
                                  << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PdfDocumentTest, CancelledAndImpossibleRequests) {
    Document document = openOrFail(file("one.pdf", writerPdf(1)));
    PdfRenderRequest request;
    request.pixels = QSize(50, 50);
    request.cancelled = std::make_shared<std::atomic<bool>>(true);
    QFuture<QImage> cancelled = document->render(request);
    cancelled.waitForFinished();
    EXPECT_TRUE(cancelled.result().isNull());
    for (const auto& [page, size] : {std::pair{1, QSize(50, 50)}, std::pair{0, QSize(0, 50)},
                                     std::pair{0, QSize(20000, 10)}}) {
        PdfRenderRequest bad;
        bad.pageIndex = page;
        bad.pixels = size;
        QFuture<QImage> f = document->render(bad);
        EXPECT_THROW(f.waitForFinished(), std::invalid_argument) << page;
    }
}

TEST_F(PdfDocumentTest, LastHolderClosesEvenWithARenderUnderWay) {
    Document document = openOrFail(file("one.pdf", writerPdf(1)));
    PdfRenderRequest request;
    request.pixels = QSize(600, 800);
    QFuture<QImage> rendering = document->render(request);
    document.reset();
    rendering.waitForFinished();
    EXPECT_EQ(rendering.result().size(), QSize(600, 800));
    EXPECT_TRUE(eventually([] { return PdfDocument::openCount() == 0; }));
}

TEST_F(PdfDocumentTest, OutlineTreeAsTheLibraryGivesIt) {
    Document document = openOrFail(file("outline.pdf", outlinePdf()));
    QFuture<QList<PdfOutlineNode>> f = document->outline();
    f.waitForFinished();
    const QList<PdfOutlineNode> nodes = f.result();
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0].title, "  Chapter  One  ");
    EXPECT_EQ(nodes[0].page, 1);
    EXPECT_EQ(nodes[1].page, 2);
    ASSERT_EQ(nodes[1].children.size(), 1);
    EXPECT_EQ(nodes[1].children[0].title, "Child of blank");
    EXPECT_EQ(nodes[1].children[0].page, 3);
    EXPECT_EQ(nodes[2].page, std::nullopt);
    ASSERT_EQ(nodes[2].children.size(), 1);
    EXPECT_EQ(nodes[2].children[0].page, 2);
}

TEST_F(PdfDocumentTest, CyclicOutlineFailsAtOnceAndTheDocumentStaysUsable) {
    Document document = openOrFail(file("cycle.pdf", cyclicOutlinePdf()));
    // Below the 20 s limit of the outline and of the opening.
    QDeadlineTimer quick(15'000);
    QFuture<QList<PdfOutlineNode>> f = document->outline();
    EXPECT_THROW(f.waitForFinished(), std::runtime_error);
    EXPECT_FALSE(quick.hasExpired());
    PdfRenderRequest request;
    request.pixels = QSize(20, 30);
    QFuture<QImage> page = document->render(request);
    page.waitForFinished();
    EXPECT_FALSE(page.result().isNull());
}

// The library's load would spin for ever on these page trees: they are refused as damaged
// files at once, by `open` and by `check`, and a sound tree still opens.
TEST_F(PdfDocumentTest, LoopedPageTreesAreRefusedAsDamagedAtOnce) {
    QList<NamedPdf> cases = loopedPageTreePdfs();
    cases.append({"sound", builtPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kPage})});
    // Each opening is bounded by its own 20 s limit (a regression fails, not hangs); all of
    // them together must end well below one such limit.
    QDeadlineTimer quick(15'000);
    for (const NamedPdf& c : std::as_const(cases)) {
        const bool sound = QByteArrayView(c.name) == "sound";
        const QString path = file(QString::fromLatin1(c.name) + ".pdf", c.bytes);
        try {
            Document document = PdfDocument::open(path, 20s).result();
            EXPECT_TRUE(sound) << c.name;
            EXPECT_EQ(document->pageCount(), 1) << c.name;
        } catch (const PdfOpenError& e) {
            EXPECT_FALSE(sound) << c.name;
            EXPECT_EQ(e.kind(), PdfOpenError::Kind::damaged) << c.name;
        } catch (const PdfTimeoutError&) {
            // The library is stuck: every later opening would time out too.
            FAIL() << c.name << ": the opening timed out";
        }
        try {
            PdfDocument::check(c.bytes, 20s).waitForFinished();
            EXPECT_TRUE(sound) << c.name;
        } catch (const PdfOpenError& e) {
            EXPECT_FALSE(sound) << c.name;
            EXPECT_EQ(e.kind(), PdfOpenError::Kind::damaged) << c.name;
        } catch (const PdfTimeoutError&) {
            FAIL() << c.name << ": the check timed out";
        }
    }
    EXPECT_FALSE(quick.hasExpired());
}

// A page tree in encrypted object streams is out of the check's sight: the file opens as
// before.
TEST_F(PdfDocumentTest, PageTreeInEncryptedObjectStreamsStillOpens) {
    if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
    const QString plain = file("plain.pdf", writerPdf(3));
    const QString packed = dir.filePath("packed.pdf");
    QProcess qpdf;
    qpdf.start(
        QStringLiteral("qpdf"),
        {QStringLiteral("--object-streams=generate"), QStringLiteral("--encrypt"), QString(),
         QStringLiteral("owner"), QStringLiteral("256"), QStringLiteral("--"), plain, packed});
    ASSERT_TRUE(qpdf.waitForFinished(30'000) && qpdf.exitCode() == 0);
    Document document = openOrFail(packed);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 3);
}

#ifdef Q_OS_UNIX
// A file that never answers (a pipe nobody writes to) stands for a library call that hangs.
TEST_F(PdfDocumentTest, HungOpeningTimesOutAndLaterOpeningsGoAhead) {
    const QString pipe = dir.filePath("pipe.pdf");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QFuture<Document> hung = PdfDocument::open(pipe, 100ms);
    EXPECT_THROW(hung.waitForFinished(), PdfTimeoutError);

    // Below the 20 s limit of the outline and of the opening.
    QDeadlineTimer quick(15'000);
    Document later = openOrFail(file("later.pdf", writerPdf(2)));
    EXPECT_EQ(later->pageCount(), 2);
    EXPECT_FALSE(quick.hasExpired());
    later.reset();

    // Let the hung opening come back (the pipe opens and ends at once); whatever it made is
    // closed.
    const int writer = ::open(pipe.toLocal8Bit().constData(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
}
#endif
