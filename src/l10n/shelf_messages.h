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

}  // namespace msg
