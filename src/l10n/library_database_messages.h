#pragma once

#include "l10n/message.h"

// Texts of the book database.
namespace msg {
inline const l10n::Message libraryDatabaseClosed{"libraryDatabaseClosed"};
}  // namespace msg
