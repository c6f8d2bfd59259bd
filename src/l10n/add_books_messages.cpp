#include "l10n/add_books_messages.h"

namespace msg {

L10N_MESSAGE(addSystemFile, "this is a macOS or Windows system file, not a book — I skipped it",
             "das ist eine Systemdatei von macOS oder Windows, kein Buch — ich habe sie "
             "übersprungen",
             "это системный файл macOS или Windows, а не книга — я его пропустил",
             "这是 macOS 或 Windows 的系统文件，不是书——我跳过了它")
L10N_MESSAGE(addNotABook, "This isn't a book or the format isn't supported",
             "Das ist kein Buch, oder das Format wird nicht unterstützt",
             "Это не книга, или такой формат не поддерживается", "这不是书，或者不支持这种格式")

L10N_MESSAGE(addPickerFilterFmt, "Books ({patterns})", "Bücher ({patterns})", "Книги ({patterns})",
             "图书 ({patterns})")

L10N_MESSAGE(addPickerFailedTitle, "Couldn't open the file picker",
             "Ich konnte die Dateiauswahl nicht öffnen", "Я не смог открыть выбор файлов",
             "我无法打开文件选择器")
L10N_MESSAGE(addPickerFailedMessage, "The system didn't open the file picker. Please try again.",
             "Das System hat die Dateiauswahl nicht geöffnet. Bitte versuchen Sie es noch einmal.",
             "Система не открыла окно выбора файлов. Пожалуйста, попробуйте ещё раз.",
             "系统没有打开文件选择器。请再试一次。")
L10N_MESSAGE(addReadFailedTitle, "Couldn't read the files", "Ich konnte die Dateien nicht lesen",
             "Я не смог прочитать файлы", "我无法读取这些文件")
L10N_MESSAGE(addReadFailedMessageFmt, "Reason: {reason}. Please try again.",
             "Grund: {reason}. Bitte versuchen Sie es noch einmal.",
             "Причина: {reason}. Пожалуйста, попробуйте ещё раз.", "原因：{reason}。请再试一次。")

L10N_MESSAGE(addCopying, "Copying books…", "Ich kopiere die Bücher…", "Копирую книги…",
             "正在复制书籍…")
L10N_MESSAGE(addCopyingOneFmt, "Copying {position} of {count}: {title}",
             "Ich kopiere {position} von {count}: {title}",
             "Копирую {position} из {count}: {title}",
             "正在复制第 {position} 本，共 {count} 本：{title}")
L10N_MESSAGE(addAlreadyThereFmt, "Already in the library: {title}",
             "Schon in der Bibliothek: {title}", "Уже в библиотеке: {title}", "已在书库中：{title}")
L10N_MESSAGE(addCouldNotSaveFmt, "couldn't save: {reason}",
             "konnte nicht gespeichert werden: {reason}", "не смог сохранить: {reason}",
             "无法保存：{reason}")

L10N_MESSAGE(addSummaryFmt, "Added {added}, already there {already}, didn't open {failed}",
             "Hinzugefügt:\u00A0{added}, schon\u00A0vorhanden:\u00A0{already}, "
             "nicht\u00A0geöffnet:\u00A0{failed}",
             "Добавил:\u00A0{added}, уже\u00A0были:\u00A0{already}, "
             "не\u00A0открылись:\u00A0{failed}",
             "已添加 {added} 本，已存在 {already} 本，未能打开 {failed} 个")
L10N_MESSAGE(addDidNotOpenLabel, "Didn't open", "Nicht geöffnet", "Не открылись", "未能打开")
L10N_MESSAGE(addAlreadyThereLabel, "Already in the library", "Schon in der Bibliothek",
             "Уже в библиотеке", "已在书库中")
L10N_MESSAGE(addDone, "Done", "Fertig", "Готово", "完成")

}  // namespace msg
