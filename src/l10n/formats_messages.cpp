/*
 * Passes the messages shared by the format readers to L10N_MESSAGE.
 */
#include "l10n/formats_messages.h"

namespace msg {

L10N_MESSAGE(pdfNotAsText)
L10N_MESSAGE(markupNestedTooDeeply)
L10N_MESSAGE(fileDamagedOrNotBook)
L10N_MESSAGE(fileEmpty)

}  // namespace msg
