#pragma once

#include "reader/layout/text_style.h"
#include "settings/reader_settings.h"

// How one block looks on the page. Lengths are logical pixels.
struct BlockStyle {
    // Fully set: family, size, weight, slant, line height, colour.
    TextStyle textStyle;
    // left, right, center or justify, or the settings' own value.
    TextAlign align = TextAlign::left;
    // Side indents inside the content box.
    double left = 0;
    double right = 0;
    // Room of the placeholder in front of the first line.
    double firstIndent = 0;
    // A list item's marker hangs in this much room at the start of the first line (more when
    // the marker is wider); the item's further lines start behind it. 0 for other blocks.
    double hang = 0;
    // Space above and below the block.
    double before = 0;
    double after = 0;
    // Soft hyphens are put into the displayed text.
    bool hyphenate = false;
    // The block must not end a page when the first line of the next one moves on.
    bool keepWithNext = false;

    bool operator==(const BlockStyle&) const = default;
};

// Qt's horizontal alignment for left-to-right text: start is left, end is right.
Qt::Alignment toQtAlignment(TextAlign align);
