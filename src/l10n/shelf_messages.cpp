/*
 * Lists the messages about restoring, refusing and setting aside a shelf copy, one L10N_MESSAGE
 * line for each constant in the header.
 */
#include "l10n/shelf_messages.h"

namespace msg {

// The order follows the header, which makes it easy to compare the two lists when a message is
// added or removed.
L10N_MESSAGE(saveShelfToFile)

L10N_MESSAGE(notShelfCopyFmt)

L10N_MESSAGE(shelfCopyTooNew)

L10N_MESSAGE(shelfRestoredBooksFmt)
L10N_MESSAGE(shelfRestoredBookmarksFmt)

L10N_MESSAGE(shelfRestoredFmt)

L10N_MESSAGE(shelfKeptNewerFmt)

L10N_MESSAGE(shelfMissingFmt)

L10N_MESSAGE(shelfSkippedFmt)

L10N_MESSAGE(shelfDamagedFmt)

L10N_MESSAGE(shelfDamagedKept)

L10N_MESSAGE(shelfCopyTooLarge)

L10N_MESSAGE(shelfCopyFoundSetAsideFmt)

L10N_MESSAGE(shelfCopyFoundUnreadable)

L10N_MESSAGE(shelfCopyFoundTooNew)

L10N_MESSAGE(shelfCopyFoundTooLargeSetAsideFmt)

L10N_MESSAGE(shelfCopyFoundTooLarge)

L10N_MESSAGE(shelfCopyFoundDamaged)

L10N_MESSAGE(shelfCopyFoundFolderFmt)

L10N_MESSAGE(shelfCopySetAsideFmt)

L10N_MESSAGE(shelfCopyTooLargeSetAsideFmt)

L10N_MESSAGE(shelfCopyDamagedSetAsideFmt)

L10N_MESSAGE(shelfCopyTooLargeToMergeFmt)

}  // namespace msg
