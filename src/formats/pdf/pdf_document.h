#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "formats/pdf/pdf_outline_node.h"

class PdfLane;

// Why the PDF library did not open a document; the text is for the log.
class PdfOpenError : public std::runtime_error {
public:
    // engineMissing: this build has no PDF library, or it could not be opened.
    enum class Kind { passwordRequired, noPages, damaged, engineMissing };
    PdfOpenError(Kind kind, const char* what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A colour filter: four rows (red, green, blue, alpha out) of five numbers (red, green, blue,
// alpha in, offset), on channels of 0 .. 255.
struct PdfColorMatrix {
    std::array<float, 20> m{};

    // Each colour channel c becomes 255 − c; alpha stays.
    static PdfColorMatrix inversion();
    bool operator==(const PdfColorMatrix&) const = default;
    // The filter applied to one colour.
    QRgb apply(QRgb colour) const;
    // The filter applied to every pixel; a fast path for the inversion.
    void applyTo(QImage& image) const;
};

// Lays a page the PDF library rendered on transparent paper onto white, in place, pixel by
// pixel (straight or premultiplied alpha), inverting the colours on the way when asked; the
// result is opaque (Format_RGB32).
void layPdfPageOnWhite(QImage& page, bool invert = false);

// What to render of a page.
struct PdfRenderRequest {
    int pageIndex = 0;  // 0-based
    QSize pixels;
    std::optional<PdfColorMatrix> filter;
    // Checked when the lane comes to the request: set, it renders nothing.
    std::shared_ptr<std::atomic<bool>> cancelled;
};

// The page sizes of a document as far as they have been read: `sizes` has one entry per page;
// a page whose size is not read yet (`read` false) has the size of the nearest read page
// before it (after it, when there is none before).
struct PdfPageSizes {
    QList<QSizeF> sizes;  // in points
    QList<bool> read;
    bool complete = false;  // every page's size has been read
};

// An open PDF document. It lives on the PDF lane that opened it, and everything that reads
// it runs there; the caller's thread never calls the PDF library. Shared: when the last holder
// (a screen, a page view, a render under way) lets go, the document is closed on its lane.
class PdfDocument {
public:
    static constexpr std::chrono::milliseconds kOpenLimit{20'000};
    static constexpr std::chrono::milliseconds kRenderLimit{20'000};
    // How many pages on each side of the first page shown have their sizes read at opening.
    static constexpr int kSizesAroundFirstPage = 2;

    // Opens the file at `path` without a password on the current lane, waiting at most
    // `limit`. Fails with PdfOpenError or, after the limit, PdfTimeoutError; a document that
    // opens too late is closed at once. Only the sizes of the pages around `firstPage`
    // (1-based, clamped) are read here; the others when readPageSizes() asks for them.
    static QFuture<std::shared_ptr<const PdfDocument>> open(
        const QString& path, std::chrono::milliseconds limit = kOpenLimit, int firstPage = 1);

    // Whether the PDF library opens the document in `bytes` as `open` would the file: fails
    // like `open` (PdfOpenError, or PdfTimeoutError after the limit), closes it either way.
    static QFuture<void> check(const QByteArray& bytes,
                               std::chrono::milliseconds limit = kOpenLimit);

    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    QString path() const;
    int pageCount() const;
    // Page sizes in points as far as they are read (see PdfPageSizes); safe on any thread.
    QList<QSizeF> pageSizes() const;
    PdfPageSizes pageSizeSnapshot() const;

    // Reads the sizes not read yet on the document's lane, a few pages at a time, each batch
    // behind the work queued there meanwhile (renders go first). The first call starts it;
    // every call gives the future of the same reading. It finishes once every size is read,
    // and fails when a batch took longer than kRenderLimit.
    QFuture<void> readPageSizes() const;

    // The page on opaque white at the requested size, the filter applied; a null image when
    // the request was cancelled first. Fails when the page cannot be rendered or after
    // kRenderLimit.
    QFuture<QImage> render(PdfRenderRequest request) const;

    // The outline tree in document order. Fails when it cannot be read, also when the file's
    // outline does not pass pdfOutlineIsSafe.
    QFuture<QList<PdfOutlineNode>> outline(std::chrono::milliseconds limit = kOpenLimit) const;

    // Documents open now in the whole process.
    static int openCount();

private:
    struct Core;
    explicit PdfDocument(std::shared_ptr<Core> core);
    std::shared_ptr<Core> m_core;
};
