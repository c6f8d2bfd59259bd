/*
 * Holds the texts for files that can't be added and for failed file operations in the library.
 * Many are built in two steps: a short reason is worded first and then handed as a finished string
 * to a function that sets it into a whole sentence with the title, file or folder. Both steps
 * should use the same catalogue, or the sentence mixes two languages.
 */
#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of adding books to the library: why a file can't be added, and the failures of the
// library's file operations.
namespace msg {

inline const l10n::Message couldNotOpenFileFmt{"couldNotOpenFileFmt"};
inline QString couldNotOpenFile(const AppLocalizations& l, const QString& file,
                                const QString& reason) {
    // The reason is inserted as it stands and not looked up, so it must already be worded text
    // rather than a message id. Braces in a file name or reason are kept literally.
    return l.format(couldNotOpenFileFmt, {{"file", file}, {"reason", reason}});
}

// Reasons after "Couldn't open the file …:".
inline const l10n::Message importFileUnreadable{"importFileUnreadable"};
inline const l10n::Message importFileEmpty{"importFileEmpty"};
inline const l10n::Message importFormatUnsupported{"importFormatUnsupported"};
inline const l10n::Message importFileDamaged{"importFileDamaged"};
inline const l10n::Message importNotRegularFile{"importNotRegularFile"};
inline const l10n::Message importFileTooLargeFmt{"importFileTooLargeFmt"};
inline QString importFileTooLarge(const AppLocalizations& l, long long megabytes) {
    // The value is a whole number of megabytes, so the caller converts from bytes first; 50 fills
    // {mb} with "50", and any unit has to come from the wording. The result can serve as the
    // reason for couldNotOpenFile.
    return l.format(importFileTooLargeFmt, {{"mb", QString::number(megabytes)}});
}

inline const l10n::Message noFreeBookFileName{"noFreeBookFileName"};

// Reasons of the library's own move failures.
inline const l10n::Message moveNameTaken{"moveNameTaken"};
inline const l10n::Message moveCopyMismatch{"moveCopyMismatch"};

// The reason of a copy failure when the file's content differs from what was analysed.
inline const l10n::Message importFileChanged{"importFileChanged"};
// The whole sentence for that failure: no advice about the library folder fits it.
inline const l10n::Message bookChangedAfterCheckFmt{"bookChangedAfterCheckFmt"};
// Takes no reason, unlike bookCopyFailed, because the message itself already says what went wrong.
inline QString bookChangedAfterCheck(const AppLocalizations& l, const QString& title) {
    return l.format(bookChangedAfterCheckFmt, {{"title", title}});
}

inline const l10n::Message bookCopyFailedFmt{"bookCopyFailedFmt"};
inline QString bookCopyFailed(const AppLocalizations& l, const QString& title, const QString& root,
                              const QString& reason) {
    // Besides title and reason this one fills {root}; all three are strings, so the compiler won't
    // notice swapped arguments.
    return l.format(bookCopyFailedFmt, {{"title", title}, {"root", root}, {"reason", reason}});
}

inline const l10n::Message bookRecordFailedFmt{"bookRecordFailedFmt"};
inline QString bookRecordFailed(const AppLocalizations& l, const QString& title,
                                const QString& reason) {
    return l.format(bookRecordFailedFmt, {{"title", title}, {"reason", reason}});
}

inline const l10n::Message bookFileMissingFmt{"bookFileMissingFmt"};
inline QString bookFileMissing(const AppLocalizations& l, const QString& path,
                               const QString& title) {
    // The path comes before the title here, while the neighbouring functions take the title first;
    // swapped arguments would compile and give a wrong sentence.
    return l.format(bookFileMissingFmt, {{"path", path}, {"title", title}});
}

inline const l10n::Message bookMoveFailedFmt{"bookMoveFailedFmt"};
inline QString bookMoveFailed(const AppLocalizations& l, const QString& title,
                              const QString& reason) {
    return l.format(bookMoveFailedFmt, {{"title", title}, {"reason", reason}});
}

inline const l10n::Message bookDeleteFailedFmt{"bookDeleteFailedFmt"};
inline QString bookDeleteFailed(const AppLocalizations& l, const QString& title,
                                const QString& reason) {
    return l.format(bookDeleteFailedFmt, {{"title", title}, {"reason", reason}});
}

inline const l10n::Message bookFolderRenameFailedFmt{"bookFolderRenameFailedFmt"};
inline QString bookFolderRenameFailed(const AppLocalizations& l, const QString& title,
                                      const QString& reason) {
    // Uses the same two placeholders as the record, move and delete failures, so only the message
    // tells these sentences apart.
    return l.format(bookFolderRenameFailedFmt, {{"title", title}, {"reason", reason}});
}

}  // namespace msg
