#include "l10n/library_search_messages.h"

namespace msg {

L10N_MESSAGE(searchFieldHint, "Title, author or series", "Titel, Autor oder Reihe",
             "Название, автор или серия", "书名、作者或系列")
L10N_MESSAGE(searchClear, "Clear", "Leeren", "Очистить", "清除")
L10N_MESSAGE(searchStart, "Start typing — I'll search the whole library.",
             "Tippen Sie los — ich durchsuche die ganze Bibliothek.",
             "Начните вводить — я поищу по всей библиотеке.", "开始输入吧——我会搜索整个书库。")
L10N_MESSAGE(searchNothingFmt, "Nothing found for “{query}”", "Zu „{query}“ nichts gefunden",
             "По запросу «{query}» ничего не нашлось", "没有找到与“{query}”相符的书")
L10N_MESSAGE(searchNothingHint, "Try another word or part of the title.",
             "Versuchen Sie ein anderes Wort oder einen Teil des Titels.",
             "Попробуйте другое слово или часть названия.", "换个词，或者试试书名的一部分。")

L10N_MESSAGE(bookmarksEmpty, "No bookmarks yet", "Noch keine Lesezeichen", "Закладок пока нет",
             "还没有书签")
L10N_MESSAGE(bookmarksEmptyHint, "Add a bookmark from the reader menu and it will show up here.",
             "Setzen Sie im Lesemenü ein Lesezeichen, dann erscheint es hier.",
             "Добавьте закладку из меню чтения — и она появится здесь.",
             "在阅读菜单里添加书签，它就会出现在这里。")
L10N_MESSAGE(bookmarkUntitled, "Bookmark", "Lesezeichen", "Закладка", "书签")
L10N_MESSAGE(bookmarkPageFmt, "page {page}", "Seite {page}", "стр. {page}", "第 {page} 页")

}  // namespace msg
