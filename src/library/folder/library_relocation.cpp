// The moves of book files inside the library, their deletion, and the move out of the fallback
// folder.
#include "library/folder/library_relocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <algorithm>
#include <string>
#include <vector>

#include "base/background_task.h"
#include "base/clock.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/book_naming.h"
#include "library/book_record.h"
#include "library/db/library_repository.h"
#include "library/files/file_operations.h"
#include "library/files/file_steps.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/files/library_paths.h"
#include "library/files/move_error.h"
#include "library/files/temp_name_counter.h"
#include "library/folder/library_rescan.h"
#include "library/import/import_wording.h"
#include "library/import/target_names.h"
#include "library/library_exception.h"
#include "library/shelf_copy/shelf_backup.h"

namespace {

// Copies the file and reads the copy back: its length and SHA-1 must be the source's.
void _copyChecked(FileOperations& files, const QString& from, const QString& to) {
    QCryptographicHash source(QCryptographicHash::Sha1);
    qsizetype size = 0;
    files.copyFileDurable(from, to, [&](const char* data, qsizetype n) {
        source.addData(QByteArrayView(data, n));
        size += n;
    });
    const QByteArray copy = files.readFile(to);
    if (copy.size() != size ||
        QCryptographicHash::hash(copy, QCryptographicHash::Sha1) != source.result()) {
        throw FileSystemException(QStringLiteral("copy"), QString(),
                                  makeErrorCode(MoveError::copyMismatch));
    }
}

// Every file below the folder, links not followed, ".part" files left out; each folder's files
// in name order before its subfolders. A failure of the listing passes on.
QStringList _movableFilesBelow(FileOperations& files, const QString& folder) {
    QStringList found;
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = std::move(pending.back());
        pending.pop_back();
        QList<fileops::DirectoryEntry> entries = files.listDirectory(current);
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
        std::vector<QString> subfolders;
        for (const fileops::DirectoryEntry& entry : entries) {
            const QString path = QDir(current).filePath(entry.name);
            if (entry.isDirectory) {
                subfolders.push_back(path);
            } else if (entry.isFile && !entry.name.endsWith(QLatin1String(".part"))) {
                found.append(path);
            }
        }
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(*it);
    }
    return found;
}

// The extension of a file from the fallback folder, as spelled.
QString _fallbackExtension(const QString& name) {
    if (name.toLower().endsWith(QLatin1String(".fb2.zip"))) return QStringLiteral("fb2.zip");
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

}  // namespace

LibraryRelocation::LibraryRelocation(LibraryRepository& repository,
                                     std::shared_ptr<LibraryPaths> paths, FileSteps& steps,
                                     TargetNames& names, LibraryRescan& rescan)
    : m_repository(&repository),
      m_paths(std::move(paths)),
      m_steps(&steps),
      m_names(&names),
      m_rescan(&rescan) {}

