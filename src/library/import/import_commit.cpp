// The commit of a confirmed book, and the start-up clean-up of what killed commits left.
#include "library/import/import_commit.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

#include "base/background_task.h"
#include "base/process_alive.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/db/library_repository.h"
#include "library/files/file_operations.h"
#include "library/files/file_steps.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/files/library_paths.h"
#include "library/files/temp_name_counter.h"
#include "library/import/commit_files.h"
#include "library/import/import_covers.h"
#include "library/import/import_wording.h"
#include "library/import/target_names.h"
#include "library/library_exception.h"

namespace {

QString _parentOf(const QString& path) { return library_path::parentOf(path); }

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

// How long a temporary name made on another machine (a library folder shared over the network)
// counts as that machine's work in progress: no copy or move takes a day.
constexpr std::int64_t kOtherMachineMicros = 24LL * 3600 * 1'000'000;

// Whether the process that made a temporary name has ended: one of this version names its
// owner (the process that made it on this machine: ended when it no longer runs, or when it is
// this process and the name was made before this process's services started; one made on
// another machine, whose processes can't be asked, when it is a day older than `before`); one
// of earlier versions is left when it was made before `before`. `alive` keeps the answers by
// process id.
bool _ownerEnded(const QString& fileName, std::int64_t micros, std::int64_t before,
                 QHash<long long, bool>& alive) {
    const std::optional<TemporaryOwner> owner = temporaryOwner(fileName);
    if (!owner) return micros < before;
    if (owner->machineKey != temporaryMachineKey()) return micros < before - kOtherMachineMicros;
    if (owner->pid == currentProcessId()) return micros < before;
    const auto known = alive.constFind(owner->pid);
    if (known != alive.cend()) return !*known;
    const bool running = processIsAlive(owner->pid);
    alive.insert(owner->pid, running);
    return !running;
}

// Whether a file name is a temporary name of ours whose process has ended.
bool _isLeftTemporary(const QString& fileName, std::int64_t before, bool coverFolder,
                      QHash<long long, bool>& alive, bool* live) {
    std::int64_t micros = 0;
    if (!isTemporaryName(fileName, &micros)) return false;
    if (!isShortTemporaryName(fileName)) {
        // The form of earlier versions: strip ".<stamp>.<counter>.part" off the final name.
        QString finalName = fileName;
        for (int i = 0; i < 3; ++i) finalName.truncate(finalName.lastIndexOf(u'.'));
        static const QRegularExpression thumb(
            QStringLiteral("^[0-9a-f]{40}\\.(png|jpg|gif|webp)\\z"));
        if (coverFolder ? !thumb.match(finalName).hasMatch() : !_hasBookExtension(finalName))
            return false;
    }
    if (_ownerEnded(fileName, micros, before, alive)) return true;
    *live = true;
    return false;
}

struct Found {
    QStringList temporary;   // temporary files of ended processes, in the library and covers
    QStringList emptyBooks;  // empty files with a book extension beside such a file
};

// An empty file; a file that went away meanwhile, or can't be looked at, is not.
bool _isEmptyFile(FileOperations& files, const QString& path) {
    try {
        return files.fileSize(path) == 0;
    } catch (const FileSystemException&) {
        return false;
    }
}

// The names below a folder, folder by folder, as the listing gives them: no file is looked at
// but for the book files of a folder where an ended process left a temporary file, which an
// empty reservation of its may lie beside (a temporary file or a mark is there for as long as
// a commit's or a move's reservation is empty). Where a live process's temporary file lies too,
// an empty file may be its reservation: the folder waits for a later start. A folder that
// can't be listed gives nothing; the rest goes on.
void _scanBelow(FileOperations& files, const QString& top, bool coverFolder, std::int64_t before,
                QHash<long long, bool>& alive, Found& found) {
    QStringList pending{top};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        QList<fileops::DirectoryEntry> entries;
        try {
            entries = files.listDirectory(folder);
        } catch (const FileSystemException&) {
            continue;
        }
        QStringList left;
        QStringList books;  // names of book files, joined only where they are looked at
        bool live = false;
        for (const fileops::DirectoryEntry& entry : entries) {
            if (entry.isDirectory) {
                pending.append(library_path::join(folder, entry.name));
            } else if (entry.isFile) {
                if (_isLeftTemporary(entry.name, before, coverFolder, alive, &live))
                    left.append(library_path::join(folder, entry.name));
                else if (!coverFolder && _hasBookExtension(entry.name))
                    books.append(entry.name);
            }
        }
        if (left.isEmpty()) continue;
        found.temporary.append(left);
        if (live) continue;
        for (const QString& name : std::as_const(books)) {
            const QString book = library_path::join(folder, name);
            if (_isEmptyFile(files, book)) found.emptyBooks.append(book);
        }
    }
}

Found _scan(FileOperations& files, const QString& root, const QString& coversDir,
            std::int64_t before) {
    Found found;
    QHash<long long, bool> alive;
    _scanBelow(files, root, false, before, alive, found);
    _scanBelow(files, coversDir, true, before, alive, found);
    return found;
}

}  // namespace

