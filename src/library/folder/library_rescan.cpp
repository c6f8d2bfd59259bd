// The rescan of the library folder.
#include "library/folder/library_rescan.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

#include "base/background_task.h"
#include "formats/format_detector.h"
#include "formats/io/book_io.h"
#include "formats/text_util.h"
#include "library/book_naming.h"
#include "library/book_record.h"
#include "library/db/library_repository.h"
#include "library/files/book_file_read.h"
#include "library/files/file_operations.h"
#include "library/files/file_steps.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/files/library_paths.h"
#include "library/files/sha1_of.h"
#include "library/import/import_covers.h"
#include "library/import/import_wording.h"
#include "library/import/known_author.h"
#include "library/import/target_names.h"
#include "library/stored_names.h"

namespace {

// New books found by a walk are stored this many at a time: each transaction waits for the
// disk, and a library of thousands of books would wait for it thousands of times.
constexpr qsizetype kInsertBatch = 200;

// The comparison form of a path: absolute and normalised, in lower case where the file
// system ignores case.
QString _key(const QString& path, bool ignoresCase) {
    QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    absolute = library_path::clean(absolute);
    return ignoresCase ? absolute.toLower() : absolute;
}

// A file the walk has not met in the database.
struct FoundBook {
    QString path;
    QStringList parts;  // below the root, the file name last
};

struct FolderWalk {
    QList<FoundBook> files;    // in listing order
    std::exception_ptr error;  // the file-system failure that ended the listing
};

// Lists the root depth first, each folder's entries sorted by name, without following links.
// Hidden entries (a name beginning with "."), anything inside hidden folders, ".part" files and
// known paths are left out. A file-system error ends the listing and is kept with what was
// found before it; any other error passes on.
FolderWalk _walk(FileOperations& files, const QString& root, const QSet<QString>& known,
                 bool ignoresCase) {
    FolderWalk walk;
    struct Pending {
        QString folder;
        QStringList parts;
    };
    std::vector<Pending> pending{{root, {}}};
    try {
        while (!pending.empty()) {
            const Pending current = std::move(pending.back());
            pending.pop_back();
            QList<fileops::DirectoryEntry> entries = files.listDirectory(current.folder);
            std::sort(entries.begin(), entries.end(),
                      [](const auto& a, const auto& b) { return a.name < b.name; });
            const QString prefix =
                current.folder.endsWith(u'/') ? current.folder : current.folder + u'/';
            std::vector<Pending> subfolders;
            for (const fileops::DirectoryEntry& entry : entries) {
                if (entry.name.startsWith(u'.')) continue;
                const QString path = prefix + entry.name;
                if (entry.isDirectory) {
                    subfolders.push_back({path, current.parts + QStringList{entry.name}});
                    continue;
                }
                if (!entry.isFile || entry.name.endsWith(QLatin1String(".part"))) continue;
                if (known.contains(_key(path, ignoresCase))) continue;
                walk.files.append({path, current.parts + QStringList{entry.name}});
            }
            // Files of a folder come before its subfolders; subfolders in name order.
            for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
                pending.push_back(std::move(*it));
            }
        }
    } catch (const FileSystemException&) {
        walk.error = std::current_exception();
    }
    return walk;
}

// What the rescan needs to know of the records' files before the walk.
struct Presence {
    std::vector<char> exists;
    bool doubtInsideRoot = false;  // a file inside the root whose state could not be read
    bool rootExists = false;
};

Presence _presence(FileOperations& files, const QStringList& paths, const QString& root,
                   Qt::CaseSensitivity cs) {
    Presence presence;
    presence.exists.resize(std::size_t(paths.size()), 0);
    try {
        presence.rootExists = files.isDirectory(root);
    } catch (const FileSystemException&) {
        presence.rootExists = false;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        try {
            presence.exists[std::size_t(i)] = files.isFile(paths[i]) ? 1 : 0;
        } catch (const FileSystemException& e) {
            // A file below a plain file simply is not there; any other failure leaves it open.
            if (e.code() != std::errc::not_a_directory &&
                library_path::isStrictlyInside(paths[i], root, cs)) {
                presence.doubtInsideRoot = true;
            }
        }
    }
    return presence;
}

