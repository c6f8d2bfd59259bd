#include "ui/common/kit/picture_label.h"

#include <QPixmap>

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {}

QSize PictureLabel::sizeHint() const {
    const QPixmap shown = pixmap();
    // As QLabel measures a picture: its size in device-independent pixels, the margins around.
    // Before its picture a single pixel: it takes no room but is still painted, which is what
    // a picture made after the first frame (FirstFramePicture) waits for.
    const QSize picture = shown.isNull() ? QSize(1, 1) : shown.deviceIndependentSize().toSize();
    const QMargins around = contentsMargins();
    return picture + QSize(around.left() + around.right() + 2 * margin(),
                           around.top() + around.bottom() + 2 * margin());
}

QSize PictureLabel::minimumSizeHint() const { return sizeHint(); }

#include "moc_picture_label.cpp"
