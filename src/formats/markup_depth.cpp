/*
 * Tests nesting depth with a depth-first walk that keeps one range of unvisited children per open
 * level in a vector.
 */
#include "formats/markup_depth.h"

#include <vector>

bool nestsDeeperThan(const XmlElement& element, int limit) {
    if (element.isNull()) return false;
    // The element itself stands at depth 1, so a limit of 0 is already passed.
    if (limit < 1) return true;
    using Children = XmlRange<XmlElement>;
    struct Level {
        Children::iterator next;
        Children::iterator end;
    };
    std::vector<Level> open;
    const Children top = element.children();
    open.push_back({top.begin(), top.end()});
    while (!open.empty()) {
        Level& level = open.back();
        if (level.next == level.end) {
            open.pop_back();
            continue;
        }
        const XmlElement child = *level.next;
        // Advance before the push below, which may reallocate `open` and leave `level` dangling.
        ++level.next;
        // `open` holds the levels above the child: the child is at depth open.size() + 1.
        if (qsizetype(open.size()) + 1 > limit) return true;
        const Children below = child.children();
        if (!below.empty()) open.push_back({below.begin(), below.end()});
    }
    return false;
}
