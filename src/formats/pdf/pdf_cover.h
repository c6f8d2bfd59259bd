#pragma once

#include <QByteArray>
#include <QFuture>

// Prepares the PDF library on a PDF lane, waiting at most 20 seconds; repeated calls do
// nothing. The future fails with PdfTimeoutError when the start took too long; callers that
// only wait for the start ignore that (an opening fails on its own afterwards). No
// continuation is attached here: Qt 6.4 can crash running one from the lane's thread.
QFuture<void> ensurePdfEngine();

// PNG of the first page, 400 pixels high on white, rendered on a PDF lane; opening and
// rendering are each limited to 20 seconds. Fails with PdfSessionError (pdf_worker.h).
QFuture<QByteArray> renderPdfCover(const QByteArray& bytes);
