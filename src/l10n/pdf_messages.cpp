#include "l10n/pdf_messages.h"

namespace msg {

L10N_MESSAGE(pdfFileNotFoundFmt,
             "PDF file not found: {path}. Refresh the library or add the book again.",
             "PDF-Datei nicht gefunden: {path}. Aktualisieren Sie die Bibliothek oder fügen Sie "
             "das Buch erneut hinzu.",
             "PDF-файл не найден: {path}. Обновите библиотеку или добавьте книгу снова.",
             "未找到 PDF 文件：{path}。请刷新书库或重新添加这本书。")
L10N_MESSAGE(pdfNoPages, "This PDF has no pages.", "Dieses PDF hat keine Seiten.",
             "В этом PDF нет ни одной страницы.", "此 PDF 没有任何页面。")
L10N_MESSAGE(
    pdfPasswordProtected,
    "This PDF is password-protected, and I can't read password-protected files yet. Remove the "
    "password in another program and add the book again.",
    "Dieses PDF ist passwortgeschützt, und passwortgeschützte Dateien kann ich noch nicht lesen. "
    "Entfernen Sie das Passwort in einem anderen Programm und fügen Sie das Buch erneut hinzu.",
    "Этот PDF защищён паролем, а такие файлы я пока читать не умею. Снимите пароль в другой "
    "программе и добавьте книгу снова.",
    "此 PDF "
    "受密码保护，而我暂时还读不了受密码保护的文件。请在其他程序中移除密码，然后重新添加这本书。")
L10N_MESSAGE(
    pdfDamaged,
    "Couldn't open this PDF: the file is damaged or isn't a PDF. Try downloading it again.",
    "Dieses PDF ließ sich nicht öffnen: Die Datei ist beschädigt oder kein PDF. Laden Sie sie "
    "erneut herunter.",
    "Не удалось открыть этот PDF: файл повреждён или это не PDF. Попробуйте скачать его заново.",
    "无法打开此 PDF：文件已损坏或不是 PDF。请尝试重新下载。")
L10N_MESSAGE(
    pdfNoEngine,
    "This version of the program can't open PDF books yet. The book stays on the shelf.",
    "Diese Version des Programms kann PDF-Bücher noch nicht öffnen. Das Buch bleibt im Regal.",
    "Эта версия программы пока не открывает книги в формате PDF. Книга останется на полке.",
    "此版本的程序暂时无法打开 PDF 图书。这本书仍保留在书架上。")
L10N_MESSAGE(pdfPageFmt, "Page {page}", "Seite {page}", "Страница {page}", "第 {page} 页")
L10N_MESSAGE(pdfBookGone,
             "This book is no longer in the library. Go back to the shelf and refresh it.",
             "Dieses Buch ist nicht mehr in der Bibliothek. Gehen Sie zurück zum Regal und "
             "aktualisieren Sie es.",
             "Этой книги больше нет в библиотеке. Вернитесь на полку и обновите её.",
             "这本书已不在书库中。请返回书架并刷新。")

L10N_MESSAGE(pdfBackToShelf, "Back to the shelf", "Zurück zum Regal", "Вернуться на полку",
             "返回书架")
L10N_MESSAGE(pdfRemoveBookmark, "Remove bookmark from page", "Lesezeichen von der Seite entfernen",
             "Убрать закладку со страницы", "移除本页书签")
L10N_MESSAGE(pdfAddBookmark, "Bookmark this page", "Diese Seite mit Lesezeichen versehen",
             "Заложить эту страницу", "为本页添加书签")

L10N_MESSAGE(pdfPageOfFmt, "p. {page} of {count}", "S. {page} von {count}", "с. {page} из {count}",
             "第 {page} 页，共 {count} 页")
L10N_MESSAGE(pdfHome, "Home", "Start", "Домой", "首页")
L10N_MESSAGE(pdfContents, "Contents", "Inhalt", "Оглавление", "目录")
L10N_MESSAGE(pdfBookmarks, "Bookmarks", "Lesezeichen", "Закладки", "书签")
L10N_MESSAGE(pdfByPage, "By page", "Seitenweise", "По страницам", "逐页")
L10N_MESSAGE(pdfScroll, "Scroll", "Scrollen", "Лента", "滚动")
L10N_MESSAGE(pdfNight, "Night", "Nacht", "Ночь", "夜间")
L10N_MESSAGE(pdfDay, "Day", "Tag", "День", "日间")
L10N_MESSAGE(
    pdfFixedLook,
    "Font and background can't be changed in a PDF — the page is shown as it is in the file",
    "Schrift und Hintergrund lassen sich in einem PDF nicht ändern — die Seite wird so gezeigt, "
    "wie sie in der Datei steht",
    "В PDF нельзя изменить шрифт и фон — страница показана так, как она записана в файле",
    "PDF 中无法更改字体和背景——页面按文件原样显示")

L10N_MESSAGE(pdfNoContents, "This PDF has no table of contents",
             "Dieses PDF hat kein Inhaltsverzeichnis", "В этом PDF нет оглавления",
             "此 PDF 没有目录")
L10N_MESSAGE(
    pdfNoBookmarks,
    "No bookmarks yet. Tap the bookmark icon at the top — it will be placed on the current page.",
    "Noch keine Lesezeichen. Tippen Sie oben auf das Lesezeichen-Symbol — es wird auf die aktuelle "
    "Seite gesetzt.",
    "Закладок пока нет. Нажмите на значок закладки вверху — она появится на текущей странице.",
    "还没有书签。点按顶部的书签图标——书签会放在当前页。")
L10N_MESSAGE(pdfDeleteBookmark, "Delete bookmark", "Lesezeichen löschen", "Удалить закладку",
             "删除书签")

L10N_MESSAGE(pdfDidNotOpen, "This PDF didn't open", "Dieses PDF ließ sich nicht öffnen",
             "Этот PDF не открылся", "此 PDF 未能打开")
L10N_MESSAGE(pdfOpenFailed, "Couldn't open the PDF. Try opening the book again.",
             "Das PDF ließ sich nicht öffnen. Versuchen Sie, das Buch erneut zu öffnen.",
             "Не удалось открыть PDF. Попробуйте открыть книгу ещё раз.",
             "无法打开此 PDF。请尝试再次打开这本书。")
L10N_MESSAGE(pdfDidNotOpenNamedFmt, "The PDF “{title}” didn't open",
             "Das PDF „{title}“ ließ sich nicht öffnen", "PDF «{title}» не открылся",
             "PDF“{title}”未能打开")

}  // namespace msg
