#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the shelf copy: its refusals and the summary of a restore.
namespace msg {

// The shelf's action that saves the copy to a file of the user's choice.
L10N_DECLARE(saveShelfToFile)

L10N_DECLARE(notShelfCopyFmt)
inline QString notShelfCopy(const AppLocalizations& l, const QString& file, const QString& action) {
    return l.format(notShelfCopyFmt, {{"file", file}, {"action", action}});
}

L10N_DECLARE(shelfCopyTooNew)

L10N_DECLARE(shelfRestoredBooksFmt)
inline QString shelfRestoredBooks(const AppLocalizations& l, long long count) {
    return l.format(shelfRestoredBooksFmt, {{"count", QString::number(count)}});
}

L10N_DECLARE(shelfRestoredBookmarksFmt)
inline QString shelfRestoredBookmarks(const AppLocalizations& l, long long count) {
    return l.format(shelfRestoredBookmarksFmt, {{"count", QString::number(count)}});
}

L10N_DECLARE(shelfRestoredFmt)
inline QString shelfRestored(const AppLocalizations& l, const QString& list) {
    return l.format(shelfRestoredFmt, {{"list", list}});
}

L10N_DECLARE(shelfKeptNewerFmt)
inline QString shelfKeptNewer(const AppLocalizations& l, long long count) {
    return l.format(shelfKeptNewerFmt, {{"count", QString::number(count)}});
}

L10N_DECLARE(shelfMissingFmt)
inline QString shelfMissing(const AppLocalizations& l, long long count) {
    return l.format(shelfMissingFmt, {{"count", QString::number(count)}});
}

// Rows of a copy that could not be read whole.
L10N_DECLARE(shelfSkippedFmt)
inline QString shelfSkipped(const AppLocalizations& l, long long count) {
    return l.format(shelfSkippedFmt, {{"count", QString::number(count)}});
}

// A damaged copy, of which `count` rows could still be read and were taken.
L10N_DECLARE(shelfDamagedFmt)
inline QString shelfDamaged(const AppLocalizations& l, long long count) {
    return l.format(shelfDamagedFmt, {{"count", QString::number(count)}});
}
// The damaged copy in the library folder is kept.
L10N_DECLARE(shelfDamagedKept)

// A file too large to be a shelf copy, refused unread.
L10N_DECLARE(shelfCopyTooLarge)

// Why the copy in the library folder was not used, and what became of it.
L10N_DECLARE(shelfCopyFoundSetAsideFmt)
inline QString shelfCopyFoundSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyFoundSetAsideFmt, {{"file", file}});
}
L10N_DECLARE(shelfCopyFoundUnreadable)
L10N_DECLARE(shelfCopyFoundTooNew)
L10N_DECLARE(shelfCopyFoundTooLargeSetAsideFmt)
inline QString shelfCopyFoundTooLargeSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyFoundTooLargeSetAsideFmt, {{"file", file}});
}
L10N_DECLARE(shelfCopyFoundTooLarge)
L10N_DECLARE(shelfCopyFoundDamaged)
L10N_DECLARE(shelfCopyFoundFolderFmt)
inline QString shelfCopyFoundFolder(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyFoundFolderFmt, {{"file", file}});
}

// The automatic save found the copy in the library folder unreadable and moved it aside.
L10N_DECLARE(shelfCopySetAsideFmt)
inline QString shelfCopySetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopySetAsideFmt, {{"file", file}});
}
// The automatic save moved the copy in the library folder aside: too large to read, damaged
// (what could be read is in the new copy), or too large to merge with the library.
L10N_DECLARE(shelfCopyTooLargeSetAsideFmt)
inline QString shelfCopyTooLargeSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyTooLargeSetAsideFmt, {{"file", file}});
}
L10N_DECLARE(shelfCopyDamagedSetAsideFmt)
inline QString shelfCopyDamagedSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyDamagedSetAsideFmt, {{"file", file}});
}
L10N_DECLARE(shelfCopyTooLargeToMergeFmt)
inline QString shelfCopyTooLargeToMerge(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyTooLargeToMergeFmt, {{"file", file}});
}

}  // namespace msg
