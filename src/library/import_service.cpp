#include "library/import_service.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "base/clock.h"
#include "library/background_task.h"
#include "library/file_operations.h"
#include "library/file_system.h"
#include "library/file_system_error.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/temp_name_counter.h"

namespace {

// The extensions a book file gets in the library.
bool _hasBookExtension(const QString& fileName) {
    static const char* const extensions[] = {".fb2", ".fbz",   ".fb2.zip", ".epub", ".txt", ".html",
                                             ".htm", ".xhtml", ".rtf",     ".docx", ".pdf"};
    const QString lower = fileName.toLower();
    for (const char* ext : extensions) {
        if (lower.endsWith(QLatin1String(ext)) && lower.size() > qsizetype(qstrlen(ext))) {
            return true;
        }
    }
    return false;
}

// Whether a file name is a temporary name of ours made before `before`.
bool _isOwnTemporary(const QString& fileName, std::int64_t before, bool coverFolder) {
    std::int64_t micros = 0;
    if (!isTemporaryName(fileName, &micros) || micros >= before) return false;
    if (isShortTemporaryName(fileName)) return true;
    // The form of earlier versions: strip ".<stamp>.<counter>.part" off the final name.
    QString finalName = fileName;
    for (int i = 0; i < 3; ++i) finalName.truncate(finalName.lastIndexOf(u'.'));
    if (!coverFolder) return _hasBookExtension(finalName);
    static const QRegularExpression thumb(QStringLiteral("^[0-9a-f]{40}\\.(png|jpg|gif|webp)\\z"));
    return thumb.match(finalName).hasMatch();
}

struct Found {
    QStringList temporary;   // our temporary files, in the library and the covers folder
    QStringList emptyBooks;  // empty files with a book extension in the library
};

// An empty file; a file that went away meanwhile, or can't be looked at, is not.
bool _isEmptyFile(FileOperations& files, const QString& path) {
    try {
        return files.fileSize(path) == 0;
    } catch (const FileSystemException&) {
        return false;
    }
}

// The files below a folder; none when it is missing or can't be listed.
QStringList _filesBelow(FileOperations& files, const QString& folder) {
    try {
        if (files.isDirectory(folder)) return fileops::listFilesRecursive(folder).files;
    } catch (const FileSystemException&) {
    }
    return {};
}

Found _scan(FileOperations& files, const QString& root, const QString& coversDir,
            std::int64_t before) {
    Found found;
    for (const QString& path : _filesBelow(files, root)) {
        const QString name = QFileInfo(path).fileName();
        if (_isOwnTemporary(name, before, false)) {
            found.temporary.append(path);
        } else if (_hasBookExtension(name) && _isEmptyFile(files, path)) {
            found.emptyBooks.append(path);
        }
    }
    for (const QString& path : _filesBelow(files, coversDir)) {
        if (_isOwnTemporary(QFileInfo(path).fileName(), before, true)) found.temporary.append(path);
    }
    return found;
}

}  // namespace

ImportService::ImportService(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                             CoverResizer resizer, CoverMaker coverMaker,
                             std::shared_ptr<FileOperations> files)
    : m_repository(&repository),
      m_paths(std::move(paths)),
      m_resizer(std::move(resizer)),
      m_coverMaker(std::move(coverMaker)),
      m_files(files ? std::move(files) : systemFileOperations()),
      m_startedMicros(systemMicrosSinceEpoch()) {
    if (!m_resizer) m_resizer = resizeCoverImage;
    if (!m_coverMaker) m_coverMaker = createCoverThumb;
}

QCoro::Task<LeftoverCleanup> ImportService::cleanUpLeftovers() {
    auto gettingRoot = m_paths->root(false);
    const QString root = co_await gettingRoot;
    auto gettingCovers = m_paths->coversDir();
    const QString coversDir = co_await gettingCovers;
    const std::int64_t before = m_startedMicros;
    const std::shared_ptr<FileOperations> files = m_files;
    auto scanning = inBackground(
        [files, root, coversDir, before] { return _scan(*files, root, coversDir, before); });
    const Found found = co_await scanning;

    LeftoverCleanup result;
    for (const QString& path : found.temporary) {
        if (m_inFlight.contains(path)) continue;
        try {
            if (m_files->remove(path)) ++result.temporaryFiles;
        } catch (const FileSystemException&) {
            continue;
        }
        if (!path.startsWith(coversDir)) _removeEmptyDirs(QFileInfo(path).path(), root);
    }
    for (const QString& path : found.emptyBooks) {
        auto looking = m_repository->byPath(path);
        const std::optional<BookRecord> record = co_await looking;
        // Checked again after the wait: a commit may have claimed or filled the name since.
        if (record || m_inFlight.contains(path)) continue;
        try {
            if (!m_files->isFile(path) || m_files->fileSize(path) != 0) continue;
            if (m_files->remove(path)) ++result.reservations;
        } catch (const FileSystemException&) {
            continue;
        }
        _removeEmptyDirs(QFileInfo(path).path(), root);
    }
    co_return result;
}
