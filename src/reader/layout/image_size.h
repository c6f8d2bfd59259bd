#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

// Sides above this many pixels are no real picture's: such a header counts as unreadable.
inline constexpr int kMaxPictureSide = 1 << 20;

// The pixel size a picture file declares in its first bytes (PNG, GIF, BMP, WebP, JPEG), read
// without decoding it; none for other or truncated bytes and for a negative or absurd side
// (above kMaxPictureSide). A side of 0 is returned as it is: the layout treats a size that is
// not positive as unknown.
std::optional<QSize> imagePixelSize(const QByteArray& bytes);

// A size to lay a picture out with: both sides above 0 and not absurd.
bool isUsablePictureSize(const std::optional<QSize>& size);
