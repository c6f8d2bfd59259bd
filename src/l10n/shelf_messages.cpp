#include "l10n/shelf_messages.h"

namespace msg {

L10N_MESSAGE(saveShelfToFile, "Save shelf to file", "Regal in Datei speichern",
             "Сохранить полку в файл", "将书架保存到文件")

L10N_MESSAGE(notShelfCopyFmt,
             "This isn't a [Lunoka]Reader shelf copy. Choose the file “{file}” or the one you "
             "saved with “{action}”.",
             "Das ist keine Regalkopie von [Lunoka]Reader. Wählen Sie die Datei „{file}“ oder "
             "die, die Sie mit „{action}“ gespeichert haben.",
             "Это не копия полки [Lunoka]Reader. Выберите файл «{file}» или тот, который Вы "
             "сохранили командой «{action}».",
             "这不是 [Lunoka]Reader 的书架副本。请选择文件“{file}”，或您用“{action}”保存的文件。")

L10N_MESSAGE(shelfCopyTooNew,
             "The copy was made by a newer version of the program. Update [Lunoka]Reader and "
             "load it again.",
             "Die Kopie wurde mit einer neueren Version des Programms erstellt. Aktualisieren Sie "
             "[Lunoka]Reader und laden Sie sie erneut.",
             "Копия сделана более новой версией программы. Обновите [Lunoka]Reader и загрузите "
             "её снова.",
             "这份副本由更新版本的程序制作。请更新 [Lunoka]Reader 后再载入一次。")

L10N_MESSAGE(shelfRestoredBooksFmt, "books: {count}", "Bücher: {count}", "книги: {count}",
             "书籍：{count}")
L10N_MESSAGE(shelfRestoredBookmarksFmt, "bookmarks: {count}", "Lesezeichen: {count}",
             "закладки: {count}", "书签：{count}")

L10N_MESSAGE(shelfRestoredFmt, "Restored the shelf: {list}.",
             "Ich habe das Regal wiederhergestellt: {list}.", "Я восстановил полку: {list}.",
             "我已恢复书架：{list}。")

L10N_MESSAGE(shelfKeptNewerFmt,
             "{count} left as is: they were read here later than the copy was made.",
             "Unverändert gelassene Bücher: {count} — sie wurden hier nach dem Erstellen der "
             "Kopie gelesen.",
             "Книг, оставленных без изменений: {count} — их читали здесь позже, чем была сделана "
             "копия.",
             "{count} 本保持原样：它们在这里被阅读的时间晚于副本的制作时间。")

L10N_MESSAGE(shelfMissingFmt,
             "{count} from the copy are not in the library folder — add their files, and I'll "
             "restore their reading positions the next time you load the copy.",
             "Bücher aus der Kopie, die nicht im Bibliotheksordner liegen: {count} — fügen Sie "
             "ihre Dateien hinzu, dann stelle ich ihre Lesepositionen wieder her, wenn Sie die "
             "Kopie das nächste Mal laden.",
             "Книг из копии, которых нет в папке библиотеки: {count} — добавьте их файлы, и я "
             "восстановлю их позиции чтения, когда Вы в следующий раз загрузите копию.",
             "副本中有 {count} 本不在书库文件夹中——请添加它们的文件，"
             "下次您载入副本时我会恢复它们的阅读位置。")

}  // namespace msg
