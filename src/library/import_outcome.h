#pragma once

#include "library/book_record.h"

// How a commit ended.
enum class ImportResult { added, duplicate };

// The result of committing one analysed file: the new record when added, the library's record
// of the same content when a duplicate.
struct ImportOutcome {
    ImportResult result = ImportResult::added;
    BookRecord book;
};
