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
inline const l10n::Message panelMonth1{"panelMonth1"};
inline const l10n::Message panelMonth2{"panelMonth2"};
inline const l10n::Message panelMonth3{"panelMonth3"};
inline const l10n::Message panelMonth4{"panelMonth4"};
inline const l10n::Message panelMonth5{"panelMonth5"};
inline const l10n::Message panelMonth6{"panelMonth6"};
inline const l10n::Message panelMonth7{"panelMonth7"};
inline const l10n::Message panelMonth8{"panelMonth8"};
inline const l10n::Message panelMonth9{"panelMonth9"};
inline const l10n::Message panelMonth10{"panelMonth10"};
inline const l10n::Message panelMonth11{"panelMonth11"};
inline const l10n::Message panelMonth12{"panelMonth12"};

// Contents.
inline const l10n::Message panelNoContents{"panelNoContents"};

// Bookmarks.
inline const l10n::Message panelAddBookmark{"panelAddBookmark"};
inline const l10n::Message panelNoBookmarks{"panelNoBookmarks"};
inline const l10n::Message panelNoText{"panelNoText"};
inline const l10n::Message panelNote{"panelNote"};
inline const l10n::Message panelDelete{"panelDelete"};
inline const l10n::Message panelBookmarkAdded{"panelBookmarkAdded"};
inline const l10n::Message panelBookmarkRemoved{"panelBookmarkRemoved"};
inline const l10n::Message panelUndo{"panelUndo"};
inline const l10n::Message panelNoteTitle{"panelNoteTitle"};
inline const l10n::Message panelNoteHint{"panelNoteHint"};
inline const l10n::Message panelCancel{"panelCancel"};
inline const l10n::Message panelSave{"panelSave"};
// A repository call failed: the reason in a sentence of its own.
inline const l10n::Message panelBookmarksLoadFailedFmt{"panelBookmarksLoadFailedFmt"};
inline const l10n::Message panelBookmarkAddFailedFmt{"panelBookmarkAddFailedFmt"};
inline const l10n::Message panelBookmarkDeleteFailedFmt{"panelBookmarkDeleteFailedFmt"};
inline const l10n::Message panelBookmarkRestoreFailedFmt{"panelBookmarkRestoreFailedFmt"};
inline const l10n::Message panelNoteFailedFmt{"panelNoteFailedFmt"};
inline QString panelFailure(const AppLocalizations& l, const ::l10n::Message& message,
                            const QString& reason) {
    return l.format(message, {{"reason", reason}});
}

// Search.
inline const l10n::Message panelSearchTitle{"panelSearchTitle"};
inline const l10n::Message panelSearchHint{"panelSearchHint"};
inline const l10n::Message panelSearchTooShort{"panelSearchTooShort"};
inline const l10n::Message panelSearchStart{"panelSearchStart"};
inline const l10n::Message panelSearchNothing{"panelSearchNothing"};
inline const l10n::Message panelSearchTruncatedFmt{"panelSearchTruncatedFmt"};
inline QString panelSearchTruncated(const AppLocalizations& l, int count) {
    return l.format(panelSearchTruncatedFmt, {{"count", QString::number(count)}});
}
inline const l10n::Message panelSearchFailedFmt{"panelSearchFailedFmt"};

// Footnotes and links.
inline const l10n::Message panelFootnoteEmpty{"panelFootnoteEmpty"};
inline const l10n::Message panelLinkOutside{"panelLinkOutside"};

// The paragraph menu.
inline const l10n::Message panelCopyParagraph{"panelCopyParagraph"};
inline const l10n::Message panelBookmarkParagraph{"panelBookmarkParagraph"};
inline const l10n::Message panelCopied{"panelCopied"};

}  // namespace msg
