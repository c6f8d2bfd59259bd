#pragma once

#include "l10n/message.h"

// Texts shared by all format readers and their entry points.
namespace msg {
inline const l10n::Message pdfNotAsText{"pdfNotAsText"};
inline const l10n::Message markupNestedTooDeeply{"markupNestedTooDeeply"};
inline const l10n::Message fileDamagedOrNotBook{"fileDamagedOrNotBook"};
inline const l10n::Message fileEmpty{"fileEmpty"};
}  // namespace msg
