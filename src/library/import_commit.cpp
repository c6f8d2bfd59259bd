// ImportService::commit and the file steps that the service's operations share: free and
// reserved names, replacing a reservation, quiet clean-up, failure reasons and the cover step.
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "formats/book_parse_exception.h"
#include "formats/text_util.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/background_task.h"
#include "library/book_file_read.h"
#include "library/database_exception.h"
#include "library/file_operations.h"
#include "library/file_system_error.h"
#include "library/human_error.h"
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
class ContentChanged : public std::exception {
public:
    ContentChanged() : m_message(L10n::current().text(msg::importFileChanged)) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return "the file changed after analysis"; }

private:
    QString m_message;
};

struct Copied {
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

// Writes or copies the picked book to `temp`, hashing exactly the bytes that are written. A
// file that grew past the size analysed stops the copy there.
Copied _copyTo(FileOperations& files, const PickedBook& book, const QString& folder,
               const QString& temp, std::int64_t expected) {
    files.createDirectories(folder);
    QCryptographicHash sha(QCryptographicHash::Sha1);
    Copied copied;
    if (book.bytes) {
        sha.addData(*book.bytes);
        copied.size = book.bytes->size();
        files.writeFileDurable(temp, *book.bytes);
    } else {
        files.copyFileDurable(book.path.value_or(QString()), temp,
                              [&](const char* data, qsizetype size) {
                                  copied.size += size;
                                  if (copied.size > expected) throw ContentChanged();
                                  sha.addData(QByteArrayView(data, size));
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
    // A record of this content whose file has gone gets the file back; its name is its own.
    std::optional<BookRecord> missing;
    if (existing) {
        if (_fileThere(existing->path)) co_return ImportOutcome{ImportResult::duplicate, *existing};
        missing = existing;
    }

    auto gettingRoot = m_paths->root();
    const QString root = co_await gettingRoot;
    const BookFormat format = *candidate.format;
    const QString extension = extensionFor(candidate.book.name, format);
    const ImportDecision placed = decision.normalized();
    const QString title = missing ? missing->title : candidate.libraryTitle();
    const QString relativePath = bookRelativePath(placed, title, extension);
    const std::optional<QString> self =
        missing ? std::optional<QString>(missing->path) : std::nullopt;

    // A whole file of this content at the book's place without a record: a commit killed before
    // its record, or a copy made by hand. It is taken as it is instead of a second copy.
    if (!missing) {
        auto looking = _adoptable(root, relativePath, extension, candidate.hash, candidate.size);
        const std::optional<QString> adoptable = co_await looking;
        if (adoptable) {
            auto making = _coverQuietly(format, candidate.meta, candidate.hash, *adoptable);
            const std::optional<QString> cover = co_await making;
            auto recording = _record(candidate, placed, *adoptable, cover, root, false);
            const BookRecord record = co_await recording;
            co_return ImportOutcome{ImportResult::added, record};
        }
    }

    auto finding = _freeTarget(root, relativePath, extension, self);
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
        const std::int64_t expected = candidate.size;
        auto copying = inBackground([files, book, folder, temp, expected] {
            return _copyTo(*files, book, folder, temp, expected);
        });
        const Copied copied = co_await copying;
        // Never recorded under a stale hash or size: the file may have changed since analysis.
        if (copied.hash != candidate.hash || copied.size != candidate.size) throw ContentChanged();
        // New folders' entries are flushed while the name is claimed.
        if (!folderExisted) {
            folderSync.emplace(inBackground(
                [files, folder, root] { _syncFolders(*files, _parentOf(folder), root); }));
        }

        auto reserving = _reserveTarget(root, relativePath, extension, self);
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
        // The picked file itself could not be read: the words of the analysis, not the
        // library folder's.
        if (const std::optional<QString> unread = _sourceUnreadable(copyFailure, candidate.book)) {
            throw LibraryException(
                msg::couldNotOpenFile(L10n::current(), candidate.book.name, *unread));
        }
        // Nothing is wrong with the library folder: the picked file is not what was checked.
        try {
            std::rethrow_exception(copyFailure);
        } catch (const ContentChanged&) {
            throw LibraryException(msg::bookChangedAfterCheck(L10n::current(), title));
        } catch (...) {
        }
        throw LibraryException(
            msg::bookCopyFailed(L10n::current(), title, root, _reason(copyFailure)));
    }
    const QString finalPath = *reserved;

    // A PDF's first page is rendered from the copied file.
    if (!earlyCover) {
        auto making = _coverQuietly(format, candidate.meta, candidate.hash, finalPath);
        cover = co_await making;
    }

    if (missing) {
        auto restoring = _restoreRecord(*missing, placed, finalPath, cover, root);
        const BookRecord record = co_await restoring;
        co_return ImportOutcome{ImportResult::restored, record};
    }
    auto recording = _record(candidate, placed, finalPath, cover, root, true);
    const BookRecord record = co_await recording;
    co_return ImportOutcome{ImportResult::added, record};
}

QCoro::Task<BookRecord> ImportService::_record(ImportCandidate candidate, ImportDecision placed,
                                               QString path, std::optional<QString> cover,
                                               QString root, bool ownFile) {
    const QString title = candidate.meta.title;
    NewBook row;
    row.path = path;
    row.format = *candidate.format;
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
        // The file is in place and flushed: its row reaches the disk while the next book is
        // copied (a kill loses nothing; a power cut leaves a whole file that adding it again
        // adopts).
        auto inserting = m_repository->insertBook(row, RowSync::afterDone);
        BookRecord record = co_await inserting;
        co_return record;
    } catch (...) {
        recordFailure = std::current_exception();
    }

    // The insert may have succeeded although reading the record back failed: a file that a
    // live row points at is never deleted, and one that can't be checked is kept too.
    bool rowAbsent = false;
    bool hashAbsent = false;
    try {
        auto byPath = m_repository->byPath(path);
        const std::optional<BookRecord> stored = co_await byPath;
        if (stored && stored->hash == candidate.hash) {
            BookRecord record = *stored;
            co_return record;
        }
        rowAbsent = !stored;
        auto byHash = m_repository->byHash(candidate.hash);
        const std::optional<BookRecord> sameContent = co_await byHash;
        hashAbsent = !sameContent;
    } catch (...) {
        rowAbsent = false;
    }
    if (rowAbsent) {
        // A file that lay there before the commit stays where it was found.
        if (ownFile) _deleteQuietly(path);
        if (cover && hashAbsent) _deleteQuietly(*cover);
        if (ownFile) _removeEmptyDirs(_parentOf(path), root);
    }
    throw LibraryException(msg::bookRecordFailed(L10n::current(), title, _reason(recordFailure)));
}

QCoro::Task<BookRecord> ImportService::_restoreRecord(BookRecord book, ImportDecision placed,
                                                      QString path, std::optional<QString> cover,
                                                      QString root) {
    std::exception_ptr failure;
    try {
        const bool moved = !_sameName(path, book.path, Qt::CaseSensitive);
        if (moved || placed.author != book.author || placed.series != book.series ||
            placed.seriesIndex != book.seriesIndex) {
            auto updating = m_repository->updateLocation(
                book.id, BookLocation{path, placed.author, placed.series, placed.seriesIndex});
            co_await updating;
        }
        const bool coverGone = book.coverThumbPath && !_fileThere(*book.coverThumbPath);
        if (cover && (!book.coverThumbPath || coverGone || *cover != *book.coverThumbPath)) {
            auto storing = m_repository->updateCoverThumb(book.id, *cover);
            co_await storing;
        }
        auto loading = m_repository->byId(book.id);
        const std::optional<BookRecord> stored = co_await loading;
        if (stored) {
            BookRecord record = *stored;
            co_return record;
        }
        throw std::runtime_error("the record went away while its file came back");
    } catch (...) {
        failure = std::current_exception();
    }
    // The record still names its old place: a copy put elsewhere goes again. One at the old
    // place is what the record wants and stays.
    bool stillOld = false;
    try {
        auto loading = m_repository->byId(book.id);
        const std::optional<BookRecord> stored = co_await loading;
        stillOld = stored && _sameName(stored->path, book.path, Qt::CaseSensitive);
    } catch (...) {
        stillOld = false;
    }
    if (stillOld && !_sameName(path, book.path, Qt::CaseSensitive)) {
        _deleteQuietly(path);
        _removeEmptyDirs(_parentOf(path), root);
    }
    throw LibraryException(msg::bookRecordFailed(L10n::current(), book.title, _reason(failure)));
}

QCoro::Task<std::optional<QString>> ImportService::_adoptable(QString root, QString relativePath,
                                                              QString extension, QString hash,
                                                              std::int64_t size) {
    std::optional<QString> found;
    if (size <= 0) co_return found;
    const auto [folder, name] = _splitTarget(root, relativePath);
    for (int number = 1; number <= kMaxReservedNumber; ++number) {
        const QString path = _candidateName(folder, name, extension, number);
        bool sameSize = false;
        try {
            if (!m_files->exists(path)) {
                auto looking = m_repository->byPath(path);
                if (!(co_await looking))
                    co_return found;  // the first free name: nothing lies there
                continue;
            }
            sameSize = m_files->isFile(path) && m_files->fileSize(path) == size;
        } catch (const FileSystemException&) {
            sameSize = false;
        }
        if (!sameSize) continue;
        auto looking = m_repository->byPath(path);
        if (co_await looking) continue;
        const std::shared_ptr<FileOperations> files = m_files;
        auto hashing = inBackground([files, path]() -> QString {
            try {
                return QString::fromLatin1(
                    QCryptographicHash::hash(files->readFile(path), QCryptographicHash::Sha1)
                        .toHex());
            } catch (const FileSystemException&) {
                return QString();
            }
        });
        const QString fileHash = co_await hashing;
        if (fileHash == hash) {
            found = path;
            co_return found;
        }
    }
    co_return found;
}

bool ImportService::_fileThere(const QString& path) {
    try {
        return m_files->isFile(path);
    } catch (const FileSystemException&) {
        return true;  // can't be looked at: not taken for gone
    }
}

std::optional<QString> ImportService::_sourceUnreadable(const std::exception_ptr& error,
                                                        const PickedBook& book) {
    if (!book.path) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const FileSystemException& e) {
        if (library_path::clean(e.path()) == library_path::clean(*book.path))
            return _unreadableReason(e);
    } catch (...) {
    }
    return std::nullopt;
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

// A sentence of ours put inside another one: German nouns keep their capital.
QString ImportService::_lowerFirst(const QString& message) {
    if (message.isEmpty() || L10n::current().localeName().startsWith(QStringLiteral("de"))) {
        return message;
    }
    QString result = message;
    result[0] = result[0].toLower();
    return result;
}

// Worded in the user's language: the messages of our own failures, and for everything else
// (the file system's and the database's failures among them) the reasons of the catalogue,
// never the system's English words.
QString ImportService::_reason(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const LibraryException& e) {
        return _lowerFirst(e.message());
    } catch (const ContentChanged& e) {
        return e.message();
    } catch (const BookParseException& e) {
        return _lowerFirst(e.message());
    } catch (const FileSystemException& e) {
        const AppLocalizations& l = L10n::current();
        if (const std::optional<MoveError> move = moveError(e.code())) {
            return l.text(*move == MoveError::nameTaken ? msg::moveNameTaken
                                                        : msg::moveCopyMismatch);
        }
        if (bookFileProblem(e)) return _unreadableReason(e);
        return humanError(e);
    } catch (...) {
        return humanError(std::current_exception());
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
