#pragma once

// The shelf copy's file: its name, its marks, its bounds, and what a parsed copy holds.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/program_name.h"
#include "library/shelf_copy/shelf_rows.h"

// The copy's file name in the library root, the same in every language.
inline const QString kShelfCopyFileName =
    QString::fromLatin1(program::kName) + QStringLiteral(" — полка и закладки.json");

// The copy's kind marker and the newest version this program reads (and the one it writes).
inline constexpr const char* kShelfCopyKind = "lunoka-reader-shelf";
inline constexpr int kShelfCopyVersion = 1;

// The largest shelf copy that is read (or written): 10,000 books take about 4 MB. A larger
// file is refused before a byte of it is read.
inline constexpr std::int64_t kMaxShelfCopyBytes = 64 * 1024 * 1024;

// A copy (or its rows) at least this large leaves memory worth giving back to the system.
inline constexpr qsizetype kLargeShelfCopyBytes = 16 * 1024 * 1024;

// The longest bookmark excerpt and note a copy gives, in UTF-16 code units; longer ones are cut
// (never inside a surrogate pair). The reader's excerpts have about a hundred, and a note is
// typed in a field of a few lines.
inline constexpr qsizetype kMaxCopiedExcerptLength = 1000;
inline constexpr qsizetype kMaxCopiedNoteLength = 20000;

// A parsed shelf copy: its book rows and bookmark rows (read as objects keyed by column name)
// and the reader settings it carries. The rows are checked: each has the copy's keys with
// values of their kind (a value of the wrong kind, or a position that does not read back, is
// null) and absurd numbers are clamped; a row that cannot be used at all is left out, and each
// book appears once. A key met twice in a row loses its value.
struct ShelfBackupData {
    ShelfRows books{ShelfTable::books};
    ShelfRows bookmarks{ShelfTable::bookmarks};
    std::optional<nlohmann::ordered_json> settings;
    int skipped = 0;  // rows left out, or with values left out, because they could not be read
    // The copy was damaged (cut short, in UTF-16, with numbers JSON cannot hold, nested past
    // any bound, or without an integer version): the rows are those that were whole before the
    // damage.
    bool damaged = false;
    // The rows were checked by parse; restore need not check them again.
    bool checked = false;
};
