/*
 * Runs the cover maker for one book and turns its exceptions into "no thumbnail", so a bad cover
 * does not stop the caller. The quiet variant finds the covers folder first and then goes through
 * the same make step, which fills the request with the shared resizer and file operations. A PDF
 * book without a thumbnail gets a counter file named by its content hash, which the failure count
 * reads back. Removal asks the repository first and keeps the thumbnail when in doubt.
 */
#include "library/import/import_covers.h"

#include <QDir>

#include "formats/text_util.h"
#include "library/book_record.h"
#include "library/db/library_repository.h"
#include "library/files/file_operations.h"
#include "library/files/file_system_error.h"
#include "library/files/library_paths.h"

// An empty resizer or maker is replaced by the built-in function, so make can call them unchecked.
ImportCovers::ImportCovers(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                           std::shared_ptr<FileOperations> files, CoverResizer resizer,
                           CoverMaker maker)
    : m_repository(&repository),
      m_paths(std::move(paths)),
      m_files(std::move(files)),
      m_resizer(resizer ? std::move(resizer) : CoverResizer(resizeCoverImage)),
      m_maker(maker ? std::move(maker) : CoverMaker(createCoverThumb)) {}

QCoro::Task<std::optional<QString>> ImportCovers::quietly(BookFormat format, BookMeta meta,
                                                          QString hash, QString bookPath) {
    std::optional<QString> thumb;
    try {
        auto gettingCovers = m_paths->coversDir();
        const QString coversDir = co_await gettingCovers;
        auto making = make(format, std::move(meta), hash, coversDir, bookPath);
        thumb = co_await making;
    } catch (...) {
        // Reached when the covers folder can't be had; make already swallows what the maker
        // throws.
        thumb.reset();  // the book is added without a thumbnail
    }
    co_return thumb;
}

QCoro::Task<std::optional<QString>> ImportCovers::make(BookFormat format, BookMeta meta,
                                                       QString hash, QString coversDir,
                                                       QString bookPath) {
    std::optional<QString> thumb;
    try {
        CoverRequest request;
        request.format = format;
        request.meta = std::move(meta);
        request.hash = hash;
        request.coversDir = coversDir;
        request.bookPath = bookPath;
        request.resizer = m_resizer;
        request.files = m_files;
        auto making = m_maker(std::move(request));
        thumb = co_await making;
    } catch (...) {
        thumb.reset();
    }
    if (!thumb && format == BookFormat::pdf) {
        try {
            // Both a maker that threw and one that returned nothing count: a file holding 2
            // becomes 3, a missing file becomes 1. A failed write is ignored, so that attempt
            // stays uncounted.
            const int failed = failures(coversDir, hash);
            m_files->writeFileDurable(QDir(coversDir).filePath(hash + QStringLiteral(".nocover")),
                                      QByteArray::number(failed + 1));
        } catch (const FileSystemException&) {
        }
    }
    co_return thumb;
}

int ImportCovers::failures(const QString& coversDir, const QString& hash) {
    const QString path = QDir(coversDir).filePath(hash + QStringLiteral(".nocover"));
    try {
        if (!m_files->exists(path)) return 0;
        const QString text = trimText(QString::fromUtf8(m_files->readFile(path)));
        bool ok = false;
        const int count = text.toInt(&ok);
        // A counter file without a readable number still proves one failed attempt, so the next
        // failure writes 2.
        return ok ? count : 1;
    } catch (const FileSystemException&) {
        return 0;
    }
}

QCoro::Task<void> ImportCovers::deleteUnused(QString hash, QString cover) {
    bool used = true;
    try {
        auto looking = m_repository->byHash(hash);
        used = (co_await looking).has_value();
    } catch (...) {
        // Kept when it cannot be told: a thumbnail too many costs little.
        used = true;
    }
    // Nothing suspends between the repository's answer and the removal, so no other coroutine on
    // this thread can add a record in between.
    if (used) co_return;
    try {
        if (m_files->exists(cover)) m_files->remove(cover);
    } catch (const FileSystemException&) {
    }
}
