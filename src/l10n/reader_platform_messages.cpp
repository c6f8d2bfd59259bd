#include "l10n/reader_platform_messages.h"

namespace msg {

L10N_MESSAGE(keepScreenOnReason, "Reading a book", "Ein Buch wird gelesen", "Чтение книги",
             "正在阅读图书")

}  // namespace msg
