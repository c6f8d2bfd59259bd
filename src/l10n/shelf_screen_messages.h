#pragma once

#include "l10n/message.h"

// Texts of the shelf screen, its menu and the shelf's file dialogs.
namespace msg {

inline const l10n::Message shelfMenuTooltip{"shelfMenuTooltip"};
inline const l10n::Message shelfMenuRefresh{"shelfMenuRefresh"};
// The menu entry, and the title of the folder dialogs.
inline const l10n::Message shelfLibraryFolder{"shelfLibraryFolder"};
inline const l10n::Message shelfMenuLoad{"shelfMenuLoad"};
// The catalogue's word for language.
inline const l10n::Message shelfLanguage{"shelfLanguage"};
inline const l10n::Message shelfMenuAbout{"shelfMenuAbout"};

inline const l10n::Message shelfEmptyTitle{"shelfEmptyTitle"};
inline const l10n::Message shelfEmptyMessage{"shelfEmptyMessage"};
inline const l10n::Message shelfAddBooks{"shelfAddBooks"};
inline const l10n::Message shelfBringBack{"shelfBringBack"};
inline const l10n::Message shelfDropHint{"shelfDropHint"};
inline const l10n::Message shelfNothingOpened{"shelfNothingOpened"};
inline const l10n::Message shelfNowReading{"shelfNowReading"};
inline const l10n::Message shelfRecentlyRead{"shelfRecentlyRead"};
inline const l10n::Message shelfAddHint{"shelfAddHint"};

inline const l10n::Message shelfSectionLibrary{"shelfSectionLibrary"};
inline const l10n::Message shelfSectionStatuses{"shelfSectionStatuses"};
inline const l10n::Message shelfSectionBookmarks{"shelfSectionBookmarks"};
inline const l10n::Message shelfAllBooks{"shelfAllBooks"};
inline const l10n::Message shelfAuthors{"shelfAuthors"};
inline const l10n::Message shelfSeries{"shelfSeries"};
inline const l10n::Message shelfTitles{"shelfTitles"};
inline const l10n::Message shelfSearch{"shelfSearch"};
inline const l10n::Message shelfAllBookmarks{"shelfAllBookmarks"};

// Titles of the file dialogs: the one that picks books to add, the one that saves the shelf
// copy, the one that picks a shelf copy to load.
inline const l10n::Message shelfAddDialogTitle{"shelfAddDialogTitle"};
inline const l10n::Message shelfSaveDialogTitle{"shelfSaveDialogTitle"};
inline const l10n::Message shelfLoadDialogTitle{"shelfLoadDialogTitle"};

}  // namespace msg
