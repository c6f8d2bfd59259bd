/*
 * Passes the messages about files that can't be added and about failed copies, moves, deletions
 * and renames to L10N_MESSAGE, one line for each message in the header, though in a slightly
 * different order.
 */
#include "l10n/import_messages.h"

namespace msg {

L10N_MESSAGE(couldNotOpenFileFmt)

L10N_MESSAGE(importFileUnreadable)

L10N_MESSAGE(importFileEmpty)

L10N_MESSAGE(importFormatUnsupported)

L10N_MESSAGE(importFileDamaged)

L10N_MESSAGE(importNotRegularFile)

L10N_MESSAGE(importFileTooLargeFmt)

L10N_MESSAGE(moveNameTaken)

L10N_MESSAGE(moveCopyMismatch)

L10N_MESSAGE(noFreeBookFileName)

L10N_MESSAGE(importFileChanged)

L10N_MESSAGE(bookChangedAfterCheckFmt)

L10N_MESSAGE(bookCopyFailedFmt)

L10N_MESSAGE(bookRecordFailedFmt)

L10N_MESSAGE(bookFileMissingFmt)

L10N_MESSAGE(bookMoveFailedFmt)

L10N_MESSAGE(bookDeleteFailedFmt)

L10N_MESSAGE(bookFolderRenameFailedFmt)

}  // namespace msg
