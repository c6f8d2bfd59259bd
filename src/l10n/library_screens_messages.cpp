#include "l10n/library_screens_messages.h"

namespace msg {

L10N_MESSAGE(libraryBack, "Back", "Zurück", "Назад", "返回")
L10N_MESSAGE(libraryShowAsGrid, "Show as grid", "Als Raster zeigen", "Показать сеткой",
             "以网格显示")
L10N_MESSAGE(libraryShowAsList, "Show as list", "Als Liste zeigen", "Показать списком",
             "以列表显示")

L10N_MESSAGE(libraryNoBooks, "There are no books in the library yet",
             "In der Bibliothek sind noch keine Bücher", "В библиотеке пока нет книг",
             "书库中还没有书")
L10N_MESSAGE(libraryNoBooksHint, "Add them with the “Add books” button on the shelf.",
             "Fügen Sie sie auf dem Regal mit „Bücher hinzufügen“ hinzu.",
             "Добавьте их кнопкой «Добавить книги» на полке.", "请用书架上的“添加书籍”按钮添加。")
L10N_MESSAGE(libraryNoAuthors, "There are no authors in the library yet",
             "In der Bibliothek sind noch keine Autoren", "В библиотеке пока нет авторов",
             "书库中还没有作者")
L10N_MESSAGE(libraryAuthorEmpty, "This author has no more books",
             "Von diesem Autor sind keine Bücher mehr da", "У этого автора больше нет книг",
             "这位作者没有更多的书了")
L10N_MESSAGE(libraryNoSeries, "No series yet", "Noch keine Reihen", "Серий пока нет", "还没有系列")
L10N_MESSAGE(librarySeriesEmpty, "There are no more books in this series",
             "In dieser Reihe sind keine Bücher mehr", "В этой серии больше нет книг",
             "这个系列中没有更多的书了")
L10N_MESSAGE(libraryStatusEmptyFmt, "No books in “{label}” yet", "Noch keine Bücher in „{label}“",
             "В разделе «{label}» пока нет книг", "“{label}”中还没有书")
L10N_MESSAGE(libraryStatusEmptyHint,
             "You can change a book's status in its menu: long press or the book card.",
             "Den Status eines Buches ändern Sie in seinem Menü: lange drücken oder über die "
             "Buchkarte.",
             "Статус книги можно изменить в её меню: долгое нажатие или карточка книги.",
             "您可以在书的菜单中更改它的状态：长按书，或打开图书卡片。")
L10N_MESSAGE(libraryNotInSeries, "Not in a series", "Ohne Reihe", "Вне серий", "不属于任何系列")

L10N_MESSAGE(cardSeriesNumberFmt, "{series} · #{number}", "{series} · Nr. {number}",
             "{series} · №{number}", "{series} · 第 {number} 册")
L10N_MESSAGE(cardReadPercentFmt, "Read {percent}", "Gelesen: {percent}", "Прочитано {percent}",
             "已读 {percent}")
L10N_MESSAGE(cardStatus, "Status", "Status", "Статус", "状态")
L10N_MESSAGE(cardDescription, "Description", "Beschreibung", "Описание", "简介")
L10N_MESSAGE(cardGenres, "Genres", "Genres", "Жанры", "类型")
L10N_MESSAGE(cardFormat, "Format", "Format", "Формат", "格式")
L10N_MESSAGE(cardSize, "Size", "Größe", "Размер", "大小")
L10N_MESSAGE(cardFile, "File", "Datei", "Файл", "文件")
L10N_MESSAGE(cardAdded, "Added", "Hinzugefügt", "Добавлена", "添加于")
L10N_MESSAGE(cardOpened, "Opened", "Geöffnet", "Открыта", "打开于")
L10N_MESSAGE(cardBookGone, "This book is no longer in the library",
             "Dieses Buch ist nicht mehr in der Bibliothek", "Этой книги больше нет в библиотеке",
             "这本书已不在书库中")

}  // namespace msg
