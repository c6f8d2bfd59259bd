#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the shelf's menu commands (refresh, library folder, save and load the shelf copy,
// language, about) and of bringing books and shelf back into an empty library.
namespace msg {

// The parts of a rescan's summary.
L10N_DECLARE(rescanNewFoundFmt)
inline QString rescanNewFound(const AppLocalizations& l, long long count) {
    return l.format(rescanNewFoundFmt, {{"count", QString::number(count)}});
}
L10N_DECLARE(rescanRemovedFmt)
inline QString rescanRemoved(const AppLocalizations& l, long long count) {
    return l.format(rescanRemovedFmt, {{"count", QString::number(count)}});
}
L10N_DECLARE(rescanMovedFmt)
inline QString rescanMoved(const AppLocalizations& l, long long count) {
    return l.format(rescanMovedFmt, {{"count", QString::number(count)}});
}
L10N_DECLARE(rescanCopiesFmt)
inline QString rescanCopies(const AppLocalizations& l, long long count) {
    return l.format(rescanCopiesFmt, {{"count", QString::number(count)}});
}
// Follows the parts, with its own separator in front; `books` is booksAcc of the count.
L10N_DECLARE(rescanUnavailableFmt)
inline QString rescanUnavailable(const AppLocalizations& l, const QString& books) {
    return l.format(rescanUnavailableFmt, {{"books", books}});
}

L10N_DECLARE(refreshWorking)
L10N_DECLARE(refreshFailedTitle)
L10N_DECLARE(refreshFailedFmt)
inline QString refreshFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(refreshFailedFmt, {{"reason", reason}});
}

L10N_DECLARE(folderStoredHere)
L10N_DECLARE(folderNoMove)
L10N_DECLARE(folderClose)
L10N_DECLARE(folderChange)
L10N_DECLARE(folderWorking)
L10N_DECLARE(folderChangedFmt)
inline QString folderChanged(const AppLocalizations& l, const QString& folder,
                             const QString& summary) {
    return l.format(folderChangedFmt, {{"folder", folder}, {"summary", summary}});
}
// The same followed by what the new folder's shelf copy gave (or why it gave nothing).
L10N_DECLARE(folderChangedWithCopyFmt)
inline QString folderChangedWithCopy(const AppLocalizations& l, const QString& folder,
                                     const QString& summary, const QString& copy) {
    return l.format(folderChangedWithCopyFmt,
                    {{"folder", folder}, {"summary", summary}, {"copy", copy}});
}
L10N_DECLARE(folderFailedTitle)
L10N_DECLARE(folderFailedFmt)
inline QString folderFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(folderFailedFmt, {{"reason", reason}});
}

L10N_DECLARE(saveShelfEmpty)
// The word for shelf in the proposed file name of a saved copy.
L10N_DECLARE(shelfFileWord)
L10N_DECLARE(saveShelfDone)
L10N_DECLARE(saveShelfFailedTitle)
L10N_DECLARE(saveShelfFailedFmt)
inline QString saveShelfFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(saveShelfFailedFmt, {{"reason", reason}});
}

L10N_DECLARE(loadShelfWrongCopyTitle)
L10N_DECLARE(loadShelfFailedTitle)
L10N_DECLARE(loadShelfFailedFmt)
inline QString loadShelfFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(loadShelfFailedFmt, {{"reason", reason}});
}

L10N_DECLARE(languageSystemDefault)
// The catalogue's own name for its language ("Deutsch", "English", "Русский", "中文").
L10N_DECLARE(languageOwnName)

L10N_DECLARE(aboutText)
L10N_DECLARE(aboutVersionFmt)
inline QString aboutVersion(const AppLocalizations& l, const QString& version) {
    return l.format(aboutVersionFmt, {{"version", version}});
}

L10N_DECLARE(returnWorking)
// `books` is booksAcc of the count found.
L10N_DECLARE(returnFoundFreshFmt)
inline QString returnFoundFresh(const AppLocalizations& l, const QString& books) {
    return l.format(returnFoundFreshFmt, {{"books", books}});
}
// The folder's shelf copy could not be used: why, and what became of it.
L10N_DECLARE(returnFoundCopyProblemFmt)
inline QString returnFoundCopyProblem(const AppLocalizations& l, const QString& books,
                                      const QString& problem) {
    return l.format(returnFoundCopyProblemFmt, {{"books", books}, {"problem", problem}});
}
// Followed by the restore's own summary.
L10N_DECLARE(returnFoundRestoredFmt)
inline QString returnFoundRestored(const AppLocalizations& l, const QString& books,
                                   const QString& restored) {
    return l.format(returnFoundRestoredFmt, {{"books", books}, {"restored", restored}});
}
L10N_DECLARE(returnNoneTitle)
L10N_DECLARE(returnNoneFmt)
inline QString returnNone(const AppLocalizations& l, const QString& folder) {
    return l.format(returnNoneFmt, {{"folder", folder}});
}
L10N_DECLARE(returnFailedTitle)
L10N_DECLARE(returnFailedFmt)
inline QString returnFailed(const AppLocalizations& l, const QString& reason) {
    return l.format(returnFailedFmt, {{"reason", reason}});
}

}  // namespace msg