QCoro::Task<void> LibraryRelocation::relocate(std::int64_t bookId, ImportDecision decision) {
    auto loading = m_repository->byId(bookId);
    const std::optional<BookRecord> found = co_await loading;
    if (!found) co_return;
    const BookRecord book = *found;
    bool fileThere = false;
    try {
        fileThere = m_steps->files()->isFile(book.path);
    } catch (const FileSystemException&) {
        fileThere = false;
    }
    if (!fileThere) {
        throw LibraryException(msg::bookFileMissing(L10n::current(), book.path, book.title));
    }

    auto gettingRoot = m_paths->root();
    const QString root = co_await gettingRoot;
    const ImportDecision placed = decision.normalized();
    const QString extension = extensionFor(book.path, book.format);
    const QString relativePath = bookRelativePath(placed, book.title, extension);
    const QString target = library_path::join(root, relativePath);
    const bool caseBlind = m_names->ignoresCase(book.path);
    const Qt::CaseSensitivity cs = caseBlind ? Qt::CaseInsensitive : Qt::CaseSensitive;

    if (TargetNames::samePath(target, book.path)) {
        if (target == book.path) {
            auto updating = updateLocation(book, book.path, placed);
            co_await updating;
            co_return;
        }
        const bool formOnly = library_path::clean(target) == library_path::clean(book.path);
        // Where letter case counts, a case-only change is an ordinary move of the one file.
        if (caseBlind || formOnly) {
            if (library_path::isStrictlyInside(book.path, root, cs)) {
                auto fixing = fixCase(book, root, target, placed);
                co_await fixing;
            } else {
                auto updating = updateLocation(book, book.path, placed);
                co_await updating;
            }
            co_return;
        }
    }

    auto finding = m_names->freeTarget(root, relativePath, extension, book.path, cs);
    const QString freeName = co_await finding;
    bool stays = TargetNames::sameName(freeName, book.path, cs);
    // Beside the reservation until the book has reached it (declared first: it goes last).
    std::optional<FileSteps::OwnedFile> marker;
    std::optional<FileSteps::ReservedName> reserved;
    std::exception_ptr moveFailure;
    if (!stays) {
        try {
            marker.emplace(m_steps->mark(library_path::parentOf(freeName)));
            auto reserving = m_names->reserveTarget(root, relativePath, extension, book.path, cs);
            const QString name = co_await reserving;
            // The book's own name came first after all.
            if (TargetNames::sameName(name, book.path, cs)) {
                stays = true;
            } else {
                reserved.emplace(m_steps->reserved(name));
                auto moving = moveFile(book.path, name);
                co_await moving;
                reserved->keep();
            }
        } catch (...) {
            moveFailure = std::current_exception();
        }
    }
    if (moveFailure) {
        // Only a name this move claimed is released: the free name may be another's by now.
        if (reserved) reserved->release();
        if (marker) marker->remove();
        m_steps->removeEmptyDirs(library_path::parentOf(reserved ? reserved->path() : freeName),
                                 root);
        throw LibraryException(
            msg::bookMoveFailed(L10n::current(), book.title, import_wording::reason(moveFailure)));
    }
    // The reservation has the book's content (or none was made).
    if (marker) marker->remove();
    if (stays) {
        auto updating = updateLocation(book, book.path, placed);
        co_await updating;
        co_return;
    }

    const QString newPath = reserved->path();
    // Moved back should the record not follow (nor the operation get to its end).
    FileSteps::MovedFile moved = m_steps->moved(book.path, newPath);
    std::exception_ptr recordFailure;
    try {
        auto updating = updateLocation(book, newPath, placed);
        co_await updating;
    } catch (...) {
        recordFailure = std::current_exception();
    }
    if (recordFailure) {
        // Back the way it came, by a rename or a checked copy; tried once.
        moved.commit();
        try {
            auto movingBack = moveFile(newPath, book.path);
            co_await movingBack;
        } catch (...) {
            // The record still names the old path; a rescan finds the file by its content.
        }
        m_steps->removeEmptyDirs(library_path::parentOf(newPath), root);
        std::rethrow_exception(recordFailure);
    }
    moved.commit();
    m_steps->removeEmptyDirs(library_path::parentOf(book.path), root);
}

QCoro::Task<void> LibraryRelocation::updateLocation(BookRecord book, QString path,
                                                    ImportDecision placed) {
    BookLocation location;
    location.path = path;
    location.author = placed.author;
    location.series = placed.series;
    if (placed.series) location.seriesIndex = placed.seriesIndex;
    auto updating = m_repository->updateLocation(book.id, location);
    co_await updating;
}

QCoro::Task<void> LibraryRelocation::moveFile(QString file, QString path) {
    const std::shared_ptr<FileOperations> files = m_steps->files();
    std::exception_ptr renameFailure;
    try {
        auto replacing = m_steps->replaceReserved(file, path);
        co_await replacing;
    } catch (const FileSystemException&) {
        renameFailure = std::current_exception();
    }
    if (!renameFailure) co_return;
    if (files->isFile(path) && files->fileSize(path) > 0) {
        throw FileSystemException(QStringLiteral("move"), path,
                                  makeErrorCode(MoveError::nameTaken));
    }

    // Another file system: a checked copy, then the source goes.
    auto copying = copyVerified(file, path);
    co_await copying;
    std::exception_ptr deleteFailure;
    try {
        files->remove(file);
    } catch (...) {
        deleteFailure = std::current_exception();
    }
    if (deleteFailure) {
        try {
            files->remove(path);
        } catch (const FileSystemException&) {
        }
        std::rethrow_exception(deleteFailure);
    }
    try {
        files->syncDirectory(library_path::parentOf(file));
    } catch (const FileSystemException&) {
        // The source is gone either way; some file systems cannot flush a folder.
    }
}

QCoro::Task<void> LibraryRelocation::copyVerified(QString file, QString path) {
    const QString temp = temporaryNameFor(path);
    // The copy goes unless it reaches its name.
    FileSteps::OwnedFile copy = m_steps->own(temp);
    const std::shared_ptr<FileOperations> files = m_steps->files();
    auto copying = inBackground([files, file, temp] { _copyChecked(*files, file, temp); });
    co_await copying;
    auto replacing = m_steps->replaceReserved(temp, path);
    co_await replacing;
    copy.keep();
}

