#include "l10n/shelf_screen_messages.h"

namespace msg {

L10N_MESSAGE(shelfMenuTooltip, "Menu", "Menü", "Меню", "菜单")
L10N_MESSAGE(shelfMenuRefresh, "Refresh library", "Bibliothek aktualisieren", "Обновить библиотеку",
             "刷新书库")
L10N_MESSAGE(shelfLibraryFolder, "Library folder", "Bibliotheksordner", "Папка библиотеки",
             "书库文件夹")
L10N_MESSAGE(shelfMenuLoad, "Load shelf from file", "Regal aus Datei laden",
             "Загрузить полку из файла", "从文件载入书架")
L10N_MESSAGE(shelfLanguage, "Language", "Sprache", "Язык", "语言")
L10N_MESSAGE(shelfMenuAbout, "About", "Über das Programm", "О программе", "关于")

L10N_MESSAGE(shelfEmptyTitle, "No books here yet", "Hier gibt es noch keine Bücher",
             "Здесь пока нет книг", "这里还没有书")
L10N_MESSAGE(shelfEmptyMessage, "Add your first ones — I'll sort them by author and series.",
             "Fügen Sie die ersten hinzu — ich sortiere sie nach Autor und Reihe.",
             "Добавьте первые — я разложу их по авторам и сериям.",
             "添加第一批书吧——我会按作者和系列把它们整理好。")
L10N_MESSAGE(shelfAddBooks, "Add books", "Bücher hinzufügen", "Добавить книги", "添加书籍")
L10N_MESSAGE(shelfBringBack, "Read here before? Bring back books and shelf",
             "Schon hier gelesen? Bücher und Regal zurückholen",
             "Уже читали здесь? Вернуть книги и полку", "以前在这里读过？找回书籍和书架")
L10N_MESSAGE(shelfDropHint, "Drop the files and I'll add the books",
             "Lassen Sie die Dateien los, und ich füge die Bücher hinzu",
             "Отпустите файлы — и я добавлю книги", "松开文件，我来添加这些书")
L10N_MESSAGE(shelfNothingOpened,
             "You haven't opened anything yet. Pick a book in the library below — it will show "
             "up here.",
             "Sie haben noch nichts geöffnet. Wählen Sie unten in der Bibliothek ein Buch — es "
             "erscheint dann hier.",
             "Вы пока ничего не открывали. Выберите книгу в библиотеке ниже — она появится "
             "здесь.",
             "您还没有打开过任何书。在下面的书库里挑一本吧——它会出现在这里。")
L10N_MESSAGE(shelfNowReading, "Now reading", "Aktuelle Lektüre", "Читаете сейчас", "正在阅读")
L10N_MESSAGE(shelfRecentlyRead, "Recently read", "Zuletzt gelesen", "Недавно читали", "最近阅读")
L10N_MESSAGE(shelfAddHint,
             "Choose files or drag them into the window — I'll copy them to the library and sort "
             "them by author and series.",
             "Wählen Sie Dateien aus oder ziehen Sie sie ins Fenster — ich kopiere sie in die "
             "Bibliothek und sortiere sie nach Autor und Reihe.",
             "Выберите файлы или перетащите их в окно — я скопирую их в библиотеку и разложу по "
             "авторам и сериям.",
             "选择文件，或把它们拖进窗口——我会把它们复制到书库，并按作者和系列整理。")

L10N_MESSAGE(shelfSectionLibrary, "Library", "Bibliothek", "Библиотека", "书库")
L10N_MESSAGE(shelfSectionStatuses, "Statuses", "Status", "Статусы", "状态")
L10N_MESSAGE(shelfSectionBookmarks, "Bookmarks", "Lesezeichen", "Закладки", "书签")
L10N_MESSAGE(shelfAllBooks, "All books", "Alle Bücher", "Все книги", "全部书籍")
L10N_MESSAGE(shelfAuthors, "Authors", "Autoren", "Авторы", "作者")
L10N_MESSAGE(shelfSeries, "Series", "Reihen", "Серии", "系列")
L10N_MESSAGE(shelfTitles, "Titles", "Titel", "Названия", "书名")
L10N_MESSAGE(shelfSearch, "Search", "Suche", "Поиск", "搜索")
L10N_MESSAGE(shelfAllBookmarks, "All bookmarks", "Alle Lesezeichen", "Все закладки", "全部书签")

L10N_MESSAGE(shelfSaveDialogTitle, "Save shelf", "Regal speichern", "Сохранить полку", "保存书架")

}  // namespace msg
