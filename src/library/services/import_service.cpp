/*
 * Builds the pieces that analyse, commit, rescan, move and delete books over one repository, one
 * set of paths and one FileSteps, then passes each call to the piece that does the work. Of the
 * operations, changeRoot alone is a coroutine here; the others return the piece's task as it is.
 * Nothing here enters m_queue, so a caller takes its turn before it calls.
 */
#include "library/services/import_service.h"

#include "base/clock.h"
#include "library/files/file_operations.h"
#include "library/files/library_paths.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/shelf_backup.h"

// Members are built in the order the header declares them, and the pieces are handed earlier ones,
// so m_files, m_steps, m_names, m_covers and m_rescan must stay declared ahead of their users. A
// null `files` gives the system's file operations; later initialisers read m_files because `files`
// has been moved from.
ImportService::ImportService(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                             CoverResizer resizer, CoverMaker coverMaker,
                             std::shared_ptr<FileOperations> files)
    : m_repository(&repository),
      m_paths(std::move(paths)),
      m_files(files ? std::move(files) : systemFileOperations()),
      m_steps(m_files),
      m_names(repository, m_files),
      m_covers(repository, m_paths, m_files, std::move(resizer), std::move(coverMaker)),
      m_analysis(repository, m_steps),
      m_commit(repository, m_paths, m_steps, m_names, m_covers, systemMicrosSinceEpoch()),
      m_batch(repository, m_paths, m_steps, m_covers, m_commit),
      m_rescan(repository, m_paths, m_steps, m_names, m_covers),
      m_relocation(repository, m_paths, m_steps, m_names, m_rescan),
      m_folderChange(repository, m_paths, rescanFunction()) {}

QCoro::Task<QList<ImportCandidate>> ImportService::analyze(QList<PickedBook> books) {
    return m_analysis.analyze(std::move(books));
}

QCoro::Task<ImportOutcome> ImportService::commit(ImportCandidate candidate,
                                                 ImportDecision decision) {
    return m_commit.commit(std::move(candidate), std::move(decision));
}

QCoro::Task<QList<CommitEnd>> ImportService::commitBooks(QList<CommitItem> items,
                                                         ImportBatch::Placed placed) {
    return m_batch.commit(std::move(items), std::move(placed));
}

QCoro::Task<LeftoverCleanup> ImportService::cleanUpLeftovers() {
    return m_commit.cleanUpLeftovers();
}

QCoro::Task<RescanResult> ImportService::rescan() { return m_rescan.rescan(); }

// Takes no turn of the queue: a folder change rescans while its caller already holds the turn, and
// waiting for a second one there would never end.
RescanFunction ImportService::rescanFunction() {
    return [this] { return rescan(); };
}

QCoro::Task<void> ImportService::relocate(std::int64_t bookId, ImportDecision decision) {
    return m_relocation.relocate(bookId, std::move(decision));
}

QCoro::Task<void> ImportService::deleteBook(std::int64_t bookId, bool deleteFile) {
    return m_relocation.deleteBook(bookId, deleteFile);
}

QCoro::Task<MoveResult> ImportService::moveFromFallback() {
    return m_relocation.moveFromFallback();
}

QCoro::Task<FolderChangeResult> ImportService::changeRootAndBringBack(QString path) {
    return m_folderChange.changeRootAndBringBack(std::move(path));
}

QCoro::Task<RescanResult> ImportService::changeRoot(QString path) {
    auto changing = changeRootAndBringBack(std::move(path));
    const FolderChangeResult result = co_await changing;
    co_return result.rescan;
}
