/*
 * Lists the ids of the PDF texts, from open errors to the bars and sheets. Page numbers reach the
 * wording through functions in the header: pdfPageOf with 3 and 120 fills {page} with "3" and
 * {count} with "120".
 */
#include "l10n/pdf_messages.h"

namespace msg {

L10N_MESSAGE(pdfFileNotFoundFmt)
L10N_MESSAGE(pdfNoPages)
L10N_MESSAGE(pdfPasswordProtected)
L10N_MESSAGE(pdfDamaged)
L10N_MESSAGE(pdfNoEngine)
L10N_MESSAGE(pdfPageFmt)
L10N_MESSAGE(pdfBookGone)

L10N_MESSAGE(pdfBackToShelf)
L10N_MESSAGE(pdfRemoveBookmark)
L10N_MESSAGE(pdfAddBookmark)

L10N_MESSAGE(pdfPageOfFmt)
L10N_MESSAGE(pdfHome)
L10N_MESSAGE(pdfContents)
L10N_MESSAGE(pdfBookmarks)
L10N_MESSAGE(pdfByPage)
L10N_MESSAGE(pdfScroll)
L10N_MESSAGE(pdfNight)
L10N_MESSAGE(pdfDay)
L10N_MESSAGE(pdfFixedLook)

L10N_MESSAGE(pdfNoContents)
L10N_MESSAGE(pdfNoBookmarks)
L10N_MESSAGE(pdfDeleteBookmark)

L10N_MESSAGE(pdfDidNotOpen)
L10N_MESSAGE(pdfOpenFailed)
L10N_MESSAGE(pdfDidNotOpenNamedFmt)

}  // namespace msg
