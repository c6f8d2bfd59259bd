#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "library/book_naming.h"
#include "library/book_record.h"
#include "library/cover_thumbs.h"
#include "library/import_candidate.h"
#include "library/import_outcome.h"
#include "library/library_queue.h"
#include "library/library_relocation.h"
#include "library/library_rescan.h"
#include "library/picked_book.h"

class FileOperations;
class FileSystemException;
class LibraryPaths;
class LibraryRepository;

// What cleanUpLeftovers removed.
struct LeftoverCleanup {
    int temporaryFiles = 0;  // a commit's temporary book files and cover thumbnails
    int reservations = 0;    // empty files that claimed a final name and no record points at
};

// The library's book files: adding books (analysis of picked files, then the commit of each
// confirmed one), rescans of the library folder, moves, deletions and the change of the library
// folder. Runs on the UI thread's event loop; file work and hashing of large content run in
// background workers. The repository must outlive every operation.
class ImportService {
public:
    ImportService(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                  CoverResizer resizer = resizeCoverImage, CoverMaker coverMaker = createCoverThumb,
                  std::shared_ptr<FileOperations> files = nullptr);

    // One candidate per picked book, in the same order. A file that can't be added gives a
    // candidate with `error`; only other failures (a non-file-system error while reading, the
    // hash, the library look-up) end the call.
    QCoro::Task<QList<ImportCandidate>> analyze(QList<PickedBook> books);

    // Copies the file into its place in the library folder, makes its cover thumbnail and adds
    // its record; a book whose content the library already has gives `duplicate`. Every
    // failure after the copy has begun undoes what was written and throws LibraryException.
    QCoro::Task<ImportOutcome> commit(ImportCandidate candidate, ImportDecision decision);

    // Removes what commits killed half-way left behind: their temporary files in the library
    // and covers folders, and empty reserved names that no record points at. Another program's
    // ".part" files, complete book files without a record and anything this service is still
    // writing are left alone. Called once when the library services start.
    QCoro::Task<LeftoverCleanup> cleanUpLeftovers();

    // Brings the database in line with the library folder: adds new book files, relinks moved
    // ones by content hash and removes records whose file is gone. A root that is missing,
    // unreadable or fails part-way through the walk, or that looks unplugged, loses no record.
    // Database errors end the rescan and pass on.
    QCoro::Task<RescanResult> rescan();

    // Moves the book's file to where the decision places it and stores the new place. A missing
    // file or a failed move throws LibraryException and leaves the book where it was; a failed
    // update of the record moves the file back and passes the database's error on. Nothing
    // happens for an id without a record.
    QCoro::Task<void> relocate(std::int64_t bookId, ImportDecision decision);
    // Deletes the book's record with its bookmarks and cover thumbnail, and with `deleteFile`
    // its file and the folders that became empty; without it the file stays, and rescans leave
    // it (and its content wherever it turns up) alone until the book is added again. A file
    // that cannot be deleted throws LibraryException and keeps everything. Nothing happens for
    // an id without a record.
    QCoro::Task<void> deleteBook(std::int64_t bookId, bool deleteFile);
    // Makes `path` the library folder and rescans it; the old folder's records stay. A shelf
    // copy in the new folder gives its books their states and bookmarks (newer wins, as the
    // restore decides); it is read before the rescan, and the automatic save waits until the
    // restore has ended. The reader settings it holds are not applied.
    QCoro::Task<FolderChangeResult> changeRootAndRestore(QString path);
    // changeRootAndRestore, with only the rescan's counts.
    QCoro::Task<RescanResult> changeRoot(QString path);
    // Moves the books of the fallback folder into the library folder, then rescans.
    QCoro::Task<MoveResult> moveFromFallback();

    // The one queue of the library's long operations: the shelf's commands, adding books and
    // the book actions each take a turn before they call the operations above.
    LibraryQueue& queue() { return m_queue; }

private:
    struct RescanState;

    QCoro::Task<ImportCandidate> _analyzeOne(PickedBook book, QHash<QString, QString> batchTitles);
    // Why a picked file was not read: no regular file, too large, or unreadable.
    static QString _unreadableReason(const FileSystemException& error);
    // The reason of the analysis when `error` is a failure to read the picked file itself.
    static std::optional<QString> _sourceUnreadable(const std::exception_ptr& error,
                                                    const PickedBook& book);
    // Whether a file is at the path; one that can't be looked at counts as there.
    bool _fileThere(const QString& path);

    // Adds the record of a book file in its place (copied by the commit, or `ownFile` false:
    // found there); a failure removes what the commit made and throws LibraryException.
    QCoro::Task<BookRecord> _record(ImportCandidate candidate, ImportDecision placed, QString path,
                                    std::optional<QString> cover, QString root, bool ownFile);
    // Points the record of a book whose file had gone at the file brought back (and at the
    // placement it went to); a failure removes a copy the record does not name.
    QCoro::Task<BookRecord> _restoreRecord(BookRecord book, ImportDecision placed, QString path,
                                           std::optional<QString> cover, QString root);
    // A whole file of this content without a record among the names of the relative path up to
    // the first free one, or none.
    QCoro::Task<std::optional<QString>> _adoptable(QString root, QString relativePath,
                                                   QString extension, QString hash,
                                                   std::int64_t size);
    // A title from a file name: its last part without the book extensions.
    static QString _titleFromName(const QString& name);

