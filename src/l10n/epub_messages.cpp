/*
 * Passes the messages of the EPUB reader to L10N_MESSAGE.
 */
#include "l10n/epub_messages.h"

namespace msg {

L10N_MESSAGE(epubMarkupBroken)
L10N_MESSAGE(epubNoPackage)
L10N_MESSAGE(epubNoChapters)
L10N_MESSAGE(epubNoText)

}  // namespace msg
