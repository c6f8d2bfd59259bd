/*
 * Lists the library's placeholder names and busy or unusable-folder texts by id.
 */
#include "l10n/library_messages.h"

namespace msg {

L10N_MESSAGE(untitledBook)
L10N_MESSAGE(unknownAuthor)
L10N_MESSAGE(libraryWaiting)
L10N_MESSAGE(libraryInUse)
L10N_MESSAGE(libraryFolderUnusableFmt)

}  // namespace msg
