#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the library search and of the list of all bookmarks.
namespace msg {

L10N_DECLARE(searchFieldHint)
L10N_DECLARE(searchClear)
L10N_DECLARE(searchStart)
L10N_DECLARE(searchNothingFmt)
inline QString searchNothing(const AppLocalizations& l, const QString& query) {
    return l.format(searchNothingFmt, {{"query", query}});
}
L10N_DECLARE(searchNothingHint)

L10N_DECLARE(bookmarksEmpty)
L10N_DECLARE(bookmarksEmptyHint)
// The title of a bookmark without an excerpt.
L10N_DECLARE(bookmarkUntitled)
L10N_DECLARE(bookmarkPageFmt)
inline QString bookmarkPage(const AppLocalizations& l, int page) {
    return l.format(bookmarkPageFmt, {{"page", QString::number(page)}});
}

}  // namespace msg
