#include "l10n/reader_screen_messages.h"

namespace msg {

L10N_MESSAGE(readerOpening, "Opening the book…", "Ich öffne das Buch…", "Открываю книгу…",
             "正在打开这本书…")
L10N_MESSAGE(readerOpenFailedTitle, "Couldn't open the book", "Ich konnte das Buch nicht öffnen",
             "Я не смог открыть книгу", "我没能打开这本书")
L10N_MESSAGE(readerBackToShelf, "Back to the shelf", "Zurück zum Regal", "Вернуться на полку",
             "返回书架")

L10N_MESSAGE(readerBookGone,
             "This book is no longer in the library. Go back to the shelf and open another one.",
             "Dieses Buch ist nicht mehr in der Bibliothek. Gehen Sie zurück zum Regal und "
             "öffnen Sie ein anderes.",
             "Этой книги больше нет в библиотеке. Вернитесь на полку и откройте другую.",
             "这本书已经不在书库里了。请返回书架，打开另一本。")
L10N_MESSAGE(readerFileMissingFmt,
             "The file “{name}” is not in the library folder. Refresh the library on the shelf "
             "or add the book again.",
             "Die Datei „{name}“ liegt nicht im Bibliotheksordner. Aktualisieren Sie die "
             "Bibliothek im Regal oder fügen Sie das Buch erneut hinzu.",
             "Файла «{name}» нет в папке библиотеки. Обновите библиотеку на полке или добавьте "
             "книгу заново.",
             "文件“{name}”不在书库文件夹中。请在书架上刷新书库，或重新添加这本书。")
L10N_MESSAGE(readerFileUnreadableFmt,
             "Couldn't read the book file: {reason}. Check that it's in place and try again.",
             "Ich konnte die Buchdatei nicht lesen: {reason}. Prüfen Sie, ob sie an ihrem Platz "
             "ist, und versuchen Sie es erneut.",
             "Я не смог прочитать файл книги: {reason}. Проверьте, что он на месте, и "
             "попробуйте ещё раз.",
             "我无法读取书籍文件：{reason}。请检查它是否还在原处，然后重试。")
L10N_MESSAGE(readerBookDamaged,
             "The book file is damaged or unusually structured. Try adding it again.",
             "Die Buchdatei ist beschädigt oder ungewöhnlich aufgebaut. Versuchen Sie, sie "
             "erneut hinzuzufügen.",
             "Файл книги повреждён или необычно устроен. Попробуйте добавить его заново.",
             "书籍文件已损坏或结构异常。请尝试重新添加。")

L10N_MESSAGE(readerOpenFailedDetailsFmt, "The book “{title}” didn't open",
             "Das Buch „{title}“ ließ sich nicht öffnen", "Книга «{title}» не открылась",
             "图书“{title}”没有打开")

L10N_MESSAGE(readerToShelf, "To the shelf", "Zum Regal", "К полке", "回到书架")
L10N_MESSAGE(readerReturnToPlace, "Back to previous place", "Zurück zur vorigen Stelle",
             "Вернуться к прежнему месту", "回到上一个位置")
L10N_MESSAGE(readerDayBackground, "Day background", "Tageshintergrund", "Дневной фон", "日间背景")
L10N_MESSAGE(readerNightBackground, "Night background", "Nachthintergrund", "Ночной фон",
             "夜间背景")
L10N_MESSAGE(readerBookMenu, "Book menu", "Buchmenü", "Меню книги", "图书菜单")
L10N_MESSAGE(readerBookCard, "Book card", "Buchkarte", "Карточка книги", "图书卡片")
L10N_MESSAGE(readerGoBack, "Go back", "Zurück", "Вернуться", "返回")
L10N_MESSAGE(readerMenuHome, "Home", "Start", "Домой", "首页")
L10N_MESSAGE(readerMenuContents, "Contents", "Inhalt", "Оглавление", "目录")
L10N_MESSAGE(readerMenuBookmarks, "Bookmarks", "Lesezeichen", "Закладки", "书签")
L10N_MESSAGE(readerMenuSearch, "Search", "Suche", "Поиск", "搜索")
L10N_MESSAGE(readerMenuSettings, "Settings", "Einstellungen", "Настройки", "设置")

L10N_MESSAGE(readerPageInfoFmt, "p. {page} of {total} · {percent}",
             "S. {page} von {total} · {percent}", "с. {page} из {total} · {percent}",
             "第 {page} 页，共 {total} 页 · {percent}")

}  // namespace msg
