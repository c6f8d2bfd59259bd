/*
 * Lists the messages of the shelf screen, its menu and its file dialogs, one L10N_MESSAGE line for
 * each constant in the header.
 */
#include "l10n/shelf_screen_messages.h"

namespace msg {

// None of the names in this list ends in Fmt, as these texts are shown without values to fill in.
L10N_MESSAGE(shelfMenuTooltip)
L10N_MESSAGE(shelfMenuRefresh)
L10N_MESSAGE(shelfLibraryFolder)
L10N_MESSAGE(shelfMenuLoad)
L10N_MESSAGE(shelfLanguage)
L10N_MESSAGE(shelfMenuAbout)

L10N_MESSAGE(shelfEmptyTitle)
L10N_MESSAGE(shelfEmptyMessage)
L10N_MESSAGE(shelfAddBooks)
L10N_MESSAGE(shelfBringBack)
L10N_MESSAGE(shelfDropHint)
L10N_MESSAGE(shelfNothingOpened)
L10N_MESSAGE(shelfNowReading)
L10N_MESSAGE(shelfRecentlyRead)
L10N_MESSAGE(shelfAddHint)

L10N_MESSAGE(shelfSectionLibrary)
L10N_MESSAGE(shelfSectionStatuses)
L10N_MESSAGE(shelfSectionBookmarks)
L10N_MESSAGE(shelfAllBooks)
L10N_MESSAGE(shelfAuthors)
L10N_MESSAGE(shelfSeries)
L10N_MESSAGE(shelfTitles)
L10N_MESSAGE(shelfSearch)
L10N_MESSAGE(shelfAllBookmarks)

L10N_MESSAGE(shelfAddDialogTitle)
L10N_MESSAGE(shelfSaveDialogTitle)
L10N_MESSAGE(shelfLoadDialogTitle)

}  // namespace msg
