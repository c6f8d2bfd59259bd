#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the placement screen and of the author and series dialog.
namespace msg {

// The author and series dialog.
L10N_DECLARE(placeDialogTitle)
L10N_DECLARE(placeFileFmt)
inline QString placeFile(const AppLocalizations& l, const QString& title) {
    return l.format(placeFileFmt, {{"title", title}});
}
L10N_DECLARE(placeAuthorLabel)
L10N_DECLARE(placeAuthorHint)
L10N_DECLARE(placeAuthorFolders)
L10N_DECLARE(placeSeriesLabel)
L10N_DECLARE(placeSeriesHint)
L10N_DECLARE(placeNoSeries)
L10N_DECLARE(placeNumberLabel)
L10N_DECLARE(placeCancel)
L10N_DECLARE(placeSkip)
L10N_DECLARE(placeApplyRest)
L10N_DECLARE(placeAdd)
L10N_DECLARE(placeAuthorMissing)

// The placement screen.
L10N_DECLARE(placementTitle)
L10N_DECLARE(placementBlockedFmt)
inline QString placementBlocked(const AppLocalizations& l, long long count, long long blocking) {
    return l.format(placementBlockedFmt,
                    {{"count", QString::number(count)}, {"blocking", QString::number(blocking)}});
}
L10N_DECLARE(placementSameAsFmt)
inline QString placementSameAs(const AppLocalizations& l, const QString& title) {
    return l.format(placementSameAsFmt, {{"title", title}});
}
L10N_DECLARE(placementSkipped)
L10N_DECLARE(placementNoAuthor)
L10N_DECLARE(placementNoSeries)
L10N_DECLARE(placementSeriesNumberFmt)
inline QString placementSeriesNumber(const AppLocalizations& l, const QString& series,
                                     const QString& number) {
    return l.format(placementSeriesNumberFmt, {{"series", series}, {"number", number}});
}
L10N_DECLARE(placementCopyNote)
L10N_DECLARE(placementNeedsInput)
L10N_DECLARE(placementNoSeriesFound)
L10N_DECLARE(placementSimilarSeries)
L10N_DECLARE(placementPutIntoFmt)
inline QString placementPutInto(const AppLocalizations& l, const QString& name) {
    return l.format(placementPutIntoFmt, {{"name", name}});
}
L10N_DECLARE(placementFillMissing)
L10N_DECLARE(placementSort)
L10N_DECLARE(placementReadInfoFmt)
inline QString placementReadInfo(const AppLocalizations& l, const QString& author,
                                 const QString& series) {
    return l.format(placementReadInfoFmt, {{"author", author}, {"series", series}});
}
L10N_DECLARE(placementAuthorNotFound)
L10N_DECLARE(placementSeriesNotFound)

}  // namespace msg
