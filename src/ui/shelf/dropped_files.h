#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include "library/import/picked_book.h"

// The books of what was dropped on the window, in the order of the drop: a dropped file (or a
// link to one, or a path that does not exist) is one picked book by its path; a dropped folder
// (or a link to one) gives every plain file below it at any depth, without following the links
// found inside. A folder that cannot be read gives nothing, and a subfolder that cannot be read
// is skipped; the other paths still count. Duplicates stay: the add-books flow sorts them out.
// The folders are walked in a background worker.
QCoro::Task<QList<PickedBook>> pickedFromPaths(QStringList paths);
