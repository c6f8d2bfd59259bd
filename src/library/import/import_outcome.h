#pragma once

#include "library/book_record.h"

// How a commit ended: a new record (also for a whole file of the same content found at the
// book's place without a record, which is taken as it is), the content already in the library,
// or the file of a book whose file had gone brought back under its record.
enum class ImportResult { added, duplicate, restored };

// The result of committing one analysed file: the new record when added, the library's record
// of the same content when a duplicate, the book's record (with its new path) when restored.
struct ImportOutcome {
    ImportResult result = ImportResult::added;
    BookRecord book;
};
