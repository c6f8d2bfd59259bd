#pragma once

#include <QByteArray>

#include "core/model/reading_position.h"
#include "library/shelf_copy/shelf_copy_format.h"

// Refusals of readShelfCopy that the library folder's copy is told apart by.
class ShelfCopyTooNew : public FormatException {
public:
    using FormatException::FormatException;
};
class ShelfCopyTooLarge : public FormatException {
public:
    using FormatException::FormatException;
};

// Decodes and checks a copy (ShelfBackup::parse) in one pass, in time linear in its size:
// FormatException with a message for the user when it is none, ShelfCopyTooNew when a newer
// version made it, ShelfCopyTooLarge when it is larger than kMaxShelfCopyBytes. A damaged copy
// gives the rows that were whole before the damage (ShelfBackupData::damaged).
ShelfBackupData readShelfCopy(const QByteArray& bytes);

// Refuses a file larger than a copy can be: ShelfCopyTooLarge with a message for the user.
[[noreturn]] void refuseShelfCopyTooLarge();
