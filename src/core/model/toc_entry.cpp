/*
 * Compares contents entries by value, descending through their children in order.
 */
#include "core/model/toc_entry.h"

bool TocEntry::operator==(const TocEntry& other) const {
    return title == other.title && level == other.level && blockIndex == other.blockIndex &&
           children == other.children;
}
