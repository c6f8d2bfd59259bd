#pragma once

#include "l10n/message.h"

// Texts of the HTML book reader.
namespace msg {
L10N_DECLARE(htmlNoText)
}  // namespace msg
