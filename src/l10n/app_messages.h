#pragma once

#include "l10n/message.h"

// Texts of the header and the shared book tiles.
namespace msg {
L10N_DECLARE(headerTagline)
// Tooltip of a list tile's information button.
L10N_DECLARE(tileBookCardTooltip)
}  // namespace msg
