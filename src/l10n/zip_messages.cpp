#include "l10n/zip_messages.h"

namespace msg {

L10N_MESSAGE(zipDamagedFmt, "The file is damaged: couldn't open {label} as an archive",
             "Die Datei ist beschädigt: Ich konnte {label} nicht als Archiv öffnen",
             "Файл повреждён: я не смог открыть {label} как архив",
             "文件已损坏：我无法把 {label} 作为压缩包打开")
L10N_MESSAGE(zipEntryTooBigFmt,
             "The file “{name}” inside the archive unpacks to more than {mb} MB — I won't open a "
             "book like that",
             "Die Datei „{name}“ im Archiv wird beim Entpacken größer als {mb} MB — ein solches "
             "Buch öffne ich nicht",
             "Файл «{name}» внутри архива распаковывается больше чем в {mb} МБ — такую книгу я "
             "открывать не буду",
             "压缩包里的文件“{name}”解压后超过 {mb} MB——这样的书我不会打开")
L10N_MESSAGE(zipArchiveTooBigFmt,
             "The archive unpacks to more than {gb} GB in all — I won't open a book like that",
             "Das Archiv wird beim Entpacken insgesamt größer als {gb} GB — ein solches Buch öffne "
             "ich nicht",
             "Архив распаковывается в общей сложности больше чем в {gb} ГБ — такую книгу я "
             "открывать не буду",
             "压缩包解压后总共超过 {gb} GB——这样的书我不会打开")

}  // namespace msg
