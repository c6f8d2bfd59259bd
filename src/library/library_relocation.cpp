// ImportService: a book's file follows its author and series, books are deleted with or without
// their file, the library moves to another folder, and books leave the fallback folder. Every
// operation completes or leaves the files and the records as they were.
#include "library/library_relocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <algorithm>
#include <string>
#include <vector>

#include "base/clock.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/background_task.h"
#include "library/book_naming.h"
#include "library/book_record.h"
#include "library/file_operations.h"
#include "library/file_system_error.h"
#include "library/import_service.h"
#include "library/in_flight_paths.h"
#include "library/library_exception.h"
#include "library/library_path_rules.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/shelf_backup.h"
#include "library/shelf_return.h"
#include "library/temp_name_counter.h"

namespace {

// Puts the two failures of a move into the std::error_code form that FileSystemException carries,
// so they take the same catch paths as errors of the file system and moveError can still tell them
// apart.
class MoveErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "library move"; }
    std::string message(int value) const override {
        switch (MoveError(value)) {
            case MoveError::nameTaken:
                return "name is already taken by another file";
            case MoveError::copyMismatch:
                return "copy does not match the original";
        }
        // Reached when the number matches no enumerator, since the cast to MoveError checks
        // nothing.
        return "move failed";
    }
};

// Copies the file and reads the copy back: its length and SHA-1 must be the source's.
void _copyChecked(FileOperations& files, const QString& from, const QString& to) {
    // The source is hashed from the same chunks that go into the copy, so one reading serves both
    // and the comparison is against the bytes that were really handed over for writing.
    QCryptographicHash source(QCryptographicHash::Sha1);
    qsizetype size = 0;
    files.copyFileDurable(from, to, [&](const char* data, qsizetype n) {
        source.addData(QByteArrayView(data, n));
        size += n;
    });
    const QByteArray copy = files.readFile(to);
    // The length is compared first, so a truncated copy is refused without hashing it.
    if (copy.size() != size ||
        QCryptographicHash::hash(copy, QCryptographicHash::Sha1) != source.result()) {
        throw FileSystemException(QStringLiteral("copy"), QString(),
                                  makeErrorCode(MoveError::copyMismatch));
    }
}

// Every file below the folder, links not followed, ".part" files left out; each folder's files
// in name order before its subfolders. A failure of the listing passes on.
QStringList _filesBelow(FileOperations& files, const QString& folder) {
    QStringList found;
    // An explicit stack takes the place of recursion; the folder pushed last is listed next.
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
        // Pushed in reverse so that they come off in name order: with subfolders a and b, b goes
        // on first and a on top, and everything below a is listed before b.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(*it);
    }
    return found;
}

// The extension of a file from the fallback folder, as spelled.
QString _fallbackExtension(const QString& name) {
    // Tested before the last dot is looked for, which would give just "zip". This ending comes
    // back in lower case: "Book.FB2.ZIP" gives "fb2.zip", while "Book.EPUB" gives "EPUB".
    if (name.toLower().endsWith(QLatin1String(".fb2.zip"))) return QStringLiteral("fb2.zip");
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name without a dot (-1) and one whose only dot leads it, such as ".hidden" (0), have no
    // extension and give an empty string.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// Error categories compare by address, so there must be a single instance: makeErrorCode stores a
// reference to it and moveError recognises its codes by it.
const MoveErrorCategory& _moveCategory() {
    static const MoveErrorCategory category;
    return category;
}

}  // namespace

std::error_code makeErrorCode(MoveError error) { return {int(error), _moveCategory()}; }

// Gives none for a code of another category, whose number could otherwise pass for a MoveError by
// chance.
std::optional<MoveError> moveError(const std::error_code& code) {
    if (code.category() != _moveCategory()) return std::nullopt;
    return MoveError(code.value());
}

