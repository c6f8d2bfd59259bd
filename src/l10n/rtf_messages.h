#pragma once

#include "l10n/message.h"

// Texts of the RTF reader.
namespace msg {
L10N_DECLARE(rtfNotRtf)
L10N_DECLARE(rtfNoText)
}  // namespace msg
