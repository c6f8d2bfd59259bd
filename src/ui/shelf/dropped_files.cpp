/*
 * Turns dropped paths into picked books. The public coroutine hands the list to a background
 * worker, which takes a file as it is, replaces a folder with the files listed below it, and
 * returns one flat list through the await. No state outlives a call.
 */
#include "ui/shelf/dropped_files.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include "base/background_task.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"

namespace {

Q_LOGGING_CATEGORY(lcDropped, "lunoka.shelf.dropped")

// A path whose kind cannot be asked counts as a file: the add-books flow then reports that it
// cannot be read.
bool _isFolder(const QString& path) {
    try {
        return fileops::isDirectory(path);
    } catch (const FileSystemException&) {
        return false;
    }
}

PickedBook _picked(const QString& path) {
    return PickedBook::fromPath(QFileInfo(path).fileName(), path);
}

QList<PickedBook> _walk(const QStringList& paths) {
    QList<PickedBook> books;
    for (const QString& path : paths) {
        if (!_isFolder(path)) {
            books.append(_picked(path));
            continue;
        }
        // The catch is inside the loop, so a folder that fails costs only its own files: for
        // a.fb2, an unreadable folder and b.epub the result is still a.fb2 and b.epub.
        try {
            const fileops::DirectoryListing listing = fileops::listFilesRecursive(path);
            for (const QString& file : listing.files) books.append(_picked(file));
            for (const QString& folder : listing.unreadableFolders)
                qCInfo(lcDropped, "Skipped a folder that cannot be read: %s", qPrintable(folder));
        } catch (const FileSystemException& e) {
            qCInfo(lcDropped, "A dropped folder cannot be read: %s", e.what());
        }
    }
    return books;
}

}  // namespace

QCoro::Task<QList<PickedBook>> pickedFromPaths(QStringList paths) {
    // The lambda copies the paths, so the worker never reads from this coroutine's frame.
    auto walking = inBackground([paths] { return _walk(paths); });
    QList<PickedBook> books = co_await walking;
    co_return books;
}
