/*
 * Holds the texts shown while books are added, each as a message object built from the id under
 * which its wording is looked up; an id without a wording shows up as the id itself. The messages
 * ending in Fmt have placeholders and come with a function that fills them through
 * AppLocalizations::format, while the rest suit AppLocalizations::text. The names given to format
 * must match the placeholders in every language's wording, because an unmatched {name} stays in
 * the text as it is.
 */
#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of adding books: the files set aside, the copying, the failures and the summary.
namespace msg {

inline const l10n::Message addSystemFile{"addSystemFile"};
inline const l10n::Message addNotABook{"addNotABook"};

// The picker's one filter: its name and the patterns.
inline const l10n::Message addPickerFilterFmt{"addPickerFilterFmt"};
inline QString addPickerFilter(const AppLocalizations& l, const QString& patterns) {
    return l.format(addPickerFilterFmt, {{"patterns", patterns}});
}
inline const l10n::Message addPickerFailedTitle{"addPickerFailedTitle"};
inline const l10n::Message addPickerFailedMessage{"addPickerFailedMessage"};
inline const l10n::Message addReadFailedTitle{"addReadFailedTitle"};
inline const l10n::Message addReadFailedMessageFmt{"addReadFailedMessageFmt"};
inline QString addReadFailedMessage(const AppLocalizations& l, const QString& reason) {
    return l.format(addReadFailedMessageFmt, {{"reason", reason}});
}
// The button that closes a failure dialog.

inline const l10n::Message addCopying{"addCopying"};
inline const l10n::Message addCopyingOneFmt{"addCopyingOneFmt"};
inline QString addCopyingOne(const AppLocalizations& l, long long position, long long count,
                             const QString& title) {
    // QString::number writes plain digits without group separators, so a count of 1200 reads
    // "1200" in every language.
    return l.format(addCopyingOneFmt, {{"position", QString::number(position)},
                                       {"count", QString::number(count)},
                                       {"title", title}});
}
inline const l10n::Message addAlreadyThereFmt{"addAlreadyThereFmt"};
inline QString addAlreadyThere(const AppLocalizations& l, const QString& title) {
    return l.format(addAlreadyThereFmt, {{"title", title}});
}
inline const l10n::Message addCouldNotSaveFmt{"addCouldNotSaveFmt"};
inline QString addCouldNotSave(const AppLocalizations& l, const QString& reason) {
    return l.format(addCouldNotSaveFmt, {{"reason", reason}});
}

inline const l10n::Message addSummaryFmt{"addSummaryFmt"};
inline QString addSummary(const AppLocalizations& l, long long added, long long alreadyThere,
                          long long didNotOpen) {
    // Two placeholder names differ from the parameters: alreadyThere fills {already} and
    // didNotOpen fills {failed}. Counts of 3, 1 and 0 go in as "3", "1" and "0": a zero isn't left
    // out, and no plural form is chosen.
    return l.format(addSummaryFmt, {{"added", QString::number(added)},
                                    {"already", QString::number(alreadyThere)},
                                    {"failed", QString::number(didNotOpen)}});
}
inline const l10n::Message addDidNotOpenLabel{"addDidNotOpenLabel"};
// Has no placeholder, unlike addAlreadyThereFmt, which takes the title.
inline const l10n::Message addAlreadyThereLabel{"addAlreadyThereLabel"};
inline const l10n::Message addDone{"addDone"};

}  // namespace msg
