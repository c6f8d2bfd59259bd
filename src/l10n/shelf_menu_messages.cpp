#include "l10n/shelf_menu_messages.h"

namespace msg {

L10N_MESSAGE(rescanNewFoundFmt, "new found: {count}", "neu gefunden: {count}",
             "найдено новых: {count}", "新发现：{count}")
L10N_MESSAGE(rescanRemovedFmt, "entries without a file removed: {count}",
             "Einträge ohne Datei entfernt: {count}", "удалено записей без файла: {count}",
             "移除了没有文件的条目：{count}")
L10N_MESSAGE(rescanMovedFmt, "moved books found: {count}", "verschobene Bücher gefunden: {count}",
             "найдено перемещённых книг: {count}", "找到被移动的书：{count}")
L10N_MESSAGE(rescanCopiesFmt, "copies skipped: {count}", "Kopien übersprungen: {count}",
             "пропущено копий: {count}", "跳过的副本：{count}")
L10N_MESSAGE(rescanUnavailableFmt,
             ". {books} can't be seen right now — the folder or USB drive is unavailable. I left "
             "their entries alone",
             ". Gerade nicht zu sehen: {books} — der Ordner oder USB-Stick ist nicht erreichbar. "
             "Ihre Einträge habe ich stehen lassen",
             ". Сейчас не вижу {books} — папка или флешка недоступна. Их записи я оставил как "
             "есть",
             "。暂时看不到 {books}——文件夹或 U 盘无法访问。它们的条目我没有动")

L10N_MESSAGE(refreshWorking, "Checking the folder against the library…",
             "Ich gleiche den Ordner mit der Bibliothek ab…", "Сверяю папку с библиотекой…",
             "正在核对文件夹和书库…")
L10N_MESSAGE(refreshFailedTitle, "Couldn't refresh the library",
             "Die Bibliothek ließ sich nicht aktualisieren", "Не удалось обновить библиотеку",
             "无法刷新书库")
L10N_MESSAGE(refreshFailedFmt,
             "Couldn't check the folder: {reason}. Make sure the library folder is available and "
             "tap “Refresh library” again.",
             "Ich konnte den Ordner nicht prüfen: {reason}. Stellen Sie sicher, dass der "
             "Bibliotheksordner erreichbar ist, und tippen Sie noch einmal auf „Bibliothek "
             "aktualisieren“.",
             "Не смог проверить папку: {reason}. Убедитесь, что папка библиотеки доступна, и "
             "нажмите «Обновить библиотеку» ещё раз.",
             "无法检查文件夹：{reason}。请确认书库文件夹可以访问，然后再点一次“刷新书库”。")

L10N_MESSAGE(folderStoredHere,
             "Books are stored here as ordinary files, in “Author / Series” folders.",
             "Die Bücher liegen hier als gewöhnliche Dateien, in Ordnern "
             "„Autor\u00A0/\u00A0Reihe“.",
             "Книги хранятся здесь обычными файлами, в папках «Автор\u00A0/\u00A0Серия».",
             "书以普通文件的形式存放在这里，分在“作者\u00A0/\u00A0系列”文件夹中。")
L10N_MESSAGE(
    folderNoMove,
    "If you change the folder, I don't move books from the old one — they stay there. "
    "I'll check the new folder against the library.",
    "Wenn Sie den Ordner wechseln, verschiebe ich keine Bücher aus dem alten — sie "
    "bleiben dort. Den neuen Ordner gleiche ich mit der Bibliothek ab.",
    "Если Вы смените папку, я не перенесу книги из старой — они останутся там. Новую "
    "папку я сверю с библиотекой.",
    "如果您更换文件夹，我不会搬动旧文件夹里的书——它们会留在那里。我会把新文件夹和书库核对一遍。")
L10N_MESSAGE(folderClose, "Close", "Schließen", "Закрыть", "关闭")
L10N_MESSAGE(folderChange, "Change folder", "Ordner wechseln", "Сменить папку", "更换文件夹")
L10N_MESSAGE(folderWorking, "Checking the new folder…", "Ich prüfe den neuen Ordner…",
             "Проверяю новую папку…", "正在检查新文件夹…")
L10N_MESSAGE(folderChangedFmt, "Library folder: {folder}. {summary}",
             "Bibliotheksordner: {folder}. {summary}", "Папка библиотеки: {folder}. {summary}",
             "书库文件夹：{folder}。{summary}")
L10N_MESSAGE(folderChangedWithCopyFmt, "Library folder: {folder}. {summary}. {copy}",
             "Bibliotheksordner: {folder}. {summary}. {copy}",
             "Папка библиотеки: {folder}. {summary}. {copy}",
             "书库文件夹：{folder}。{summary}。{copy}")
L10N_MESSAGE(folderFailedTitle, "Couldn't change the folder", "Der Ordner ließ sich nicht wechseln",
             "Не удалось сменить папку", "无法更换文件夹")
L10N_MESSAGE(folderFailedFmt, "Reason: {reason}. Choose another folder you can write to.",
             "Grund: {reason}. Wählen Sie einen anderen Ordner, in den Sie schreiben können.",
             "Причина: {reason}. Выберите другую папку, в которую можно записывать.",
             "原因：{reason}。请选择另一个可以写入的文件夹。")

L10N_MESSAGE(saveShelfEmpty, "The shelf is empty — nothing to save yet.",
             "Das Regal ist leer — noch gibt es nichts zu speichern.",
             "Полка пуста — сохранять пока нечего.", "书架是空的——暂时没有可保存的内容。")
L10N_MESSAGE(shelfFileWord, "shelf", "Regal", "полка", "书架")
L10N_MESSAGE(saveShelfDone,
             "Saved the shelf and bookmarks. You can load this file on another device or after "
             "reinstalling: menu ⋮ → “Load shelf from file”.",
             "Regal und Lesezeichen sind gespeichert. Diese Datei können Sie auf einem anderen "
             "Gerät oder nach einer Neuinstallation laden: Menü ⋮ → „Regal aus Datei laden“.",
             "Сохранил полку и закладки. Этот файл можно загрузить на другом устройстве или после "
             "переустановки: меню ⋮ → «Загрузить полку из файла».",
             "书架和书签已保存。您可以在另一台设备上或重新安装后载入这个文件：菜单 ⋮ → "
             "“从文件载入书架”。")
L10N_MESSAGE(saveShelfFailedTitle, "Couldn't save the shelf", "Das Regal ließ sich nicht speichern",
             "Не удалось сохранить полку", "无法保存书架")
L10N_MESSAGE(saveShelfFailedFmt, "Couldn't write to this folder: {reason}. Choose another folder.",
             "Ich konnte nicht in diesen Ordner schreiben: {reason}. Wählen Sie einen anderen "
             "Ordner.",
             "Не смог записать в эту папку: {reason}. Выберите другую папку.",
             "无法写入这个文件夹：{reason}。请选择另一个文件夹。")

L10N_MESSAGE(loadShelfWrongCopyTitle, "This isn't the right copy",
             "Das ist nicht die richtige Kopie", "Это не та копия", "这不是正确的副本")
L10N_MESSAGE(loadShelfFailedTitle, "Couldn't load the shelf", "Das Regal ließ sich nicht laden",
             "Не удалось загрузить полку", "无法载入书架")
L10N_MESSAGE(loadShelfFailedFmt, "The file couldn't be read: {reason}. Please choose it again.",
             "Die Datei ließ sich nicht lesen: {reason}. Bitte wählen Sie sie noch einmal.",
             "Не удалось прочитать файл: {reason}. Пожалуйста, выберите его ещё раз.",
             "无法读取这个文件：{reason}。请重新选择。")

L10N_MESSAGE(languageSystemDefault, "System default", "Wie im System", "Как в системе", "跟随系统")
L10N_MESSAGE(languageOwnName, "English", "Deutsch", "Русский", "中文")

L10N_MESSAGE(aboutText,
             "A book reader for phone and PC: FB2, EPUB, TXT, HTML, RTF, DOCX and PDF. No "
             "accounts, cloud or network: books are ordinary files in the library folder, and "
             "reading positions and bookmarks are stored in a database on this device. A copy of "
             "the shelf and bookmarks is kept automatically in the library folder next to the "
             "books.",
             "Ein Buchleser für Handy und PC: FB2, EPUB, TXT, HTML, RTF, DOCX und PDF. Ohne Konto, "
             "Cloud und Netz: Die Bücher sind gewöhnliche Dateien im Bibliotheksordner, "
             "Lesepositionen und Lesezeichen liegen in einer Datenbank auf diesem Gerät. Eine "
             "Kopie von Regal und Lesezeichen wird automatisch im Bibliotheksordner neben den "
             "Büchern aufbewahrt.",
             "Читалка для телефона и ПК: FB2, EPUB, TXT, HTML, RTF, DOCX и PDF. Без аккаунтов, "
             "облака и сети: книги — обычные файлы в папке библиотеки, а позиции чтения и "
             "закладки хранятся в базе данных на этом устройстве. Копия полки и закладок "
             "автоматически хранится в папке библиотеки рядом с книгами.",
             "一款适用于手机和电脑的阅读器：FB2、EPUB、TXT、HTML、RTF、DOCX 和 PDF。无需账号、"
             "云端或网络：书是书库文件夹里的普通文件，阅读位置和书签保存在这台设备的数据库中。"
             "书架和书签的副本会自动保存在书库文件夹里，就在书的旁边。")
L10N_MESSAGE(aboutVersionFmt, "Version {version}", "Version {version}", "Версия {version}",
             "版本 {version}")

L10N_MESSAGE(returnWorking, "Looking for books in the library folder…",
             "Ich suche Bücher im Bibliotheksordner…", "Ищу книги в папке библиотеки…",
             "正在书库文件夹里找书…")
L10N_MESSAGE(returnFoundFreshFmt,
             "Found {books} in the folder and put them back on the shelf. The folder has no "
             "reading positions or bookmarks — the books will start from the beginning.",
             "Ich habe {books} im Ordner gefunden und wieder ins Regal gestellt. Im Ordner gibt es "
             "keine Lesepositionen oder Lesezeichen — die Bücher beginnen von vorn.",
             "Нашёл в папке {books} и вернул на полку. В папке нет позиций чтения и закладок — "
             "книги начнутся с начала.",
             "在文件夹里找到 {books}，已放回书架。文件夹里没有阅读位置和书签——这些书会从头开始。")
L10N_MESSAGE(returnFoundCopyProblemFmt,
             "Found {books} in the folder and put them back on the shelf. {problem} The books "
             "will start from the beginning.",
             "Ich habe {books} im Ordner gefunden und wieder ins Regal gestellt. {problem} Die "
             "Bücher beginnen von vorn.",
             "Нашёл в папке {books} и вернул на полку. {problem} Книги начнутся с начала.",
             "在文件夹里找到 {books}，已放回书架。{problem}这些书会从头开始。")
L10N_MESSAGE(returnFoundRestoredFmt, "Found {books} in the folder. {restored}",
             "Ich habe {books} im Ordner gefunden. {restored}", "Нашёл в папке {books}. {restored}",
             "在文件夹里找到 {books}。{restored}")
L10N_MESSAGE(returnNoneTitle, "No books found in the folder", "Im Ordner sind keine Bücher",
             "В папке не нашлось книг", "文件夹里没有找到书")
L10N_MESSAGE(returnNoneFmt,
             "I looked in “{folder}” — there are no books there. If you saved your shelf to a "
             "file, load it: menu ⋮ → “Load shelf from file”. If your books are in another folder "
             "— menu ⋮ → “Library folder” → “Change folder”.",
             "Ich habe in „{folder}“ nachgesehen — dort sind keine Bücher. Wenn Sie Ihr Regal in "
             "einer Datei gespeichert haben, laden Sie sie: Menü ⋮ → „Regal aus Datei laden“. "
             "Wenn Ihre Bücher in einem anderen Ordner liegen — Menü ⋮ → „Bibliotheksordner“ → "
             "„Ordner wechseln“.",
             "Я посмотрел в «{folder}» — книг там нет. Если Вы сохраняли полку в файл, загрузите "
             "его: меню ⋮ → «Загрузить полку из файла». Если книги лежат в другой папке — меню ⋮ "
             "→ «Папка библиотеки» → «Сменить папку».",
             "我查看了“{folder}”——那里没有书。如果您把书架保存到了文件里，请载入它：菜单 ⋮ → "
             "“从文件载入书架”。如果您的书在另一个文件夹里——菜单 ⋮ → “书库文件夹” → "
             "“更换文件夹”。")
L10N_MESSAGE(returnFailedTitle, "Couldn't bring the books back",
             "Die Bücher ließen sich nicht zurückholen", "Не удалось вернуть книги", "无法找回书籍")
L10N_MESSAGE(returnFailedFmt,
             "Couldn't read the library folder: {reason}. Check that it's available and try "
             "again.",
             "Ich konnte den Bibliotheksordner nicht lesen: {reason}. Prüfen Sie, ob er "
             "erreichbar ist, und versuchen Sie es noch einmal.",
             "Не смог прочитать папку библиотеки: {reason}. Проверьте, что она доступна, и "
             "попробуйте ещё раз.",
             "无法读取书库文件夹：{reason}。请确认它可以访问，然后再试一次。")

}  // namespace msg
