#pragma once

#include <QHashFunctions>
#include <cstddef>

#include "core/model/reading_position.h"

// A marked stretch of one block's model text (a search match): where it starts and how many
// characters it covers.
struct TextHighlight {
    ReadingPosition position;
    int length = 0;

    bool operator==(const TextHighlight&) const = default;
};

inline size_t qHash(const TextHighlight& h, size_t seed = 0) noexcept {
    return qHashMulti(seed, h.position, h.length);
}
