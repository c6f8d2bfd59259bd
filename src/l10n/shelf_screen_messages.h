#pragma once

#include "l10n/message.h"

// Texts of the shelf screen, its menu and the shelf's file dialogs.
namespace msg {

L10N_DECLARE(shelfMenuTooltip)
L10N_DECLARE(shelfMenuRefresh)
// The menu entry, and the title of the folder dialogs.
L10N_DECLARE(shelfLibraryFolder)
L10N_DECLARE(shelfMenuLoad)
// The catalogue's word for language.
L10N_DECLARE(shelfLanguage)
L10N_DECLARE(shelfMenuAbout)

L10N_DECLARE(shelfEmptyTitle)
L10N_DECLARE(shelfEmptyMessage)
L10N_DECLARE(shelfAddBooks)
L10N_DECLARE(shelfBringBack)
L10N_DECLARE(shelfDropHint)
L10N_DECLARE(shelfNothingOpened)
L10N_DECLARE(shelfNowReading)
L10N_DECLARE(shelfRecentlyRead)
L10N_DECLARE(shelfAddHint)

L10N_DECLARE(shelfSectionLibrary)
L10N_DECLARE(shelfSectionStatuses)
L10N_DECLARE(shelfSectionBookmarks)
L10N_DECLARE(shelfAllBooks)
L10N_DECLARE(shelfAuthors)
L10N_DECLARE(shelfSeries)
L10N_DECLARE(shelfTitles)
L10N_DECLARE(shelfSearch)
L10N_DECLARE(shelfAllBookmarks)

// Titles of the file dialogs: the one that picks books to add, the one that saves the shelf
// copy, the one that picks a shelf copy to load.
L10N_DECLARE(shelfAddDialogTitle)
L10N_DECLARE(shelfSaveDialogTitle)
L10N_DECLARE(shelfLoadDialogTitle)

}  // namespace msg
