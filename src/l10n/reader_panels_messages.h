#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reader's panels: the sheet frame and the bookmark dates, the contents, the
// bookmarks with their note dialog, the in-book search, footnotes and links, and the paragraph
// menu.
namespace msg {

// The short month names of a bookmark's date, January first (the order of the date's parts is
// the language's, in code).
L10N_DECLARE(panelMonth1)
L10N_DECLARE(panelMonth2)
L10N_DECLARE(panelMonth3)
L10N_DECLARE(panelMonth4)
L10N_DECLARE(panelMonth5)
L10N_DECLARE(panelMonth6)
L10N_DECLARE(panelMonth7)
L10N_DECLARE(panelMonth8)
L10N_DECLARE(panelMonth9)
L10N_DECLARE(panelMonth10)
L10N_DECLARE(panelMonth11)
L10N_DECLARE(panelMonth12)

// Contents.
L10N_DECLARE(panelNoContents)

// Bookmarks.
L10N_DECLARE(panelAddBookmark)
L10N_DECLARE(panelNoBookmarks)
L10N_DECLARE(panelNoText)
L10N_DECLARE(panelNote)
L10N_DECLARE(panelDelete)
L10N_DECLARE(panelBookmarkAdded)
L10N_DECLARE(panelBookmarkRemoved)
L10N_DECLARE(panelUndo)
L10N_DECLARE(panelNoteTitle)
L10N_DECLARE(panelNoteHint)
L10N_DECLARE(panelCancel)
L10N_DECLARE(panelSave)
// A repository call failed: the reason in a sentence of its own.
L10N_DECLARE(panelBookmarksLoadFailedFmt)
L10N_DECLARE(panelBookmarkAddFailedFmt)
L10N_DECLARE(panelBookmarkDeleteFailedFmt)
L10N_DECLARE(panelBookmarkRestoreFailedFmt)
L10N_DECLARE(panelNoteFailedFmt)
inline QString panelFailure(const AppLocalizations& l, const ::l10n::Message& message,
                            const QString& reason) {
    return l.format(message, {{"reason", reason}});
}

// Search.
L10N_DECLARE(panelSearchTitle)
L10N_DECLARE(panelSearchHint)
L10N_DECLARE(panelSearchTooShort)
L10N_DECLARE(panelSearchStart)
L10N_DECLARE(panelSearchNothing)
L10N_DECLARE(panelSearchTruncatedFmt)
inline QString panelSearchTruncated(const AppLocalizations& l, int count) {
    return l.format(panelSearchTruncatedFmt, {{"count", QString::number(count)}});
}
L10N_DECLARE(panelSearchFailedFmt)

// Footnotes and links.
L10N_DECLARE(panelFootnoteEmpty)
L10N_DECLARE(panelLinkOutside)

// The paragraph menu.
L10N_DECLARE(panelCopyParagraph)
L10N_DECLARE(panelBookmarkParagraph)
L10N_DECLARE(panelCopied)

}  // namespace msg
