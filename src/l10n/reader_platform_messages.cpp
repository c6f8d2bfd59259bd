/*
 * Lists the id of the reason given for keeping the screen on.
 */
#include "l10n/reader_platform_messages.h"

namespace msg {

L10N_MESSAGE(keepScreenOnReason)

}  // namespace msg
