/*
 * Declares the texts of the placement screen and its dialog, each as a message known by id. Plain
 * labels are looked up directly, while a message ending in Fmt goes through the function after it,
 * which pairs placeholder names with values and hands both to AppLocalizations::format. The
 * functions keep no state, so the language depends only on the AppLocalizations passed in.
 */
#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the placement screen and of the author and series dialog.
namespace msg {

// The author and series dialog.
inline const l10n::Message placeDialogTitle{"placeDialogTitle"};
inline const l10n::Message placeFileFmt{"placeFileFmt"};
// The key "title" must stay the same as the {title} placeholder in the translations; renaming one
// side alone breaks the pairing.
inline QString placeFile(const AppLocalizations& l, const QString& title) {
    return l.format(placeFileFmt, {{"title", title}});
}
inline const l10n::Message placeAuthorLabel{"placeAuthorLabel"};
inline const l10n::Message placeAuthorHint{"placeAuthorHint"};
inline const l10n::Message placeAuthorFolders{"placeAuthorFolders"};
inline const l10n::Message placeSeriesLabel{"placeSeriesLabel"};
inline const l10n::Message placeSeriesHint{"placeSeriesHint"};
inline const l10n::Message placeNoSeries{"placeNoSeries"};
inline const l10n::Message placeNumberLabel{"placeNumberLabel"};
inline const l10n::Message placeCancel{"placeCancel"};
inline const l10n::Message placeSkip{"placeSkip"};
inline const l10n::Message placeApplyRest{"placeApplyRest"};
inline const l10n::Message placeAdd{"placeAdd"};
inline const l10n::Message placeAuthorMissing{"placeAuthorMissing"};

// The placement screen.
inline const l10n::Message placementTitle{"placementTitle"};
inline const l10n::Message placementBlockedFmt{"placementBlockedFmt"};
// QString::number writes plain digits without group separators, so a count of 1200 with 3 blocking
// is passed on as "1200" and "3". Both values go in by name, which lets a language put them in
// either order.
inline QString placementBlocked(const AppLocalizations& l, long long count, long long blocking) {
    return l.format(placementBlockedFmt,
                    {{"count", QString::number(count)}, {"blocking", QString::number(blocking)}});
}
inline const l10n::Message placementSameAsFmt{"placementSameAsFmt"};
// The title is passed on as it is; any shortening has to happen before the call.
inline QString placementSameAs(const AppLocalizations& l, const QString& title) {
    return l.format(placementSameAsFmt, {{"title", title}});
}
inline const l10n::Message placementSkipped{"placementSkipped"};
inline const l10n::Message placementNoAuthor{"placementNoAuthor"};
inline const l10n::Message placementNoSeries{"placementNoSeries"};
inline const l10n::Message placementSeriesNumberFmt{"placementSeriesNumberFmt"};
// The number is a string, so a value such as "2.5" can be passed without a conversion here.
inline QString placementSeriesNumber(const AppLocalizations& l, const QString& series,
                                     const QString& number) {
    return l.format(placementSeriesNumberFmt, {{"series", series}, {"number", number}});
}
inline const l10n::Message placementCopyNote{"placementCopyNote"};
inline const l10n::Message placementNeedsInput{"placementNeedsInput"};
inline const l10n::Message placementNoSeriesFound{"placementNoSeriesFound"};
inline const l10n::Message placementSimilarSeries{"placementSimilarSeries"};
inline const l10n::Message placementPutIntoFmt{"placementPutIntoFmt"};
// The parameter is a bare name, and the words around it come from the translation.
inline QString placementPutInto(const AppLocalizations& l, const QString& name) {
    return l.format(placementPutIntoFmt, {{"name", name}});
}
inline const l10n::Message placementFillMissing{"placementFillMissing"};
inline const l10n::Message placementSort{"placementSort"};
inline const l10n::Message placementReadInfoFmt{"placementReadInfoFmt"};
// Both values are always passed, even when one is empty, so the caller decides what stands for an
// absent author or series.
inline QString placementReadInfo(const AppLocalizations& l, const QString& author,
                                 const QString& series) {
    return l.format(placementReadInfoFmt, {{"author", author}, {"series", series}});
}
inline const l10n::Message placementAuthorNotFound{"placementAuthorNotFound"};
inline const l10n::Message placementSeriesNotFound{"placementSeriesNotFound"};

}  // namespace msg
