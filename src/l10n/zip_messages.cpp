/*
 * Names the three ZIP messages declared in the header to L10N_MESSAGE.
 */
#include "l10n/zip_messages.h"

namespace msg {

L10N_MESSAGE(zipDamagedFmt)
L10N_MESSAGE(zipEntryTooBigFmt)
L10N_MESSAGE(zipArchiveTooBigFmt)

}  // namespace msg
