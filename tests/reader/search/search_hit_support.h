#pragma once

// A search hit as the engine makes it, for the tests of what shows hits.

#include <QString>

#include "reader/search/book_search_engine.h"

namespace search_test {

inline SearchHit hitAt(int block, int offset, const char* before, const char* match,
                       const char* after) {
    SearchHit hit;
    hit.block = block;
    hit.offset = offset;
    hit.before = QString::fromUtf8(before);
    hit.match = QString::fromUtf8(match);
    hit.length = int(hit.match.size());
    hit.after = QString::fromUtf8(after);
    return hit;
}

}  // namespace search_test