// A file the walk read: its format from the name and both the head and the whole content.
struct Probe {
    std::optional<BookFormat> format;
    QByteArray bytes;
};

}  // namespace

struct LibraryRescan::State {
    QString root;
    bool ignoresCase = false;
    QList<BookRecord> records;
    std::vector<char> present;   // per record: its file exists (or was relinked)
    std::vector<char> relinked;  // per record
    QSet<QString> known;
    QSet<QString> presentHashes;
    QHash<QString, std::deque<qsizetype>> missing;  // hash -> records without a file
    QStringList missingHashes;                      // in the order first met
    // Books removed from the list: their files are never added again, found by path (key) and
    // size without reading them, or by content wherever they lie.
    QHash<QString, std::int64_t> removedPaths;
    QSet<QString> removedHashes;
    std::optional<QString> coversDir;
    // New books not written yet: they go in together, one transaction per batch.
    QList<NewBook> pending;
    int added = 0;
    int moved = 0;
    int copiesSkipped = 0;

    Qt::CaseSensitivity caseRule() const {
        return ignoresCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    }
};

std::optional<QByteArray> LibraryRescan::readHead(FileOperations& files, const QString& path) {
    try {
        return files.readHead(path, kFormatHeadBytes);
    } catch (const FileSystemException&) {
        return std::nullopt;
    }
}

LibraryRescan::LibraryRescan(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                             FileSteps& steps, TargetNames& names, ImportCovers& covers)
    : m_repository(&repository),
      m_paths(std::move(paths)),
      m_steps(&steps),
      m_names(&names),
      m_covers(&covers) {}

QCoro::Task<RescanResult> LibraryRescan::rescan() {
    auto gettingRoot = m_paths->root(false);
    const QString root = co_await gettingRoot;
    auto loading = m_repository->all();
    const QList<BookRecord> records = co_await loading;
    auto loadingRemoved = m_repository->removedBooks();
    const QList<RemovedBook> removed = co_await loadingRemoved;

    auto state = std::make_shared<State>();
    state->root = root;
    state->ignoresCase = m_names->ignoresCase(root);
    state->records = records;
    const Qt::CaseSensitivity cs = state->caseRule();
    for (const RemovedBook& book : removed) {
        state->removedPaths.insert(_key(book.path, state->ignoresCase), book.sizeBytes);
        state->removedHashes.insert(book.hash);
    }

    QStringList paths;
    paths.reserve(records.size());
    for (const BookRecord& record : records) paths.append(record.path);
    const std::shared_ptr<FileOperations> files = m_steps->files();
    auto checking =
        inBackground([files, paths, root, cs] { return _presence(*files, paths, root, cs); });
    const Presence presence = co_await checking;

    state->present = presence.exists;
    state->relinked.assign(presence.exists.size(), 0);
    int insideRoot = 0;
    int presentInsideRoot = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const BookRecord& record = records[i];
        state->known.insert(_key(record.path, state->ignoresCase));
        const bool inside = library_path::isStrictlyInside(record.path, root, cs);
        if (inside) ++insideRoot;
        if (state->present[std::size_t(i)]) {
            state->presentHashes.insert(record.hash);
            if (inside) ++presentInsideRoot;
        } else {
            auto it = state->missing.find(record.hash);
            if (it == state->missing.end()) {
                it = state->missing.insert(record.hash, {});
                state->missingHashes.append(record.hash);
            }
            it->push_back(i);
        }
    }

    bool available = presence.rootExists && !presence.doubtInsideRoot;
    if (presence.rootExists) {
        std::exception_ptr walkFailure;
        std::exception_ptr otherFailure;
        try {
            auto scanning = scanRoot(root, state);
            co_await scanning;
        } catch (const FileSystemException&) {
            walkFailure = std::current_exception();
        } catch (...) {
            otherFailure = std::current_exception();
        }
        // The books the walk found before a failure stay in the library all the same.
        try {
            auto inserting = insertPending(state);
            co_await inserting;
        } catch (...) {
            if (!otherFailure) otherFailure = std::current_exception();
        }
        if (otherFailure) std::rethrow_exception(otherFailure);
        if (walkFailure) available = false;
    }
    // Unplugged: the folder holds none of its books and nothing was found moved.
    if (insideRoot > 0 && presentInsideRoot == 0 && state->moved == 0) available = false;

    // A thumbnail goes only with the last record that uses it.
    QHash<QString, int> coverUsers;
    for (const BookRecord& record : records) {
        if (record.coverThumbPath) ++coverUsers[library_path::clean(*record.coverThumbPath)];
    }
    RescanResult result;
    for (const QString& hash : state->missingHashes) {
        for (const qsizetype i : state->missing.value(hash)) {
            const BookRecord& record = records[i];
            if (!available || !library_path::isStrictlyInside(record.path, root, cs)) {
                ++result.unavailable;
                continue;
            }
            auto deleting = m_repository->removeVanishedBook(record.id);
            co_await deleting;
            ++result.removed;
            if (record.coverThumbPath) {
                const QString cover = library_path::clean(*record.coverThumbPath);
                if (--coverUsers[cover] == 0) {
                    auto deleting = m_covers->deleteUnused(record.hash, *record.coverThumbPath);
                    co_await deleting;
                }
            }
        }
    }

    auto backfilling = backfillPdfCovers(state);
    co_await backfilling;

    result.added = state->added;
    result.moved = state->moved;
    result.copiesSkipped = state->copiesSkipped;
    co_return result;
}

