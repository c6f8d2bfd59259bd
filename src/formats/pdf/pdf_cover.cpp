#include "formats/pdf/pdf_cover.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPromise>
#include <algorithm>
#include <cmath>
#include <memory>

#include "formats/pdf/pdf_engine.h"
#include "formats/pdf/pdf_worker.h"

namespace {

constexpr std::chrono::milliseconds kStepLimit{20'000};
constexpr int kCoverHeight = 400;
constexpr int kMaxCoverWidth = 4000;

QString _coverProblem(PdfEngineError error) {
    switch (error) {
        case PdfEngineError::invalidFileFormat:
            return QStringLiteral("The PDF is damaged or isn't a PDF");
        case PdfEngineError::incorrectPassword:
            return QStringLiteral("The PDF is protected by a password");
        case PdfEngineError::unsupportedSecurityScheme:
            return QStringLiteral("The PDF uses an unsupported security scheme");
        case PdfEngineError::dataNotYetAvailable:
            return QStringLiteral("The PDF data is incomplete");
        case PdfEngineError::fileNotFound:
            return QStringLiteral("The PDF was not found");
        default:
            return QStringLiteral("Could not open the PDF");
    }
}

PdfEngine& _coverEngine() {
    PdfEngine* engine = pdfEngine();
    if (!engine) throw PdfSessionError("The PDF library could not be opened");
    return *engine;
}

// One open document on the PDF worker; the buffer outlives the document that reads it.
struct OpenDocument {
    QByteArray bytes;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<PdfEngineDocument> document;
};

void _open(OpenDocument& open) {
    open.buffer = std::make_unique<QBuffer>(&open.bytes);
    open.buffer->open(QIODevice::ReadOnly);
    // Loading from memory normally completes inside load(); a load that does not is waited
    // for there, bounded so that a stuck load cannot hold the worker for ever.
    open.document = _coverEngine().load(open.buffer.get(), kStepLimit);
    if (!open.document->ready())
        throw PdfSessionError(_coverProblem(open.document->error()).toStdString());
}

void _close(OpenDocument& open) {
    open.document.reset();
    open.buffer.reset();
    open.bytes.clear();
}

QByteArray _renderFirstPage(PdfEngineDocument& document) {
    if (document.pageCount() <= 0) throw PdfSessionError("PDF has no pages");
    const QSizeF points = document.pagePointSize(0);
    const double w = points.width();
    const double h = points.height();
    // A page without a usable height has no scale to render at.
    if (!std::isfinite(w) || !std::isfinite(h) || !(h > 0))
        throw PdfSessionError("Could not render the first page");
    const double s = kCoverHeight / h;
    const int width = int(std::clamp(std::round(w * s), 1.0, double(kMaxCoverWidth)));
    const int height = int(std::clamp(std::round(h * s), 1.0, double(kCoverHeight)));
    const QImage page = document.render(0, QSize(width, height), false);
    if (page.isNull()) throw PdfSessionError("Could not render the first page");
    // The library renders on a transparent background: lay the page onto opaque white.
    QImage cover(width, height, QImage::Format_RGB32);
    cover.fill(Qt::white);
    {
        QPainter painter(&cover);
        painter.drawImage(QRect(0, 0, width, height), page);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!cover.save(&out, "PNG") || png.isEmpty())
        throw PdfSessionError("Could not encode the cover");
    return png;
}

}  // namespace

QFuture<void> ensurePdfEngine() {
    // Bounded like an opening; a start that fails or times out still completes the future.
    return runBoundedPdfTask<void>(
        nullptr,
        [] {
            if (PdfEngine* engine = pdfEngine()) engine->start();
        },
        kStepLimit, "Timed out while starting the PDF library");
}

QFuture<QByteArray> renderPdfCover(const QByteArray& bytes) {
    // A lane runs tasks in order, so the engine is ready before the session opens.
    (void)ensurePdfEngine();
    auto open = std::make_shared<OpenDocument>();
    open->bytes = bytes;
    PdfSessionSteps steps;
    steps.open = [open] { _open(*open); };
    steps.render = [open] { return _renderFirstPage(*open->document); };
    steps.close = [open] { _close(*open); };
    return runPdfSession(std::move(steps), kStepLimit);
}
