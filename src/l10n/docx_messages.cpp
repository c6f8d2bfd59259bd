#include "l10n/docx_messages.h"

namespace msg {

L10N_MESSAGE(docxNoDocumentText, "The file is damaged: the DOCX has no document text",
             "Die Datei ist beschädigt: Die DOCX-Datei enthält keinen Dokumenttext",
             "Файл повреждён: в DOCX нет текста документа", "文件已损坏：DOCX 中没有文档正文")
L10N_MESSAGE(docxBrokenMarkup, "The file is damaged: couldn't read the DOCX markup",
             "Die Datei ist beschädigt: Ich konnte das DOCX-Markup nicht lesen",
             "Файл повреждён: я не смог прочитать разметку DOCX",
             "文件已损坏：我无法读取 DOCX 的标记")
L10N_MESSAGE(docxNoText, "The document has no text to read", "Im Dokument ist kein Text zum Lesen",
             "В документе нет текста для чтения", "文档中没有可阅读的文字")

}  // namespace msg
