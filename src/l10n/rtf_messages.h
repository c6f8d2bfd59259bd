#pragma once

#include "l10n/message.h"

// Texts of the RTF reader.
namespace msg {
inline const l10n::Message rtfNotRtf{"rtfNotRtf"};
inline const l10n::Message rtfNoText{"rtfNoText"};
}  // namespace msg
