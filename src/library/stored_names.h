#pragma once

#include <QString>
#include <QStringView>
#include <nlohmann/json_fwd.hpp>

#include "core/model/book_meta.h"

// Longest title the library stores, in UTF-16 code units.
inline constexpr qsizetype kMaxStoredTitleLength = 1000;
// Longest author or series name the library stores.
inline constexpr qsizetype kMaxStoredNameLength = 300;

// A title, author or series as the library keeps it: control characters (C0, DEL, C1) and the
// bidirectional embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069) dropped,
// every run of white space (tabs and line breaks included) made one space, the ends trimmed,
// and cut to `limit` code units (never inside a surrogate pair). May come out empty.
QString storedText(QStringView text, qsizetype limit);

// The names a book file gives, as stored: the title, each author (blank ones dropped) and the
// series (none when blank). Every book that the import or a rescan adds goes through this.
BookMeta withStoredNames(BookMeta meta);

// A book row of the shelf copy with its "title", "author" and "series" texts as stored (a
// series that cleans to nothing becomes null); other values stay as they are.
nlohmann::ordered_json withStoredNames(nlohmann::ordered_json row);
