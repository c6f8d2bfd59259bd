#pragma once

#include "l10n/message.h"

// Texts of the EPUB reader.
namespace msg {
L10N_DECLARE(epubMarkupBroken)
L10N_DECLARE(epubNoPackage)
L10N_DECLARE(epubNoChapters)
L10N_DECLARE(epubNoText)
}  // namespace msg
