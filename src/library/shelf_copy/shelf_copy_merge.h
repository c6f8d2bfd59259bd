#pragma once

// The text of a new copy: the library's rows alone, or with the copy that lay in the folder
// merged in.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "library/shelf_copy/shelf_copy_format.h"
#include "library/shelf_copy/shelf_rows.h"

// The library's own rows, as the copy holds them.
struct LibraryCopyRows {
    ShelfRows books{ShelfTable::books};
    ShelfRows bookmarks{ShelfTable::bookmarks};

    LibraryCopyRows(const std::vector<nlohmann::ordered_json>& bookRows,
                    const std::vector<nlohmann::ordered_json>& bookmarkRows);
};

// What the program deleted since the last write, which the earlier copy must not carry on.
struct DeletedSinceWrite {
    QSet<QString> books;      // hashes
    QSet<QString> bookmarks;  // LibraryRepository::bookmarkKey
};

// The copy of the library's rows alone; none when it passes `limit` bytes.
std::optional<QByteArray> encodeLibraryCopy(const QString& savedAt, const LibraryCopyRows& library,
                                            const std::optional<nlohmann::ordered_json>& settings,
                                            std::size_t limit);

// The copy of the library with the earlier copy merged in, so that no state it holds is lost:
// rows of books the library does not hold (their files are not back yet) are carried over,
// after the library's own rows, and so are rows of books the library holds but knows less of;
// bookmarks the library lacks are carried with them. What was deleted in the program is
// dropped. None when the merged copy would pass `limit` bytes.
std::optional<QByteArray> encodeMergedCopy(const QString& savedAt, const LibraryCopyRows& library,
                                           const std::optional<nlohmann::ordered_json>& settings,
                                           const ShelfBackupData& earlier,
                                           const DeletedSinceWrite& deleted, std::size_t limit);
