#include "l10n/formats_messages.h"

namespace msg {

L10N_MESSAGE(pdfNotAsText, "PDF opens in the PDF viewer, not as text",
             "PDF wird im PDF-Betrachter geöffnet, nicht als Text",
             "PDF открывается в просмотрщике PDF, а не как текст",
             "PDF 在 PDF 查看器中打开，而不是作为文本")
L10N_MESSAGE(markupNestedTooDeeply, "The file is too complex: the markup is nested too deeply",
             "Die Datei ist zu komplex: Das Markup ist zu tief verschachtelt",
             "Файл слишком сложный: разметка вложена слишком глубоко", "文件过于复杂：标记嵌套太深")
L10N_MESSAGE(fileDamagedOrNotBook, "The file is damaged or isn't a book",
             "Die Datei ist beschädigt oder kein Buch", "Файл повреждён или это не книга",
             "文件已损坏或不是一本书")
L10N_MESSAGE(fileEmpty, "The file is empty: it has no bytes at all",
             "Die Datei ist leer: Sie enthält kein einziges Byte",
             "Файл пустой: в нём нет ни одного байта", "文件是空的：里面一个字节都没有")

}  // namespace msg
