/*
 * Turns a block's alignment into the Qt flag that BlockLayout gives its QTextOption.
 */
#include "reader/layout/block_style.h"

Qt::Alignment toQtAlignment(TextAlign align) {
    switch (align) {
        case TextAlign::left:
        case TextAlign::start:
            return Qt::AlignLeft;
        case TextAlign::right:
        case TextAlign::end:
            return Qt::AlignRight;
        case TextAlign::center:
            return Qt::AlignHCenter;
        case TextAlign::justify:
            return Qt::AlignJustify;
    }
    // Reached only by a value that matches no case above.
    return Qt::AlignLeft;
}
