#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Line glyphs of the interface, drawn on a 24-unit grid in one colour. A later glyph is one
// more value and one more case in paintKitIcon.
enum class KitIcon {
    infoOutline,   // a circle with "i"
    close,         // a cross
    arrowBack,     // an arrow to the left
    moreVert,      // three dots stacked
    add,           // a plus
    check,         // a tick
    search,        // a magnifier
    library,       // books standing on a shelf
    person,        // a head and shoulders
    series,        // two bookmarks stacked
    titles,        // the letters A and Z
    openBook,      // an open book
    calendarNote,  // a calendar page with lines
    checkCircle,   // a tick in a circle
    circle,        // an empty circle
    bookmark,      // a bookmark ribbon
    restore,       // a clock face with a turning-back arrow
    chevronRight,  // a small arrow head to the right
};

// Draws the glyph scaled into `box` (a square works best).
void paintKitIcon(QPainter& painter, const QRectF& box, KitIcon icon, const QColor& color);
// The glyph as an icon at 1x, 2x and 3x, for buttons.
QIcon kitIcon(KitIcon icon, const QColor& color, int size = 24);
