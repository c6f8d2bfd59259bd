// ImportService::commit and the file steps that the service's operations share: free and
// reserved names, replacing a reservation, quiet clean-up, failure reasons and the cover step.
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "formats/book_parse_exception.h"
#include "formats/text_util.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/background_task.h"
#include "library/database_exception.h"
#include "library/file_operations.h"
#include "library/file_system_error.h"
#include "library/import_service.h"
#include "library/in_flight_paths.h"
#include "library/library_exception.h"
#include "library/library_path_rules.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/temp_name_counter.h"

namespace {

// Reservations: the plain name and the numbers 2 to 9,998.
constexpr int kMaxReservedNumber = 9'998;

// The copied bytes differ from those that were analysed.
class _ContentChanged : public std::exception {
public:
    _ContentChanged() : m_message(L10n::current().text(msg::importFileChanged)) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return "the file changed after analysis"; }

private:
    QString m_message;
};

struct _Copied {
    QString hash;
    std::int64_t size = 0;
};

QString _parentOf(const QString& path) { return library_path::parentOf(path); }

bool _strictlyInside(const QString& folder, const QString& root) {
    return library_path::isStrictlyInside(folder, root);
}

// Target folder and file name of a relative path below the root.
std::pair<QString, QString> _splitTarget(const QString& root, const QString& relativePath) {
    QStringList parts = relativePath.split(u'/');
    const QString name = parts.takeLast();
    QString folder = root;
    for (const QString& part : parts) folder = QDir(folder).filePath(part);
    return {folder, name};
}

QString _candidateName(const QString& folder, const QString& name, const QString& extension,
                       int number) {
    return QDir(folder).filePath(number == 1 ? name : numberedFileName(name, extension, number));
}

// Writes or copies the picked book to `temp`, hashing exactly the bytes that are written.
_Copied _copyTo(FileOperations& files, const PickedBook& book, const QString& folder,
                const QString& temp) {
    files.createDirectories(folder);
    QCryptographicHash sha(QCryptographicHash::Sha1);
    _Copied copied;
    if (book.bytes) {
        sha.addData(*book.bytes);
        copied.size = book.bytes->size();
        files.writeFileDurable(temp, *book.bytes);
    } else {
        files.copyFileDurable(book.path.value_or(QString()), temp,
                              [&](const char* data, qsizetype size) {
                                  sha.addData(QByteArrayView(data, size));
                                  copied.size += size;
                              });
    }
    copied.hash = QString::fromLatin1(sha.result().toHex());
    return copied;
}

// Flushes the entries of the folder and of its parents up to `root`.
void _syncFolders(FileOperations& files, const QString& folder, const QString& root) {
    for (QString current = folder;; current = _parentOf(current)) {
        try {
            files.syncDirectory(current);
        } catch (const FileSystemException&) {
            // The entries are in place; some file systems cannot flush a folder.
        }
        if (!_strictlyInside(current, root)) break;
    }
}

}  // namespace

