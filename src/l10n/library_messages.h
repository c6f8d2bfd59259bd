#pragma once

#include "l10n/message.h"

// Texts of the library: the placeholder names of books and folders.
namespace msg {
L10N_DECLARE(untitledBook)
L10N_DECLARE(unknownAuthor)
}  // namespace msg
