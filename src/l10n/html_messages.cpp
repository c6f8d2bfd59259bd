#include "l10n/html_messages.h"

namespace msg {

L10N_MESSAGE(htmlNoText, "The file has no text to read", "In der Datei ist kein Text zum Lesen",
             "В файле нет текста для чтения", "文件中没有可阅读的文字")

}  // namespace msg
