#include "l10n/ui_common_messages.h"

namespace msg {

L10N_MESSAGE(statusUnread, "Unread", "Ungelesen", "Не прочитано", "未读")
L10N_MESSAGE(statusPlanned, "Planned", "Geplant", "В планах", "计划阅读")
L10N_MESSAGE(statusReading, "Reading", "Lese ich", "Читаю", "在读")
L10N_MESSAGE(statusFinished, "Finished", "Gelesen", "Прочитано", "已读")

L10N_MESSAGE(durationUnderMinute, "less than a minute", "weniger als eine Minute", "меньше минуты",
             "不到一分钟")
L10N_MESSAGE(durationMinutesFmt, "{minutes} min", "{minutes}\u00A0Min.", "{minutes}\u00A0мин",
             "{minutes} 分钟")
L10N_MESSAGE(durationHoursFmt, "{hours} h", "{hours}\u00A0Std.", "{hours}\u00A0ч", "{hours} 小时")
L10N_MESSAGE(durationHoursMinutesFmt, "{hours} h {minutes} min",
             "{hours}\u00A0Std. {minutes}\u00A0Min.", "{hours}\u00A0ч {minutes}\u00A0мин",
             "{hours} 小时 {minutes} 分钟")

L10N_MESSAGE(readingForFmt, "reading for {duration}", "{duration} gelesen", "читаю уже {duration}",
             "已读 {duration}")
L10N_MESSAGE(readingForAndLeftFmt, "{read} · about {left} left", "{read} · noch etwa {left}",
             "{read} · осталось примерно {left}", "{read} · 大约还剩 {left}")

L10N_MESSAGE(lastReadTodayFmt, "read today at {time}", "heute um {time} gelesen",
             "читал сегодня в {time}", "今天 {time} 读过")
L10N_MESSAGE(lastReadYesterdayFmt, "read yesterday at {time}", "gestern um {time} gelesen",
             "читал вчера в {time}", "昨天 {time} 读过")
L10N_MESSAGE(lastReadOnFmt, "read on {date}", "am {date} gelesen", "читал {date}", "{date} 读过")

L10N_MESSAGE(seriesNumberedFmt, "{series} #{number}", "{series} Nr. {number}", "{series} №{number}",
             "{series} 第 {number} 册")

L10N_MESSAGE(reasonOutOfSpace, "the device is out of storage space",
             "auf dem Gerät ist kein Speicherplatz mehr frei", "на устройстве закончилось место",
             "设备的存储空间已满")
L10N_MESSAGE(reasonNoAccess, "no access to the folder or file",
             "kein Zugriff auf den Ordner oder die Datei", "нет доступа к папке или файлу",
             "无权访问该文件夹或文件")
L10N_MESSAGE(reasonNotFound,
             "the file or folder was not found — it may have been moved, or the memory card was "
             "removed",
             "die Datei oder der Ordner wurde nicht gefunden — vielleicht wurde sie verschoben "
             "oder die Speicherkarte entfernt",
             "файл или папка не найдены — возможно, их переместили или извлекли карту памяти",
             "找不到文件或文件夹——可能已被移动，或者存储卡已被取出")
L10N_MESSAGE(reasonInUse, "the file is in use by another program",
             "die Datei wird von einem anderen Programm verwendet", "файл занят другой программой",
             "该文件正被另一个程序使用")
L10N_MESSAGE(reasonFileFailure, "couldn't read or write the file",
             "ich konnte die Datei nicht lesen oder schreiben",
             "я не смог прочитать или записать файл", "我没能读取或写入该文件")
L10N_MESSAGE(reasonMalformed, "the file isn't structured the way I expected",
             "die Datei ist nicht so aufgebaut, wie ich es erwartet habe",
             "файл устроен не так, как я ожидал", "文件的结构和我预想的不一样")
L10N_MESSAGE(reasonInternal, "something went wrong inside the program",
             "im Programm ist etwas schiefgelaufen", "внутри программы что-то пошло не так",
             "程序内部出了点问题")

L10N_MESSAGE(copyDetails, "Copy details", "Details kopieren", "Скопировать подробности",
             "复制详细信息")
L10N_MESSAGE(copiedDetails, "Copied — you can send it to the author",
             "Kopiert — Sie können es dem Autor schicken",
             "Скопировано — это можно отправить автору", "已复制——可以发给作者")

// The button that closes a problem dialog.
L10N_MESSAGE(gotIt, "Got it", "Verstanden", "Понятно", "知道了")

}  // namespace msg
