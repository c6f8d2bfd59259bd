/*
 * Passes every message that the matching header declares for adding books to L10N_MESSAGE once, so
 * renaming a message there means renaming its line here too.
 */
#include "l10n/add_books_messages.h"

namespace msg {

L10N_MESSAGE(addSystemFile)
L10N_MESSAGE(addNotABook)

L10N_MESSAGE(addPickerFilterFmt)

L10N_MESSAGE(addPickerFailedTitle)
L10N_MESSAGE(addPickerFailedMessage)
L10N_MESSAGE(addReadFailedTitle)
L10N_MESSAGE(addReadFailedMessageFmt)

L10N_MESSAGE(addCopying)
L10N_MESSAGE(addCopyingOneFmt)
L10N_MESSAGE(addAlreadyThereFmt)
L10N_MESSAGE(addCouldNotSaveFmt)

L10N_MESSAGE(addSummaryFmt)
L10N_MESSAGE(addDidNotOpenLabel)
L10N_MESSAGE(addAlreadyThereLabel)
L10N_MESSAGE(addDone)

}  // namespace msg
