#include "formats/pdf/pdf_document.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/pdf/pdf_engine.h"
#include "formats/pdf/pdf_outline_guard.h"
#include "formats/pdf/pdf_page_tree_guard.h"
#include "formats/pdf/pdf_worker.h"

namespace {

std::atomic<int> g_open{0};

// A page the library gives no usable size for is shown at US Letter size.
constexpr QSizeF kFallbackPageSize(612, 792);
// Larger pictures are refused: 16,384 pixels a side and 64 million pixels at most.
constexpr int kMaxSide = 16'384;
constexpr qint64 kMaxPixels = 64'000'000;
// Outlines (and page trees) of files beyond this size that cannot be mapped are not checked.
constexpr qint64 kMaxUnmappedCheckedFile = 512LL * 1024 * 1024;
// Page sizes read in one task on the lane: a render asked for meanwhile waits at most this many
// (the library reads a page's size in well under a tenth of a millisecond).
constexpr int kSizeBatch = 24;

// Counts the documents open in the process; closes and deletes them on their lane.
struct Closer {
    void operator()(PdfEngineDocument* document) const {
        delete document;
        --g_open;
    }
};
using DocumentPtr = std::unique_ptr<PdfEngineDocument, Closer>;

PdfEngine& _engine() {
    PdfEngine* engine = pdfEngine();
    if (!engine)
        throw PdfOpenError(PdfOpenError::Kind::engineMissing,
                           "The PDF library could not be opened");
    return *engine;
}

template <typename Source>
DocumentPtr _load(Source source, std::chrono::milliseconds limit) {
    std::unique_ptr<PdfEngineDocument> loaded = _engine().load(source, limit);
    ++g_open;
    return DocumentPtr(loaded.release());
}

const char* _describe(PdfEngineError error) {
    switch (error) {
        case PdfEngineError::invalidFileFormat:
            return "The PDF is damaged or isn't a PDF";
        case PdfEngineError::unsupportedSecurityScheme:
            return "The PDF uses an unsupported security scheme";
        case PdfEngineError::dataNotYetAvailable:
            return "The PDF data is incomplete";
        case PdfEngineError::fileNotFound:
            return "The PDF file could not be read";
        default:
            return "Could not open the PDF";
    }
}

// The page count of a loaded document; a document that did not load, or has no pages, fails
// with PdfOpenError.
int _checkedPageCount(const PdfEngineDocument& document) {
    const int pages = document.pageCount();
    if (!document.ready()) {
        const PdfEngineError error = document.error();
        if (error == PdfEngineError::incorrectPassword)
            throw PdfOpenError(PdfOpenError::Kind::passwordRequired, "The PDF needs a password");
        // The library read the file but found no first page to finish loading with.
        if (error == PdfEngineError::none && pages <= 0)
            throw PdfOpenError(PdfOpenError::Kind::noPages, "The PDF has no pages");
        throw PdfOpenError(PdfOpenError::Kind::damaged, _describe(error));
    }
    if (pages <= 0) throw PdfOpenError(PdfOpenError::Kind::noPages, "The PDF has no pages");
    return pages;
}

// Refuses, as damaged, a file whose page tree would keep the library's load waiting for ever
// (see pdfPageTreeIsSafe). What cannot be read is left to the load to report.
void _checkPageTree(QByteArrayView bytes) {
    if (!pdfPageTreeIsSafe(bytes))
        throw PdfOpenError(PdfOpenError::Kind::damaged, "The PDF's page tree loops or is too deep");
}

void _checkPageTree(const QString& path) {
    if (!QFileInfo(path).isFile()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Mapped, only the pages of the file the check reads are read: its end and the tree.
    if (const uchar* mapped = file.map(0, file.size())) {
        _checkPageTree(QByteArrayView(mapped, file.size()));
        return;
    }
    if (file.size() > kMaxUnmappedCheckedFile) return;
    _checkPageTree(QByteArrayView(file.readAll()));
}

QSizeF _usable(QSizeF size) {
    const bool ok = std::isfinite(size.width()) && std::isfinite(size.height()) &&
                    size.width() > 0 && size.height() > 0;
    return ok ? size : kFallbackPageSize;
}

}  // namespace

// Lives on its lane and is deleted there, which keeps the lane's thread for it.
struct PdfDocument::Core {
    explicit Core(std::shared_ptr<PdfLane> lane) : resident(std::move(lane)) {}

    PdfLane::Resident resident;
    DocumentPtr document;
    QString path;
    int pageCount = 0;

    // The sizes are written on the lane and read on any thread.
    mutable std::mutex sizeMutex;
    QList<QSizeF> sizes;
    QList<bool> read;
    int unread = 0;
    std::shared_ptr<QPromise<void>> sizeReading;  // once readPageSizes() was asked
    int nextUnread = 0;                           // lane only

