#pragma once

#include "l10n/message.h"

// Texts of the library: the placeholder names of books and folders, and a library that is busy.
namespace msg {
L10N_DECLARE(untitledBook)
L10N_DECLARE(unknownAuthor)
// Shown while an operation on the library waits for the one that runs.
L10N_DECLARE(libraryWaiting)
// A second start, or a tool, finds the library held by another process.
L10N_DECLARE(libraryInUse)
}  // namespace msg
