#pragma once

#include "l10n/message.h"

// Texts the reader hands to the system.
namespace msg {
// The reason shown by the desktop while the reader keeps the screen on.
inline const l10n::Message keepScreenOnReason{"keepScreenOnReason"};
}  // namespace msg
