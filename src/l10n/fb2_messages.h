/*
 * Holds the texts for FB2 books that can't be read, plain or in an archive, as messages without
 * placeholder functions.
 */
#pragma once

#include "l10n/message.h"

// Texts of the FB2 readers.
namespace msg {
inline const l10n::Message fb2ArchiveDamaged{"fb2ArchiveDamaged"};
inline const l10n::Message fb2NotInArchive{"fb2NotInArchive"};
inline const l10n::Message fb2InArchiveEmpty{"fb2InArchiveEmpty"};
inline const l10n::Message fb2MarkupBroken{"fb2MarkupBroken"};
inline const l10n::Message fb2NoFictionBookRoot{"fb2NoFictionBookRoot"};
}  // namespace msg
