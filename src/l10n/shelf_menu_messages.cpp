/*
 * Lists the messages of the menu commands and of the return of books into an empty library, one
 * L10N_MESSAGE line for each constant in the header and in the same order.
 */
#include "l10n/shelf_menu_messages.h"

namespace msg {

// For texts with values, the Fmt constant is named here and not the helper function:
// rescanNewFoundFmt is a message, while rescanNewFound only fills it in.
L10N_MESSAGE(rescanNewFoundFmt)
L10N_MESSAGE(rescanRemovedFmt)
L10N_MESSAGE(rescanMovedFmt)
L10N_MESSAGE(rescanCopiesFmt)
L10N_MESSAGE(rescanUnavailableFmt)

L10N_MESSAGE(refreshWorking)
L10N_MESSAGE(refreshFailedTitle)
L10N_MESSAGE(refreshFailedFmt)

L10N_MESSAGE(folderStoredHere)
L10N_MESSAGE(folderNoMove)
L10N_MESSAGE(folderClose)
L10N_MESSAGE(folderChange)
L10N_MESSAGE(folderWorking)
L10N_MESSAGE(folderChangedFmt)
L10N_MESSAGE(folderChangedWithCopyFmt)
L10N_MESSAGE(folderFailedTitle)
L10N_MESSAGE(folderFailedFmt)

L10N_MESSAGE(saveShelfEmpty)
L10N_MESSAGE(shelfFileWord)
L10N_MESSAGE(saveShelfDone)
L10N_MESSAGE(saveShelfFailedTitle)
L10N_MESSAGE(saveShelfFailedFmt)

L10N_MESSAGE(loadShelfWrongCopyTitle)
L10N_MESSAGE(loadShelfFailedTitle)
L10N_MESSAGE(loadShelfFailedFmt)

L10N_MESSAGE(languageSystemDefault)
L10N_MESSAGE(languageOwnName)

L10N_MESSAGE(aboutText)
L10N_MESSAGE(aboutVersionFmt)

L10N_MESSAGE(returnWorking)
L10N_MESSAGE(returnFoundFreshFmt)
L10N_MESSAGE(returnFoundCopyProblemFmt)
L10N_MESSAGE(returnFoundRestoredFmt)
L10N_MESSAGE(returnNoneTitle)
L10N_MESSAGE(returnNoneFmt)
L10N_MESSAGE(returnFailedTitle)
L10N_MESSAGE(returnFailedFmt)

}  // namespace msg
