#pragma once

#include <QByteArray>
#include <QFuture>
#include <stdexcept>

// A failure of the first-page picture; its text is for the log, never shown to the user.
class PdfCoverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prepares the PDF library on a PDF lane, waiting at most 20 seconds; repeated calls do
// nothing. Never fails.
QFuture<void> ensurePdfEngine();

// PNG of the first page, 400 pixels high on white, rendered on a PDF lane; opening and
// rendering are each limited to 20 seconds. Fails with PdfCoverError.
QFuture<QByteArray> renderPdfCover(const QByteArray& bytes);
