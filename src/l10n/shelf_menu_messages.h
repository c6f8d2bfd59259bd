#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the shelf's menu commands (refresh, library folder, save and load the shelf copy,
// language, about) and of bringing books and shelf back into an empty library.
namespace msg {

// The parts of a rescan's summary.
inline const l10n::Message rescanNewFoundFmt{"rescanNewFoundFmt"};
inline QString rescanNewFound(const AppLocalizations& l, long long count) {
    return l.format(rescanNewFoundFmt, {{"count", QString::number(count)}});
}
inline const l10n::Message rescanRemovedFmt{"rescanRemovedFmt"};
inline QString rescanRemoved(const AppLocalizations& l, long long count) {
    return l.format(rescanRemovedFmt, {{"count", QString::number(count)}});
}
inline const l10n::Message rescanMovedFmt{"rescanMovedFmt"};
inline QString rescanMoved(const AppLocalizations& l, long long count) {
    return l.format(rescanMovedFmt, {{"count", QString::number(count)}});
}
inline const l10n::Message rescanCopiesFmt{"rescanCopiesFmt"};
inline QString rescanCopies(const AppLocalizations& l, long long count) {
    return l.format(rescanCopiesFmt, {{"count", QString::number(count)}});
}
// Follows the parts, with its own separator in front; `books` is booksAcc of the count.
inline const l10n::Message rescanUnavailableFmt{"rescanUnavailableFmt"};
inline QString rescanUnavailable(const AppLocalizations& l, const QString& books) {
    return l.format(rescanUnavailableFmt, {{"books", books}});
}

inline const l10n::Message refreshWorking{"refreshWorking"};
inline const l10n::Message refreshFailedTitle{"refreshFailedTitle"};
inline const l10n::Message refreshFailedFmt{"refreshFailedFmt"};
inline QString refreshFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(refreshFailedFmt, {{"reason", reason}});
}

inline const l10n::Message folderStoredHere{"folderStoredHere"};
inline const l10n::Message folderNoMove{"folderNoMove"};
inline const l10n::Message folderClose{"folderClose"};
inline const l10n::Message folderChange{"folderChange"};
inline const l10n::Message folderWorking{"folderWorking"};
inline const l10n::Message folderChangedFmt{"folderChangedFmt"};
inline QString folderChanged(const AppLocalizations& l, const QString& folder,
                             const QString& summary) {
    return l.format(folderChangedFmt, {{"folder", folder}, {"summary", summary}});
}
// The same followed by what the new folder's shelf copy gave (or why it gave nothing).
inline const l10n::Message folderChangedWithCopyFmt{"folderChangedWithCopyFmt"};
inline QString folderChangedWithCopy(const AppLocalizations& l, const QString& folder,
                                     const QString& summary, const QString& copy) {
    return l.format(folderChangedWithCopyFmt,
                    {{"folder", folder}, {"summary", summary}, {"copy", copy}});
}
inline const l10n::Message folderFailedTitle{"folderFailedTitle"};
inline const l10n::Message folderFailedFmt{"folderFailedFmt"};
inline QString folderFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(folderFailedFmt, {{"reason", reason}});
}

inline const l10n::Message saveShelfEmpty{"saveShelfEmpty"};
// The word for shelf in the proposed file name of a saved copy.
inline const l10n::Message shelfFileWord{"shelfFileWord"};
inline const l10n::Message saveShelfDone{"saveShelfDone"};
inline const l10n::Message saveShelfFailedTitle{"saveShelfFailedTitle"};
inline const l10n::Message saveShelfFailedFmt{"saveShelfFailedFmt"};
inline QString saveShelfFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(saveShelfFailedFmt, {{"reason", reason}});
}

inline const l10n::Message loadShelfWrongCopyTitle{"loadShelfWrongCopyTitle"};
inline const l10n::Message loadShelfFailedTitle{"loadShelfFailedTitle"};
inline const l10n::Message loadShelfFailedFmt{"loadShelfFailedFmt"};
inline QString loadShelfFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(loadShelfFailedFmt, {{"reason", reason}});
}

inline const l10n::Message languageSystemDefault{"languageSystemDefault"};
// The catalogue's own name for its language ("Deutsch", "English", "Русский", "中文").
inline const l10n::Message languageOwnName{"languageOwnName"};

inline const l10n::Message aboutText{"aboutText"};
inline const l10n::Message aboutVersionFmt{"aboutVersionFmt"};
inline QString aboutVersion(const AppLocalizations& l, const QString& version) {
    return l.format(aboutVersionFmt, {{"version", version}});
}

inline const l10n::Message returnWorking{"returnWorking"};
// `books` is booksAcc of the count found.
inline const l10n::Message returnFoundFreshFmt{"returnFoundFreshFmt"};
inline QString returnFoundFresh(const AppLocalizations& l, const QString& books) {
    return l.format(returnFoundFreshFmt, {{"books", books}});
}
// The folder's shelf copy could not be used: why, and what became of it.
inline const l10n::Message returnFoundCopyProblemFmt{"returnFoundCopyProblemFmt"};
inline QString returnFoundCopyProblem(const AppLocalizations& l, const QString& books,
                                      const QString& problem) {
    return l.format(returnFoundCopyProblemFmt, {{"books", books}, {"problem", problem}});
}
// Followed by the restore's own summary.
inline const l10n::Message returnFoundRestoredFmt{"returnFoundRestoredFmt"};
inline QString returnFoundRestored(const AppLocalizations& l, const QString& books,
                                   const QString& restored) {
    return l.format(returnFoundRestoredFmt, {{"books", books}, {"restored", restored}});
}
inline const l10n::Message returnNoneTitle{"returnNoneTitle"};
inline const l10n::Message returnNoneFmt{"returnNoneFmt"};
inline QString returnNone(const AppLocalizations& l, const QString& folder) {
    return l.format(returnNoneFmt, {{"folder", folder}});
}
inline const l10n::Message returnFailedTitle{"returnFailedTitle"};
inline const l10n::Message returnFailedFmt{"returnFailedFmt"};
inline QString returnFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(returnFailedFmt, {{"reason", reason}});
}

}  // namespace msg