QCoro::Task<ImportOutcome> ImportService::commit(ImportCandidate candidate,
                                                 ImportDecision decision) {
    if (candidate.error) throw LibraryException(*candidate.error);
    if (!candidate.format) throw std::invalid_argument("a candidate without a format");

    auto lookingUp = m_repository->byHash(candidate.hash);
    const std::optional<BookRecord> existing = co_await lookingUp;
    if (existing) co_return ImportOutcome{ImportResult::duplicate, *existing};

    auto gettingRoot = m_paths->root();
    const QString root = co_await gettingRoot;
    const BookFormat format = *candidate.format;
    const QString extension = extensionFor(candidate.book.name, format);
    const ImportDecision placed = decision.normalized();
    const QString title = candidate.meta.title;
    const QString relativePath = bookRelativePath(placed, title, extension);
    auto finding = _freeTarget(root, relativePath, extension);
    const QString freeTarget = co_await finding;
    const QString temp = temporaryNameFor(freeTarget);
    const QString folder = _parentOf(temp);

    // An embedded cover needs only the metadata: it is made while the book is copied.
    std::optional<QCoro::Task<std::optional<QString>>> earlyCover;
    if (format != BookFormat::pdf) {
        earlyCover.emplace(_coverQuietly(format, candidate.meta, candidate.hash, QString()));
    }

    InFlightPaths inFlight(m_inFlight);
    inFlight.add(temp);
    std::optional<QString> reserved;
    std::optional<QCoro::Task<void>> folderSync;
    std::exception_ptr copyFailure;
    try {
        const bool folderExisted = m_files->isDirectory(folder);
        const std::shared_ptr<FileOperations> files = m_files;
        const PickedBook book = candidate.book;
        auto copying = inBackground(
            [files, book, folder, temp] { return _copyTo(*files, book, folder, temp); });
        const _Copied copied = co_await copying;
        // Never recorded under a stale hash or size: the file may have changed since analysis.
        if (copied.hash != candidate.hash || copied.size != candidate.size) throw _ContentChanged();
        // New folders' entries are flushed while the name is claimed.
        if (!folderExisted) {
            folderSync.emplace(inBackground(
                [files, folder, root] { _syncFolders(*files, _parentOf(folder), root); }));
        }

        auto reserving = _reserveTarget(root, relativePath, extension);
        reserved = co_await reserving;
        inFlight.add(*reserved);
        auto replacing = _replaceReserved(temp, *reserved);
        co_await replacing;
    } catch (...) {
        copyFailure = std::current_exception();
    }
    if (folderSync) co_await *folderSync;
    std::optional<QString> cover;
    if (earlyCover) cover = co_await *earlyCover;
    if (copyFailure) {
        // The thumbnail is named by the content: kept when a record of that content has it.
        bool hashAbsent = false;
        if (cover) {
            try {
                auto byHash = m_repository->byHash(candidate.hash);
                hashAbsent = !(co_await byHash);
            } catch (...) {
                hashAbsent = false;
            }
        }
        if (cover && hashAbsent) _deleteQuietly(*cover);
        _deleteQuietly(temp);
        // Only a name this commit claimed is released; the free target may be another's.
        if (reserved) _releaseReserved(*reserved);
        _removeEmptyDirs(folder, root);
        throw LibraryException(
            msg::bookCopyFailed(L10n::current(), title, root, _reason(copyFailure)));
    }
    const QString finalPath = *reserved;

    // A PDF's first page is rendered from the copied file.
    if (!earlyCover) {
        auto making = _coverQuietly(format, candidate.meta, candidate.hash, finalPath);
        cover = co_await making;
    }

    NewBook row;
    row.path = finalPath;
    row.format = format;
    row.title = title;
    row.author = placed.author;
    row.series = placed.series;
    row.seriesIndex = placed.seriesIndex;
    row.sizeBytes = candidate.size;
    row.hash = candidate.hash;
    row.coverThumbPath = cover;
    row.annotation = candidate.meta.annotation;
    std::exception_ptr recordFailure;
    try {
        auto inserting = m_repository->insertBook(row);
        BookRecord record = co_await inserting;
        co_return ImportOutcome{ImportResult::added, record};
    } catch (...) {
        recordFailure = std::current_exception();
    }

    // The insert may have succeeded although reading the record back failed: a file that a
    // live row points at is never deleted, and one that can't be checked is kept too.
    bool rowAbsent = false;
    bool hashAbsent = false;
    try {
        auto byPath = m_repository->byPath(finalPath);
        const std::optional<BookRecord> stored = co_await byPath;
        if (stored && stored->hash == candidate.hash) {
            co_return ImportOutcome{ImportResult::added, *stored};
        }
        rowAbsent = !stored;
        auto byHash = m_repository->byHash(candidate.hash);
        const std::optional<BookRecord> sameContent = co_await byHash;
        hashAbsent = !sameContent;
    } catch (...) {
        rowAbsent = false;
    }
    if (rowAbsent) {
        _deleteQuietly(finalPath);
        if (cover && hashAbsent) _deleteQuietly(*cover);
        _removeEmptyDirs(_parentOf(finalPath), root);
    }
    throw LibraryException(msg::bookRecordFailed(L10n::current(), title, _reason(recordFailure)));
}

QCoro::Task<QString> ImportService::_freeTarget(QString root, QString relativePath,
                                                QString extension, std::optional<QString> self,
                                                Qt::CaseSensitivity selfCase) {
    const auto [folder, name] = _splitTarget(root, relativePath);
    for (int number = 1;; ++number) {
        const QString candidate = _candidateName(folder, name, extension, number);
        if (self && _sameName(*self, candidate, selfCase)) co_return candidate;
        auto checking = _taken(candidate);
        if (!co_await checking) co_return candidate;
    }
}

