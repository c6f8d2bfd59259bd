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
#include "library/cover_thumbs.h"
#include "library/import_candidate.h"
#include "library/import_outcome.h"
#include "library/picked_book.h"

class FileOperations;
class LibraryPaths;
class LibraryRepository;

// What cleanUpLeftovers removed.
struct LeftoverCleanup {
    int temporaryFiles = 0;  // a commit's temporary book files and cover thumbnails
    int reservations = 0;    // empty files that claimed a final name and no record points at
};

// Adds books to the library: analysis of picked files, then the commit of each confirmed one.
// Runs on the UI thread's event loop; file work and hashing of large content run in background
// workers. The repository must outlive every operation.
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

private:
    QCoro::Task<ImportCandidate> _analyzeOne(PickedBook book, QHash<QString, QString> batchTitles);

    // The first name of the relative path (then "Name (2).ext", "(3)", ... without limit) that
    // is not taken, or `self` when that comes first.
    QCoro::Task<QString> _freeTarget(QString root, QString relativePath, QString extension,
                                     std::optional<QString> self = std::nullopt);
    // Like _freeTarget, but claims the name by creating an empty file exclusively; at most the
    // plain name and the numbers 2 to 9,998. Throws LibraryException when all are taken. The
    // caller puts the reservation into m_inFlight before it next waits.
    QCoro::Task<QString> _reserveTarget(QString root, QString relativePath, QString extension,
                                        std::optional<QString> self = std::nullopt);
    // A file or folder at the path, or a record with exactly that path.
    QCoro::Task<bool> _taken(QString path);
    // Moves the file onto its reserved (empty) name in one step, and flushes the folder.
    QCoro::Task<void> _replaceReserved(QString file, QString path);
    // Removes an empty reservation; file-system errors are swallowed.
    void _releaseReserved(const QString& path);
    void _deleteQuietly(const QString& file);
    // Removes the folder and its parents while they are empty, strictly below the root.
    void _removeEmptyDirs(const QString& folder, const QString& root);
    // The short reason of a failure, for the failure texts.
    static QString _reason(const std::exception_ptr& error);
    static bool _samePath(const QString& a, const QString& b);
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
};
