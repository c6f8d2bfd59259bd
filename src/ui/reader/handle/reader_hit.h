#pragma once

#include <QString>
#include <optional>

// What lies under a tap in either reading mode: a block (-1 when only a link was found), the
// picture key of an image block, a link target and the model offset within the block's text.
struct ReaderHit {
    int block = -1;
    std::optional<QString> image;
    std::optional<QString> link;
    std::optional<int> offset;

    bool operator==(const ReaderHit&) const = default;
};
