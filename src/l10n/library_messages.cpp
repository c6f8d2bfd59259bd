#include "l10n/library_messages.h"

namespace msg {

L10N_MESSAGE(untitledBook, "Untitled", "Ohne Titel", "Без названия", "无标题")
L10N_MESSAGE(unknownAuthor, "Unknown author", "Unbekannter Autor", "Без автора", "佚名")

}  // namespace msg
