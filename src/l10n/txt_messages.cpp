#include "l10n/txt_messages.h"

namespace msg {

L10N_MESSAGE(txtNoText, "The file is empty: it has no text",
             "Die Datei ist leer: Sie enthält keinen Text", "Файл пустой: в нём нет текста",
             "文件是空的：里面没有文字")

}  // namespace msg
