#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of PDF books: why one did not open, the excerpt of a page bookmark, and the PDF
// screen's bars, sheets and error view.
namespace msg {

L10N_DECLARE(pdfFileNotFoundFmt)
// The path is inserted unchanged.
inline QString pdfFileNotFound(const AppLocalizations& l, const QString& path) {
    return l.format(pdfFileNotFoundFmt, {{"path", path}});
}

L10N_DECLARE(pdfNoPages)
L10N_DECLARE(pdfPasswordProtected)
L10N_DECLARE(pdfDamaged)
// This build of the program has no PDF library.
L10N_DECLARE(pdfNoEngine)

L10N_DECLARE(pdfPageFmt)
// "Page " followed by the number.
inline QString pdfPage(const AppLocalizations& l, int page) {
    return l.format(pdfPageFmt, {{"page", QString::number(page)}});
}

L10N_DECLARE(pdfBookGone)

// Top bar.
L10N_DECLARE(pdfBackToShelf)
L10N_DECLARE(pdfRemoveBookmark)
L10N_DECLARE(pdfAddBookmark)

// Bottom bar.
L10N_DECLARE(pdfPageOfFmt)
// "p. " followed by the page, " of " and the page count.
inline QString pdfPageOf(const AppLocalizations& l, int page, int count) {
    return l.format(pdfPageOfFmt,
                    {{"page", QString::number(page)}, {"count", QString::number(count)}});
}
L10N_DECLARE(pdfHome)
L10N_DECLARE(pdfContents)
L10N_DECLARE(pdfBookmarks)
L10N_DECLARE(pdfByPage)
L10N_DECLARE(pdfScroll)
L10N_DECLARE(pdfNight)
L10N_DECLARE(pdfDay)
L10N_DECLARE(pdfFixedLook)

// Sheets.
L10N_DECLARE(pdfNoContents)
L10N_DECLARE(pdfNoBookmarks)
L10N_DECLARE(pdfDeleteBookmark)

// Error view.
L10N_DECLARE(pdfDidNotOpen)
L10N_DECLARE(pdfOpenFailed)
L10N_DECLARE(pdfDidNotOpenNamedFmt)
// What failed, for the error details: the title in the language's quotation marks.
inline QString pdfDidNotOpenNamed(const AppLocalizations& l, const QString& title) {
    return l.format(pdfDidNotOpenNamedFmt, {{"title", title}});
}

}  // namespace msg
