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
#include "library/files/file_steps.h"
#include "library/folder/library_folder_change.h"
#include "library/folder/library_relocation.h"
#include "library/folder/library_rescan.h"
#include "library/import/cover_thumbs.h"
#include "library/import/import_analysis.h"
#include "library/import/import_batch.h"
#include "library/import/import_candidate.h"
#include "library/import/import_commit.h"
#include "library/import/import_covers.h"
#include "library/import/import_outcome.h"
#include "library/import/picked_book.h"
#include "library/import/target_names.h"
#include "library/services/library_queue.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/shelf_backup.h"

class FileOperations;
class LibraryPaths;
class LibraryRepository;

// The library's book files: adding books (analysis of picked files, then the commit of each
// confirmed one), rescans of the library folder, moves, deletions and the change of the library
// folder. Runs on the UI thread's event loop; file work and hashing of large content run in
// background workers. The repository must outlive every operation. The work is done by its
// pieces (ImportAnalysis, ImportCommit, LibraryRescan, LibraryRelocation over FileSteps,
// LibraryFolderChange); this class composes them for the screens, the shelf and the tools.
class ImportService {
public:
    ImportService(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                  CoverResizer resizer = resizeCoverImage, CoverMaker coverMaker = createCoverThumb,
                  std::shared_ptr<FileOperations> files = nullptr);
    ImportService(const ImportService&) = delete;
    ImportService& operator=(const ImportService&) = delete;

    // One candidate per picked book, in the same order. A file that can't be added gives a
    // candidate with `error`; only other failures (a non-file-system error while reading, the
    // hash, the library look-up) end the call.
    QCoro::Task<QList<ImportCandidate>> analyze(QList<PickedBook> books);

    // Copies the file into its place in the library folder, makes its cover thumbnail and adds
    // its record; a book whose content the library already has gives `duplicate`. Every
    // failure after the copy has begun undoes what was written and throws LibraryException.
    QCoro::Task<ImportOutcome> commit(ImportCandidate candidate, ImportDecision decision);
    // Commits the books in their order, each as `commit` would, in batches (ImportBatch): the
    // books of a batch are copied by one worker, their folders flushed once and their rows
    // stored in one transaction with one change event. `placed` is told on this thread, in
    // order, of each book whose copy has ended; its row follows with its batch's.
    QCoro::Task<QList<CommitEnd>> commitBooks(QList<CommitItem> items,
                                              ImportBatch::Placed placed = {});

    // Removes what commits and moves killed half-way left behind: their temporary files in the
    // library and covers folders, once the process named in them has ended, and the empty
    // reserved names beside them that no record points at. Another program's ".part" files,
    // complete book files without a record, an empty book file with no such temporary file
    // beside it, another live process's add and anything this service is still writing are
    // left alone. It lists the folders and looks at no file but the book files beside such a
    // temporary file. Called once when the library services start.
    QCoro::Task<LeftoverCleanup> cleanUpLeftovers();

    // Brings the database in line with the library folder: adds new book files, relinks moved
    // ones by content hash and removes records whose file is gone. A root that is missing,
    // unreadable or fails part-way through the walk, or that looks unplugged, loses no record.
    // Database errors end the rescan and pass on.
    QCoro::Task<RescanResult> rescan();
    // `rescan` as a function, for the runs that need nothing else of the service (the bringing
    // back of bring_back.h). The service must outlive it.
    RescanFunction rescanFunction();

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
    QCoro::Task<FolderChangeResult> changeRootAndBringBack(QString path);
    // changeRootAndBringBack, with only the rescan's counts.
    QCoro::Task<RescanResult> changeRoot(QString path);
    // Moves the books of the fallback folder into the library folder, then rescans.
    QCoro::Task<MoveResult> moveFromFallback();

    // The one queue of the library's long operations: the shelf's commands, adding books and
    // the book actions each take a turn before they call the operations above.
    LibraryQueue& queue() { return m_queue; }

private:
    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    std::shared_ptr<FileOperations> m_files;
    // Claims of the operations still running (never leftovers, never new books of a rescan)
    // and the undoing of their file steps.
    FileSteps m_steps;
    TargetNames m_names;
    ImportCovers m_covers;
    ImportAnalysis m_analysis;
    ImportCommit m_commit;
    ImportBatch m_batch;
    LibraryRescan m_rescan;
    LibraryRelocation m_relocation;
    LibraryFolderChange m_folderChange;
    LibraryQueue m_queue;
};
