/*
 * Holds the texts for acting on a book already in the library, from the menu entries through the
 * confirmation to the outcome. The messages with placeholders each have a function that takes the
 * catalogue and returns the finished text, so callers needn't know the placeholder names.
 */
#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the book menu, the deletion and the move of a stored book.
namespace msg {

inline const l10n::Message bookMenuRead{"bookMenuRead"};
inline const l10n::Message bookMenuChangeAuthorSeries{"bookMenuChangeAuthorSeries"};
inline const l10n::Message bookMenuDelete{"bookMenuDelete"};

inline const l10n::Message deleteBookTitleFmt{"deleteBookTitleFmt"};
inline QString deleteBookTitle(const AppLocalizations& l, const QString& title) {
    return l.format(deleteBookTitleFmt, {{"title", title}});
}
inline const l10n::Message deleteBookText{"deleteBookText"};
inline const l10n::Message deleteBookListOnly{"deleteBookListOnly"};
inline const l10n::Message deleteBookWithFile{"deleteBookWithFile"};

inline const l10n::Message bookDeletedWithFileFmt{"bookDeletedWithFileFmt"};
inline QString bookDeletedWithFile(const AppLocalizations& l, const QString& title) {
    return l.format(bookDeletedWithFileFmt, {{"title", title}});
}
inline const l10n::Message bookRemovedFromListFmt{"bookRemovedFromListFmt"};
// Same value as in bookDeletedWithFile but a message of its own, so each language can word the two
// outcomes differently.
inline QString bookRemovedFromList(const AppLocalizations& l, const QString& title) {
    return l.format(bookRemovedFromListFmt, {{"title", title}});
}
inline const l10n::Message bookDeleteProblemTitle{"bookDeleteProblemTitle"};

inline const l10n::Message bookMoveConfirm{"bookMoveConfirm"};
inline const l10n::Message bookMovedFmt{"bookMovedFmt"};
// `folder`: where the file went in the library folder, "Author / Series".
inline QString bookMoved(const AppLocalizations& l, const QString& folder, const QString& title) {
    // Both values go in during one pass, so a title that contains "{folder}" is shown literally
    // and isn't replaced by the folder.
    return l.format(bookMovedFmt, {{"folder", folder}, {"title", title}});
}
inline const l10n::Message bookMoveProblemTitle{"bookMoveProblemTitle"};

}  // namespace msg
