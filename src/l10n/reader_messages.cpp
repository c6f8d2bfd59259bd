/*
 * Lists the ids of the reader's tap hint, picture viewer and book dialogs. The series row and the
 * status confirmation contain values, so they are shown through readerInfoSeriesBook and
 * readerStatusSet from the header, and the rest are used as they stand.
 */
#include "l10n/reader_messages.h"

namespace msg {

L10N_MESSAGE(readerHintBackTitle)
L10N_MESSAGE(readerHintBackCaption)
L10N_MESSAGE(readerHintMenuTitle)
L10N_MESSAGE(readerHintMenuCaption)
L10N_MESSAGE(readerHintNextTitle)
L10N_MESSAGE(readerHintNextCaption)
L10N_MESSAGE(readerHintMore)
L10N_MESSAGE(readerHintClose)

L10N_MESSAGE(readerClose)

L10N_MESSAGE(readerInfoAuthor)
L10N_MESSAGE(readerInfoNoAuthor)
L10N_MESSAGE(readerInfoSeries)
L10N_MESSAGE(readerInfoSeriesBookFmt)
L10N_MESSAGE(readerInfoFormat)
L10N_MESSAGE(readerInfoSize)
L10N_MESSAGE(readerInfoStatus)
L10N_MESSAGE(readerInfoRead)

L10N_MESSAGE(readerStatusTitle)
L10N_MESSAGE(readerStatusSetFmt)

L10N_MESSAGE(readerFinishedTitle)
L10N_MESSAGE(readerFinishedQuestion)
L10N_MESSAGE(readerFinishedNotNow)
L10N_MESSAGE(readerFinishedMark)

}  // namespace msg
