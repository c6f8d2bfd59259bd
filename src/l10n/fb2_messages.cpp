/*
 * Passes the messages of the FB2 readers to L10N_MESSAGE.
 */
#include "l10n/fb2_messages.h"

namespace msg {

L10N_MESSAGE(fb2ArchiveDamaged)
L10N_MESSAGE(fb2NotInArchive)
L10N_MESSAGE(fb2InArchiveEmpty)
L10N_MESSAGE(fb2MarkupBroken)
L10N_MESSAGE(fb2NoFictionBookRoot)

}  // namespace msg
