#pragma once

#include "l10n/message.h"

// Texts of the header and the shared book tiles.
namespace msg {
inline const l10n::Message headerTagline{"headerTagline"};
// Tooltip of a list tile's information button.
inline const l10n::Message tileBookCardTooltip{"tileBookCardTooltip"};
}  // namespace msg
