/*
 * Sets the new library root, then leaves the rescan and the shelf copy to bringBackChosenFolder
 * and passes its outcome on as a FolderChangeResult.
 */
#include "library/folder/library_folder_change.h"

#include "library/files/library_paths.h"

LibraryFolderChange::LibraryFolderChange(LibraryRepository& repository,
                                         std::shared_ptr<LibraryPaths> paths, RescanFunction rescan)
    : m_repository(&repository), m_paths(std::move(paths)), m_rescan(std::move(rescan)) {}

QCoro::Task<FolderChangeResult> LibraryFolderChange::changeRootAndBringBack(QString path) {
    // Awaited before anything else, so a failure here ends the change with no rescan started.
    auto setting = m_paths->setRoot(path);
    co_await setting;
    // A failure from here on reaches the caller with the new root already set.
    auto bringing = bringBackChosenFolder(m_rescan, *m_repository, *m_paths,
                                          ShelfBackup(*m_repository, m_paths));
    BringBackResult brought = co_await bringing;
    FolderChangeResult result;
    result.rescan = brought.rescan;
    result.restored = std::move(brought.restored);
    result.copyProblem = std::move(brought.copyProblem);
    co_return result;
}
