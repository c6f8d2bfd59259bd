#pragma once

#include "l10n/message.h"

// Texts of the library: the placeholder names of books and folders, and a library that is busy.
namespace msg {
inline const l10n::Message untitledBook{"untitledBook"};
inline const l10n::Message unknownAuthor{"unknownAuthor"};
// Shown while an operation on the library waits for the one that runs.
inline const l10n::Message libraryWaiting{"libraryWaiting"};
// A second start, or a tool, finds the library held by another process.
inline const l10n::Message libraryInUse{"libraryInUse"};
}  // namespace msg
