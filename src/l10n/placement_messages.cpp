/*
 * Lists the ids for two places: those starting with "place" followed by a capital belong to the
 * author and series dialog, those starting with "placement" to the placement screen. The two sets
 * keep separate ids even where their subjects meet, as with placeNoSeries and placementNoSeries,
 * so one can be reworded without touching the other.
 */
#include "l10n/placement_messages.h"

namespace msg {

L10N_MESSAGE(placeDialogTitle)
L10N_MESSAGE(placeFileFmt)
L10N_MESSAGE(placeAuthorLabel)
L10N_MESSAGE(placeAuthorHint)
L10N_MESSAGE(placeAuthorFolders)
L10N_MESSAGE(placeSeriesLabel)
L10N_MESSAGE(placeSeriesHint)
L10N_MESSAGE(placeNoSeries)
L10N_MESSAGE(placeNumberLabel)
L10N_MESSAGE(placeCancel)
L10N_MESSAGE(placeSkip)
L10N_MESSAGE(placeApplyRest)
L10N_MESSAGE(placeAdd)
L10N_MESSAGE(placeAuthorMissing)

L10N_MESSAGE(placementTitle)
L10N_MESSAGE(placementBlockedFmt)
L10N_MESSAGE(placementSameAsFmt)
L10N_MESSAGE(placementSkipped)
L10N_MESSAGE(placementNoAuthor)
L10N_MESSAGE(placementNoSeries)
// No-break spaces keep the number with its words.
L10N_MESSAGE(placementSeriesNumberFmt)
L10N_MESSAGE(placementCopyNote)
L10N_MESSAGE(placementNeedsInput)
L10N_MESSAGE(placementNoSeriesFound)
L10N_MESSAGE(placementSimilarSeries)
L10N_MESSAGE(placementPutIntoFmt)
L10N_MESSAGE(placementFillMissing)
L10N_MESSAGE(placementSort)
L10N_MESSAGE(placementReadInfoFmt)
L10N_MESSAGE(placementAuthorNotFound)
L10N_MESSAGE(placementSeriesNotFound)

}  // namespace msg
