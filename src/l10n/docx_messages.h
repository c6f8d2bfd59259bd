#pragma once

#include "l10n/message.h"

// Texts of the DOCX reader.
namespace msg {
L10N_DECLARE(docxNoDocumentText)
L10N_DECLARE(docxBrokenMarkup)
L10N_DECLARE(docxNoText)
}  // namespace msg
