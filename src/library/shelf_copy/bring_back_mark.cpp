/*
 * Derives the path of a marker file in the service folder; a bringing back counts as pending while
 * a file lies there.
 */
#include "library/shelf_copy/bring_back_mark.h"

#include "library/files/file_system.h"
#include "library/files/library_paths.h"

QString bringBackMarkPath(const QString& serviceDir) {
    return serviceDir + QStringLiteral("/bring-back.pending");
}

QCoro::Task<bool> isBringBackPending(LibraryPaths& paths) {
    auto gettingDir = paths.serviceDir();
    const QString dir = co_await gettingDir;
    co_return fileops::isFile(bringBackMarkPath(dir));
}
