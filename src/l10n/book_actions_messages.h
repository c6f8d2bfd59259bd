#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the book menu, the deletion and the move of a stored book.
namespace msg {

L10N_DECLARE(bookMenuRead)
L10N_DECLARE(bookMenuChangeAuthorSeries)
L10N_DECLARE(bookMenuDelete)

L10N_DECLARE(deleteBookTitleFmt)
inline QString deleteBookTitle(const AppLocalizations& l, const QString& title) {
    return l.format(deleteBookTitleFmt, {{"title", title}});
}
L10N_DECLARE(deleteBookText)
L10N_DECLARE(deleteBookListOnly)
L10N_DECLARE(deleteBookWithFile)

L10N_DECLARE(bookDeletedWithFileFmt)
inline QString bookDeletedWithFile(const AppLocalizations& l, const QString& title) {
    return l.format(bookDeletedWithFileFmt, {{"title", title}});
}
L10N_DECLARE(bookRemovedFromListFmt)
inline QString bookRemovedFromList(const AppLocalizations& l, const QString& title) {
    return l.format(bookRemovedFromListFmt, {{"title", title}});
}
L10N_DECLARE(bookDeleteProblemTitle)

L10N_DECLARE(bookMoveConfirm)
L10N_DECLARE(bookMovedFmt)
// `folder`: where the file went in the library folder, "Author / Series".
inline QString bookMoved(const AppLocalizations& l, const QString& folder, const QString& title) {
    return l.format(bookMovedFmt, {{"folder", folder}, {"title", title}});
}
L10N_DECLARE(bookMoveProblemTitle)

}  // namespace msg