    static std::shared_ptr<Core> make(std::shared_ptr<PdfLane> lane) {
        return std::shared_ptr<Core>(new Core(std::move(lane)), [](Core* core) {
            const std::shared_ptr<PdfLane> home = core->resident.lane();
            if (home->isCurrentThread()) {
                delete core;
                return;
            }
            // The lane cannot end while the core lives on it, only the program can; then the
            // document is left to the end of the process.
            if (!home->post([core] { delete core; }) && !pdf_detail::shuttingDown()) delete core;
        });
    }

    // On the lane.
    void readSize(int index) {
        const QSizeF size = _usable(document->pagePointSize(index));
        std::lock_guard lock(sizeMutex);
        if (read[index]) return;
        sizes[index] = size;
        read[index] = true;
        --unread;
    }

    // One batch of sizes as a task on the lane, bounded like a render; the next batch goes to
    // the end of the lane's queue, behind what was asked for meanwhile.
    static void readBatch(const std::shared_ptr<Core>& core,
                          const std::shared_ptr<QPromise<void>>& promise) {
        const std::shared_ptr<PdfLane>& lane = core->resident.lane();
        auto ticket = pdf_detail::makeTicket(lane, [promise](int) {
            promise->setException(std::make_exception_ptr(
                PdfTimeoutError("Timed out while reading the PDF's page sizes")));
            promise->finish();
        });
        pdf_detail::arm(ticket, 0, kRenderLimit);
        std::weak_ptr<Core> weak = core;
        const bool posted = lane->post([weak, ticket, promise] {
            if (pdf_detail::claimed(*ticket)) return;
            pdf_detail::countStart();
            // A document nobody holds any more needs no sizes.
            std::shared_ptr<Core> self = weak.lock();
            std::exception_ptr error;
            bool more = false;
            if (self) {
                try {
                    for (int done = 0; self->nextUnread < self->pageCount && done < kSizeBatch;
                         ++self->nextUnread) {
                        bool known = false;
                        {
                            std::lock_guard lock(self->sizeMutex);
                            known = self->read[self->nextUnread];
                        }
                        if (known) continue;
                        self->readSize(self->nextUnread);
                        ++done;
                    }
                } catch (...) {
                    error = std::current_exception();
                }
                more = self->nextUnread < self->pageCount;
            }
            if (!pdf_detail::claim(*ticket)) return;
            if (error) {
                promise->setException(error);
                promise->finish();
            } else if (!self) {
                promise->future().cancel();
                promise->finish();
            } else if (more) {
                readBatch(self, promise);
            } else {
                promise->finish();
            }
        });
        if (!posted && pdf_detail::claim(*ticket)) {
            promise->setException(std::make_exception_ptr(
                PdfTimeoutError("The PDF's page sizes were not read: the program is ending")));
            promise->finish();
        }
    }
};

PdfDocument::PdfDocument(std::shared_ptr<Core> core) : m_core(std::move(core)) {}
PdfDocument::~PdfDocument() = default;

QFuture<std::shared_ptr<const PdfDocument>> PdfDocument::open(const QString& path,
                                                              std::chrono::milliseconds limit,
                                                              int firstPage) {
    std::shared_ptr<PdfLane> lane = currentPdfLane();
    return runBoundedPdfTask<std::shared_ptr<const PdfDocument>>(
        lane,
        [lane, path, limit, firstPage]() -> std::shared_ptr<const PdfDocument> {
            _checkPageTree(path);
            DocumentPtr document = _load(path, limit);
            const int pages = _checkedPageCount(*document);
            std::shared_ptr<Core> core = Core::make(lane);
            core->path = path;
            core->pageCount = pages;
            core->sizes = QList<QSizeF>(pages);
            core->read = QList<bool>(pages, false);
            core->unread = pages;
            core->document = std::move(document);
            // The library reads each page's size on its first request, which costs a long
            // book's opening more than the rest of it: only the pages shown first are read now.
            const int first = std::clamp(firstPage - 1, 0, pages - 1);
            const int from = std::max(0, first - kSizesAroundFirstPage);
            const int to = std::min(pages - 1, first + kSizesAroundFirstPage);
            for (int i = from; i <= to; ++i) core->readSize(i);
            return std::shared_ptr<const PdfDocument>(new PdfDocument(std::move(core)));
        },
        limit, "Timed out while opening the PDF");
}

QFuture<void> PdfDocument::check(const QByteArray& bytes, std::chrono::milliseconds limit) {
    return runBoundedPdfTask<void>(
        currentPdfLane(),
        [bytes, limit] {
            QByteArray data = bytes;
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            _checkPageTree(QByteArrayView(bytes));
            DocumentPtr document = _load(&buffer, limit);
            (void)_checkedPageCount(*document);
        },
        limit, "Timed out while opening the PDF");
}

QString PdfDocument::path() const { return m_core->path; }
int PdfDocument::pageCount() const { return m_core->pageCount; }

PdfPageSizes PdfDocument::pageSizeSnapshot() const {
    PdfPageSizes snapshot;
    {
        std::lock_guard lock(m_core->sizeMutex);
        snapshot.sizes = m_core->sizes;
        snapshot.read = m_core->read;
        snapshot.complete = m_core->unread == 0;
    }
    if (snapshot.complete) return snapshot;
    // Pages not read yet take the size of the nearest read page before them, or after them
    // before the first read page; most documents have pages of one size.
    const qsizetype count = snapshot.sizes.size();
    qsizetype firstRead = 0;
    while (firstRead < count && !snapshot.read[firstRead]) ++firstRead;
    const QSizeF lead = firstRead < count ? snapshot.sizes[firstRead] : kFallbackPageSize;
    QSizeF last = lead;
    for (qsizetype i = 0; i < count; ++i) {
        if (snapshot.read[i])
            last = snapshot.sizes[i];
        else
            snapshot.sizes[i] = i < firstRead ? lead : last;
    }
    return snapshot;
}

QList<QSizeF> PdfDocument::pageSizes() const { return pageSizeSnapshot().sizes; }

QFuture<void> PdfDocument::readPageSizes() const {
    std::shared_ptr<QPromise<void>> promise;
    {
        std::lock_guard lock(m_core->sizeMutex);
        if (m_core->sizeReading) return m_core->sizeReading->future();
        promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_core->sizeReading = promise;
        if (m_core->unread == 0) {
            promise->finish();
            return promise->future();
        }
    }
    Core::readBatch(m_core, promise);
    return promise->future();
}
int PdfDocument::openCount() { return g_open.load(); }

QFuture<QImage> PdfDocument::render(PdfRenderRequest request) const {
    return runBoundedPdfTask<QImage>(
        m_core->resident.lane(),
        [core = m_core, request] {
            if (request.cancelled && request.cancelled->load()) return QImage();
            const QSize size = request.pixels;
            if (request.pageIndex < 0 || request.pageIndex >= core->pageCount || size.width() < 1 ||
                size.height() < 1 || size.width() > kMaxSide || size.height() > kMaxSide ||
                qint64(size.width()) * size.height() > kMaxPixels)
                throw std::invalid_argument("No such page or picture size");
            QImage page = core->document->render(request.pageIndex, size, true);
            if (page.isNull()) throw std::runtime_error("Could not render the page");
            const bool invert = request.filter && *request.filter == PdfColorMatrix::inversion();
            layPdfPageOnWhite(page, invert);
            if (request.filter && !invert) request.filter->applyTo(page);
            return page;
        },
        kRenderLimit, "Timed out while rendering a PDF page");
}

QFuture<QList<PdfOutlineNode>> PdfDocument::outline(std::chrono::milliseconds limit) const {
    return runBoundedPdfTask<QList<PdfOutlineNode>>(
        m_core->resident.lane(),
        [core = m_core] {
            QFile file(core->path);
            if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot read the file");
            QByteArray copy;
            QByteArrayView bytes;
            if (uchar* mapped = file.map(0, file.size())) {
                bytes = QByteArrayView(mapped, file.size());
            } else {
                if (file.size() > kMaxUnmappedCheckedFile)
                    throw std::runtime_error("The file is too large to check its outline");
                copy = file.readAll();
                bytes = copy;
            }
            if (!pdfOutlineIsSafe(bytes))
                throw std::runtime_error("The outline cannot be walked safely");
            return core->document->outline();
        },
        limit, "Timed out while reading the outline");
}

namespace {

// Premultiplied colour c at alpha a over white is c + 255 − a; inverted, a − c. Neither
// overflows a byte, since c ≤ a: each pixel is one word's additions and shifts.
inline quint32 _overWhite(quint32 p) {
    const quint32 ia = 255 - (p >> 24);
    return (p + (ia | ia << 8 | ia << 16)) | 0xff000000u;
}

inline quint32 _overWhiteInverted(quint32 p) {
    const quint32 a = p >> 24;
    return ((a | a << 8 | a << 16) - (p & 0xffffffu)) | 0xff000000u;
}

template <bool kInvert>
void _layLine(QRgb* line, int width) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the same words' arithmetic in the 32-bit lanes of SSE2, which
    // every x86-64 processor has.
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i full = _mm_set1_epi32(255);
    const __m128i colour = _mm_set1_epi32(0xffffff);
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(line + x);
        const __m128i p = _mm_loadu_si128(at);
        const __m128i a = _mm_srli_epi32(p, 24);
        __m128i out;
        if constexpr (kInvert) {
            const __m128i aaa =
                _mm_or_si128(a, _mm_or_si128(_mm_slli_epi32(a, 8), _mm_slli_epi32(a, 16)));
            out = _mm_sub_epi32(aaa, _mm_and_si128(p, colour));
        } else {
            const __m128i ia = _mm_sub_epi32(full, a);
            const __m128i add =
                _mm_or_si128(ia, _mm_or_si128(_mm_slli_epi32(ia, 8), _mm_slli_epi32(ia, 16)));
            out = _mm_add_epi32(p, add);
        }
        _mm_storeu_si128(at, _mm_or_si128(out, opaque));
    }
#endif
    for (; x < width; ++x) line[x] = kInvert ? _overWhiteInverted(line[x]) : _overWhite(line[x]);
}

