#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the shelf copy: its refusals and the summary of a restore.
namespace msg {

// The shelf's action that saves the copy to a file of the user's choice.
inline const l10n::Message saveShelfToFile{"saveShelfToFile"};

inline const l10n::Message notShelfCopyFmt{"notShelfCopyFmt"};
inline QString notShelfCopy(const AppLocalizations& l, const QString& file, const QString& action) {
    return l.format(notShelfCopyFmt, {{"file", file}, {"action", action}});
}

inline const l10n::Message shelfCopyTooNew{"shelfCopyTooNew"};

inline const l10n::Message shelfRestoredBooksFmt{"shelfRestoredBooksFmt"};
inline QString shelfRestoredBooks(const AppLocalizations& l, long long count) {
    return l.format(shelfRestoredBooksFmt, {{"count", QString::number(count)}});
}

inline const l10n::Message shelfRestoredBookmarksFmt{"shelfRestoredBookmarksFmt"};
inline QString shelfRestoredBookmarks(const AppLocalizations& l, long long count) {
    return l.format(shelfRestoredBookmarksFmt, {{"count", QString::number(count)}});
}

inline const l10n::Message shelfRestoredFmt{"shelfRestoredFmt"};
inline QString shelfRestored(const AppLocalizations& l, const QString& list) {
    return l.format(shelfRestoredFmt, {{"list", list}});
}

inline const l10n::Message shelfKeptNewerFmt{"shelfKeptNewerFmt"};
inline QString shelfKeptNewer(const AppLocalizations& l, long long count) {
    return l.format(shelfKeptNewerFmt, {{"count", QString::number(count)}});
}

inline const l10n::Message shelfMissingFmt{"shelfMissingFmt"};
inline QString shelfMissing(const AppLocalizations& l, long long count) {
    return l.format(shelfMissingFmt, {{"count", QString::number(count)}});
}

// Rows of a copy that could not be read whole.
inline const l10n::Message shelfSkippedFmt{"shelfSkippedFmt"};
inline QString shelfSkipped(const AppLocalizations& l, long long count) {
    return l.format(shelfSkippedFmt, {{"count", QString::number(count)}});
}

// A damaged copy, of which `count` rows could still be read and were taken.
inline const l10n::Message shelfDamagedFmt{"shelfDamagedFmt"};
inline QString shelfDamaged(const AppLocalizations& l, long long count) {
    return l.format(shelfDamagedFmt, {{"count", QString::number(count)}});
}
// The damaged copy in the library folder is kept.
inline const l10n::Message shelfDamagedKept{"shelfDamagedKept"};

// A file too large to be a shelf copy, refused unread.
inline const l10n::Message shelfCopyTooLarge{"shelfCopyTooLarge"};

// Why the copy in the library folder was not used, and what became of it.
inline const l10n::Message shelfCopyFoundSetAsideFmt{"shelfCopyFoundSetAsideFmt"};
inline QString shelfCopyFoundSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyFoundSetAsideFmt, {{"file", file}});
}
inline const l10n::Message shelfCopyFoundUnreadable{"shelfCopyFoundUnreadable"};
inline const l10n::Message shelfCopyFoundTooNew{"shelfCopyFoundTooNew"};
inline const l10n::Message shelfCopyFoundTooLargeSetAsideFmt{"shelfCopyFoundTooLargeSetAsideFmt"};
inline QString shelfCopyFoundTooLargeSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyFoundTooLargeSetAsideFmt, {{"file", file}});
}
inline const l10n::Message shelfCopyFoundTooLarge{"shelfCopyFoundTooLarge"};
inline const l10n::Message shelfCopyFoundDamaged{"shelfCopyFoundDamaged"};
inline const l10n::Message shelfCopyFoundFolderFmt{"shelfCopyFoundFolderFmt"};
inline QString shelfCopyFoundFolder(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyFoundFolderFmt, {{"file", file}});
}

// The automatic save found the copy in the library folder unreadable and moved it aside.
inline const l10n::Message shelfCopySetAsideFmt{"shelfCopySetAsideFmt"};
inline QString shelfCopySetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopySetAsideFmt, {{"file", file}});
}
// The automatic save moved the copy in the library folder aside: too large to read, damaged
// (what could be read is in the new copy), or too large to merge with the library.
inline const l10n::Message shelfCopyTooLargeSetAsideFmt{"shelfCopyTooLargeSetAsideFmt"};
inline QString shelfCopyTooLargeSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyTooLargeSetAsideFmt, {{"file", file}});
}
inline const l10n::Message shelfCopyDamagedSetAsideFmt{"shelfCopyDamagedSetAsideFmt"};
inline QString shelfCopyDamagedSetAside(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyDamagedSetAsideFmt, {{"file", file}});
}
inline const l10n::Message shelfCopyTooLargeToMergeFmt{"shelfCopyTooLargeToMergeFmt"};
inline QString shelfCopyTooLargeToMerge(const AppLocalizations& l, const QString& file) {
    return l.format(shelfCopyTooLargeToMergeFmt, {{"file", file}});
}

}  // namespace msg
