#pragma once

// The repairs a copy's text gets before it is parsed.

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>

// The text of a copy's bytes as UTF-8, when it is not the bytes themselves: a UTF-16 copy
// (which the program never writes) by its byte-order mark (`foreign`), or malformed UTF-8
// replaced by U+FFFD. None when the bytes are valid UTF-8, which are then read in place.
std::optional<std::string> shelfCopyUtf8(const QByteArray& bytes, bool& foreign);

// The text with the numbers that JSON cannot hold replaced, outside strings (NaN, Infinity,
// -Infinity and numbers past the range of a double, which some writers put in), by an empty
// array, a value of the wrong kind for every column: the field is read as missing. None when
// there was nothing to replace.
std::optional<std::string> replaceNonFinite(std::string_view text);