QCoro::Task<QString> ImportService::_reserveTarget(QString root, QString relativePath,
                                                   QString extension, std::optional<QString> self,
                                                   Qt::CaseSensitivity selfCase) {
    const auto [folder, name] = _splitTarget(root, relativePath);
    m_files->createDirectories(folder);
    for (int number = 1; number <= kMaxReservedNumber; ++number) {
        const QString candidate = _candidateName(folder, name, extension, number);
        if (self && _sameName(*self, candidate, selfCase)) co_return candidate;
        auto checking = _taken(candidate);
        if (co_await checking) continue;
        bool created = false;
        try {
            created = m_files->createExclusive(candidate);
        } catch (const FileSystemException&) {
            // Another writer may have taken the name in between.
            if (!m_files->exists(candidate)) throw;
        }
        if (created) co_return candidate;
    }
    throw LibraryException(L10n::current().text(msg::noFreeBookFileName));
}

QCoro::Task<bool> ImportService::_taken(QString path) {
    if (m_files->exists(path)) co_return true;
    auto looking = m_repository->byPath(path);
    const std::optional<BookRecord> record = co_await looking;
    co_return record.has_value();
}

QCoro::Task<void> ImportService::_replaceReserved(QString file, QString path) {
    const std::shared_ptr<FileOperations> files = m_files;
    auto moving = inBackground([files, file, path] {
        // Over our own empty reservation in one step; never over a file with content.
        if (files->isFile(path) && files->fileSize(path) == 0) {
            files->renameReplace(file, path);
        } else {
            files->renameNoReplace(file, path);
        }
        try {
            files->syncDirectory(_parentOf(path));
        } catch (const FileSystemException&) {
            // The file is in place; some file systems cannot flush a folder's entries.
        }
    });
    co_await moving;
}

void ImportService::_releaseReserved(const QString& path) {
    try {
        if (m_files->isFile(path) && m_files->fileSize(path) == 0) m_files->remove(path);
    } catch (const FileSystemException&) {
    }
}

void ImportService::_deleteQuietly(const QString& file) {
    try {
        if (m_files->exists(file)) m_files->remove(file);
    } catch (const FileSystemException&) {
    }
}

void ImportService::_removeEmptyDirs(const QString& folder, const QString& root) {
    try {
        for (QString current = folder; _strictlyInside(current, root);
             current = _parentOf(current)) {
            if (!m_files->exists(current)) continue;
            if (!m_files->removeEmptyDirectory(current)) break;
        }
    } catch (const FileSystemException&) {
    }
}

QString ImportService::_reason(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const FileSystemException& e) {
        const QString os = trimText(QString::fromStdString(e.code().message()));
        return os.isEmpty() ? QString::fromStdString(e.what()) : os;
    } catch (const LibraryException& e) {
        return e.toString();
    } catch (const _ContentChanged& e) {
        return e.message();
    } catch (const BookParseException& e) {
        return e.toString();
    } catch (const DatabaseException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool ImportService::_samePath(const QString& a, const QString& b) {
    return _sameName(a, b, Qt::CaseInsensitive);
}

bool ImportService::_sameName(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
    if (cs == Qt::CaseSensitive) return library_path::clean(a) == library_path::clean(b);
    return library_path::clean(a).toLower() == library_path::clean(b).toLower();
}

QCoro::Task<std::optional<QString>> ImportService::_coverQuietly(BookFormat format, BookMeta meta,
                                                                 QString hash, QString bookPath) {
    std::optional<QString> thumb;
    try {
        auto gettingCovers = m_paths->coversDir();
        const QString coversDir = co_await gettingCovers;
        auto making = _makeCover(format, std::move(meta), hash, coversDir, bookPath);
        thumb = co_await making;
    } catch (...) {
        thumb.reset();  // the book is added without a thumbnail
    }
    co_return thumb;
}

QCoro::Task<std::optional<QString>> ImportService::_makeCover(BookFormat format, BookMeta meta,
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
        auto making = m_coverMaker(std::move(request));
        thumb = co_await making;
    } catch (...) {
        thumb.reset();
    }
    if (!thumb && format == BookFormat::pdf) {
        try {
            const int failures = _coverFailures(coversDir, hash);
            m_files->writeFileDurable(QDir(coversDir).filePath(hash + QStringLiteral(".nocover")),
                                      QByteArray::number(failures + 1));
        } catch (const FileSystemException&) {
        }
    }
    co_return thumb;
}

int ImportService::_coverFailures(const QString& coversDir, const QString& hash) {
    const QString path = QDir(coversDir).filePath(hash + QStringLiteral(".nocover"));
    try {
        if (!m_files->exists(path)) return 0;
        const QString text = trimText(QString::fromUtf8(m_files->readFile(path)));
        bool ok = false;
        const int count = text.toInt(&ok);
        return ok ? count : 1;
    } catch (const FileSystemException&) {
        return 0;
    }
}
