#pragma once

#include "l10n/message.h"

// Texts of the plain-text reader.
namespace msg {
L10N_DECLARE(txtNoText)
}  // namespace msg
