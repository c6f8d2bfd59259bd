/*
 * A return counts as pending while a marker file exists in the service folder; its content plays
 * no part here.
 */
#include "library/shelf_return_mark.h"

#include "library/file_system.h"
#include "library/library_paths.h"

QString shelfReturnMarkPath(const QString& serviceDir) {
    // An empty `serviceDir` would give "/bring-back.pending", at the root.
    return serviceDir + QStringLiteral("/bring-back.pending");
}

QCoro::Task<bool> isShelfReturnPending(LibraryPaths& paths) {
    auto gettingDir = paths.serviceDir();
    const QString dir = co_await gettingDir;
    co_return fileops::isFile(shelfReturnMarkPath(dir));
}