QCoro::Task<void> LibraryRescan::scanRoot(QString root, std::shared_ptr<State> state) {
    const std::shared_ptr<FileOperations> files = m_steps->files();
    const QSet<QString> known = state->known;
    const bool ignoresCase = state->ignoresCase;
    auto listing = inBackground(
        [files, root, known, ignoresCase] { return _walk(*files, root, known, ignoresCase); });
    const FolderWalk walk = co_await listing;

    for (const FoundBook& found : walk.files) {
        // The same file under another letter case, where case does not count.
        if (state->known.contains(_key(found.path, ignoresCase))) continue;
        // A name another operation is writing right now (it may start while we wait).
        if (m_steps->claimedLike(found.path)) continue;
        const QString name = found.parts.last();
        const QString path = found.path;
        const auto removedHere = state->removedPaths.constFind(_key(path, ignoresCase));
        const std::optional<std::int64_t> removedSize =
            removedHere == state->removedPaths.cend() ? std::nullopt : std::optional(*removedHere);
        auto probing = inBackground([files, path, name, removedSize] {
            Probe probe;
            // The file of a book removed from the list, still as it was: not even read.
            try {
                if (removedSize && files->fileSize(path) == *removedSize) return probe;
            } catch (const FileSystemException&) {
                return probe;
            }
            const std::optional<QByteArray> head = readHead(*files, path);
            if (!head || head->isEmpty() || !detectFormat(name, *head)) return probe;
            try {
                // No more than a book may hold is read.
                if (files->fileSize(path) > kMaxBookFileBytes) return probe;
                probe.bytes = files->readFile(path);
            } catch (...) {
                return probe;
            }
            probe.format = detectFormat(name, probe.bytes);
            if (!probe.format) probe.bytes.clear();
            return probe;
        });
        Probe probe = co_await probing;
        if (!probe.format) continue;
        const BookFormat format = *probe.format;
        auto hashing = sha1Of(probe.bytes);
        const QString hash = co_await hashing;
        // Removed from the list, and moved or copied since: left alone all the same.
        if (state->removedHashes.contains(hash)) continue;

        // Relink: a record of this content lost its file.
        if (auto it = state->missing.find(hash); it != state->missing.end() && !it->empty()) {
            const qsizetype index = it->front();
            it->pop_front();
            auto updating = m_repository->updatePath(state->records[index].id, path);
            co_await updating;
            state->records[index].path = path;
            state->present[std::size_t(index)] = 1;
            state->relinked[std::size_t(index)] = 1;
            state->known.insert(_key(path, ignoresCase));
            state->presentHashes.insert(hash);
            ++state->moved;
            continue;
        }
        if (state->presentHashes.contains(hash)) {
            ++state->copiesSkipped;
            continue;
        }

        // Add.
        BookMeta meta;
        try {
            auto reading = readMeta(probe.bytes, format, name);
            meta = co_await reading;
        } catch (...) {
            meta = BookMeta();
            meta.title = import_wording::titleFromName(name);
        }
        meta = withStoredNames(std::move(meta));
        QString title = meta.title;
        if (title.isEmpty())
            title = storedText(import_wording::titleFromName(name), kMaxStoredTitleLength);
        if (title.isEmpty()) title = placeholderTitle();
        std::optional<QString> metaSeries;
        if (isKnownName(meta.series)) metaSeries = meta.series;
        if (!state->coversDir) {
            auto gettingCovers = m_paths->coversDir();
            state->coversDir = co_await gettingCovers;
        }
        auto making = m_covers->make(format, meta, hash, *state->coversDir, path);
        const std::optional<QString> cover = co_await making;

        const QStringList& parts = found.parts;
        NewBook row;
        row.path = path;
        row.format = format;
        row.title = title;
        // Folder names are cleaned like the names a file gives.
        if (const std::optional<QString> author = knownAuthor(meta)) {
            row.author = *author;
        } else if (parts.size() >= 2) {
            row.author = storedText(parts.at(0), kMaxStoredNameLength);
        }
        if (row.author.isEmpty()) row.author = placeholderAuthor();
        if (metaSeries) {
            row.series = metaSeries;
            row.seriesIndex = meta.seriesIndex;
        } else if (parts.size() >= 3) {
            const QString series = storedText(parts.at(1), kMaxStoredNameLength);
            if (!series.isEmpty()) row.series = series;
        }
        row.sizeBytes = probe.bytes.size();
        row.hash = hash;
        row.coverThumbPath = cover;
        row.annotation = meta.annotation;
        probe.bytes.clear();

        state->pending.append(row);
        state->known.insert(_key(path, ignoresCase));
        state->presentHashes.insert(hash);
        if (state->pending.size() >= kInsertBatch) {
            auto inserting = insertPending(state);
            co_await inserting;
        }
    }
    auto inserting = insertPending(state);
    co_await inserting;
    if (walk.error) std::rethrow_exception(walk.error);
}

