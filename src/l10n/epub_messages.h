#pragma once

#include "l10n/message.h"

// Texts of the EPUB reader.
namespace msg {
inline const l10n::Message epubMarkupBroken{"epubMarkupBroken"};
inline const l10n::Message epubNoPackage{"epubNoPackage"};
inline const l10n::Message epubNoChapters{"epubNoChapters"};
inline const l10n::Message epubNoText{"epubNoText"};
}  // namespace msg
