/*
 * Lists the ids of the reader screen's loading, error, menu and page information texts. Unlike the
 * PDF page texts, readerPageInfo takes its page, total and percent as ready strings, so they are
 * formatted before they get there.
 */
#include "l10n/reader_screen_messages.h"

namespace msg {

L10N_MESSAGE(readerOpening)
L10N_MESSAGE(readerOpenFailedTitle)
L10N_MESSAGE(readerBackToShelf)

L10N_MESSAGE(readerBookGone)
L10N_MESSAGE(readerFileMissingFmt)
L10N_MESSAGE(readerFileUnreadableFmt)
L10N_MESSAGE(readerBookDamaged)

L10N_MESSAGE(readerOpenFailedDetailsFmt)

L10N_MESSAGE(readerToShelf)
L10N_MESSAGE(readerReturnToPlace)
L10N_MESSAGE(readerDayBackground)
L10N_MESSAGE(readerNightBackground)
L10N_MESSAGE(readerBookMenu)
L10N_MESSAGE(readerBookCard)
L10N_MESSAGE(readerGoBack)
L10N_MESSAGE(readerMenuHome)
L10N_MESSAGE(readerMenuContents)
L10N_MESSAGE(readerMenuBookmarks)
L10N_MESSAGE(readerMenuSearch)
L10N_MESSAGE(readerMenuSettings)

L10N_MESSAGE(readerPageInfoFmt)

}  // namespace msg
