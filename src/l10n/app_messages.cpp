/*
 * Passes the header and book tile messages to L10N_MESSAGE.
 */
#include "l10n/app_messages.h"

namespace msg {

L10N_MESSAGE(headerTagline)
L10N_MESSAGE(tileBookCardTooltip)

}  // namespace msg
