#pragma once

#include "l10n/message.h"

// Texts of the FB2 readers.
namespace msg {
L10N_DECLARE(fb2ArchiveDamaged)
L10N_DECLARE(fb2NotInArchive)
L10N_DECLARE(fb2InArchiveEmpty)
L10N_DECLARE(fb2MarkupBroken)
L10N_DECLARE(fb2NoFictionBookRoot)
}  // namespace msg
