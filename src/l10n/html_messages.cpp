#include "l10n/html_messages.h"

namespace msg {

L10N_MESSAGE(htmlNoText)

}  // namespace msg
