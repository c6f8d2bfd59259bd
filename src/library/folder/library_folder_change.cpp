#include "library/folder/library_folder_change.h"

#include "library/files/library_paths.h"

LibraryFolderChange::LibraryFolderChange(LibraryRepository& repository,
                                         std::shared_ptr<LibraryPaths> paths, RescanFunction rescan)
    : m_repository(&repository), m_paths(std::move(paths)), m_rescan(std::move(rescan)) {}

QCoro::Task<FolderChangeResult> LibraryFolderChange::changeRootAndRestore(QString path) {
    auto setting = m_paths->setRoot(path);
    co_await setting;
    auto taking =
        takeFolderShelfCopy(m_rescan, *m_repository, *m_paths, ShelfBackup(*m_repository, m_paths));
    ShelfReturnResult taken = co_await taking;
    FolderChangeResult result;
    result.rescan = taken.rescan;
    result.restored = std::move(taken.restored);
    result.copyProblem = std::move(taken.copyProblem);
    co_return result;
}
