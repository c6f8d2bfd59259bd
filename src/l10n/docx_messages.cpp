/*
 * Passes the messages of the DOCX reader to L10N_MESSAGE.
 */
#include "l10n/docx_messages.h"

namespace msg {

L10N_MESSAGE(docxNoDocumentText)
L10N_MESSAGE(docxBrokenMarkup)
L10N_MESSAGE(docxNoText)

}  // namespace msg
