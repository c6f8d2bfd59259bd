#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Line glyphs of the interface, drawn on a 24-unit grid in one colour. A later glyph is one
// more value and one more case in paintKitIcon.
enum class KitIcon {
    infoOutline,     // a circle with "i"
    close,           // a cross
    arrowBack,       // an arrow to the left
    moreVert,        // three dots stacked
    add,             // a plus
    check,           // a tick
    search,          // a magnifier
    chevronLeft,     // an open angle pointing left
    chevronRight,    // an open angle pointing right
    menu,            // three horizontal lines
    battery,         // an upright battery outline with a charge bar
    edit,            // a pencil
    bookmark,        // a ribbon with a notch, outlined
    bookmarkFilled,  // the same ribbon, filled
    home,            // a house
    contents,        // a bulleted list
    pageByPage,      // two pages side by side
    pageScroll,      // pages one below the other
    nightMode,       // a crescent moon
    dayMode,         // a sun
    deleteOutline,   // a bin with a lid
    library,         // books standing on a shelf
    person,          // a head and shoulders
    series,          // two bookmarks stacked
    titles,          // the letters A and Z
    openBook,        // an open book
    calendarNote,    // a calendar page with lines
    checkCircle,     // a tick in a circle
    circle,          // an empty circle
    restore,         // a clock face with a turning-back arrow
    undo,            // an arrow bending back to the left
    tune,            // three sliders with their knobs
    gridView,        // four squares in two rows
    viewList,        // three bars, each with a square before it
    folderMove,      // a folder with an arrow pointing into it
    copy,            // two sheets, one over the other
    bookmarkAdd,     // the outlined ribbon with a plus beside it
    note,            // a filled sheet with a folded corner and lines cut out
    editNote,        // an outlined sheet with lines and a pencil over its corner
    remove,          // a minus
    restart,         // a circle of an arrow turning back to its start
    warning,         // a triangle with an exclamation mark
    arrowDropDown,   // a small filled triangle pointing down
};

// Draws the glyph scaled into `box` (a square works best).
void paintKitIcon(QPainter& painter, const QRectF& box, KitIcon icon, const QColor& color);
// The glyph as an icon at 1x, 2x and 3x, for buttons.
QIcon kitIcon(KitIcon icon, const QColor& color, int size = 24);
