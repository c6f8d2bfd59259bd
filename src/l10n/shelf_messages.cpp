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

L10N_MESSAGE(shelfSkippedFmt,
             "Entries of the copy that I couldn't read in full: {count} — I left out what was "
             "damaged.",
             "Einträge der Kopie, die ich nicht vollständig lesen konnte: {count} — das "
             "Beschädigte habe ich ausgelassen.",
             "Записей копии, которые я не смог прочитать полностью: {count} — повреждённое я "
             "пропустил.",
             "副本中有 {count} 条记录我无法完整读取：我已略过损坏的部分。")

L10N_MESSAGE(shelfDamagedFmt,
             "The copy is damaged; I took back the entries I could still read: {count}.",
             "Die Kopie ist beschädigt; ich habe die Einträge übernommen, die sich noch lesen "
             "ließen: {count}.",
             "Копия повреждена; я взял из неё записи, которые ещё удалось прочитать: {count}.",
             "副本已损坏；我取回了仍能读取的记录：{count} 条。")

L10N_MESSAGE(shelfDamagedKept,
             "I'll keep the damaged file beside the new copy and won't write over it.",
             "Die beschädigte Datei bewahre ich neben der neuen Kopie auf und überschreibe sie "
             "nicht.",
             "Повреждённый файл я сохраню рядом с новой копией и не буду его перезаписывать.",
             "我会把损坏的文件保留在新副本旁边，不会覆盖它。")

L10N_MESSAGE(shelfCopyTooLarge,
             "The file is larger than 64 MB — too large for a shelf copy, so I didn't read it.",
             "Die Datei ist größer als 64 MB — zu groß für eine Regalkopie, deshalb habe ich sie "
             "nicht gelesen.",
             "Файл больше 64 МБ — слишком большой для копии полки, поэтому я не стал его читать.",
             "这个文件大于 64 MB，对书架副本来说太大了，所以我没有读取它。")

L10N_MESSAGE(shelfCopyFoundSetAsideFmt,
             "The shelf copy in the folder couldn't be read, so I kept it as “{file}” and won't "
             "write over it.",
             "Die Regalkopie im Ordner ließ sich nicht lesen; ich habe sie als „{file}“ "
             "aufbewahrt und überschreibe sie nicht.",
             "Копию полки в папке не удалось прочитать, поэтому я сохранил её как «{file}» и не "
             "буду её перезаписывать.",
             "文件夹里的书架副本无法读取，我已把它保留为“{file}”，不会覆盖它。")

L10N_MESSAGE(shelfCopyFoundUnreadable,
             "The shelf copy in the folder couldn't be read; I left it as it is.",
             "Die Regalkopie im Ordner ließ sich nicht lesen; ich habe sie so gelassen, wie sie "
             "ist.",
             "Копию полки в папке не удалось прочитать; я оставил её как есть.",
             "文件夹里的书架副本无法读取；我没有改动它。")

L10N_MESSAGE(shelfCopyFoundTooNew,
             "The shelf copy in the folder was made by a newer version of the program — update "
             "[Lunoka]Reader to take its reading positions and bookmarks back. I won't write over "
             "it.",
             "Die Regalkopie im Ordner stammt von einer neueren Version des Programms — "
             "aktualisieren Sie [Lunoka]Reader, um ihre Lesepositionen und Lesezeichen "
             "zurückzuholen. Ich überschreibe sie nicht.",
             "Копия полки в папке сделана более новой версией программы — обновите "
             "[Lunoka]Reader, чтобы вернуть из неё позиции чтения и закладки. Я не буду её "
             "перезаписывать.",
             "文件夹里的书架副本由更新版本的程序制作——请更新 [Lunoka]Reader "
             "以取回其中的阅读位置和书签。我不会覆盖它。")

L10N_MESSAGE(shelfCopyFoundTooLargeSetAsideFmt,
             "The shelf copy in the folder is larger than 64 MB, too large to read, so I kept it "
             "as “{file}” and won't write over it.",
             "Die Regalkopie im Ordner ist größer als 64 MB und zu groß zum Lesen; ich habe sie "
             "als „{file}“ aufbewahrt und überschreibe sie nicht.",
             "Копия полки в папке больше 64 МБ — слишком большая, чтобы её читать, поэтому я "
             "сохранил её как «{file}» и не буду её перезаписывать.",
             "文件夹里的书架副本大于 64 MB，太大无法读取，我已把它保留为“{file}”，不会覆盖它。")

L10N_MESSAGE(shelfCopyFoundTooLarge,
             "The shelf copy in the folder is larger than 64 MB, too large to read; I left it as "
             "it is.",
             "Die Regalkopie im Ordner ist größer als 64 MB und zu groß zum Lesen; ich habe sie "
             "so gelassen, wie sie ist.",
             "Копия полки в папке больше 64 МБ — слишком большая, чтобы её читать; я оставил её "
             "как есть.",
             "文件夹里的书架副本大于 64 MB，太大无法读取；我没有改动它。")

L10N_MESSAGE(shelfCopyFoundDamaged,
             "The shelf copy in the folder is damaged; I'll keep it beside the new one and won't "
             "write over it.",
             "Die Regalkopie im Ordner ist beschädigt; ich bewahre sie neben der neuen auf und "
             "überschreibe sie nicht.",
             "Копия полки в папке повреждена; я сохраню её рядом с новой и не буду её "
             "перезаписывать.",
             "文件夹里的书架副本已损坏；我会把它保留在新副本旁边，不会覆盖它。")

L10N_MESSAGE(shelfCopyFoundFolderFmt,
             "A folder named “{file}” stands where the shelf copy belongs in the library folder. "
             "I left it as it is, so I can't save the copy there until you move or rename it.",
             "Im Bibliotheksordner steht ein Ordner namens „{file}“ dort, wo die Regalkopie "
             "hingehört. Ich habe ihn so gelassen, wie er ist, und kann die Kopie dort erst "
             "speichern, wenn Sie ihn verschieben oder umbenennen.",
             "В папке библиотеки на месте копии полки стоит папка «{file}». Я оставил её как есть "
             "и не смогу сохранять туда копию, пока Вы её не переместите или не переименуете.",
             "书库文件夹中，书架副本应在的位置有一个名为“{file}”的文件夹。我没有改动它；"
             "在您移走或重命名它之前，我无法在那里保存副本。")

L10N_MESSAGE(shelfCopySetAsideFmt,
             "The shelf copy in the library folder couldn't be read. I kept it as “{file}” and "
             "saved a new one beside it.",
             "Die Regalkopie im Bibliotheksordner ließ sich nicht lesen. Ich habe sie als "
             "„{file}“ aufbewahrt und daneben eine neue gespeichert.",
             "Копию полки в папке библиотеки не удалось прочитать. Я сохранил её как «{file}» и "
             "записал рядом новую.",
             "书库文件夹里的书架副本无法读取。我已把它保留为“{file}”，并在旁边保存了一份新的。")

}  // namespace msg
