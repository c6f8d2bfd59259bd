#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of PDF books: why one did not open, and the excerpt of a page bookmark.
namespace msg {

L10N_DECLARE(pdfFileNotFoundFmt)
// The path is inserted unchanged.
inline QString pdfFileNotFound(const AppLocalizations& l, const QString& path) {
    return l.format(pdfFileNotFoundFmt, {{"path", path}});
}

L10N_DECLARE(pdfNoPages)
L10N_DECLARE(pdfPasswordProtected)
L10N_DECLARE(pdfDamaged)

L10N_DECLARE(pdfPageFmt)
// "Page " followed by the number.
inline QString pdfPage(const AppLocalizations& l, int page) {
    return l.format(pdfPageFmt, {{"page", QString::number(page)}});
}

}  // namespace msg
