#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the library: the placeholder names of books and folders, and a library that is busy.
namespace msg {
L10N_DECLARE(untitledBook)
L10N_DECLARE(unknownAuthor)
// Shown while an operation on the library waits for the one that runs.
L10N_DECLARE(libraryWaiting)
// A second start, or a tool, finds the library held by another process.
L10N_DECLARE(libraryInUse)
// The library's lock file can't be made in the service folder (a full disk, no access).
L10N_DECLARE(libraryFolderUnusableFmt)
inline QString libraryFolderUnusable(const AppLocalizations& l, const QString& folder,
                                     const QString& reason) {
    return l.format(libraryFolderUnusableFmt, {{"folder", folder}, {"reason", reason}});
}
}  // namespace msg
