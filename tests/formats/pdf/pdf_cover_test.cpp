/*
 * Checks that a PDF's first page becomes a PNG cover 400 pixels high, and that the timed open,
 * render and close session behind such work reports failures correctly. The cover tests feed in
 * PDFs drawn with QPdfWriter or built by hand and decode the returned PNG. The session tests put
 * their own lambdas in place of the three steps and block them with semaphores, so a time-out is
 * forced while a step is still running. Both kinds read errors through failureOf, which turns a
 * PdfSessionError into its text.
 */
#include "formats/pdf/pdf_cover.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <string>

#include "formats/pdf/pdf_fixtures.h"
#include "formats/pdf/pdf_worker.h"

namespace {

// One page of the given size in points with a red square in its top-left quarter.
QByteArray writerPdf(QSizeF pagePoints) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so the rectangle below can use the page
    // size in points directly.
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, pagePoints.width() / 2, pagePoints.height() / 2), Qt::red);
    // Ending the painter completes the PDF in the buffer, so it has to happen before the bytes are
    // returned.
    painter.end();
    return pdf;
}

// Waits for the future and gives the message of its PdfSessionError, or nullopt if it succeeded.
// Any other exception type passes through and fails the test. The future is taken by value, but
// copies share one result, so a caller can still read its own copy afterwards.
template <typename T>
std::optional<std::string> failureOf(QFuture<T> future) {
    try {
        future.waitForFinished();
        (void)future.result();
    } catch (const PdfSessionError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace

TEST(PdfCoverTest, RendersFirstPage400HighOnWhite) {
    ensurePdfEngine().waitForFinished();
    ensurePdfEngine().waitForFinished();  // a second initialisation does nothing
    QFuture<QByteArray> future = renderPdfCover(writerPdf(QSizeF(600, 800)));
    future.waitForFinished();
    const QByteArray png = future.result();
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    // The page is scaled by 400 / 800 = 0.5, so 600 points of width become 300 pixels.
    ASSERT_EQ(image.size(), QSize(300, 400));
    EXPECT_FALSE(image.hasAlphaChannel());
    // The red square covers the first 150 by 200 pixels, so (250, 350) lies on bare page and (20,
    // 20) well inside the red.
    const QColor blank = image.pixelColor(250, 350);
    EXPECT_EQ(blank, QColor(Qt::white));
    const QColor painted = image.pixelColor(20, 20);
    EXPECT_GT(painted.red(), 200);
    EXPECT_LT(painted.green(), 60);
    EXPECT_EQ(painted.alpha(), 255);
}

TEST(PdfCoverTest, WideAndNarrowPagesAreClamped) {
    struct Case {
        QSizeF points;
        QSize pixels;
    };
    // Height is fixed at 400 and width follows the page, within 1 to 4000. 4000 x 100 would give
    // 16000 and is cut to 4000; 595 x 842 gives 282.7, rounded to 283; 3 x 2000 gives 0.6 and
    // still gets one pixel.
    const Case cases[] = {
        {QSizeF(4000, 100), QSize(4000, 400)},
        {QSizeF(595, 842), QSize(283, 400)},
        {QSizeF(3, 2000), QSize(1, 400)},
    };
    for (const Case& c : cases) {
        QFuture<QByteArray> future = renderPdfCover(writerPdf(c.points));
        future.waitForFinished();
        EXPECT_EQ(QImage::fromData(future.result(), "PNG").size(), c.pixels) << c.points.width();
    }
}

TEST(PdfCoverTest, BrokenDocumentsFail) {
    EXPECT_TRUE(failureOf(renderPdfCover(QByteArray("%PDF-1.4 this is no document"))));
    EXPECT_TRUE(failureOf(renderPdfCover(QByteArray())));
    QByteArray cut = writerPdf(QSizeF(600, 800));
    // Keeping the first third drops the end of the file, where the cross-reference table and
    // trailer stand.
    cut.truncate(cut.size() / 3);
    // A cut file is either repaired by the library or fails; it never hangs or crashes.
    QFuture<QByteArray> future = renderPdfCover(cut);
    const auto failure = failureOf(future);
    if (!failure) {
        EXPECT_EQ(QImage::fromData(future.result(), "PNG").height(), 400);
    }
}

TEST(PdfCoverTest, DocumentWithoutPagesFails) {
    const QByteArray pdf = pdf_fixtures::zeroPagePdf();
    // QtPdf refuses to finish loading a document without a first page; a library that
    // opens it leaves the page count check to fail.
    const auto failure = failureOf(renderPdfCover(pdf));
    // An assertion rather than an expectation, since the next line dereferences the optional.
    ASSERT_TRUE(failure);
    EXPECT_TRUE(*failure == "PDF has no pages" || *failure == "Could not open the PDF") << *failure;
}

TEST(PdfCoverTest, PageWithoutHeightGivesFailureOrPicture) {
    // The library may repair a flat media box; either way no division by zero reaches the size.
    const QByteArray pdf = pdf_fixtures::builtPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 0] >>"});
    QFuture<QByteArray> future = renderPdfCover(pdf);
    const auto failure = failureOf(future);
    if (failure) {
        EXPECT_EQ(*failure, "Could not render the first page");
    } else {
        const QImage image = QImage::fromData(future.result(), "PNG");
        EXPECT_EQ(image.height(), 400);
        EXPECT_LE(image.width(), 4000);
    }
}

// The opening blocks on a semaphore, so the time-out must reach the caller while the step is still
// stuck. Closing may only follow once the opening returns, and rendering must not happen at all.
TEST(PdfSessionTest, OpeningTimeOutFailsAtOnceAndClosesLater) {
    // A session whose limit passes before the lane starts it never opens (nothing to close):
    // on a slow machine the limit doubles until the opening began in time.
    for (std::chrono::milliseconds limit{30};; limit *= 2) {
        // The steps can still be running after the future has failed, so they share ownership of
        // the semaphores instead of referring to locals.
        auto began = std::make_shared<QSemaphore>();
        auto release = std::make_shared<QSemaphore>();
        auto closed = std::make_shared<QSemaphore>();
        auto rendered = std::make_shared<std::atomic<bool>>(false);
        PdfSessionSteps steps;
        steps.open = [began, release] {
            began->release();
            release->acquire();
        };
        steps.render = [rendered] {
            *rendered = true;
            return QByteArray("png");
        };
        steps.close = [closed] { closed->release(); };
        QFuture<QByteArray> future = runPdfSession(steps, limit);
        EXPECT_EQ(failureOf(future), std::string("Timed out while opening the PDF"));
        EXPECT_EQ(closed->available(), 0);  // the opening has not come back yet
        release->release();
        // No permit means the opening never started within this limit, so waiting for a close
        // would hang. The limit goes 30, 60, 120 and so on up to 15360 ms; a miss at 30720 ms
        // fails the test.
        if (began->available() == 0) {
            ASSERT_LT(limit, std::chrono::milliseconds(30'000));
            continue;
        }
        closed->acquire();  // closed as soon as the opening completes
        EXPECT_FALSE(*rendered);
        return;
    }
}

TEST(PdfSessionTest, RenderingTimeOutFailsAndStillCloses) {
    auto release = std::make_shared<QSemaphore>();
    auto closed = std::make_shared<QSemaphore>();
    PdfSessionSteps steps;
    steps.open = [] {};
    steps.render = [release] {
        release->acquire();
        return QByteArray("late");
    };
    steps.close = [closed] { closed->release(); };
    QFuture<QByteArray> future = runPdfSession(steps, std::chrono::milliseconds(30));
    // The render step is released only below, so this failure has to arrive while it is still
    // blocked.
    EXPECT_EQ(failureOf(future), std::string("Timed out while rendering the first page"));
    release->release();
    // Blocks until the close step has run, although the caller was given its failure long before.
    closed->acquire();
}

// The three sessions are built by copying one another, so they share one close step and one
// counter. The 20 second limits keep time-outs out of the way.
TEST(PdfSessionTest, FailuresArePassedOnAndEveryPathCloses) {
    auto closes = std::make_shared<std::atomic<int>>(0);
    PdfSessionSteps failingOpen;
    failingOpen.open = [] { throw PdfSessionError("cannot open"); };
    failingOpen.render = [] { return QByteArray(); };
    failingOpen.close = [closes] { ++*closes; };
    EXPECT_EQ(failureOf(runPdfSession(failingOpen, std::chrono::seconds(20))),
              std::string("cannot open"));
    PdfSessionSteps failingRender = failingOpen;
    failingRender.open = [] {};
    failingRender.render = []() -> QByteArray { throw PdfSessionError("cannot render"); };
    EXPECT_EQ(failureOf(runPdfSession(failingRender, std::chrono::seconds(20))),
              std::string("cannot render"));
    PdfSessionSteps fine = failingRender;
    fine.render = [] { return QByteArray("bytes"); };
    QFuture<QByteArray> ok = runPdfSession(fine, std::chrono::seconds(20));
    ok.waitForFinished();
    EXPECT_EQ(ok.result(), QByteArray("bytes"));
    // The result is given after the closing, so all three closes have run.
    EXPECT_EQ(closes->load(), 3);
}

TEST(PdfSessionTest, EveryStepOfEverySessionRunsOnThePdfWorker) {
    auto threads = std::make_shared<QList<QThread*>>();
    auto mutex = std::make_shared<QMutex>();
    // Each copy of this lambda shares the same list and mutex, so all steps of both sessions add
    // to one record.
    const auto record = [threads, mutex] {
        QMutexLocker lock(mutex.get());
        threads->append(QThread::currentThread());
    };
    PdfSessionSteps steps;
    steps.open = record;
    steps.render = [record] {
        record();
        return QByteArray("x");
    };
    steps.close = record;
    QFuture<QByteArray> first = runPdfSession(steps, std::chrono::seconds(20));
    QFuture<QByteArray> second = runPdfSession(steps, std::chrono::seconds(20));
    // Waiting on the results never pulls a session onto the waiting thread.
    first.waitForFinished();
    second.waitForFinished();
    // Two sessions of three steps each give six entries. Reading without the mutex is fine here,
    // as both sessions have finished.
    ASSERT_EQ(threads->size(), 6);
    for (QThread* t : *threads) {
        EXPECT_EQ(t, threads->first());
        EXPECT_NE(t, QThread::currentThread());
    }
}

// The first session holds the worker in its open step while the second waits behind it. Time spent
// in the queue counts against the limit, so the second fails with the opening message though its
// open step never ran.
TEST(PdfSessionTest, SessionThatTimesOutWhileQueuedNeverOpens) {
    auto release = std::make_shared<QSemaphore>();
    PdfSessionSteps blocking;
    blocking.open = [release] { release->acquire(); };
    blocking.render = [] { return QByteArray(); };
    blocking.close = [] {};
    QFuture<QByteArray> first = runPdfSession(blocking, std::chrono::milliseconds(30));

    auto opened = std::make_shared<std::atomic<bool>>(false);
    PdfSessionSteps queued;
    queued.open = [opened] { *opened = true; };
    queued.render = [] { return QByteArray("late"); };
    queued.close = [] {};
    QFuture<QByteArray> second = runPdfSession(queued, std::chrono::milliseconds(30));
    EXPECT_EQ(failureOf(second), std::string("Timed out while opening the PDF"));
    EXPECT_EQ(failureOf(first), std::string("Timed out while opening the PDF"));
    // Released only after both failures were seen, so the worker reaches the second session when
    // its limit has already passed.
    release->release();

    // The worker runs sessions in order: once a later one is done, the queued one has passed.
    PdfSessionSteps later = queued;
    // Replacing the open step keeps this session from setting the opened flag, which then speaks
    // for the queued session alone. The render step is still the copied one, hence the bytes
    // "late".
    later.open = [] {};
    QFuture<QByteArray> third = runPdfSession(later, std::chrono::seconds(20));
    third.waitForFinished();
    EXPECT_EQ(third.result(), QByteArray("late"));
    EXPECT_FALSE(*opened);
}