    // The folder walk of a rescan: adds, relinks and counts what it finds below the root.
    QCoro::Task<void> _scanRoot(QString root, std::shared_ptr<RescanState> state);
    // Stores the walk's new books not stored yet, in one transaction; a failure stores none of
    // them, removes their thumbnails and passes on.
    QCoro::Task<void> _insertPending(std::shared_ptr<RescanState> state);
    // The first 4,096 bytes of a file; none on a file-system error.
    static std::optional<QByteArray> _readHead(FileOperations& files, const QString& path);
    // Deletes a cover thumbnail unless a record has its content hash (or that can't be told).
    QCoro::Task<void> _deleteUnusedCover(QString hash, QString cover);
    // A second cover attempt for PDF books without a thumbnail.
    QCoro::Task<void> _backfillPdfCovers(std::shared_ptr<RescanState> state);

    QCoro::Task<void> _updateLocation(BookRecord book, QString path, ImportDecision placed);
    // Moves the file onto its reserved name: a rename, else a copy that is checked against the
    // source before the source is deleted. A failure leaves the file where it was.
    QCoro::Task<void> _move(QString file, QString path);
    // Copies the file to a temporary name next to `path`, checks the copy's SHA-1 against the
    // source's, and moves it onto the reserved `path`; a failure leaves nothing but the
    // reservation. The source stays.
    QCoro::Task<void> _copyVerified(QString file, QString path);
    // A change of letter case only, where the file system ignores case: renames the changed
    // folders and the file in place and rewrites the paths of the other books below them.
    QCoro::Task<void> _fixCase(BookRecord book, QString root, QString target,
                               ImportDecision placed);
    // Renames through a temporary name, as a file system that ignores case needs.
    void _caseRename(const QString& from, const QString& to);
    // Whether the file system of an existing path ignores letter case (probed by the name with
    // its letters' case swapped).
    bool _ignoresCase(const QString& path);

    // The first name of the relative path (then "Name (2).ext", "(3)", ... without limit) that
    // is not taken, or `self` when that comes first (compared by `selfCase`).
    QCoro::Task<QString> _freeTarget(QString root, QString relativePath, QString extension,
                                     std::optional<QString> self = std::nullopt,
                                     Qt::CaseSensitivity selfCase = Qt::CaseInsensitive);
    // Like _freeTarget, but claims the name by creating an empty file exclusively; at most the
    // plain name and the numbers 2 to 9,998. Throws LibraryException when all are taken. The
    // caller puts the reservation into m_inFlight before it next waits.
    QCoro::Task<QString> _reserveTarget(QString root, QString relativePath, QString extension,
                                        std::optional<QString> self = std::nullopt,
                                        Qt::CaseSensitivity selfCase = Qt::CaseInsensitive);
    // A file or folder at the path, or a record with exactly that path.
    QCoro::Task<bool> _taken(QString path);
    // Moves the file onto its reserved (empty) name in one step, and flushes the folder.
    QCoro::Task<void> _replaceReserved(QString file, QString path);
    // Removes an empty reservation; file-system errors are swallowed.
    void _releaseReserved(const QString& path);
    void _deleteQuietly(const QString& file);
    // Removes the folder and its parents while they are empty, strictly below the root.
    void _removeEmptyDirs(const QString& folder, const QString& root);
    // The short reason of a failure, for the failure texts, in the user's language.
    static QString _reason(const std::exception_ptr& error);
    // The first letter in lower case, except in German.
    static QString _lowerFirst(const QString& message);
    static bool _samePath(const QString& a, const QString& b);
    // Equal after normalisation, letter case compared as `cs` says.
    static bool _sameName(const QString& a, const QString& b, Qt::CaseSensitivity cs);
    // The cover thumbnail's path, or none; counts failed attempts of a PDF book.
    QCoro::Task<std::optional<QString>> _makeCover(BookFormat format, BookMeta meta, QString hash,
                                                   QString coversDir, QString bookPath);
    int _coverFailures(const QString& coversDir, const QString& hash);
    // _makeCover in the covers folder; any failure gives none.
    QCoro::Task<std::optional<QString>> _coverQuietly(BookFormat format, BookMeta meta,
                                                      QString hash, QString bookPath);

    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    CoverResizer m_resizer;
    CoverMaker m_coverMaker;
    std::shared_ptr<FileOperations> m_files;
    // Temporary files and reservations of operations still running: never leftovers.
    QSet<QString> m_inFlight;
    // Temporary names stamped from here on are this run's own.
    std::int64_t m_startedMicros;
    LibraryQueue m_queue;
};
