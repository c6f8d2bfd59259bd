#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/model/book_meta.h"
#include "formats/book_format.h"

class FileOperations;

// Thumbnails are at most this many pixels high.
inline constexpr int kCoverThumbHeight = 400;
// A cover of a known type up to this size (and height) is stored as it is.
inline constexpr qsizetype kMaxStoredCoverBytes = 307'200;
// How long the resizer may take before the cover counts as not resizable.
inline constexpr std::chrono::milliseconds kCoverResizeLimit{10'000};
// The PDF layer limits opening and rendering to 20 s each; past both the result is dropped.
inline constexpr std::chrono::milliseconds kPdfCoverLimit{40'000};

// Picture bytes with their file extension ("png", "jpg", "gif", "webp").
struct CoverPicture {
    QByteArray bytes;
    QString extension;
};

// Scales a cover to at most `maxHeight` pixels: none when the encoder gives nothing; a future
// that fails when the picture cannot be decoded.
using CoverResizer = std::function<QFuture<std::optional<CoverPicture>>(QByteArray, int)>;

// What createCoverThumb needs; the defaults are the program's.
struct CoverRequest {
    BookFormat format = BookFormat::fb2;
    BookMeta meta;
    QString hash;
    QString coversDir;
    std::optional<QString> bookPath;
    CoverResizer resizer;  // resizeCoverImage when empty
    std::chrono::milliseconds resizeLimit = kCoverResizeLimit;
    std::chrono::milliseconds pdfLimit = kPdfCoverLimit;
    std::shared_ptr<FileOperations> files;  // the real file system when empty
};

// Makes the thumbnail coversDir/hash.ext and gives its path, or none when the book has no
// usable cover. An embedded cover is scaled (falling back to its own bytes when it is of a
// known type and small enough); a PDF's first page is rendered, always as PNG. The file is
// written under a temporary name and moved over the final one. Only the failure to write an
// embedded cover's thumbnail is passed on; every PDF failure gives none.
QCoro::Task<std::optional<QString>> createCoverThumb(CoverRequest request);

using CoverMaker = std::function<QCoro::Task<std::optional<QString>>(CoverRequest)>;

// The program's resizer. A picture no taller than `maxHeight`, of a known type and at most
// kMaxStoredCoverBytes is handed back unchanged without being decoded; any other is decoded
// (within Qt's image allocation limit) scaled to at most `maxHeight`, first frame only, and
// encoded as PNG. Runs on Qt's global thread pool.
QFuture<std::optional<CoverPicture>> resizeCoverImage(QByteArray bytes, int maxHeight);

// "png", "jpg", "gif" or "webp" by the file's signature; none for anything else.
std::optional<QString> imageExtension(const QByteArray& bytes);
