#include "l10n/book_actions_messages.h"

namespace msg {

L10N_MESSAGE(bookMenuRead, "Read", "Lesen", "Читать", "阅读")
L10N_MESSAGE(bookMenuChangeAuthorSeries, "Change author and series", "Autor und Reihe ändern",
             "Изменить автора и серию", "更改作者和系列")
L10N_MESSAGE(bookMenuDelete, "Delete", "Löschen", "Удалить", "删除")

L10N_MESSAGE(deleteBookTitleFmt, "Delete “{title}”?", "„{title}“ löschen?", "Удалить «{title}»?",
             "删除“{title}”？")
L10N_MESSAGE(deleteBookText,
             "The file will be deleted from the library folder. This book's bookmarks will go "
             "too. If you need the file, choose “List only”: it will stay in the folder, and "
             "“Refresh library” won't bring the book back until you add it again.",
             "Die Datei wird aus dem Bibliotheksordner gelöscht. Die Lesezeichen dieses Buches "
             "verschwinden ebenfalls. Wenn Sie die Datei noch brauchen, wählen Sie „Nur aus der "
             "Liste“: Dann bleibt sie im Ordner, und „Bibliothek aktualisieren“ holt das Buch "
             "nicht zurück, bis Sie es wieder hinzufügen.",
             "Файл будет удалён из папки библиотеки. Закладки этой книги тоже удалятся. Если "
             "файл Вам нужен, выберите «Только из списка»: он останется в папке, и «Обновить "
             "библиотеку» не вернёт книгу, пока Вы не добавите её снова.",
             "文件将从书库文件夹中删除，这本书的书签也会一并删除。如果您还需要这个文件，"
             "请选择“仅从列表移除”：它会留在文件夹中，在您重新添加之前，“刷新书库”"
             "不会把这本书找回来。")
L10N_MESSAGE(deleteBookListOnly, "List only", "Nur aus der Liste", "Только из списка",
             "仅从列表移除")
L10N_MESSAGE(deleteBookWithFile, "Delete file", "Datei löschen", "Удалить файл", "删除文件")

L10N_MESSAGE(bookDeletedWithFileFmt, "Deleted “{title}” together with the file",
             "Ich habe „{title}“ samt Datei gelöscht", "Удалил «{title}» вместе с файлом",
             "已删除“{title}”及其文件")
L10N_MESSAGE(bookRemovedFromListFmt,
             "Removed “{title}” from the list, the file stayed in the folder",
             "Ich habe „{title}“ aus der Liste entfernt, die Datei ist im Ordner geblieben",
             "Убрал «{title}» из списка, файл остался в папке",
             "已将“{title}”从列表中移除，文件仍在文件夹中")
L10N_MESSAGE(bookDeleteProblemTitle, "Couldn't delete", "Löschen nicht möglich", "Не смог удалить",
             "无法删除")

L10N_MESSAGE(bookMoveConfirm, "Move", "Verschieben", "Перенести", "移动")
L10N_MESSAGE(bookMovedFmt, "Moved “{title}” to “{folder}”", "„{title}“ nach „{folder}“ verschoben",
             "Перенёс «{title}» в папку «{folder}»", "已将“{title}”移至“{folder}”")
L10N_MESSAGE(bookMoveProblemTitle, "Couldn't move", "Verschieben nicht möglich",
             "Не смог перенести", "无法移动")

}  // namespace msg
