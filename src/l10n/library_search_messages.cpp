/*
 * Lists the ids for the library search and the bookmark list, whose query and page texts have
 * filling functions in the header.
 */
#include "l10n/library_search_messages.h"

namespace msg {

L10N_MESSAGE(searchFieldHint)
L10N_MESSAGE(searchClear)
L10N_MESSAGE(searchStart)
L10N_MESSAGE(searchNothingFmt)
L10N_MESSAGE(searchNothingHint)

L10N_MESSAGE(bookmarksEmpty)
L10N_MESSAGE(bookmarksEmptyHint)
L10N_MESSAGE(bookmarkUntitled)
L10N_MESSAGE(bookmarkPageFmt)

}  // namespace msg
