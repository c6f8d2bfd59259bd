#include "l10n/rtf_messages.h"

namespace msg {

L10N_MESSAGE(
    rtfNotRtf, "This isn't RTF: the file doesn't start with {\\rtf — it may be in another format",
    "Das ist kein RTF: Die Datei beginnt nicht mit {\\rtf — vielleicht hat sie ein anderes Format",
    "Это не RTF: файл не начинается с {\\rtf — возможно, он в другом формате",
    "这不是 RTF：文件不是以 {\\rtf 开头——它可能是另一种格式")
L10N_MESSAGE(rtfNoText, "No text found in the RTF file",
             "Ich habe in der RTF-Datei keinen Text gefunden", "Я не нашёл текста в файле RTF",
             "我在 RTF 文件中没有找到文本")

}  // namespace msg
