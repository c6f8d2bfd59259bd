/*
 * Passes the messages of the book menu, of deleting and of moving a book to L10N_MESSAGE, one line
 * for each message in the header.
 */
#include "l10n/book_actions_messages.h"

namespace msg {

L10N_MESSAGE(bookMenuRead)
L10N_MESSAGE(bookMenuChangeAuthorSeries)
L10N_MESSAGE(bookMenuDelete)

L10N_MESSAGE(deleteBookTitleFmt)
L10N_MESSAGE(deleteBookText)
L10N_MESSAGE(deleteBookListOnly)
L10N_MESSAGE(deleteBookWithFile)

L10N_MESSAGE(bookDeletedWithFileFmt)
L10N_MESSAGE(bookRemovedFromListFmt)
L10N_MESSAGE(bookDeleteProblemTitle)

L10N_MESSAGE(bookMoveConfirm)
L10N_MESSAGE(bookMovedFmt)
L10N_MESSAGE(bookMoveProblemTitle)

}  // namespace msg
