/*
 * Declares the texts of the collection screens and the book card as messages that carry nothing
 * but their id. A message whose wording holds placeholders ends in Fmt and is followed by an
 * inline function that fills them through AppLocalizations::format. Screens call that function,
 * since the bare message has no values to insert.
 */
#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the library's collection screens and the book card.
namespace msg {

inline const l10n::Message libraryBack{"libraryBack"};
inline const l10n::Message libraryShowAsGrid{"libraryShowAsGrid"};
inline const l10n::Message libraryShowAsList{"libraryShowAsList"};

inline const l10n::Message libraryNoBooks{"libraryNoBooks"};
inline const l10n::Message libraryNoBooksHint{"libraryNoBooksHint"};
inline const l10n::Message libraryNoAuthors{"libraryNoAuthors"};
inline const l10n::Message libraryAuthorEmpty{"libraryAuthorEmpty"};
inline const l10n::Message libraryNoSeries{"libraryNoSeries"};
inline const l10n::Message librarySeriesEmpty{"librarySeriesEmpty"};
inline const l10n::Message libraryStatusEmptyFmt{"libraryStatusEmptyFmt"};
// The key "label" has to match the {label} placeholder in the wording of every language.
inline QString libraryStatusEmpty(const AppLocalizations& l, const QString& label) {
    return l.format(libraryStatusEmptyFmt, {{"label", label}});
}
inline const l10n::Message libraryStatusEmptyHint{"libraryStatusEmptyHint"};
inline const l10n::Message libraryNotInSeries{"libraryNotInSeries"};

inline const l10n::Message cardSeriesNumberFmt{"cardSeriesNumberFmt"};
// The number is taken as text, so how it is written is settled before the call; nothing is
// converted here.
inline QString cardSeriesNumber(const AppLocalizations& l, const QString& series,
                                const QString& number) {
    return l.format(cardSeriesNumberFmt, {{"series", series}, {"number", number}});
}
inline const l10n::Message cardReadPercentFmt{"cardReadPercentFmt"};
// Rounding belongs to the caller, as the percentage arrives as finished text.
inline QString cardReadPercent(const AppLocalizations& l, const QString& percent) {
    return l.format(cardReadPercentFmt, {{"percent", percent}});
}
inline const l10n::Message cardStatus{"cardStatus"};
inline const l10n::Message cardDescription{"cardDescription"};
inline const l10n::Message cardGenres{"cardGenres"};
inline const l10n::Message cardFormat{"cardFormat"};
inline const l10n::Message cardSize{"cardSize"};
inline const l10n::Message cardFile{"cardFile"};
inline const l10n::Message cardAdded{"cardAdded"};
inline const l10n::Message cardOpened{"cardOpened"};
inline const l10n::Message cardBookGone{"cardBookGone"};

}  // namespace msg
