#pragma once

#include "l10n/message.h"

// Texts shared by all format readers and their entry points.
namespace msg {
L10N_DECLARE(pdfNotAsText)
L10N_DECLARE(markupNestedTooDeeply)
L10N_DECLARE(fileDamagedOrNotBook)
L10N_DECLARE(fileEmpty)
}  // namespace msg
