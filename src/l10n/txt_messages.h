#pragma once

#include "l10n/message.h"

// Texts of the plain-text reader.
namespace msg {
inline const l10n::Message txtNoText{"txtNoText"};
}  // namespace msg
