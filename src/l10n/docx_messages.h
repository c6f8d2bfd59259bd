#pragma once

#include "l10n/message.h"

// Texts of the DOCX reader.
namespace msg {
inline const l10n::Message docxNoDocumentText{"docxNoDocumentText"};
inline const l10n::Message docxBrokenMarkup{"docxBrokenMarkup"};
inline const l10n::Message docxNoText{"docxNoText"};
}  // namespace msg
