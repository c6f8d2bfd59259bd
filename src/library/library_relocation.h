#pragma once

#include <QString>
#include <optional>
#include <system_error>

#include "library/library_rescan.h"
#include "library/shelf_backup.h"

// The outcome of moving the books of the fallback folder into the library folder
// (ImportService::moveFromFallback); all zero and empty when there was nothing to move.
struct MoveResult {
    int moved = 0;     // files of library books that were moved
    int failed = 0;    // files whose move failed and that stayed where they were
    QString rootPath;  // the library root they were moved to

    bool operator==(const MoveResult&) const = default;
};

// The outcome of a change of the library folder (ImportService::changeRootAndRestore).
struct FolderChangeResult {
    RescanResult rescan;
    // What the new folder's shelf copy gave its books, when it had one that could be read.
    std::optional<ShelfRestoreResult> restored;
    // Why the new folder's shelf copy was not used (ShelfCopyFound::describe); empty when it
    // was, or when there was none.
    QString copyProblem;
};

// File-system failures of the library's own moves, with fixed English messages.
enum class MoveError {
    nameTaken = 1,     // "name is already taken by another file"
    copyMismatch = 2,  // "copy does not match the original"
};
std::error_code makeErrorCode(MoveError error);
// The move failure a code names, or none for any other code.
std::optional<MoveError> moveError(const std::error_code& code);
