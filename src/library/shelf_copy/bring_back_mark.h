#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class LibraryPaths;

// Whether a bringing back was cut short and has not been finished since.
QCoro::Task<bool> isBringBackPending(LibraryPaths& paths);
// The mark of a running bringing back in a service folder.
QString bringBackMarkPath(const QString& serviceDir);
