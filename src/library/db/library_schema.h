#pragma once

#include "library/db/sqlite_database.h"

namespace library_rows {

// Opening of "library.db": foreign keys, durable commits, schema version 1.
SqliteOpenOptions openOptions();

}  // namespace library_rows
