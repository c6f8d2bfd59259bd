#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>

#include "library/rescan_result.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/shelf_backup.h"

class LibraryPaths;
class LibraryRepository;

// The outcome of a change of the library folder (ImportService::changeRootAndBringBack).
struct FolderChangeResult {
    RescanResult rescan;
    // What the new folder's shelf copy gave its books, when it had one that could be read.
    std::optional<ShelfRestoreResult> restored;
    // Why the new folder's shelf copy was not used (ShelfCopyFound::describe); empty when it
    // was, or when there was none.
    QString copyProblem;
};

// The change of the library folder: the new folder becomes the root and is rescanned, and a
// shelf copy in it gives its books their states and bookmarks. Runs on the UI thread; the
// repository must outlive every call, and `rescan` the piece it calls.
class LibraryFolderChange {
public:
    LibraryFolderChange(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                        RescanFunction rescan);

    // ImportService::changeRootAndBringBack.
    QCoro::Task<FolderChangeResult> changeRootAndBringBack(QString path);

private:
    LibraryRepository* m_repository;
    std::shared_ptr<LibraryPaths> m_paths;
    RescanFunction m_rescan;
};
