#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

#include "library/book_record.h"

class LibraryPaths;
class SqliteConnection;
class SqliteDatabase;

// The fields of a new book row.
struct NewBook {
    QString path;
    BookFormat format = BookFormat::txt;
    QString title;
    QString author;
    std::optional<QString> series;
    std::optional<double> seriesIndex;
    std::int64_t sizeBytes = 0;
    QString hash;
    std::optional<QString> coverThumbPath;
    std::optional<QString> annotation;
};

// How the row of one book of LibraryRepository::insertEach went.
struct InsertedBook {
    std::optional<BookRecord> record;
    std::exception_ptr failure;  // set when there is no record
};

// A book's place after a move: file path, author and series.
struct BookLocation {
    QString path;
    QString author;
    std::optional<QString> series;
    std::optional<double> seriesIndex;
};

// A book removed from the list while its file stayed in the library folder.
struct RemovedBook {
    QString hash;
    QString path;  // where its file lay
    std::int64_t sizeBytes = 0;

    bool operator==(const RemovedBook&) const = default;
};

// When a new row reaches the disk.
enum class RowSync {
    // Before the write completes: every commit is synced (the database's own way).
    beforeDone,
    // Just after: the commit is in the system's cache when the write completes, so a killed
    // program loses nothing, and the log that holds it is synced in the background at once,
    // while the caller goes on. Only a power cut in that moment can take the row back.
    afterDone,
};

// Filters of the list of all books.
struct BookQuery {
    // Every word of it (split at white space and commas), folded, found in the title, the
    // author or the series, in any order: "leo tolstoy" finds the author "Tolstoy Leo".
    std::optional<QString> query;
    std::optional<BookStatus> status;
};

// The one access to the book database. Statements run on the database's worker thread; every
// operation completes on the caller's (UI) thread, and every write emits `changed` once.
// Operations may outlive the repository: after every wait they touch it only while it exists.
class LibraryRepository : public QObject {
    Q_OBJECT
public:
    using PathSupplier = std::function<QCoro::Task<QString>()>;

    // Opens nothing: the database is opened by the first operation.
    LibraryRepository(PathSupplier databasePath, std::shared_ptr<LibraryPaths> paths,
                      QObject* parent = nullptr);
    ~LibraryRepository() override;

    // Reads.
    QCoro::Task<std::optional<BookRecord>> byId(std::int64_t id);
    // The records of those ids that have one, in one statement per 500 ids.
    QCoro::Task<QHash<std::int64_t, BookRecord>> byIds(QList<std::int64_t> ids);
    QCoro::Task<std::optional<BookRecord>> byHash(QString hash);
    // For each of the hashes the record byHash gives; a hash without one is left out. A few
    // statements for many hashes, in one read transaction.
    QCoro::Task<QHash<QString, BookRecord>> byHashes(QStringList hashes);
    QCoro::Task<std::optional<BookRecord>> byPath(QString path);
    // The paths of the records whose files lie below any of the folders (a path that begins
    // with the folder and "/"), in one read transaction.
    QCoro::Task<QSet<QString>> pathsBelow(QStringList folders);
    QCoro::Task<QList<BookRecord>> all(BookQuery filter = {});
    // The books `all` finds for the query, in its order, as a list of books shows them: id,
    // title, author, series, series number, status, progress and cover; every other field
    // keeps its default (its date is not even turned into local time), so 10,000 books are
    // found in a few milliseconds. Read a book whole (`byId`) before acting on it.
    QCoro::Task<QList<BookRecord>> findListed(QString query);
    // Reads the rows findListed searches while the database has nothing else to do, a few
    // hundred books at a time, so that the first search answers from them; the shelf asks for
    // it after its first frame. Once per opening; without it the first search reads them.
    void readAheadForSearch();
    // Completes once the read ahead of this opening has ended, also when it was given up (the
    // database closed); at once when none was asked for.
    QCoro::Task<void> readAheadDone();
    // The opened books, most recent first; at most 21.
    QCoro::Task<QList<BookRecord>> recent();
    QCoro::Task<QList<BookRecord>> byAuthor(QString author);
    QCoro::Task<QList<BookRecord>> bySeries(QString author, QString series);
    // All four statuses, 0 for a status no book has.
    QCoro::Task<std::map<BookStatus, std::int64_t>> statusCounts();
    QCoro::Task<std::int64_t> bookCount();
    // Authors of the database merged with the root's folders, sorted by search key.
    QCoro::Task<QStringList> authors();
    // Series of the author merged with the author folder's subfolders, sorted by search key.
    QCoro::Task<QStringList> seriesOf(QString author);
    // Newest first; of one book, or of the whole library.
    QCoro::Task<QList<Bookmark>> bookmarks(std::optional<std::int64_t> bookId = std::nullopt);
    // The number of bookmarks of all books.
    QCoro::Task<std::int64_t> bookmarkCount();
    // The books removed from the list whose files rescans leave alone, in no particular order.
    QCoro::Task<QList<RemovedBook>> removedBooks();
    // Rows of the shelf copy, keyed by column name.
    QCoro::Task<std::vector<nlohmann::ordered_json>> backupBooks();
    QCoro::Task<std::vector<nlohmann::ordered_json>> backupBookmarks();

