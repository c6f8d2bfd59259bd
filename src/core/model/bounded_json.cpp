/*
 * Parses JSON text only after checking its size and then its nesting, the latter in a single pass
 * without recursion.
 */
#include "core/model/bounded_json.h"

#include <nlohmann/json.hpp>

namespace bounded_json {

bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[" passes and the third bracket of "[[[" is refused.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

nlohmann::ordered_json parse(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes || nestsDeeperThan(text, maxDepth)) {
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    }
    // No callback and no exceptions: malformed text gives a discarded value as well.
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

}  // namespace bounded_json
