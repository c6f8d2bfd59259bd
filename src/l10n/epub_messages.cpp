#include "l10n/epub_messages.h"

namespace msg {

L10N_MESSAGE(epubMarkupBroken, "The file is damaged: couldn't read the EPUB markup",
             "Die Datei ist beschädigt: Ich konnte das Markup des EPUB nicht lesen",
             "Файл повреждён: я не смог прочитать разметку EPUB",
             "文件已损坏：我无法读取 EPUB 的标记")
L10N_MESSAGE(epubNoPackage, "The file is damaged: the EPUB has no book description (OPF)",
             "Die Datei ist beschädigt: Im EPUB fehlt die Buchbeschreibung (OPF)",
             "Файл повреждён: в EPUB нет описания книги (OPF)",
             "文件已损坏：EPUB 中没有图书描述（OPF）")
L10N_MESSAGE(epubNoChapters, "The EPUB has no chapters to read",
             "Im EPUB sind keine Kapitel zum Lesen", "В EPUB нет глав для чтения",
             "EPUB 中没有可阅读的章节")
L10N_MESSAGE(epubNoText, "The EPUB has no text to read", "Im EPUB ist kein Text zum Lesen",
             "В EPUB нет текста для чтения", "EPUB 中没有可阅读的文字")

}  // namespace msg