    // Writes.
    // A book added again is no longer a removed one (removedBooks).
    QCoro::Task<BookRecord> insertBook(NewBook book);
    // With `RowSync::afterDone` the call completes once the row is committed, before it is
    // synced to the disk; the sync follows at once in the background (see RowSync).
    QCoro::Task<BookRecord> insertBook(NewBook book, RowSync sync);
    // The books in one transaction (all or none), one event; their ids in the same order.
    QCoro::Task<QList<std::int64_t>> insertBooks(QList<NewBook> books);
    // The books in one transaction, each row on its own: a row that fails is left out and
    // the others are stored (a failed commit fails them all). One event when a row was stored.
    // For each book in the same order its record as stored (read back after the commit), or
    // why there is none (a row stored but not read back counts as failed).
    QCoro::Task<QList<InsertedBook>> insertEach(QList<NewBook> books);
    QCoro::Task<void> updatePath(std::int64_t id, QString path);
    QCoro::Task<void> updateCoverThumb(std::int64_t id, QString thumbPath);
    QCoro::Task<void> setStatus(std::int64_t id, BookStatus status);
    // No-op without an event for an id that has no record.
    QCoro::Task<void> updateLocation(std::int64_t id, BookLocation location);
    QCoro::Task<void> markOpened(std::int64_t id);
    QCoro::Task<void> savePosition(std::int64_t id, double progress,
                                   std::optional<ReadingPosition> pos = std::nullopt,
                                   std::optional<int> pdfPage = std::nullopt);
    // No-op without an event for a count that is not positive.
    QCoro::Task<void> addReadingTime(std::int64_t id, std::int64_t seconds);
    // The book and its bookmarks, in one transaction; its hash is noted as deleted, so the shelf
    // copy drops the book too.
    QCoro::Task<void> deleteBook(std::int64_t id);
    // Like deleteBook for a book whose file stays in the library folder: in the same
    // transaction it is noted among the removed books (removedBooks), which later rescans do not
    // add again, until the book is inserted again.
    QCoro::Task<void> removeFromList(std::int64_t id);
    // Like deleteBook for a book whose file has vanished from the library folder: its hash is
    // not noted, so the shelf copy keeps its row and its state comes back with the file.
    QCoro::Task<void> removeVanishedBook(std::int64_t id);
    // No-op without an event for an id that has no record.
    QCoro::Task<void> restoreBookState(std::int64_t id, nlohmann::ordered_json row);
    // restoreBookState of each (id, row) in one transaction, one event. A row with a value of
    // the wrong kind fails the call after the rows before it were written.
    QCoro::Task<void> restoreBookStates(
        QList<std::pair<std::int64_t, nlohmann::ordered_json>> states);
    QCoro::Task<Bookmark> addBookmark(Bookmark bookmark);
    // Its key is noted (deletedBookmarks), so the shelf copy drops the bookmark too.
    QCoro::Task<void> deleteBookmark(std::int64_t id);
    QCoro::Task<void> updateBookmarkNote(std::int64_t id, QString note);
    // True when the bookmark was not there yet and was stored.
    QCoro::Task<bool> restoreBookmark(std::int64_t bookId, nlohmann::ordered_json row);
    // restoreBookmark of each (book id, row) in one transaction, one event; how many were
    // stored.
    QCoro::Task<int> restoreBookmarks(QList<std::pair<std::int64_t, nlohmann::ordered_json>> marks);

    // Closes the database after the pending work; the next operation opens it again.
    QCoro::Task<void> close();

    // Content hashes of the books `deleteBook` removed in this run and not yet forgotten, so
    // the shelf copy in the library folder can drop them too.
    QSet<QString> deletedHashes() const { return m_deletedHashes; }
    void forgetDeletedHashes(const QSet<QString>& hashes) { m_deletedHashes -= hashes; }
    // Likewise the bookmarks `deleteBookmark` removed, by bookmarkKey, so the shelf copy does
    // not carry them on.
    QSet<QString> deletedBookmarks() const { return m_deletedBookmarks; }
    void forgetDeletedBookmarks(const QSet<QString>& keys) { m_deletedBookmarks -= keys; }
    // What tells a bookmark from the book's others: its book's hash, creation time and excerpt.
    static QString bookmarkKey(const QString& hash, std::int64_t createdAt,
                               const QString& excerpt) {
        return hash + u'\n' + QString::number(createdAt) + u'\n' + excerpt;
    }

    // While a token lives, the shelf copy in the library folder is not rewritten: a restore is
    // under way and the database holds only part of the copy. The token may outlive the
    // repository. UI thread.
    std::shared_ptr<void> holdShelfCopy();
    bool shelfCopyHeld() const { return m_shelfCopyHolds > 0; }

Q_SIGNALS:
    // One event per completed write.
    void changed();
    // The last token of holdShelfCopy has gone.
    void shelfCopyReleased();

private:
    struct Opening;
    QCoro::Task<std::shared_ptr<SqliteDatabase>> _database();
    static QCoro::Task<void> _open(std::shared_ptr<Opening> opening, PathSupplier databasePath);
    QCoro::Task<void> _readAhead();
    void _changed();
    // Runs one write job on the database and emits its change event once it has completed.
    QCoro::Task<void> _write(std::function<void(SqliteConnection&)> job);
    enum class Deletion { deleted, removedFromList, vanished };
    QCoro::Task<void> _deleteBook(std::int64_t id, Deletion deletion);

    PathSupplier m_databasePath;
    std::shared_ptr<LibraryPaths> m_paths;
    std::shared_ptr<Opening> m_opening;
    QSet<QString> m_deletedHashes;
    QSet<QString> m_deletedBookmarks;
    int m_shelfCopyHolds = 0;
};
