/*
 * Lists the messages shared between screens, one L10N_MESSAGE line for each constant in the
 * header, in the same groups.
 */
#include "l10n/ui_common_messages.h"

namespace msg {

// The four reading statuses are separate messages, so each can be worded on its own in every
// language.
L10N_MESSAGE(statusUnread)
L10N_MESSAGE(statusPlanned)
L10N_MESSAGE(statusReading)
L10N_MESSAGE(statusFinished)

L10N_MESSAGE(durationUnderMinute)
L10N_MESSAGE(durationMinutesFmt)
L10N_MESSAGE(durationHoursFmt)
L10N_MESSAGE(durationHoursMinutesFmt)

L10N_MESSAGE(readingForFmt)
L10N_MESSAGE(readingForAndLeftFmt)

L10N_MESSAGE(lastReadTodayFmt)
L10N_MESSAGE(lastReadYesterdayFmt)
L10N_MESSAGE(lastReadOnFmt)

L10N_MESSAGE(seriesNumberedFmt)

L10N_MESSAGE(reasonOutOfSpace)
L10N_MESSAGE(reasonNoAccess)
L10N_MESSAGE(reasonNotFound)
L10N_MESSAGE(reasonInUse)
L10N_MESSAGE(reasonFileFailure)
L10N_MESSAGE(reasonMalformed)
L10N_MESSAGE(reasonInternal)

L10N_MESSAGE(copyDetails)
L10N_MESSAGE(copiedDetails)

// The button that closes a problem dialog.
L10N_MESSAGE(gotIt)

}  // namespace msg
