#include "l10n/library_database_messages.h"

namespace msg {

L10N_MESSAGE(libraryDatabaseClosed, "The library database is already closed",
             "Die Datenbank der Bibliothek ist bereits geschlossen",
             "База данных библиотеки уже закрыта", "书库数据库已经关闭")

}  // namespace msg