QCoro::Task<void> LibraryRelocation::fixCase(BookRecord book, QString root, QString target,
                                             ImportDecision placed) {
    const QStringList oldParts = library_path::relativeParts(book.path, root, Qt::CaseInsensitive);
    const QStringList newParts = library_path::relativeParts(target, root, Qt::CaseInsensitive);
    if (oldParts.size() != newParts.size()) {
        auto updating = updateLocation(book, book.path, placed);
        co_await updating;
        co_return;
    }

    struct Step {
        QString from;
        bool isDirectory = false;
        QString to;
    };
    QList<Step> journal;
    QList<std::pair<std::int64_t, QString>> pathChanges;  // id, path before
    std::exception_ptr failure;
    try {
        QString current = root;
        for (qsizetype i = 0; i < oldParts.size(); ++i) {
            const QString oldName = QDir(current).filePath(oldParts[i]);
            current = QDir(current).filePath(newParts[i]);
            if (oldParts[i] == newParts[i]) continue;
            caseRename(oldName, current);
            journal.append({oldName, i + 1 < oldParts.size(), current});
        }
        const bool folderRenamed = std::any_of(journal.cbegin(), journal.cend(),
                                               [](const Step& s) { return s.isDirectory; });
        if (folderRenamed) {
            auto listing = m_repository->all();
            const QList<BookRecord> books = co_await listing;
            for (const BookRecord& other : books) {
                if (other.id == book.id) continue;
                QString path = library_path::clean(other.path);
                bool changed = false;
                for (const Step& step : std::as_const(journal)) {
                    if (!step.isDirectory) continue;
                    const QString from = library_path::clean(step.from);
                    if (!library_path::isStrictlyInside(path, from, Qt::CaseInsensitive)) continue;
                    path = library_path::clean(step.to) + path.mid(from.size());
                    changed = true;
                }
                if (!changed || path == other.path) continue;
                auto storing = m_repository->updatePath(other.id, path);
                co_await storing;
                pathChanges.append({other.id, other.path});
            }
        }
        auto updating = updateLocation(book, target, placed);
        co_await updating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;

    for (auto it = pathChanges.crbegin(); it != pathChanges.crend(); ++it) {
        try {
            auto restoring = m_repository->updatePath(it->first, it->second);
            co_await restoring;
        } catch (...) {
        }
    }
    for (auto it = journal.crbegin(); it != journal.crend(); ++it) {
        try {
            caseRename(it->to, it->from);
        } catch (...) {
        }
    }
    throw LibraryException(
        msg::bookFolderRenameFailed(L10n::current(), book.title, import_wording::reason(failure)));
}

void LibraryRelocation::caseRename(const QString& from, const QString& to) {
    FileOperations& files = *m_steps->files();
    const QString temp =
        QDir(library_path::parentOf(from))
            .filePath(QStringLiteral("lnr-case-") + QString::number(systemMicrosSinceEpoch()));
    files.renameNoReplace(from, temp);
    try {
        files.renameNoReplace(temp, to);
    } catch (...) {
        try {
            files.renameNoReplace(temp, from);
        } catch (...) {
            // Both failed: the temporary name stays behind.
        }
        throw;
    }
    try {
        files.syncDirectory(library_path::parentOf(to));
    } catch (const FileSystemException&) {
    }
}

QCoro::Task<void> LibraryRelocation::deleteBook(std::int64_t bookId, bool deleteFile) {
    auto loading = m_repository->byId(bookId);
    const std::optional<BookRecord> found = co_await loading;
    if (!found) co_return;
    const BookRecord book = *found;
    // The record and the file go together or not at all: the file is first set aside under a
    // temporary name beside it (which the start-up clean-up removes should the program end
    // there), the record goes, and only then the file; a failed deletion of the record puts
    // the file back.
    std::optional<FileSteps::MovedFile> parked;
    if (deleteFile) {
        std::exception_ptr failure;
        try {
            if (m_steps->files()->exists(book.path)) {
                parked.emplace(m_steps->move(book.path, temporaryNameFor(book.path)));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            throw LibraryException(msg::bookDeleteFailed(L10n::current(), book.title,
                                                         import_wording::reason(failure)));
        }
    }
    std::exception_ptr recordFailure;
    try {
        // A file left in the folder keeps out of later rescans until the book is added again.
        auto deleting =
            deleteFile ? m_repository->deleteBook(book.id) : m_repository->removeFromList(book.id);
        co_await deleting;
    } catch (...) {
        recordFailure = std::current_exception();
    }
    if (recordFailure) {
        if (!parked) std::rethrow_exception(recordFailure);
        try {
            parked->undo();
        } catch (...) {
            // The file stays under its temporary name; nothing more can be done here.
        }
        throw LibraryException(msg::bookDeleteFailed(L10n::current(), book.title,
                                                     import_wording::reason(recordFailure)));
    }
    if (parked) {
        parked->commit();
        m_steps->deleteQuietly(parked->path());
    }
    if (book.coverThumbPath) {
        // Thumbnails are named by content: one that another record of the content has stays.
        bool shared = true;
        try {
            auto looking = m_repository->byHash(book.hash);
            shared = (co_await looking).has_value();
        } catch (...) {
            shared = true;
        }
        if (!shared) m_steps->deleteQuietly(*book.coverThumbPath);
    }
    if (deleteFile) {
        auto gettingRoot = m_paths->root();
        const QString root = co_await gettingRoot;
        m_steps->removeEmptyDirs(library_path::parentOf(book.path), root);
    }
}

QCoro::Task<MoveResult> LibraryRelocation::moveFromFallback() {
    auto gettingFallback = m_paths->fallbackRoot();
    const QString fallback = co_await gettingFallback;
    auto gettingRoot = m_paths->root();
    const QString root = co_await gettingRoot;
    const std::shared_ptr<FileOperations> files = m_steps->files();
    if (m_paths->usingFallback() || TargetNames::samePath(fallback, root) ||
        !files->isDirectory(fallback)) {
        co_return MoveResult{};
    }
    auto listing = inBackground([files, fallback] { return _movableFilesBelow(*files, fallback); });
    const QStringList listed = co_await listing;

    MoveResult result;
    result.rootPath = root;
    // The names the books went to stay claimed until the rescan at the end has passed them.
    std::vector<FileSteps::Claim> claims;
    for (const QString& file : listed) {
        const QStringList parts = library_path::relativeParts(file, fallback);
        if (parts.isEmpty()) continue;
        const QString relative = parts.join(u'/');
        const QString name = parts.last();
        auto looking = m_repository->byPath(file);
        const std::optional<BookRecord> record = co_await looking;
        try {
            const QString destination = library_path::join(root, relative);
            if (!record && files->exists(destination)) {
                if (name == kShelfCopyFileName) files->remove(file);
                continue;
            }
            // Beside the reservation until the copy has reached it (declared first: it goes
            // last).
            FileSteps::OwnedFile marker =
                m_steps->mark(library_path::parentOf(library_path::join(root, relative)));
            auto reserving = m_names->reserveTarget(root, relative, _fallbackExtension(name));
            const QString reserved = co_await reserving;
            claims.push_back(m_steps->claim(reserved));
            FileSteps::ReservedName reservation = m_steps->reserved(reserved);
            std::exception_ptr copyFailure;
            try {
                auto copying = copyVerified(file, reserved);
                co_await copying;
            } catch (...) {
                copyFailure = std::current_exception();
            }
            if (copyFailure) {
                reservation.release();
                marker.remove();
                m_steps->removeEmptyDirs(library_path::parentOf(reserved), root);
                std::rethrow_exception(copyFailure);
            }
            reservation.keep();
            marker.remove();
            if (record) {
                std::exception_ptr recordFailure;
                try {
                    auto storing = m_repository->updatePath(record->id, reserved);
                    co_await storing;
                } catch (...) {
                    recordFailure = std::current_exception();
                }
                if (recordFailure) {
                    // The book stays in the fallback folder with its record.
                    // Removed only on a reported failure, not by a guard: an operation
                    // dropped while the update runs leaves the copy the record may name.
                    m_steps->deleteQuietly(reserved);
                    m_steps->removeEmptyDirs(library_path::parentOf(reserved), root);
                    std::rethrow_exception(recordFailure);
                }
            }
            files->remove(file);
            if (record) ++result.moved;
        } catch (...) {
            ++result.failed;
        }
    }
    for (const QString& file : listed) {
        m_steps->removeEmptyDirs(library_path::parentOf(file), fallback);
    }

    auto scanning = m_rescan->rescan();
    co_await scanning;
    co_return result;
}
