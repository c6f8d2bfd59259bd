#include "library/shelf_copy/shelf_backup.h"

#include <qcoro/qcorofuture.h>

#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/freed_memory.h"
#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "library/db/library_repository.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/files/library_paths.h"
#include "library/shelf_copy/bring_back_mark.h"
#include "library/shelf_copy/shelf_copy_merge.h"
#include "library/shelf_copy/shelf_copy_reader.h"
#include "library/shelf_copy/shelf_copy_writer.h"
#include "library/shelf_copy/shelf_row_checker.h"
#include "library/stored_names.h"

using Json = nlohmann::ordered_json;
using Values = std::vector<ShelfRows::Value>;

namespace {

// The part of a set-aside copy's name that tells when it was set aside.
QString setAsideStamp(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

}  // namespace

QString ShelfRestoreResult::describe() const {
    const AppLocalizations& l = L10n::current();
    QString list = msg::shelfRestoredBooks(l, restored);
    if (bookmarks > 0) {
        list += l.language() == Language::zh ? QStringLiteral("，") : QStringLiteral(", ");
        list += msg::shelfRestoredBookmarks(l, bookmarks);
    }
    QString text = msg::shelfRestored(l, list);
    if (keptNewer > 0) text += u' ' + msg::shelfKeptNewer(l, keptNewer);
    if (missing > 0) text += u' ' + msg::shelfMissing(l, missing);
    // Of a damaged copy, what could be read is what was left of it.
    if (damaged) {
        text += u' ' + msg::shelfDamaged(l, rowsRead);
        if (damagedCopyKept) text += u' ' + l.text(msg::shelfDamagedKept);
    } else if (skipped > 0) {
        text += u' ' + msg::shelfSkipped(l, skipped);
    }
    return text;
}

ShelfBackup::ShelfBackup(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                         Clock now)
    : m_repository(&repository), m_paths(std::move(paths)), m_now(std::move(now)) {
    if (!m_now) m_now = [] { return QDateTime::currentDateTime(); };
}

LibraryRepository& ShelfBackup::_repository() const {
    if (!m_repository) throw std::logic_error("The library repository is gone");
    return *m_repository;
}

bool ShelfBackup::held() const { return m_repository && m_repository->shelfCopyHeld(); }

QCoro::Task<QByteArray> ShelfBackup::exportCopy(std::optional<nlohmann::ordered_json> settings) {
    const QString savedAt = shelfCopySavedAt(m_now());
    std::vector<Json> books = co_await _repository().backupBooks();
    std::vector<Json> bookmarks = co_await _repository().backupBookmarks();
    const LibraryCopyRows library(books, bookmarks);
    books = {};
    bookmarks = {};
    // The bound is for the copy in the library folder; a file the user saves is written whole.
    std::optional<QByteArray> bytes =
        encodeLibraryCopy(savedAt, library, settings, std::numeric_limits<std::size_t>::max());
    co_return std::move(*bytes);
}

QCoro::Task<bool> ShelfBackup::saveToLibrary(std::optional<nlohmann::ordered_json> settings) {
    // A bringing back that has not ended restores the copy in the folder first.
    auto checkingBringBack = isBringBackPending(*m_paths);
    if (co_await checkingBringBack) co_return false;
    // An empty library never replaces a copy that lies in the folder.
    if (co_await _repository().bookCount() == 0) co_return false;
    const QString root = co_await m_paths->root(false);
    if (!fileops::isDirectory(root)) co_return false;
    const QDateTime now = m_now();
    const QString savedAt = shelfCopySavedAt(now);
    const QString stamp = setAsideStamp(now);
    // Taken before the rows: a book deleted after this stays noted for the next write.
    const DeletedSinceWrite deleted{_repository().deletedHashes(),
                                    _repository().deletedBookmarks()};
    std::vector<Json> bookRows = co_await _repository().backupBooks();
    std::vector<Json> bookmarkRows = co_await _repository().backupBookmarks();
    auto books = std::make_shared<std::vector<Json>>(std::move(bookRows));
    auto bookmarks = std::make_shared<std::vector<Json>>(std::move(bookmarkRows));
    // A restore that began meanwhile has written only part of what the copy holds.
    if (held()) co_return false;
    // Futures are made outside co_await: GCC destroys temporaries in it twice.
    QFuture<ShelfCopyWriteOutcome> writing =
        QtConcurrent::run([root, savedAt, books, bookmarks, settings, deleted, stamp] {
            // On the heap: GCC 12 for mingw-w64 takes an optional's rows for uninitialised here.
            auto library = std::make_unique<LibraryCopyRows>(*books, *bookmarks);
            books->clear();
            bookmarks->clear();
            ShelfCopyWriteOutcome outcome =
                writeShelfCopy(root, savedAt, *library, settings, deleted, stamp);
            library.reset();
            if (outcome.large) giveFreedMemoryBack();
            return outcome;
        });
    const ShelfCopyWriteOutcome outcome = co_await writing;
    if (outcome.setAside && m_setAsideNotice) m_setAsideNotice(*outcome.setAside);
    if (outcome.error) std::rethrow_exception(outcome.error);
    if (!outcome.written) co_return false;
    // Dropped from the copy now, so no later write needs them.
    if (m_repository) {
        m_repository->forgetDeletedHashes(deleted.books);
        m_repository->forgetDeletedBookmarks(deleted.bookmarks);
    }
    co_return true;
}

QCoro::Task<std::optional<ShelfBackupData>> ShelfBackup::findInLibrary() {
    try {
        const QString root = co_await m_paths->root(false);
        // A large copy takes a while to parse: off the UI thread.
        QFuture<std::optional<ShelfBackupData>> reading =
            QtConcurrent::run([root]() -> std::optional<ShelfBackupData> {
                ShelfCopyInspection found = inspectShelfCopy(root);
                if (found.state != ShelfCopyFound::State::usable &&
                    found.state != ShelfCopyFound::State::damaged)
                    return std::nullopt;
                return std::move(found.data);
            });
        co_return co_await reading;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<ShelfCopyFound> ShelfBackup::lookInLibrary() {
    using State = ShelfCopyFound::State;
    try {
        const QString root = co_await m_paths->root(false);
        const QString stamp = setAsideStamp(m_now());
        QFuture<ShelfCopyFound> reading = QtConcurrent::run([root, stamp] {
            ShelfCopyInspection inspected = inspectShelfCopy(root);
            ShelfCopyFound found;
            found.data = std::move(inspected.data);
            found.state = inspected.readError ? State::unreadable : inspected.state;
            if (!inspected.readError &&
                (found.state == State::unreadable || found.state == State::tooLarge)) {
                try {
                    found.setAside = moveShelfCopyAside(shelfCopyPath(root), stamp);
                } catch (...) {
                    // Left where it is; the automatic save will not write over it either.
                }
            }
            return found;
        });
        co_return co_await reading;
    } catch (...) {
        co_return ShelfCopyFound{State::unreadable, std::nullopt, std::nullopt};
    }
}

ShelfBackupData ShelfBackup::parse(const QByteArray& bytes) { return readShelfCopy(bytes); }

QByteArray ShelfBackup::readCopyFile(const QString& path) {
    try {
        return fileops::readBookFile(path, kMaxShelfCopyBytes);
    } catch (const FileSystemException& e) {
        if (bookFileProblem(e) == BookFileProblem::tooLarge) refuseShelfCopyTooLarge();
        throw;
    }
}

namespace {

// What the restore needs of a book that a hash of the copy found.
struct HashedBook {
    std::int64_t id = 0;
    std::optional<std::int64_t> lastOpenedAt;
};

// Texts hashed and compared as views, so a map of them is searched without a copy of the key.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};
using HashedBooks = std::unordered_map<std::string, HashedBook, TextHash, std::equal_to<>>;

// Texts compared by their bytes, found by views of them.
using TextSet = std::set<std::string, std::less<>>;

// Hashes looked up together: one job of the database for this many.
constexpr qsizetype kLookUpChunk = 2000;

// Adds the books that the hashes find to `found`.
QCoro::Task<void> lookUpHashes(LibraryRepository& repository, QStringList hashes,
                               HashedBooks& found) {
    auto looking = repository.byHashes(std::move(hashes));
    const QHash<QString, BookRecord> books = co_await looking;
    for (auto it = books.cbegin(); it != books.cend(); ++it) {
        std::optional<std::int64_t> opened;
        if (it->lastOpenedAt) opened = it->lastOpenedAt->toMSecsSinceEpoch();
        found.emplace(it.key().toStdString(), HashedBook{it->id, opened});
    }
}

}  // namespace

QCoro::Task<ShelfRestoreResult> ShelfBackup::restore(ShelfBackupData data) {
    // Rows are written in chunks, each in one transaction: a library of thousands of books
    // comes back in seconds, and a failure part-way keeps the chunks written before it.
    constexpr qsizetype kChunk = 500;
    using Rows = QList<std::pair<std::int64_t, Json>>;
    // The automatic save would write the half-restored database over the copy.
    const std::shared_ptr<void> hold = _repository().holdShelfCopy();
    ShelfRestoreResult result;
    // Rows that did not come through parse are checked here.
    if (!data.checked) {
        ShelfRowChecker checker;
        Values values;
        for (std::size_t i = 0; i < data.books.size(); ++i) {
            data.books.row(i).values(values);
            checker.book(values);
        }
        for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
            data.bookmarks.row(i).values(values);
            checker.bookmark(values);
        }
        checker.finish(data);
    }
    result.skipped = data.skipped;
    result.damaged = data.damaged;
    result.rowsRead = int(data.books.size() + data.bookmarks.size());
    const bool large = data.books.memoryBytes() + data.bookmarks.memoryBytes() >=
                       std::size_t(kLargeShelfCopyBytes);

    // Every hash of the copy is looked up once, a few thousand to a job; only the books found
    // are kept.
    HashedBooks found;
    {
        QStringList chunk;
        TextSet asked;  // hashes of bookmarks whose book has no row
        const auto ask = [&](std::string_view hash) {
            chunk.append(QString::fromUtf8(hash.data(), qsizetype(hash.size())));
        };
        for (std::size_t i = 0; i < data.books.size(); ++i) {
            if (const auto hash = data.books.row(i).text(col(BookColumn::hash))) ask(*hash);
            if (chunk.size() >= kLookUpChunk) {
                auto looking = lookUpHashes(_repository(), std::exchange(chunk, {}), found);
                co_await looking;
            }
        }
        for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
            const auto hash = data.bookmarks.row(i).text(col(BookmarkColumn::hash));
            if (!hash || data.books.find(*hash) || !asked.emplace(*hash).second) continue;
            ask(*hash);
            if (chunk.size() >= kLookUpChunk) {
                auto looking = lookUpHashes(_repository(), std::exchange(chunk, {}), found);
                co_await looking;
            }
        }
        if (!chunk.isEmpty()) {
            auto looking = lookUpHashes(_repository(), std::exchange(chunk, {}), found);
            co_await looking;
        }
    }
    const auto bookOf = [&](std::string_view hash) -> const HashedBook* {
        const auto it = found.find(hash);
        return it == found.end() ? nullptr : &it->second;
    };

    Rows states;
    for (std::size_t i = 0; i < data.books.size(); ++i) {
        const ShelfRows::Row row = data.books.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookColumn::hash));
        if (!hash) continue;
        const HashedBook* book = bookOf(*hash);
        if (!book) {
            ++result.missing;
            continue;
        }
        // A row whose time equals the local one to the millisecond wins.
        const std::optional<std::int64_t> rowOpened = row.integer(col(BookColumn::lastOpenedAt));
        const bool rowWins =
            !book->lastOpenedAt || (rowOpened && *rowOpened >= *book->lastOpenedAt);
        if (!rowWins) {
            ++result.keptNewer;
            continue;
        }
        states.append(std::pair(book->id, withStoredNames(row.json())));
        ++result.restored;
        if (states.size() == kChunk) {
            auto writing = _repository().restoreBookStates(std::exchange(states, {}));
            co_await writing;
        }
    }
    if (!states.isEmpty()) {
        auto writing = _repository().restoreBookStates(std::move(states));
        co_await writing;
    }

    // A book's bookmarks go in one chunk, in the copy's order, so that each book's bookmarks
    // are compared with those it has once (restoreBookmarks).
    std::vector<std::int64_t> order;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> byBook;
    for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
        const std::optional<std::string_view> hash =
            data.bookmarks.row(i).text(col(BookmarkColumn::hash));
        if (!hash) continue;
        const HashedBook* book = bookOf(*hash);
        if (!book) continue;
        auto [at, added] = byBook.try_emplace(book->id);
        if (added) order.push_back(book->id);
        at->second.push_back(std::uint32_t(i));
    }
    Rows marks;
    for (const std::int64_t id : order) {
        auto node = byBook.extract(id);
        for (const std::uint32_t i : node.mapped())
            marks.append(std::pair(id, data.bookmarks.row(i).json()));
        if (marks.size() >= kChunk) {
            auto writing = _repository().restoreBookmarks(std::exchange(marks, {}));
            result.bookmarks += co_await writing;
        }
    }
    if (!marks.isEmpty()) {
        auto writing = _repository().restoreBookmarks(std::move(marks));
        result.bookmarks += co_await writing;
    }

    result.settings = std::move(data.settings);
    // The rows of a large copy leave the memory they took.
    data = ShelfBackupData();
    found = {};
    if (large) giveFreedMemoryBack();
    co_return result;
}
