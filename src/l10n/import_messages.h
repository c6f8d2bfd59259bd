#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of adding books to the library: why a file can't be added, and the failures of the
// library's file operations.
namespace msg {

L10N_DECLARE(couldNotOpenFileFmt)
inline QString couldNotOpenFile(const AppLocalizations& l, const QString& file,
                                const QString& reason) {
    return l.format(couldNotOpenFileFmt, {{"file", file}, {"reason", reason}});
}

// Reasons after "Couldn't open the file …:".
L10N_DECLARE(importFileUnreadable)
L10N_DECLARE(importFileEmpty)
L10N_DECLARE(importFormatUnsupported)
L10N_DECLARE(importFileDamaged)
L10N_DECLARE(importNotRegularFile)
L10N_DECLARE(importFileTooLargeFmt)
inline QString importFileTooLarge(const AppLocalizations& l, long long megabytes) {
    return l.format(importFileTooLargeFmt, {{"mb", QString::number(megabytes)}});
}

L10N_DECLARE(noFreeBookFileName)

// Reasons of the library's own move failures.
L10N_DECLARE(moveNameTaken)
L10N_DECLARE(moveCopyMismatch)

// The reason of a copy failure when the file's content differs from what was analysed.
L10N_DECLARE(importFileChanged)
// The whole sentence for that failure: no advice about the library folder fits it.
L10N_DECLARE(bookChangedAfterCheckFmt)
inline QString bookChangedAfterCheck(const AppLocalizations& l, const QString& title) {
    return l.format(bookChangedAfterCheckFmt, {{"title", title}});
}

L10N_DECLARE(bookCopyFailedFmt)
inline QString bookCopyFailed(const AppLocalizations& l, const QString& title, const QString& root,
                              const QString& reason) {
    return l.format(bookCopyFailedFmt, {{"title", title}, {"root", root}, {"reason", reason}});
}

L10N_DECLARE(bookRecordFailedFmt)
inline QString bookRecordFailed(const AppLocalizations& l, const QString& title,
                                const QString& reason) {
    return l.format(bookRecordFailedFmt, {{"title", title}, {"reason", reason}});
}

L10N_DECLARE(bookFileMissingFmt)
inline QString bookFileMissing(const AppLocalizations& l, const QString& path,
                               const QString& title) {
    return l.format(bookFileMissingFmt, {{"path", path}, {"title", title}});
}

L10N_DECLARE(bookMoveFailedFmt)
inline QString bookMoveFailed(const AppLocalizations& l, const QString& title,
                              const QString& reason) {
    return l.format(bookMoveFailedFmt, {{"title", title}, {"reason", reason}});
}

L10N_DECLARE(bookDeleteFailedFmt)
inline QString bookDeleteFailed(const AppLocalizations& l, const QString& title,
                                const QString& reason) {
    return l.format(bookDeleteFailedFmt, {{"title", title}, {"reason", reason}});
}

L10N_DECLARE(bookFolderRenameFailedFmt)
inline QString bookFolderRenameFailed(const AppLocalizations& l, const QString& title,
                                      const QString& reason) {
    return l.format(bookFolderRenameFailedFmt, {{"title", title}, {"reason", reason}});
}

}  // namespace msg
