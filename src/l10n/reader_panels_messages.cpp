#include "l10n/reader_panels_messages.h"

namespace msg {

L10N_MESSAGE(panelMonth1, "Jan", "Jan.", "янв.", "1月")
L10N_MESSAGE(panelMonth2, "Feb", "Feb.", "февр.", "2月")
L10N_MESSAGE(panelMonth3, "Mar", "März", "мар.", "3月")
L10N_MESSAGE(panelMonth4, "Apr", "Apr.", "апр.", "4月")
L10N_MESSAGE(panelMonth5, "May", "Mai", "мая", "5月")
L10N_MESSAGE(panelMonth6, "Jun", "Juni", "июн.", "6月")
L10N_MESSAGE(panelMonth7, "Jul", "Juli", "июл.", "7月")
L10N_MESSAGE(panelMonth8, "Aug", "Aug.", "авг.", "8月")
L10N_MESSAGE(panelMonth9, "Sep", "Sep.", "сент.", "9月")
L10N_MESSAGE(panelMonth10, "Oct", "Okt.", "окт.", "10月")
L10N_MESSAGE(panelMonth11, "Nov", "Nov.", "нояб.", "11月")
L10N_MESSAGE(panelMonth12, "Dec", "Dez.", "дек.", "12月")

L10N_MESSAGE(panelNoContents, "This book has no table of contents",
             "Dieses Buch hat kein Inhaltsverzeichnis", "В этой книге нет оглавления",
             "这本书没有目录")

L10N_MESSAGE(panelAddBookmark, "Add bookmark", "Lesezeichen setzen", "Добавить закладку",
             "添加书签")
L10N_MESSAGE(panelNoBookmarks, "No bookmarks yet. Tap “Add bookmark” — I'll remember this place.",
             "Noch keine Lesezeichen. Tippen Sie auf „Lesezeichen setzen“ — ich merke mir "
             "diese Stelle.",
             "Закладок пока нет. Нажмите «Добавить закладку» — я запомню это место.",
             "还没有书签。点按“添加书签”——我会记住这个位置。")
L10N_MESSAGE(panelNoText, "(no text)", "(kein Text)", "(без текста)", "（无文字）")
L10N_MESSAGE(panelNote, "Note", "Notiz", "Заметка", "笔记")
L10N_MESSAGE(panelDelete, "Delete", "Löschen", "Удалить", "删除")
L10N_MESSAGE(panelBookmarkAdded, "Bookmark added", "Lesezeichen gesetzt", "Закладка добавлена",
             "书签已添加")
L10N_MESSAGE(panelBookmarkRemoved, "Bookmark removed", "Lesezeichen entfernt", "Закладка удалена",
             "书签已删除")
L10N_MESSAGE(panelUndo, "Undo", "Rückgängig", "Отменить", "撤销")
L10N_MESSAGE(panelNoteTitle, "Bookmark note", "Notiz zum Lesezeichen", "Заметка к закладке",
             "书签笔记")
L10N_MESSAGE(panelNoteHint, "What matters here", "Was hier wichtig ist", "Что здесь важно",
             "这里的要点")
L10N_MESSAGE(panelCancel, "Cancel", "Abbrechen", "Отмена", "取消")
L10N_MESSAGE(panelSave, "Save", "Speichern", "Сохранить", "保存")
L10N_MESSAGE(panelBookmarksLoadFailedFmt,
             "I couldn't read the bookmarks: {reason}. Close the list and open it again.",
             "Ich konnte die Lesezeichen nicht lesen: {reason}. Schließen Sie die Liste und "
             "öffnen Sie sie erneut.",
             "Я не смог прочитать закладки: {reason}. Закройте список и откройте его снова.",
             "我没能读取书签：{reason}。请关闭列表后重新打开。")
L10N_MESSAGE(panelBookmarkAddFailedFmt, "I couldn't add the bookmark: {reason}. Try again.",
             "Ich konnte das Lesezeichen nicht setzen: {reason}. Versuchen Sie es erneut.",
             "Я не смог добавить закладку: {reason}. Попробуйте ещё раз.",
             "我没能添加书签：{reason}。请重试。")
L10N_MESSAGE(panelBookmarkDeleteFailedFmt, "I couldn't delete the bookmark: {reason}. Try again.",
             "Ich konnte das Lesezeichen nicht löschen: {reason}. Versuchen Sie es erneut.",
             "Я не смог удалить закладку: {reason}. Попробуйте ещё раз.",
             "我没能删除书签：{reason}。请重试。")
L10N_MESSAGE(panelBookmarkRestoreFailedFmt, "I couldn't bring the bookmark back: {reason}.",
             "Ich konnte das Lesezeichen nicht wiederherstellen: {reason}.",
             "Я не смог вернуть закладку: {reason}.", "我没能恢复书签：{reason}。")
L10N_MESSAGE(panelNoteFailedFmt, "I couldn't save the note: {reason}. Try again.",
             "Ich konnte die Notiz nicht speichern: {reason}. Versuchen Sie es erneut.",
             "Я не смог сохранить заметку: {reason}. Попробуйте ещё раз.",
             "我没能保存笔记：{reason}。请重试。")

L10N_MESSAGE(panelSearchTitle, "Search in book", "Im Buch suchen", "Поиск по книге", "在书中搜索")
L10N_MESSAGE(panelSearchHint, "What to look for", "Wonach suchen", "Что искать", "要找什么")
L10N_MESSAGE(panelSearchTooShort, "Enter at least two characters.",
             "Geben Sie mindestens zwei Zeichen ein.", "Введите хотя бы два символа.",
             "请至少输入两个字符。")
L10N_MESSAGE(panelSearchStart, "Enter a word or phrase — I'll go through the whole book.",
             "Geben Sie ein Wort oder eine Wendung ein — ich gehe das ganze Buch durch.",
             "Введите слово или фразу — я просмотрю всю книгу.",
             "输入一个词或短语——我会翻遍整本书。")
L10N_MESSAGE(panelSearchNothing, "Nothing found", "Nichts gefunden", "Ничего не найдено",
             "没有找到")
L10N_MESSAGE(panelSearchTruncatedFmt, "Lots of matches: showing the first {count}",
             "Sehr viele Treffer: ich zeige die ersten {count}",
             "Совпадений очень много: показываю первые {count}", "匹配项很多：只显示前 {count} 个")
L10N_MESSAGE(panelSearchFailedFmt, "I couldn't search the book: {reason}. Try again.",
             "Ich konnte das Buch nicht durchsuchen: {reason}. Versuchen Sie es erneut.",
             "Я не смог выполнить поиск по книге: {reason}. Попробуйте ещё раз.",
             "我没能搜索这本书：{reason}。请重试。")

L10N_MESSAGE(panelFootnoteEmpty, "The footnote is empty.", "Die Fußnote ist leer.", "Сноска пуста.",
             "这条脚注是空的。")
L10N_MESSAGE(panelLinkOutside, "This link leads outside the book, it can't be opened.",
             "Dieser Link führt aus dem Buch hinaus, ich kann ihn nicht öffnen.",
             "Эта ссылка ведёт за пределы книги, её нельзя открыть.",
             "这个链接指向书外，无法打开。")

L10N_MESSAGE(panelCopyParagraph, "Copy paragraph", "Absatz kopieren", "Копировать абзац",
             "复制段落")
L10N_MESSAGE(panelBookmarkParagraph, "Bookmark this paragraph", "Lesezeichen für diesen Absatz",
             "Добавить абзац в закладки", "为此段落添加书签")
L10N_MESSAGE(panelCopied, "Copied", "Kopiert", "Скопировано", "已复制")

}  // namespace msg