QCoro::Task<void> LibraryRescan::insertPending(std::shared_ptr<State> state) {
    if (state->pending.isEmpty()) co_return;
    const QList<NewBook> rows = std::exchange(state->pending, {});
    std::exception_ptr insertFailure;
    try {
        auto inserting = m_repository->insertBooks(rows);
        co_await inserting;
    } catch (...) {
        insertFailure = std::current_exception();
    }
    if (insertFailure) {
        // None of the batch was stored. Thumbnails are named by content, so one goes only when
        // no record has its content: another operation may have stored the same book since the
        // walk began.
        for (const NewBook& row : rows) {
            if (!row.coverThumbPath) continue;
            auto deleting = m_covers->deleteUnused(row.hash, *row.coverThumbPath);
            co_await deleting;
        }
        std::rethrow_exception(insertFailure);
    }
    state->added += int(rows.size());
}

QCoro::Task<void> LibraryRescan::backfillPdfCovers(std::shared_ptr<State> state) {
    for (qsizetype i = 0; i < state->records.size(); ++i) {
        const BookRecord& record = state->records[i];
        if (record.format != BookFormat::pdf || record.coverThumbPath) continue;
        if (!state->present[std::size_t(i)]) continue;
        if (!state->coversDir) {
            auto gettingCovers = m_paths->coversDir();
            state->coversDir = co_await gettingCovers;
        }
        if (m_covers->failures(*state->coversDir, record.hash) >= 2) continue;
        BookMeta meta;
        meta.title = record.title;
        const std::int64_t id = record.id;
        auto making =
            m_covers->make(BookFormat::pdf, meta, record.hash, *state->coversDir, record.path);
        const std::optional<QString> cover = co_await making;
        if (cover) {
            auto storing = m_repository->updateCoverThumb(id, *cover);
            co_await storing;
        }
    }
}
