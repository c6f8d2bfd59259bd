/*
 * Lists the text for a closed book database under its id.
 */
#include "l10n/library_database_messages.h"

namespace msg {

L10N_MESSAGE(libraryDatabaseClosed)

}  // namespace msg
