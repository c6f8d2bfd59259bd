#pragma once

#include <cstdint>
#include <vector>

#include "library/shelf_copy/shelf_copy_format.h"
#include "library/shelf_copy/shelf_rows.h"

// Checks a copy's rows one at a time as they are met (see ShelfBackupData): each value against
// its column, absurd numbers clamped, a row that cannot be used left out. Of two rows of one
// book the one opened later is kept, else the first.
class ShelfRowChecker {
public:
    ShelfRowChecker();

    // The values are checked in place.
    void book(std::vector<ShelfRows::Value>& values);
    void bookmark(std::vector<ShelfRows::Value>& values);
    // Hands the checked rows over, adding to what `data` counts as skipped.
    void finish(ShelfBackupData& data);

private:
    std::int64_t m_nowMs;
    ShelfRows m_books{ShelfTable::books};
    ShelfRows m_bookmarks{ShelfTable::bookmarks};
    int m_skipped = 0;
};
