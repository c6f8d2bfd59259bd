#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the library: the placeholder names of books and folders, and a library that is busy.
namespace msg {
inline const l10n::Message untitledBook{"untitledBook"};
inline const l10n::Message unknownAuthor{"unknownAuthor"};
// Shown while an operation on the library waits for the one that runs.
inline const l10n::Message libraryWaiting{"libraryWaiting"};
// A second start, or a tool, finds the library held by another process.
inline const l10n::Message libraryInUse{"libraryInUse"};
// The library's lock file can't be made in the service folder (a full disk, no access).
inline const l10n::Message libraryFolderUnusableFmt{"libraryFolderUnusableFmt"};
inline QString libraryFolderUnusable(const AppLocalizations& l, const QString& folder,
                                     const QString& reason) {
    return l.format(libraryFolderUnusableFmt, {{"folder", folder}, {"reason", reason}});
}
}  // namespace msg
