#include "l10n/import_messages.h"

namespace msg {

L10N_MESSAGE(couldNotOpenFileFmt, "Couldn't open the file {file}: {reason}",
             "Ich konnte die Datei {file} nicht öffnen: {reason}",
             "Я не смог открыть файл {file}: {reason}", "我无法打开文件 {file}：{reason}")

L10N_MESSAGE(importFileUnreadable,
             "the file can't be read — it may have been moved, or there's no access to it",
             "die Datei lässt sich nicht lesen — vielleicht wurde sie verschoben, oder es fehlt "
             "der Zugriff darauf",
             "файл не читается — возможно, его переместили или к нему нет доступа",
             "无法读取该文件——它可能已被移动，或者没有访问权限")

L10N_MESSAGE(importFileEmpty, "the file is empty", "die Datei ist leer", "файл пустой",
             "文件是空的")

L10N_MESSAGE(
    importFormatUnsupported,
    "I can't read this format. Supported: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, DOCX and PDF",
    "Dieses Format kann ich nicht lesen. Unterstützt: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, "
    "DOCX und PDF",
    "Я не умею читать этот формат. Поддерживаются: FB2, FB2.ZIP, EPUB, TXT, HTML, RTF, "
    "DOCX и PDF",
    "我无法读取这种格式。支持的格式：FB2、FB2.ZIP、EPUB、TXT、HTML、RTF、DOCX 和 PDF")

L10N_MESSAGE(importFileDamaged, "the file is damaged or isn't a book",
             "die Datei ist beschädigt oder kein Buch", "файл повреждён или это не книга",
             "文件已损坏或不是一本书")

L10N_MESSAGE(importNotRegularFile,
             "this isn't an ordinary file but a device, a pipe or a folder, so I didn't read it",
             "das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Ordner, "
             "darum habe ich sie nicht gelesen",
             "это не обычный файл, а устройство, канал или папка, поэтому я его не читал",
             "这不是普通文件，而是设备、管道或文件夹，所以我没有读取它")

L10N_MESSAGE(importFileTooLargeFmt,
             "the file is larger than {mb} MB — I won't take a book that big",
             "die Datei ist größer als {mb} MB — ein so großes Buch nehme ich nicht an",
             "файл больше {mb} МБ — такую большую книгу я не возьму",
             "文件大于 {mb} MB——这么大的书我不收")

L10N_MESSAGE(moveNameTaken, "the name is already taken by another file",
             "der Name ist schon von einer anderen Datei belegt",
             "это имя уже занято другим файлом", "该名称已被另一个文件占用")

L10N_MESSAGE(moveCopyMismatch, "the copy doesn't match the original",
             "die Kopie stimmt nicht mit dem Original überein", "копия не совпадает с оригиналом",
             "副本与原文件不一致")

L10N_MESSAGE(noFreeBookFileName, "Couldn't find a free name for the book file",
             "Ich habe keinen freien Namen für die Buchdatei gefunden",
             "Я не нашёл свободного имени для файла книги", "我找不到可用的书籍文件名")

L10N_MESSAGE(importFileChanged, "the file changed after it was checked; add it again",
             "die Datei hat sich nach der Prüfung geändert; fügen Sie sie erneut hinzu",
             "файл изменился после проверки; добавьте его ещё раз",
             "文件在检查之后被更改了，请重新添加")

L10N_MESSAGE(bookChangedAfterCheckFmt,
             "Couldn't add “{title}”: the file changed after it was checked. Add it again.",
             "Ich konnte „{title}“ nicht hinzufügen: Die Datei hat sich nach der Prüfung "
             "geändert. Fügen Sie sie erneut hinzu.",
             "Я не смог добавить «{title}»: файл изменился после проверки. Добавьте его ещё раз.",
             "我无法添加“{title}”：文件在检查之后被更改了。请重新添加。")

L10N_MESSAGE(bookCopyFailedFmt,
             "Couldn't save “{title}” to the library folder {root}: {reason}. Check that there's "
             "free space on the disk and the folder is writable.",
             "Ich konnte „{title}“ nicht im Bibliotheksordner {root} speichern: {reason}. Prüfen "
             "Sie, ob auf dem Datenträger Platz frei ist und der Ordner beschreibbar ist.",
             "Я не смог сохранить «{title}» в папку библиотеки {root}: {reason}. Проверьте, что "
             "на диске есть свободное место и в папку можно записывать.",
             "我无法将“{title}”保存到书库文件夹 {root}：{reason}。请检查磁盘是否有可用空间，"
             "以及该文件夹是否可写。")

L10N_MESSAGE(bookRecordFailedFmt, "Couldn't add “{title}” to the library list: {reason}.",
             "Ich konnte „{title}“ nicht zur Bibliotheksliste hinzufügen: {reason}.",
             "Я не смог добавить «{title}» в список библиотеки: {reason}.",
             "我无法将“{title}”添加到书库列表：{reason}。")

L10N_MESSAGE(bookFileMissingFmt,
             "The book file “{path}” was not found: {title}. Tap “Refresh library” — I'll check "
             "the list against the folder.",
             "Die Buchdatei „{path}“ wurde nicht gefunden: {title}. Tippen Sie auf „Bibliothek "
             "aktualisieren“ — ich gleiche die Liste mit dem Ordner ab.",
             "Файл книги «{path}» не найден: {title}. Нажмите «Обновить библиотеку» — я сверю "
             "список с папкой.",
             "找不到书籍文件“{path}”：{title}。请点按“刷新书库”——我会将列表与文件夹核对。")

L10N_MESSAGE(bookMoveFailedFmt,
             "Couldn't move “{title}” to the new folder: {reason}. The book stayed where it was.",
             "Ich konnte „{title}“ nicht in den neuen Ordner verschieben: {reason}. Das Buch ist "
             "geblieben, wo es war.",
             "Я не смог перенести «{title}» в новую папку: {reason}. Книга осталась на месте.",
             "我无法将“{title}”移动到新文件夹：{reason}。这本书仍在原处。")

L10N_MESSAGE(bookDeleteFailedFmt,
             "Couldn't delete the file “{title}”: {reason}. The book is still in the library.",
             "Ich konnte die Datei „{title}“ nicht löschen: {reason}. Das Buch ist noch in der "
             "Bibliothek.",
             "Я не смог удалить файл «{title}»: {reason}. Книга по-прежнему в библиотеке.",
             "我无法删除文件“{title}”：{reason}。这本书仍在书库中。")

L10N_MESSAGE(bookFolderRenameFailedFmt,
             "Couldn't rename the folder of “{title}”: {reason}. Everything stayed as it was. "
             "Close programs that hold files in this folder and try again.",
             "Ich konnte den Ordner von „{title}“ nicht umbenennen: {reason}. Alles ist so "
             "geblieben, wie es war. Schließen Sie Programme, die Dateien in diesem Ordner "
             "geöffnet haben, und versuchen Sie es erneut.",
             "Я не смог переименовать папку книги «{title}»: {reason}. Всё осталось как было. "
             "Закройте программы, которые держат файлы в этой папке, и попробуйте снова.",
             "我无法重命名“{title}”所在的文件夹：{reason}。一切保持原样。请关闭占用此文件夹中"
             "文件的程序，然后重试。")

}  // namespace msg
