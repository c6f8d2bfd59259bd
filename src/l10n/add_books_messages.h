#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of adding books: the files set aside, the copying, the failures and the summary.
namespace msg {

L10N_DECLARE(addSystemFile)
L10N_DECLARE(addNotABook)

// The picker's one filter: its name and the patterns.
L10N_DECLARE(addPickerFilterFmt)
inline QString addPickerFilter(const AppLocalizations& l, const QString& patterns) {
    return l.format(addPickerFilterFmt, {{"patterns", patterns}});
}
L10N_DECLARE(addPickerFailedTitle)
L10N_DECLARE(addPickerFailedMessage)
L10N_DECLARE(addReadFailedTitle)
L10N_DECLARE(addReadFailedMessageFmt)
inline QString addReadFailedMessage(const AppLocalizations& l, const QString& reason) {
    return l.format(addReadFailedMessageFmt, {{"reason", reason}});
}
// The button that closes a failure dialog.

L10N_DECLARE(addCopying)
L10N_DECLARE(addCopyingOneFmt)
inline QString addCopyingOne(const AppLocalizations& l, long long position, long long count,
                             const QString& title) {
    return l.format(addCopyingOneFmt, {{"position", QString::number(position)},
                                       {"count", QString::number(count)},
                                       {"title", title}});
}
L10N_DECLARE(addAlreadyThereFmt)
inline QString addAlreadyThere(const AppLocalizations& l, const QString& title) {
    return l.format(addAlreadyThereFmt, {{"title", title}});
}
L10N_DECLARE(addCouldNotSaveFmt)
inline QString addCouldNotSave(const AppLocalizations& l, const QString& reason) {
    return l.format(addCouldNotSaveFmt, {{"reason", reason}});
}

L10N_DECLARE(addSummaryFmt)
inline QString addSummary(const AppLocalizations& l, long long added, long long alreadyThere,
                          long long didNotOpen) {
    return l.format(addSummaryFmt, {{"added", QString::number(added)},
                                    {"already", QString::number(alreadyThere)},
                                    {"failed", QString::number(didNotOpen)}});
}
L10N_DECLARE(addDidNotOpenLabel)
L10N_DECLARE(addAlreadyThereLabel)
L10N_DECLARE(addDone)

}  // namespace msg
