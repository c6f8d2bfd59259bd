#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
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

// A picture whose size nothing tells takes a place this share of the column's width high.
inline constexpr double kUnknownPictureShare = 0.6;

// The pixel size to lay a picture out with: its header's (imagePixelSize), else what Qt's
// readers find in the header of another format or an SVG declares, without decoding; none
// when no usable size is found.
std::optional<QSize> picturePixelSize(const QByteArray& bytes);

// The place of a picture in a column `avail` wide, the same in both reading modes: its pixel
// size, shrunk to the column with its proportions kept; without a usable size the column's
// width by kUnknownPictureShare of it.
QSizeF picturePlace(const QByteArray& bytes, double avail);
