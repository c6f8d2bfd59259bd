#include "l10n/library_messages.h"

namespace msg {

L10N_MESSAGE(untitledBook, "Untitled", "Ohne Titel", "Без названия", "无标题")
L10N_MESSAGE(unknownAuthor, "Unknown author", "Unbekannter Autor", "Без автора", "佚名")
L10N_MESSAGE(libraryWaiting,
             "Another library task is still running — I'll start as soon as it's done…",
             "Eine andere Arbeit an der Bibliothek läuft noch — ich beginne, sobald sie fertig "
             "ist…",
             "Ещё идёт другая работа с библиотекой — начну, как только она закончится…",
             "书库的另一项操作还在进行——它一完成我就开始…")
L10N_MESSAGE(libraryInUse,
             "Another [Lunoka]Reader program is working with this library right now. Wait until "
             "it has finished, then start me again.",
             "Gerade arbeitet ein anderes [Lunoka]Reader-Programm mit dieser Bibliothek. Warten "
             "Sie, bis es fertig ist, und starten Sie mich dann noch einmal.",
             "С этой библиотекой сейчас работает другая программа [Lunoka]Reader. Дождитесь, "
             "пока она закончит, и запустите меня снова.",
             "另一个 [Lunoka]Reader 程序正在使用这个书库。请等它完成后再启动我。")

}  // namespace msg
