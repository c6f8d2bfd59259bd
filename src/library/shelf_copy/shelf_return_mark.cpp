/*
 * Names a marker file in the library's service directory and reports a pending shelf return by
 * that file's mere existence, without reading it.
 */
#include "library/shelf_copy/shelf_return_mark.h"

#include "library/files/file_system.h"
#include "library/files/library_paths.h"

QString shelfReturnMarkPath(const QString& serviceDir) {
    return serviceDir + QStringLiteral("/bring-back.pending");
}

QCoro::Task<bool> isShelfReturnPending(LibraryPaths& paths) {
    auto gettingDir = paths.serviceDir();
    const QString dir = co_await gettingDir;
    co_return fileops::isFile(shelfReturnMarkPath(dir));
}
