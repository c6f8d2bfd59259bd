#include "l10n/txt_messages.h"

namespace msg {

L10N_MESSAGE(txtNoText)

}  // namespace msg
