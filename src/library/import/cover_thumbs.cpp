/*
 * Turns a book's cover into a thumbnail file named by the book's hash. PDFs take a branch of their
 * own: the file is read in the background, rendered, and written as PNG. For other formats the
 * embedded picture goes to a resizer, and when that fails, gives nothing or runs out of time, the
 * original bytes are considered instead. Both branches wait through the same time-limited helper
 * and end in the same write step, which runs on a worker and replaces the final name only once the
 * bytes are written.
 */
#include "library/import/cover_thumbs.h"

#include <QBuffer>
#include <QDir>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/background_task.h"
#include "formats/pdf/pdf_cover.h"
#include "formats/picture/picture_reader.h"
#include "library/files/file_operations.h"
#include "library/files/file_system_error.h"
#include "library/files/temp_name_counter.h"

namespace {

// Thrown by _resize inside the pool task, so it travels in the future and comes out again in
// _within; createCoverThumb then falls back to the original bytes.
class CoverDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The future's result, or none when `limit` runs out first; a result that comes later is
// dropped. A failed future rethrows its failure; a cancelled one gives none.
template <class T>
QCoro::Task<std::optional<T>> _within(QFuture<T> future, std::chrono::milliseconds limit) {
    // Shared because both callbacks below hold a copy and QPromise cannot be copied itself.
    auto first = std::make_shared<QPromise<bool>>();
    QFuture<bool> settled = first->future();
    first->start();
    auto settle = [first](bool finished) {
        // Whichever of the watcher and the timer comes second finds the promise finished and must
        // do nothing, or the first answer would gain a second result.
        if (first->future().isFinished()) return;
        first->addResult(finished);
        first->finish();
    };
    QFutureWatcher<T> watcher;
    QTimer timer;
    timer.setSingleShot(true);
    // Connected before setFuture, so the signal of a future that has already finished is not
    // missed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [settle] { settle(true); });
    QObject::connect(&timer, &QTimer::timeout, [settle] { settle(false); });
    watcher.setFuture(future);
    timer.start(limit);
    const bool finished = co_await settled;
    // Only the waiting ends here: the work behind the future is not cancelled and may go on
    // running.
    if (!finished) co_return std::nullopt;
    if (future.resultCount() == 0) {
        future.waitForFinished();  // rethrows a stored failure
        co_return std::nullopt;
    }
    T value = future.result();
    co_return value;
}

// Whether the header declares a picture that decoding would refuse for Qt's image allocation
// limit (four bytes a pixel): a decompression bomb, never stored as a cover.
bool _declaresTooManyPixels(const QByteArray& bytes) {
    const int limitMb = QImageReader::allocationLimit();
    // Zero means Qt's limit is switched off, so decoding would refuse nothing for its size.
    if (limitMb <= 0) return false;
    const QSize size = PictureReader(bytes).size();
    if (!size.isValid()) return false;
    // Computed in double because the product can overflow an int. With a limit of 256, a picture
    // of 8192 x 8192 needs exactly 268,435,456 bytes and still passes; one more row is too many.
    const double pixelBytes = double(size.width()) * double(size.height()) * 4.0;
    return pixelBytes > double(limitMb) * 1024.0 * 1024.0;
}

// Writes the picture under a temporary name in the covers folder and moves it over the final
// name, so the final name never holds a partly written picture.
void _writeThumb(FileOperations& files, const QString& coversDir, const QString& path,
                 const QByteArray& bytes) {
    const QString temp = temporaryNameFor(path);
    try {
        files.writeFileDurable(temp, bytes);
        files.renameReplace(temp, path);
    } catch (...) {
        // A clean-up that fails with a file system error is swallowed here, so the rethrow below
        // still carries the failure of the write or the move.
        try {
            if (files.exists(temp)) files.remove(temp);
        } catch (const FileSystemException&) {
        }
        throw;
    }
    try {
        files.syncDirectory(coversDir);
    } catch (const FileSystemException&) {
        // The picture is in place; some file systems cannot flush a folder's entries.
    }
}

std::optional<CoverPicture> _resize(const QByteArray& bytes, int maxHeight) {
    if (maxHeight <= 0) throw CoverDecodeError("no room for a picture");
    // Qt's allocation limit stays in force: a picture too large to decode fails here; an SVG
    // is drawn from its self-contained copy.
    PictureReader reader(bytes);
    const QSize size = reader.size();
    const std::optional<QString> extension = imageExtension(bytes);
    // All the conditions must hold to skip decoding: with a maxHeight of 400, a 300-pixel JPEG of
    // 100,000 bytes is returned untouched, while a BMP of that size goes on because it has no
    // extension here.
    if (size.isValid() && maxHeight >= size.height() && extension &&
        bytes.size() <= kMaxStoredCoverBytes) {
        return CoverPicture{bytes, *extension};
    }
    // Never taller than the picture itself: only shrunk.
    QImage image =
        reader.read(size.isValid() && !size.isEmpty() ? QSize(std::numeric_limits<int>::max() / 4,
                                                              std::min(maxHeight, size.height()))
                                                      : QSize());
    if (image.isNull()) throw CoverDecodeError("the cover does not decode");
    // When the header gave no usable size, the read above had no height to keep to, so the limit
    // is applied here.
    if (image.height() > maxHeight) {
        image = image.scaledToHeight(maxHeight, Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    // An encoder failure gives none rather than throwing; createCoverThumb treats both alike.
    if (!image.save(&out, "PNG") || png.isEmpty()) return std::nullopt;
    return CoverPicture{png, QStringLiteral("png")};
}

QString _thumbPath(const QString& coversDir, const QString& hash, const QString& extension) {
    return QDir(coversDir).filePath(hash + u'.' + extension);
}

QCoro::Task<std::optional<QString>> _pdfThumb(CoverRequest request,
                                              std::shared_ptr<FileOperations> files) {
    if (!request.bookPath) co_return std::nullopt;
    try {
        const QString bookPath = *request.bookPath;
        auto reading = inBackground([files, bookPath] { return files->readFile(bookPath); });
        QByteArray pdf = co_await reading;
        QFuture<QByteArray> rendering = renderPdfCover(pdf);
        // Lets go of this coroutine's hold on the file's bytes, which may be large, before the
        // wait for the rendering.
        pdf = QByteArray();
        auto waiting = _within(rendering, request.pdfLimit);
        const std::optional<QByteArray> png = co_await waiting;
        if (!png || png->isEmpty()) co_return std::nullopt;
        const QString path = _thumbPath(request.coversDir, request.hash, QStringLiteral("png"));
        const QString coversDir = request.coversDir;
        const QByteArray bytes = *png;
        // The lambda holds its own copies, the shared file operations included, so the worker does
        // not depend on this coroutine's variables.
        auto writing = inBackground(
            [files, coversDir, path, bytes] { _writeThumb(*files, coversDir, path, bytes); });
        co_await writing;
        co_return path;
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

std::optional<QString> imageExtension(const QByteArray& bytes) {
    // An unknown type stays none, as it does not compare equal to "bmp".
    std::optional<QString> type = rasterPictureType(bytes);
    // A BMP cover is always encoded again.
    if (type == u"bmp") return std::nullopt;
    return type;
}

QFuture<std::optional<CoverPicture>> resizeCoverImage(QByteArray bytes, int maxHeight) {
    return QtConcurrent::run(
        [](QByteArray bytes, int maxHeight) { return _resize(bytes, maxHeight); }, std::move(bytes),
        maxHeight);
}

QCoro::Task<std::optional<QString>> createCoverThumb(CoverRequest request) {
    std::shared_ptr<FileOperations> files = request.files ? request.files : systemFileOperations();
    if (request.format == BookFormat::pdf) {
        auto making = _pdfThumb(request, files);
        std::optional<QString> path = co_await making;
        co_return path;
    }
    if (!request.meta.cover || request.meta.cover->isEmpty()) co_return std::nullopt;
    const QByteArray cover = *request.meta.cover;

    std::optional<CoverPicture> picture;
    try {
        const CoverResizer resizer =
            request.resizer ? request.resizer : CoverResizer(resizeCoverImage);
        QFuture<std::optional<CoverPicture>> resizing = resizer(cover, kCoverThumbHeight);
        auto waiting = _within(resizing, request.resizeLimit);
        std::optional<std::optional<CoverPicture>> resized = co_await waiting;
        // Three kinds of nothing are told apart from a picture: the outer optional is empty when
        // time ran out or the future was cancelled, the inner one when the encoder gave nothing,
        // and the bytes themselves may be empty.
        if (resized && *resized && !(*resized)->bytes.isEmpty()) picture = **resized;
    } catch (...) {
        picture.reset();
    }
    if (!picture) {
        const std::optional<QString> extension = imageExtension(cover);
        // The original bytes are about to be stored without having been decoded, so type, byte
        // size and declared pixels are checked first: 307,200 bytes still pass, 307,201 do not.
        if (!extension || cover.size() > kMaxStoredCoverBytes || _declaresTooManyPixels(cover)) {
            co_return std::nullopt;
        }
        picture = CoverPicture{cover, *extension};
    }

    const QString path = _thumbPath(request.coversDir, request.hash, picture->extension);
    const QString coversDir = request.coversDir;
    const QByteArray bytes = picture->bytes;
    auto writing = inBackground(
        [files, coversDir, path, bytes] { _writeThumb(*files, coversDir, path, bytes); });
    // Awaited outside the try above, so a failed write reaches the caller instead of counting as a
    // failed resize.
    co_await writing;
    co_return path;
}