ImportCommit::ImportCommit(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                           FileSteps& steps, TargetNames& names, ImportCovers& covers,
                           std::int64_t startedMicros)
    : m_repository(&repository),
      m_paths(std::move(paths)),
      m_steps(&steps),
      m_names(&names),
      m_covers(&covers),
      m_startedMicros(startedMicros) {}

QCoro::Task<ImportOutcome> ImportCommit::commit(ImportCandidate candidate,
                                                ImportDecision decision) {
    if (candidate.error) throw LibraryException(*candidate.error);
    if (!candidate.format) throw std::invalid_argument("a candidate without a format");

    auto lookingUp = m_repository->byHash(candidate.hash);
    const std::optional<BookRecord> existing = co_await lookingUp;
    // A record of this content whose file has gone gets the file back; its name is its own.
    std::optional<BookRecord> missing;
    if (existing) {
        if (m_steps->fileThere(existing->path))
            co_return ImportOutcome{ImportResult::duplicate, *existing};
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
    // The same look gives the free name where there is nothing to adopt.
    std::optional<QString> free;
    if (!missing) {
        auto looking =
            m_names->adoptable(root, relativePath, extension, candidate.hash, candidate.size);
        const TargetNames::Adoption found = co_await looking;
        if (found.adoptable) {
            auto making =
                m_covers->quietly(format, candidate.meta, candidate.hash, *found.adoptable);
            const std::optional<QString> cover = co_await making;
            auto recording = addRecord(candidate, placed, *found.adoptable, cover, root, false);
            const BookRecord record = co_await recording;
            co_return ImportOutcome{ImportResult::added, record};
        }
        free = found.free;
    }

    if (!free) {
        auto finding = m_names->freeTarget(root, relativePath, extension, self);
        free = co_await finding;
    }
    const QString freeTarget = *free;
    const QString temp = temporaryNameFor(freeTarget);
    const QString folder = _parentOf(temp);

    // An embedded cover needs only the metadata: it is made while the book is copied.
    std::optional<QCoro::Task<std::optional<QString>>> earlyCover;
    if (format != BookFormat::pdf) {
        earlyCover.emplace(m_covers->quietly(format, candidate.meta, candidate.hash, QString()));
    }

    // The temporary copy goes unless it reaches its name, the reservation while it is empty.
    FileSteps::OwnedFile copy = m_steps->own(temp);
    std::optional<FileSteps::ReservedName> reserved;
    std::optional<QCoro::Task<void>> folderSync;
    std::exception_ptr copyFailure;
    try {
        const std::shared_ptr<FileOperations> files = m_steps->files();
        const bool folderExisted = files->isDirectory(folder);
        const PickedBook book = candidate.book;
        const std::int64_t expected = candidate.size;
        auto copying = inBackground([files, book, folder, temp, expected] {
            return commit_files::copyTo(*files, book, folder, temp, expected);
        });
        const commit_files::Copied copied = co_await copying;
        // Never recorded under a stale hash or size: the file may have changed since analysis.
        if (copied.hash != candidate.hash || copied.size != candidate.size)
            throw BookContentChanged();
        // New folders' entries are flushed while the name is claimed.
        if (!folderExisted) {
            folderSync.emplace(inBackground([files, folder, root] {
                commit_files::syncFolders(*files, _parentOf(folder), root);
            }));
        }

        auto reserving = m_names->reserveTarget(root, relativePath, extension, self);
        const QString name = co_await reserving;
        reserved.emplace(m_steps->reserved(name));
        auto replacing = m_steps->replaceReserved(temp, name);
        co_await replacing;
        copy.keep();
        reserved->keep();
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
        if (cover && hashAbsent) m_steps->deleteQuietly(*cover);
        // Only a name this commit claimed is released; the free target may be another's. The
        // reservation goes before the temporary file, which tells the start-up clean-up that
        // an empty file beside it may be a reservation.
        if (reserved) reserved->release();
        copy.remove();
        m_steps->removeEmptyDirs(folder, root);
        throw copyFailed(copyFailure, candidate.book, title, root);
    }
    const QString finalPath = reserved->path();

    // A PDF's first page is rendered from the copied file.
    if (!earlyCover) {
        auto making = m_covers->quietly(format, candidate.meta, candidate.hash, finalPath);
        cover = co_await making;
    }

    if (missing) {
        auto restoring = restoreRecord(*missing, placed, finalPath, cover, root);
        const BookRecord record = co_await restoring;
        co_return ImportOutcome{ImportResult::restored, record};
    }
    auto recording = addRecord(candidate, placed, finalPath, cover, root, true);
    const BookRecord record = co_await recording;
    co_return ImportOutcome{ImportResult::added, record};
}

QCoro::Task<BookRecord> ImportCommit::addRecord(ImportCandidate candidate, ImportDecision placed,
                                                QString path, std::optional<QString> cover,
                                                QString root, bool ownFile) {
    const NewBook row = newRow(candidate, placed, path, cover);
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
    auto undoing = recordFailed(candidate, path, cover, root, ownFile, recordFailure);
    BookRecord record = co_await undoing;
    co_return record;
}

NewBook ImportCommit::newRow(const ImportCandidate& candidate, const ImportDecision& placed,
                             const QString& path, const std::optional<QString>& cover) {
    NewBook row;
    row.path = path;
    row.format = *candidate.format;
    row.title = candidate.meta.title;
    row.author = placed.author;
    row.series = placed.series;
    row.seriesIndex = placed.seriesIndex;
    row.sizeBytes = candidate.size;
    row.hash = candidate.hash;
    row.coverThumbPath = cover;
    row.annotation = candidate.meta.annotation;
    return row;
}

LibraryException ImportCommit::copyFailed(const std::exception_ptr& failure, const PickedBook& book,
                                          const QString& title, const QString& root) {
    // The picked file itself could not be read: the words of the analysis, not the library
    // folder's.
    if (const std::optional<QString> unread = import_wording::sourceUnreadable(failure, book))
        return LibraryException(msg::couldNotOpenFile(L10n::current(), book.name, *unread));
    // Nothing is wrong with the library folder: the picked file is not what was checked.
    try {
        std::rethrow_exception(failure);
    } catch (const BookContentChanged&) {
        return LibraryException(msg::bookChangedAfterCheck(L10n::current(), title));
    } catch (...) {
    }
    return LibraryException(
        msg::bookCopyFailed(L10n::current(), title, root, import_wording::reason(failure)));
}

QCoro::Task<BookRecord> ImportCommit::recordFailed(ImportCandidate candidate, QString path,
                                                   std::optional<QString> cover, QString root,
                                                   bool ownFile, std::exception_ptr recordFailure) {
    const QString title = candidate.meta.title;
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
        if (ownFile) m_steps->deleteQuietly(path);
        if (cover && hashAbsent) m_steps->deleteQuietly(*cover);
        if (ownFile) m_steps->removeEmptyDirs(_parentOf(path), root);
    }
    throw LibraryException(
        msg::bookRecordFailed(L10n::current(), title, import_wording::reason(recordFailure)));
}

