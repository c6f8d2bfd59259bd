#include "l10n/pdf_messages.h"

namespace msg {

L10N_MESSAGE(pdfFileNotFoundFmt,
             "PDF file not found: {path}. Refresh the library or add the book again.",
             "PDF-Datei nicht gefunden: {path}. Aktualisieren Sie die Bibliothek oder fügen Sie das Buch erneut hinzu.",
             "PDF-файл не найден: {path}. Обновите библиотеку или добавьте книгу снова.",
             "未找到 PDF 文件：{path}。请刷新书库或重新添加这本书。")
L10N_MESSAGE(pdfNoPages,
             "This PDF has no pages.",
             "Dieses PDF hat keine Seiten.",
             "В этом PDF нет ни одной страницы.",
             "此 PDF 没有任何页面。")
L10N_MESSAGE(pdfPasswordProtected,
             "This PDF is password-protected, and I can't read password-protected files yet. Remove the password in another program and add the book again.",
             "Dieses PDF ist passwortgeschützt, und passwortgeschützte Dateien kann ich noch nicht lesen. Entfernen Sie das Passwort in einem anderen Programm und fügen Sie das Buch erneut hinzu.",
             "Этот PDF защищён паролем, а такие файлы я пока читать не умею. Снимите пароль в другой программе и добавьте книгу снова.",
             "此 PDF 受密码保护，而我暂时还读不了受密码保护的文件。请在其他程序中移除密码，然后重新添加这本书。")
L10N_MESSAGE(pdfDamaged,
             "Couldn't open this PDF: the file is damaged or isn't a PDF. Try downloading it again.",
             "Dieses PDF ließ sich nicht öffnen: Die Datei ist beschädigt oder kein PDF. Laden Sie sie erneut herunter.",
             "Не удалось открыть этот PDF: файл повреждён или это не PDF. Попробуйте скачать его заново.",
             "无法打开此 PDF：文件已损坏或不是 PDF。请尝试重新下载。")
L10N_MESSAGE(pdfPageFmt, "Page {page}", "Seite {page}", "Страница {page}", "第 {page} 页")

}  // namespace msg