// Straight alpha: each channel premultiplied as qPremultiply rounds it,
// (c·a + (c·a >> 8) + 128) >> 8, then laid on white as above, in one pass.
template <bool kInvert>
void _layStraightLine(QRgb* line, int width) {
    int x = 0;
#if defined(__SSE2__)
    // Two pixels a half: eight 16-bit channels, where c·a and the rounding fit.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const auto premultiply = [&](__m128i c) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
        __m128i t = _mm_mullo_epi16(c, a);
        t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        // The alpha channel's place is overwritten below; a there.
        return kInvert ? _mm_subs_epu16(a, t)
                       : _mm_add_epi16(t, _mm_sub_epi16(_mm_set1_epi16(255), a));
    };
    const __m128i alpha = opaque;
    const __m128i white = _mm_set1_epi32(int(kInvert ? 0xff000000u : 0xffffffffu));
    const __m128i colour = _mm_set1_epi32(0xffffff);
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(line + x);
        const __m128i p = _mm_loadu_si128(at);
        // Most of a page is bare paper or solid ink, four pixels at a time.
        const __m128i a = _mm_and_si128(p, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) {
            _mm_storeu_si128(at, white);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xffff) {
            if constexpr (kInvert) _mm_storeu_si128(at, _mm_xor_si128(p, colour));
            continue;
        }
        const __m128i low = premultiply(_mm_unpacklo_epi8(p, zero));
        const __m128i high = premultiply(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < width; ++x) {
        const quint32 p = qPremultiply(line[x]);
        line[x] = kInvert ? _overWhiteInverted(p) : _overWhite(p);
    }
}

}  // namespace