// Works out the target first and then takes one of three ways: just the record is rewritten, the
// spelling is fixed in place by _fixCase, or a name is reserved, the file moved and the record
// updated. In the last case the file moves before the record, and a failed update sends it back.
QCoro::Task<void> ImportService::relocate(std::int64_t bookId, ImportDecision decision) {
    auto loading = m_repository->byId(bookId);
    const std::optional<BookRecord> found = co_await loading;
    if (!found) co_return;
    const BookRecord book = *found;
    bool fileThere = false;
    try {
        // A path that can't be examined counts as missing here, so the operation stops before it
        // has changed anything.
        fileThere = m_files->isFile(book.path);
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
    // Probed at the book's present path, because the probe needs a path that exists and the target
    // may not exist yet.
    const bool caseBlind = _ignoresCase(book.path);
    const Qt::CaseSensitivity cs = caseBlind ? Qt::CaseInsensitive : Qt::CaseSensitive;

    if (_samePath(target, book.path)) {
        // The spelling is identical too, so the file stays put, but author, series or index may
        // still have changed and are stored.
        if (target == book.path) {
            auto updating = _updateLocation(book, book.path, placed);
            co_await updating;
            co_return;
        }
        // True when the two differ just in what clean evens out, not in their letters. Where case
        // counts, "lem/Solaris.epub" to "Lem/Solaris.epub" is not such a change and falls through
        // to the move below.
        const bool formOnly = library_path::clean(target) == library_path::clean(book.path);
        // Where letter case counts, a case-only change is an ordinary move of the one file.
        if (caseBlind || formOnly) {
            if (library_path::isStrictlyInside(book.path, root, cs)) {
                auto fixing = _fixCase(book, root, target, placed);
                co_await fixing;
            } else {
                auto updating = _updateLocation(book, book.path, placed);
                co_await updating;
            }
            co_return;
        }
    }

    // Passing the book's own path keeps it from colliding with itself. A book at "Name (2).epub"
    // stays there while "Name.epub" is taken, instead of drifting to "Name (3).epub"; once the
    // plain name is free, it moves to that. This look-up claims nothing yet.
    auto finding = _freeTarget(root, relativePath, extension, book.path, cs);
    const QString freeName = co_await finding;
    bool stays = _sameName(freeName, book.path, cs);
    InFlightPaths inFlight(m_inFlight);
    std::optional<QString> reserved;
    std::exception_ptr moveFailure;
    if (!stays) {
        try {
            // The name is worked out again while claiming it, because other work can run during
            // the waits and take the name found above. What counts from here on is the reserved
            // name, not freeName.
            auto reserving = _reserveTarget(root, relativePath, extension, book.path, cs);
            reserved = co_await reserving;
            // The book's own name came first after all.
            if (_sameName(*reserved, book.path, cs)) {
                stays = true;
                reserved.reset();
            } else {
                inFlight.add(*reserved);
                auto moving = _move(book.path, *reserved);
                co_await moving;
            }
        } catch (...) {
            moveFailure = std::current_exception();
        }
    }
    if (moveFailure) {
        // Only a name this move claimed is released: the free name may be another's by now.
        if (reserved) _releaseReserved(*reserved);
        // If the reservation itself failed, the folder of the free name is tidied instead; folders
        // that hold anything stay.
        _removeEmptyDirs(library_path::parentOf(reserved ? *reserved : freeName), root);
        throw LibraryException(
            msg::bookMoveFailed(L10n::current(), book.title, _reason(moveFailure)));
    }
    if (stays) {
        auto updating = _updateLocation(book, book.path, placed);
        co_await updating;
        co_return;
    }

    const QString newPath = *reserved;
    // The error is kept and handled after the try block because moving the file back has to be
    // awaited, and C++ allows no co_await inside a catch handler. The same pattern recurs in the
    // operations below.
    std::exception_ptr recordFailure;
    try {
        auto updating = _updateLocation(book, newPath, placed);
        co_await updating;
    } catch (...) {
        recordFailure = std::current_exception();
    }
    if (recordFailure) {
        try {
            auto movingBack = _move(newPath, book.path);
            co_await movingBack;
        } catch (...) {
            // The record still names the old path; a rescan finds the file by its content.
        }
        _removeEmptyDirs(library_path::parentOf(newPath), root);
        // The database's own error passes on unwrapped, also when moving the file back failed.
        std::rethrow_exception(recordFailure);
    }
    // The old folder is tidied only now that the record is stored; until then the file might have
    // had to return to it.
    _removeEmptyDirs(library_path::parentOf(book.path), root);
}

QCoro::Task<void> ImportService::_updateLocation(BookRecord book, QString path,
                                                 ImportDecision placed) {
    BookLocation location;
    location.path = path;
    location.author = placed.author;
    location.series = placed.series;
    // An index has a meaning only within a series, so without a series it is left unset even if
    // the decision carries one.
    if (placed.series) location.seriesIndex = placed.seriesIndex;
    auto updating = m_repository->updateLocation(book.id, location);
    co_await updating;
}

// Tries the rename first and falls back to a copy on a file-system error; other exceptions leave
// at once. When it throws after the copy, it first tries to remove that copy, so that the source
// remains the book's one file.
QCoro::Task<void> ImportService::_move(QString file, QString path) {
    std::exception_ptr renameFailure;
    try {
        auto replacing = _replaceReserved(file, path);
        co_await replacing;
    } catch (const FileSystemException&) {
        renameFailure = std::current_exception();
    }
    if (!renameFailure) co_return;
    // A reservation is empty, so content at the path belongs to someone else and the copy below
    // would overwrite it. A size of 0 goes on to the copy; a size of 120 ends here with nameTaken
    // and the source untouched.
    if (m_files->isFile(path) && m_files->fileSize(path) > 0) {
        throw FileSystemException(QStringLiteral("move"), path,
                                  makeErrorCode(MoveError::nameTaken));
    }

    // Another file system: a checked copy, then the source goes.
    auto copying = _copyVerified(file, path);
    co_await copying;
    std::exception_ptr deleteFailure;
    try {
        m_files->remove(file);
    } catch (...) {
        deleteFailure = std::current_exception();
    }
    // With the source still in place, the copy is withdrawn, or the book would exist twice. The
    // caller gets the deletion's error, not one from this clean-up.
    if (deleteFailure) {
        try {
            m_files->remove(path);
        } catch (const FileSystemException&) {
        }
        std::rethrow_exception(deleteFailure);
    }
    try {
        m_files->syncDirectory(library_path::parentOf(file));
    } catch (const FileSystemException&) {
        // The source is gone either way; some file systems cannot flush a folder.
    }
}

QCoro::Task<void> ImportService::_copyVerified(QString file, QString path) {
    // The temporary file lies next to the target, so the last step is a move within one folder and
    // the final name doesn't show a partly written or unchecked file.
    const QString temp = temporaryNameFor(path);
    InFlightPaths inFlight(m_inFlight);
    // Registered before the file exists, so that a clean-up running during the copy doesn't take
    // it for a leftover.
    inFlight.add(temp);
    // The worker captures its own shared pointer and copies of the names, so it depends on neither
    // this object nor the coroutine's locals while it runs.
    const std::shared_ptr<FileOperations> files = m_files;
    std::exception_ptr failure;
    try {
        auto copying = inBackground([files, file, temp] { _copyChecked(*files, file, temp); });
        co_await copying;
        auto replacing = _replaceReserved(temp, path);
        co_await replacing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _deleteQuietly(temp);
        std::rethrow_exception(failure);
    }
}

// Renames the differing parts from the root downwards, then rewrites the paths of the other books
// below renamed folders, and this book's record last. What was done is noted in journal and
// pathChanges, from which a failure undoes it in reverse.
QCoro::Task<void> ImportService::_fixCase(BookRecord book, QString root, QString target,
                                          ImportDecision placed) {
    const QStringList oldParts = library_path::relativeParts(book.path, root, Qt::CaseInsensitive);
    const QStringList newParts = library_path::relativeParts(target, root, Qt::CaseInsensitive);
    // Parts are paired by position, which needs equal depth; otherwise nothing is renamed and the
    // record keeps its path.
    if (oldParts.size() != newParts.size()) {
        auto updating = _updateLocation(book, book.path, placed);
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
            // From here current carries the new spelling, so deeper parts are addressed through
            // folders already renamed. From "lem/solaris.epub" to "Lem/Solaris.epub", the first
            // round renames "lem" to "Lem" and the second "Lem/solaris.epub" to
            // "Lem/Solaris.epub".
            current = QDir(current).filePath(newParts[i]);
            if (oldParts[i] == newParts[i]) continue;
            _caseRename(oldName, current);
            // Noted only after the rename succeeded, so the undo doesn't touch a step that didn't
            // happen. Every part but the last is a folder.
            journal.append({oldName, i + 1 < oldParts.size(), current});
        }
        const bool folderRenamed = std::any_of(journal.cbegin(), journal.cend(),
                                               [](const Step& s) { return s.isDirectory; });
        // A change to the file name alone affects no other book, which saves loading the whole
        // library.
        if (folderRenamed) {
            auto listing = m_repository->all();
            const QList<BookRecord> books = co_await listing;
            for (const BookRecord& other : books) {
                if (other.id == book.id) continue;
                QString path = library_path::clean(other.path);
                bool changed = false;
                // The steps must be applied in journal order, since a later one starts from the
                // spelling an earlier one produced: "lem/robots/x.epub" becomes
                // "Lem/robots/x.epub" and then "Lem/Robots/x.epub".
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
                // Keeps the path exactly as it was stored, not the cleaned form, so the undo
                // restores the same text.
                pathChanges.append({other.id, other.path});
            }
        }
        auto updating = _updateLocation(book, target, placed);
        co_await updating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;

    // Each step back has its own try, so one that fails doesn't keep the rest from being undone.
    for (auto it = pathChanges.crbegin(); it != pathChanges.crend(); ++it) {
        try {
            auto restoring = m_repository->updatePath(it->first, it->second);
            co_await restoring;
        } catch (...) {
        }
    }
    // The deepest rename is undone first, because its paths run through the new names of the
    // folders above it.
    for (auto it = journal.crbegin(); it != journal.crend(); ++it) {
        try {
            _caseRename(it->to, it->from);
        } catch (...) {
        }
    }
    throw LibraryException(
        msg::bookFolderRenameFailed(L10n::current(), book.title, _reason(failure)));
}

// On a file system that ignores case, "lem" and "Lem" are the same entry, so a rename that refuses
// to replace would find its target taken; the detour over a third name in the same folder avoids
// that.
void ImportService::_caseRename(const QString& from, const QString& to) {
    const QString temp =
        QDir(library_path::parentOf(from))
            .filePath(QStringLiteral("lnr-case-") + QString::number(systemMicrosSinceEpoch()));
    m_files->renameNoReplace(from, temp);
    try {
        m_files->renameNoReplace(temp, to);
    } catch (...) {
        try {
            m_files->renameNoReplace(temp, from);
        } catch (...) {
            // Both failed: the temporary name stays behind.
        }
        // Rethrows the failure of the second rename, whether or not the way back worked, so the
        // caller doesn't enter this step in its journal.
        throw;
    }
    try {
        m_files->syncDirectory(library_path::parentOf(to));
    } catch (const FileSystemException&) {
    }
}

QCoro::Task<void> ImportService::deleteBook(std::int64_t bookId, bool deleteFile) {
    auto loading = m_repository->byId(bookId);
    const std::optional<BookRecord> found = co_await loading;
    if (!found) co_return;
    const BookRecord book = *found;
    // The record and the file go together or not at all: the file is first set aside under a
    // temporary name beside it (which the start-up clean-up removes should the program end
    // there), the record goes, and only then the file; a failed deletion of the record puts
    // the file back.
    InFlightPaths inFlight(m_inFlight);
    std::optional<QString> parked;
    if (deleteFile) {
        std::exception_ptr failure;
        try {
            // A file that is already gone is no obstacle: parked stays empty and just the record
            // is deleted. An error while looking or renaming ends the operation with the record
            // untouched.
            if (m_files->exists(book.path)) {
                const QString temporary = temporaryNameFor(book.path);
                inFlight.add(temporary);
                m_files->renameNoReplace(book.path, temporary);
                // Set only once the rename has succeeded; from here on it tells the later steps
                // that a file has to be put back or finally deleted.
                parked = temporary;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            throw LibraryException(
                msg::bookDeleteFailed(L10n::current(), book.title, _reason(failure)));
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
        // Nothing was set aside, so there is nothing to restore and the database's error passes on
        // as it is.
        if (!parked) std::rethrow_exception(recordFailure);
        try {
            m_files->renameNoReplace(*parked, book.path);
        } catch (...) {
            // The file stays under its temporary name; nothing more can be done here.
        }
        throw LibraryException(
            msg::bookDeleteFailed(L10n::current(), book.title, _reason(recordFailure)));
    }
    if (parked) _deleteQuietly(*parked);
    if (book.coverThumbPath) {
        // Thumbnails are named by content: one that another record of the content has stays.
        bool shared = true;
        try {
            // Asked after the book's own record is gone, so a hit means another book with this
            // content. If the question fails, the thumbnail is kept.
            auto looking = m_repository->byHash(book.hash);
            shared = (co_await looking).has_value();
        } catch (...) {
            shared = true;
        }
        if (!shared) _deleteQuietly(*book.coverThumbPath);
    }
    if (deleteFile) {
        auto gettingRoot = m_paths->root();
        const QString root = co_await gettingRoot;
        _removeEmptyDirs(library_path::parentOf(book.path), root);
    }
}

QCoro::Task<FolderChangeResult> ImportService::changeRootAndRestore(QString path) {
    // The new root is set before anything else, as the shelf copy and the rescan both work on the
    // folder that m_paths names. If setting it fails, neither is started.
    auto setting = m_paths->setRoot(path);
    co_await setting;
    auto taking =
        takeFolderShelfCopy(*this, *m_repository, *m_paths, ShelfBackup(*m_repository, m_paths));
    ShelfReturnResult taken = co_await taking;
    FolderChangeResult result;
    result.rescan = taken.rescan;
    result.restored = std::move(taken.restored);
    result.copyProblem = std::move(taken.copyProblem);
    co_return result;
}

QCoro::Task<RescanResult> ImportService::changeRoot(QString path) {
    auto changing = changeRootAndRestore(std::move(path));
    const FolderChangeResult result = co_await changing;
    co_return result.rescan;
}

// Takes each file through a checked copy, the record's new path and then the deletion of the
// original, so that a record points at a complete file throughout. The failure of one file's move
// is counted and the next one follows.
QCoro::Task<MoveResult> ImportService::moveFromFallback() {
    auto gettingFallback = m_paths->fallbackRoot();
    const QString fallback = co_await gettingFallback;
    auto gettingRoot = m_paths->root();
    const QString root = co_await gettingRoot;
    // Nothing to move: the result is empty and no rescan runs.
    if (m_paths->usingFallback() || _samePath(fallback, root) || !m_files->isDirectory(fallback)) {
        co_return MoveResult{};
    }
    const std::shared_ptr<FileOperations> files = m_files;
    // The list is complete before the first file moves, so the moves can't disturb the walk, and a
    // folder that can't be listed ends the call with nothing changed.
    auto listing = inBackground([files, fallback] { return _filesBelow(*files, fallback); });
    const QStringList listed = co_await listing;

    MoveResult result;
    result.rootPath = root;
    InFlightPaths inFlight(m_inFlight);
    for (const QString& file : listed) {
        const QStringList parts = library_path::relativeParts(file, fallback);
        if (parts.isEmpty()) continue;
        // The place below the folder is kept: "Lem/Solaris.epub" in the fallback folder goes to
        // "Lem/Solaris.epub" in the library.
        const QString relative = parts.join(u'/');
        const QString name = parts.last();
        auto looking = m_repository->byPath(file);
        const std::optional<BookRecord> record = co_await looking;
        try {
            const QString destination = library_path::join(root, relative);
            // A file without a record doesn't get a numbered name beside an existing one; it stays
            // where it is and counts as neither moved nor failed. A shelf copy is the exception:
            // the library folder's own is kept and this one removed. A book with a record goes on
            // and may become "Solaris (2).epub".
            if (!record && m_files->exists(destination)) {
                if (name == kShelfCopyFileName) m_files->remove(file);
                continue;
            }
            auto reserving = _reserveTarget(root, relative, _fallbackExtension(name));
            const QString reserved = co_await reserving;
            inFlight.add(reserved);
            std::exception_ptr copyFailure;
            try {
                auto copying = _copyVerified(file, reserved);
                co_await copying;
            } catch (...) {
                copyFailure = std::current_exception();
            }
            if (copyFailure) {
                _releaseReserved(reserved);
                _removeEmptyDirs(library_path::parentOf(reserved), root);
                // Ends up in the outer handler, which counts the file as failed; the original is
                // still in the fallback folder.
                std::rethrow_exception(copyFailure);
            }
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
                    _deleteQuietly(reserved);
                    _removeEmptyDirs(library_path::parentOf(reserved), root);
                    std::rethrow_exception(recordFailure);
                }
            }
            m_files->remove(file);
            // Counts books, so a file moved without a record doesn't add to it.
            if (record) ++result.moved;
        } catch (...) {
            ++result.failed;
        }
    }
    // Done for all listed files once the moves are over; folders that still hold a file that
    // stayed behind are not empty and remain.
    for (const QString& file : listed) _removeEmptyDirs(library_path::parentOf(file), fallback);

    // Gives the files that came over without a record their chance to be added. Its counts are not
    // returned, but an error from it reaches the caller in place of the result.
    auto scanning = rescan();
    co_await scanning;
    co_return result;
}
