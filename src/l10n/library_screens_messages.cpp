/*
 * Lists the ids of the collection screens' texts first, then those of the book card. The same ids
 * are declared in the header, so adding or renaming a message means changing both places.
 */
#include "l10n/library_screens_messages.h"

namespace msg {

L10N_MESSAGE(libraryBack)
L10N_MESSAGE(libraryShowAsGrid)
L10N_MESSAGE(libraryShowAsList)

L10N_MESSAGE(libraryNoBooks)
L10N_MESSAGE(libraryNoBooksHint)
L10N_MESSAGE(libraryNoAuthors)
L10N_MESSAGE(libraryAuthorEmpty)
L10N_MESSAGE(libraryNoSeries)
L10N_MESSAGE(librarySeriesEmpty)
L10N_MESSAGE(libraryStatusEmptyFmt)
L10N_MESSAGE(libraryStatusEmptyHint)
L10N_MESSAGE(libraryNotInSeries)

L10N_MESSAGE(cardSeriesNumberFmt)
L10N_MESSAGE(cardReadPercentFmt)
L10N_MESSAGE(cardStatus)
L10N_MESSAGE(cardDescription)
L10N_MESSAGE(cardGenres)
L10N_MESSAGE(cardFormat)
L10N_MESSAGE(cardSize)
L10N_MESSAGE(cardFile)
L10N_MESSAGE(cardAdded)
L10N_MESSAGE(cardOpened)
L10N_MESSAGE(cardBookGone)

}  // namespace msg
