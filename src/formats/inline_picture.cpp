/*
 * Decides whether picture bytes fit within a line of text, asking the reader only for the
 * picture's size.
 */
#include "formats/inline_picture.h"

#include <QSize>

#include "formats/picture/picture_reader.h"

bool isInlinePicture(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    const QSize size = PictureReader(bytes).size();
    return size.isValid() && size.width() > 0 && size.height() > 0 &&
           size.height() <= kInlinePictureMaxHeight;
}
