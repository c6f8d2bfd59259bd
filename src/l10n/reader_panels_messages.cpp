/*
 * Lists the ids of the texts in the reader's panels, grouped by panel in the same order as the
 * header. The failure texts for bookmarks and notes share one function there, panelFailure, which
 * receives the message as an argument and fills its {reason}; a new failure text of that kind
 * needs a message but no function of its own.
 */
#include "l10n/reader_panels_messages.h"

namespace msg {

// The numbers start at 1, so March is panelMonth3, and a zero-based month needs one added.
L10N_MESSAGE(panelMonth1)
L10N_MESSAGE(panelMonth2)
L10N_MESSAGE(panelMonth3)
L10N_MESSAGE(panelMonth4)
L10N_MESSAGE(panelMonth5)
L10N_MESSAGE(panelMonth6)
L10N_MESSAGE(panelMonth7)
L10N_MESSAGE(panelMonth8)
L10N_MESSAGE(panelMonth9)
L10N_MESSAGE(panelMonth10)
L10N_MESSAGE(panelMonth11)
L10N_MESSAGE(panelMonth12)

L10N_MESSAGE(panelNoContents)

L10N_MESSAGE(panelAddBookmark)
L10N_MESSAGE(panelNoBookmarks)
L10N_MESSAGE(panelNoText)
L10N_MESSAGE(panelNote)
L10N_MESSAGE(panelDelete)
L10N_MESSAGE(panelBookmarkAdded)
L10N_MESSAGE(panelBookmarkRemoved)
L10N_MESSAGE(panelUndo)
L10N_MESSAGE(panelNoteTitle)
L10N_MESSAGE(panelNoteHint)
L10N_MESSAGE(panelCancel)
L10N_MESSAGE(panelSave)
L10N_MESSAGE(panelBookmarksLoadFailedFmt)
L10N_MESSAGE(panelBookmarkAddFailedFmt)
L10N_MESSAGE(panelBookmarkDeleteFailedFmt)
L10N_MESSAGE(panelBookmarkRestoreFailedFmt)
L10N_MESSAGE(panelNoteFailedFmt)

L10N_MESSAGE(panelSearchTitle)
L10N_MESSAGE(panelSearchHint)
L10N_MESSAGE(panelSearchTooShort)
L10N_MESSAGE(panelSearchStart)
L10N_MESSAGE(panelSearchNothing)
L10N_MESSAGE(panelSearchTruncatedFmt)
L10N_MESSAGE(panelSearchFailedFmt)

L10N_MESSAGE(panelFootnoteEmpty)
L10N_MESSAGE(panelLinkOutside)

L10N_MESSAGE(panelCopyParagraph)
L10N_MESSAGE(panelBookmarkParagraph)
L10N_MESSAGE(panelCopied)

}  // namespace msg
