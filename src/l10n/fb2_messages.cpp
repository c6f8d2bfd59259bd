#include "l10n/fb2_messages.h"

namespace msg {

L10N_MESSAGE(fb2ArchiveDamaged, "The file is damaged: couldn't open the archive",
             "Die Datei ist beschädigt: Ich konnte das Archiv nicht öffnen",
             "Файл повреждён: я не смог открыть архив", "文件已损坏：我无法打开压缩包")
L10N_MESSAGE(fb2NotInArchive, "There's no FB2 file in the archive", "Im Archiv ist keine FB2-Datei",
             "В архиве нет файла FB2", "压缩包里没有 FB2 文件")
L10N_MESSAGE(fb2InArchiveEmpty, "The file is damaged: the FB2 in the archive is empty",
             "Die Datei ist beschädigt: Die FB2-Datei im Archiv ist leer",
             "Файл повреждён: файл FB2 в архиве пустой", "文件已损坏：压缩包里的 FB2 文件是空的")
L10N_MESSAGE(fb2MarkupBroken, "The file is damaged: couldn't read the FB2 markup",
             "Die Datei ist beschädigt: Ich konnte das FB2-Markup nicht lesen",
             "Файл повреждён: я не смог прочитать разметку FB2", "文件已损坏：我无法读取 FB2 标记")
L10N_MESSAGE(fb2NoFictionBookRoot, "This isn't FB2: the file has no FictionBook root element",
             "Das ist kein FB2: Der Datei fehlt das Wurzelelement FictionBook",
             "Это не FB2: в файле нет корневого элемента FictionBook",
             "这不是 FB2：文件没有 FictionBook 根元素")

}  // namespace msg