QCoro::Task<BookRecord> ImportCommit::restoreRecord(BookRecord book, ImportDecision placed,
                                                    QString path, std::optional<QString> cover,
                                                    QString root) {
    std::exception_ptr failure;
    try {
        const bool moved = !TargetNames::sameName(path, book.path, Qt::CaseSensitive);
        if (moved || placed.author != book.author || placed.series != book.series ||
            placed.seriesIndex != book.seriesIndex) {
            auto updating = m_repository->updateLocation(
                book.id, BookLocation{path, placed.author, placed.series, placed.seriesIndex});
            co_await updating;
        }
        const bool coverGone = book.coverThumbPath && !m_steps->fileThere(*book.coverThumbPath);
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
        stillOld = stored && TargetNames::sameName(stored->path, book.path, Qt::CaseSensitive);
    } catch (...) {
        stillOld = false;
    }
    if (stillOld && !TargetNames::sameName(path, book.path, Qt::CaseSensitive)) {
        m_steps->deleteQuietly(path);
        m_steps->removeEmptyDirs(_parentOf(path), root);
    }
    throw LibraryException(
        msg::bookRecordFailed(L10n::current(), book.title, import_wording::reason(failure)));
}

QCoro::Task<LeftoverCleanup> ImportCommit::cleanUpLeftovers() {
    auto gettingRoot = m_paths->root(false);
    const QString root = co_await gettingRoot;
    auto gettingCovers = m_paths->coversDir();
    const QString coversDir = co_await gettingCovers;
    const std::int64_t before = m_startedMicros;
    const std::shared_ptr<FileOperations> files = m_steps->files();
    auto scanning = inBackground(
        [files, root, coversDir, before] { return _scan(*files, root, coversDir, before); });
    const Found found = co_await scanning;

    LeftoverCleanup result;
    // Reservations first: the temporary files beside them tell a later start, should this one
    // end half-way, where to look again.
    for (const QString& path : found.emptyBooks) {
        auto looking = m_repository->byPath(path);
        const std::optional<BookRecord> record = co_await looking;
        // Checked again after the wait: a commit may have claimed or filled the name since.
        if (record || m_steps->claimed(path)) continue;
        try {
            if (!files->isFile(path) || files->fileSize(path) != 0) continue;
            if (files->remove(path)) ++result.reservations;
        } catch (const FileSystemException&) {
            continue;
        }
        m_steps->removeEmptyDirs(QFileInfo(path).path(), root);
    }
    for (const QString& path : found.temporary) {
        if (m_steps->claimed(path)) continue;
        try {
            if (files->remove(path)) ++result.temporaryFiles;
        } catch (const FileSystemException&) {
            continue;
        }
        if (!path.startsWith(coversDir)) m_steps->removeEmptyDirs(QFileInfo(path).path(), root);
    }
    co_return result;
}
