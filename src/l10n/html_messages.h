#pragma once

#include "l10n/message.h"

// Texts of the HTML book reader.
namespace msg {
inline const l10n::Message htmlNoText{"htmlNoText"};
}  // namespace msg
