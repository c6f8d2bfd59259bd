#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the library search and of the list of all bookmarks.
namespace msg {

inline const l10n::Message searchFieldHint{"searchFieldHint"};
inline const l10n::Message searchClear{"searchClear"};
inline const l10n::Message searchStart{"searchStart"};
inline const l10n::Message searchNothingFmt{"searchNothingFmt"};
inline QString searchNothing(const AppLocalizations& l, const QString& query) {
    return l.format(searchNothingFmt, {{"query", query}});
}
inline const l10n::Message searchNothingHint{"searchNothingHint"};

inline const l10n::Message bookmarksEmpty{"bookmarksEmpty"};
inline const l10n::Message bookmarksEmptyHint{"bookmarksEmptyHint"};
// The title of a bookmark without an excerpt.
inline const l10n::Message bookmarkUntitled{"bookmarkUntitled"};
inline const l10n::Message bookmarkPageFmt{"bookmarkPageFmt"};
inline QString bookmarkPage(const AppLocalizations& l, int page) {
    return l.format(bookmarkPageFmt, {{"page", QString::number(page)}});
}

}  // namespace msg
