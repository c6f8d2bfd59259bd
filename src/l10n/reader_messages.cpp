#include "l10n/reader_messages.h"

namespace msg {

L10N_MESSAGE(readerHintBackTitle, "Back", "Zurück", "Назад", "上一页")
L10N_MESSAGE(readerHintBackCaption, "Click on the left", "Links klicken", "Нажмите слева",
             "点击左侧")
L10N_MESSAGE(readerHintMenuTitle, "Menu", "Menü", "Меню", "菜单")
L10N_MESSAGE(readerHintMenuCaption, "Click in the middle: contents, bookmarks, settings",
             "In der Mitte klicken: Inhalt, Lesezeichen, Einstellungen",
             "Нажмите посередине: оглавление, закладки, настройки", "点击中间：目录、书签、设置")
L10N_MESSAGE(readerHintNextTitle, "Next", "Weiter", "Далее", "下一页")
L10N_MESSAGE(readerHintNextCaption, "Click on the right", "Rechts klicken", "Нажмите справа",
             "点击右侧")
L10N_MESSAGE(readerHintMore,
             "You can also turn pages with the ← → arrows or the mouse wheel. Long press on a "
             "paragraph to copy it or bookmark it.",
             "Sie können auch mit den Pfeiltasten ← → oder dem Mausrad blättern. Halten Sie "
             "einen Absatz lange gedrückt, um ihn zu kopieren oder ein Lesezeichen zu setzen.",
             "Листать страницы можно также стрелками ← → или колёсиком мыши. Нажмите на абзац "
             "и удерживайте, чтобы скопировать его или добавить закладку.",
             "也可以用 ← → 方向键或鼠标滚轮翻页。长按段落可以复制它或添加书签。")
L10N_MESSAGE(readerHintClose, "Tap anywhere to close this hint",
             "Tippen Sie irgendwohin, um diesen Hinweis zu schließen",
             "Нажмите в любом месте, чтобы закрыть эту подсказку", "点击任意位置关闭此提示")

L10N_MESSAGE(readerClose, "Close", "Schließen", "Закрыть", "关闭")

L10N_MESSAGE(readerInfoAuthor, "Author:", "Autor:", "Автор:", "作者：")
L10N_MESSAGE(readerInfoNoAuthor, "not specified", "nicht angegeben", "не указан", "未注明")
L10N_MESSAGE(readerInfoSeries, "Series:", "Reihe:", "Серия:", "系列：")
L10N_MESSAGE(readerInfoSeriesBookFmt, "{series}, book {number}", "{series}, Band {number}",
             "{series}, книга {number}", "{series}，第 {number} 册")
L10N_MESSAGE(readerInfoFormat, "Format:", "Format:", "Формат:", "格式：")
L10N_MESSAGE(readerInfoSize, "Size:", "Größe:", "Размер:", "大小：")
L10N_MESSAGE(readerInfoStatus, "Status:", "Status:", "Статус:", "状态：")
L10N_MESSAGE(readerInfoRead, "Read:", "Gelesen:", "Прочитано:", "已读：")

L10N_MESSAGE(readerStatusTitle, "Book status", "Buchstatus", "Статус книги", "图书状态")
L10N_MESSAGE(readerStatusSetFmt, "Status: {status}", "Status: {status}", "Статус: {status}",
             "状态：{status}")

L10N_MESSAGE(readerFinishedTitle, "Finished!", "Fertig gelesen!", "Книга прочитана!", "读完了！")
L10N_MESSAGE(readerFinishedQuestion, "Mark as read?", "Als gelesen markieren?",
             "Отметить её как прочитанную?", "标记为已读？")
L10N_MESSAGE(readerFinishedNotNow, "Not now", "Nicht jetzt", "Не сейчас", "暂不")
L10N_MESSAGE(readerFinishedMark, "Mark", "Markieren", "Отметить", "标记")

}  // namespace msg