void layPdfPageOnWhite(QImage& page, bool invert) {
    if (page.isNull()) return;
    if (page.format() == QImage::Format_RGB32) {
        if (invert) page.invertPixels(QImage::InvertRgb);
        return;
    }
    // Straight alpha (what QtPdf gives) is premultiplied on the way, in the same pass, with
    // Qt's rounding; other formats are made premultiplied by Qt first.
    const bool straight = page.format() == QImage::Format_ARGB32;
    if (!straight && page.format() != QImage::Format_ARGB32_Premultiplied)
        page.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int width = page.width();
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        if (straight) {
            if (invert)
                _layStraightLine<true>(line, width);
            else
                _layStraightLine<false>(line, width);
        } else if (invert) {
            _layLine<true>(line, width);
        } else {
            _layLine<false>(line, width);
        }
    }
    // Every pixel is opaque now: the same bytes as an opaque picture.
    page.reinterpretAsFormat(QImage::Format_RGB32);
}

PdfColorMatrix PdfColorMatrix::inversion() {
    PdfColorMatrix f;
    f.m = {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};
    return f;
}

QRgb PdfColorMatrix::apply(QRgb colour) const {
    const float in[4] = {float(qRed(colour)), float(qGreen(colour)), float(qBlue(colour)),
                         float(qAlpha(colour))};
    int out[4];
    for (int row = 0; row < 4; ++row) {
        const float* r = &m[row * 5];
        const float v = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4];
        out[row] = std::clamp(int(std::lround(v)), 0, 255);
    }
    return qRgba(out[0], out[1], out[2], out[3]);
}

void PdfColorMatrix::applyTo(QImage& image) const {
    if (image.isNull()) return;
    if (*this == inversion()) {
        image.invertPixels(QImage::InvertRgb);
        return;
    }
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const bool opaque = image.format() == QImage::Format_RGB32;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = apply(line[x]);
            line[x] = opaque ? (c | 0xFF000000u) : c;
        }
    }
}
