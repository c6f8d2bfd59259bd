#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the library's collection screens and the book card.
namespace msg {

L10N_DECLARE(libraryBack)
L10N_DECLARE(libraryShowAsGrid)
L10N_DECLARE(libraryShowAsList)

L10N_DECLARE(libraryNoBooks)
L10N_DECLARE(libraryNoBooksHint)
L10N_DECLARE(libraryNoAuthors)
L10N_DECLARE(libraryAuthorEmpty)
L10N_DECLARE(libraryNoSeries)
L10N_DECLARE(librarySeriesEmpty)
L10N_DECLARE(libraryStatusEmptyFmt)
inline QString libraryStatusEmpty(const AppLocalizations& l, const QString& label) {
    return l.format(libraryStatusEmptyFmt, {{"label", label}});
}
L10N_DECLARE(libraryStatusEmptyHint)
L10N_DECLARE(libraryNotInSeries)

L10N_DECLARE(cardSeriesNumberFmt)
inline QString cardSeriesNumber(const AppLocalizations& l, const QString& series,
                                const QString& number) {
    return l.format(cardSeriesNumberFmt, {{"series", series}, {"number", number}});
}
L10N_DECLARE(cardReadPercentFmt)
inline QString cardReadPercent(const AppLocalizations& l, const QString& percent) {
    return l.format(cardReadPercentFmt, {{"percent", percent}});
}
L10N_DECLARE(cardStatus)
L10N_DECLARE(cardDescription)
L10N_DECLARE(cardGenres)
L10N_DECLARE(cardFormat)
L10N_DECLARE(cardSize)
L10N_DECLARE(cardFile)
L10N_DECLARE(cardAdded)
L10N_DECLARE(cardOpened)
L10N_DECLARE(cardBookGone)

}  // namespace msg
