/*
 * Names the RTF reader's two messages, declared in the header, to L10N_MESSAGE.
 */
#include "l10n/rtf_messages.h"

namespace msg {

L10N_MESSAGE(rtfNotRtf)
L10N_MESSAGE(rtfNoText)

}  // namespace msg
