#pragma once

#include <QList>
#include <QString>

#include "reader/layout/page_slice.h"

class BlockLayout;
class BlockText;

// One line as the reader shows it: the model range it holds and its text as drawn (soft
// hyphens, the indent placeholder, line breaks and the spaces at its end left out, a tab as a
// space, "-" where the line breaks at a soft hyphen). What the page_dump tool prints and tests
// read.
struct ShownLine {
    int block = 0;
    // Model offsets [start, end) of the block's text.
    int start = 0;
    int end = 0;
    // Top of the line's pitch box: in page coordinates for a page's lines, in the block's
    // layout for a block's.
    double top = 0;
    QString text;

    bool operator==(const ShownLine&) const = default;
};

// The lines of a block's layout [first, end) of `text`.
QList<ShownLine> shownLines(int block, const BlockLayout& layout, const BlockText& text, int first,
                            int end);
// Every line of a laid-out block.
QList<ShownLine> shownLines(int block, const BlockLayout& layout, const BlockText& text);
// The text lines a page draws, in order (pictures have none).
QList<ShownLine> shownLines(const PageSlice& page);
