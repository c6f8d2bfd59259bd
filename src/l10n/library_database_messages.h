#pragma once

#include "l10n/message.h"

// Texts of the book database.
namespace msg {
L10N_DECLARE(libraryDatabaseClosed)
}  // namespace msg
