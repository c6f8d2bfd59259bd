#pragma once

#include "l10n/message.h"

// Texts of the application frame, the header and the shared book tiles.
namespace msg {
// The accessibility label of the header's logo: the program's name.
L10N_DECLARE(headerLogoLabel)
L10N_DECLARE(headerTagline)
// Tooltip of a list tile's information button.
L10N_DECLARE(tileBookCardTooltip)
}  // namespace msg
