#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

// Reading JSON that comes from outside (files, the database, the preferences) within bounds.
// The JSON reader itself does not recurse, but copying, printing and comparing its values do,
// so text that nests too deeply is refused before it is parsed.
namespace bounded_json {

// Far deeper than anything this program writes.
inline constexpr int kMaxDepth = 128;

// Whether arrays and objects nest deeper than `limit`, counted over the text without parsing
// it; brackets inside strings do not count.
bool nestsDeeperThan(std::string_view text, int limit = kMaxDepth);

// The value of the text; a discarded value when the text is no JSON, is longer than
// `maxBytes` or nests deeper than `maxDepth`.
nlohmann::ordered_json parse(std::string_view text, std::size_t maxBytes, int maxDepth = kMaxDepth);

}  // namespace bounded_json
