#pragma once

#include <QByteArray>

// The tallest picture, in pixels, that stands in a line of text (a formula, a sign) rather than
// on a line of its own.
inline constexpr int kInlinePictureMaxHeight = 64;

// A picture inside a paragraph small enough to stand in its line: its declared height is at
// most kInlinePictureMaxHeight pixels. Bytes whose size nothing tells are not.
bool isInlinePicture(const QByteArray& bytes);
