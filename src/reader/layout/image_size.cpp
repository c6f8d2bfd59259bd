/*
 * Finds out how large a picture is from its header and works out the place it takes in a column.
 * imagePixelSize recognises the format by its signature and reads the fields at fixed offsets,
 * except for JPEG, whose segments have to be scanned. picturePixelSize falls back to PictureReader
 * when that yields nothing, and picturePlace scales the result to the column or reserves a default
 * place.
 */
#include "reader/layout/image_size.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/picture/picture_reader.h"

namespace {

// Fields are read unsigned and wide, so no header value can overflow or turn negative.
class Bytes {
public:
    // Keeps a pointer into the array without owning it, so the array must outlive this object and
    // stay unchanged.
    explicit Bytes(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uint8_t*>(bytes.constData())), m_size(bytes.size()) {}

    qsizetype size() const { return m_size; }
    bool has(qsizetype offset, qsizetype count) const {
        // Subtracting count from the size, instead of adding it to the offset, keeps a large
        // offset from overflowing.
        return offset >= 0 && count >= 0 && offset <= m_size - count;
    }
    // The bytes at `offset` are the characters of an ASCII tag.
    bool ascii(qsizetype offset, const char* tag) const {
        const qsizetype n = qsizetype(std::strlen(tag));
        return has(offset, n) && std::memcmp(m_data + offset, tag, size_t(n)) == 0;
    }
    // There is no bounds check here or in the readers built on it; callers compare the size first.
    uint32_t at(qsizetype offset) const { return m_data[offset]; }
    uint32_t be16(qsizetype o) const { return at(o) << 8 | at(o + 1); }
    uint32_t be32(qsizetype o) const { return be16(o) << 16 | be16(o + 2); }
    uint32_t le16(qsizetype o) const { return at(o) | at(o + 1) << 8; }
    uint32_t le24(qsizetype o) const { return le16(o) | at(o + 2) << 16; }
    uint32_t le32(qsizetype o) const { return le24(o) | at(o + 3) << 24; }

private:
    const uint8_t* m_data;
    qsizetype m_size;
};

// Takes 64-bit values so that a full unsigned 32-bit field can be compared before it is narrowed
// to int.
std::optional<QSize> sized(int64_t width, int64_t height) {
    if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QSize> jpegSize(const Bytes& b) {
    // Starts behind the two-byte start marker. The bound covers the furthest read below, the byte
    // at pos + 8.
    qsizetype pos = 2;
    while (pos + 9 < b.size()) {
        if (b.at(pos) != 0xFF) {
            ++pos;
            continue;
        }
        const uint32_t marker = b.at(pos + 1);
        if (marker == 0xFF) {
            ++pos;  // fill byte
        } else if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            // C0 to CF are frame headers apart from C4, C8 and CC, which mark other segments.
            pos += 2;  // no length follows
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                   marker != 0xCC) {
            // After the marker, the length and one precision byte, the height comes before the
            // width.
            return sized(b.be16(pos + 7), b.be16(pos + 5));
        } else {
            // The length counts its own two bytes but not the marker's: a length of 16 moves the
            // scan on by 18.
            pos += qsizetype(b.be16(pos + 2)) + 2;  // at least 2: the scan always moves on
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QSize> imagePixelSize(const QByteArray& bytes) {
    const Bytes b(bytes);
    const qsizetype n = b.size();
    if (n >= 24 && b.at(0) == 0x89 && b.ascii(1, "PNG")) return sized(b.be32(16), b.be32(20));
    if (n >= 10 && b.ascii(0, "GIF")) return sized(b.le16(6), b.le16(8));
    if (n >= 26 && b.ascii(0, "BM")) {
        // Signed fields; a negative height means the rows are stored top-down.
        const int64_t width = int32_t(b.le32(18));
        // Widened to 64 bits so that negating the lowest 32-bit value does not overflow.
        const int64_t height = int32_t(b.le32(22));
        return sized(width, height < 0 ? -height : height);
    }
    if (n >= 30 && b.ascii(0, "RIFF") && b.ascii(8, "WEBP")) {
        // The low 14 bits hold the side; the upper two are a scaling hint and are masked off.
        if (b.ascii(12, "VP8 ")) return sized(b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF);
        if (b.ascii(12, "VP8L")) {
            const uint32_t v = b.le32(21);
            // Both sides are packed into 14 bits each and stored less one, so a stored 799 means
            // 800 pixels.
            return sized((v & 0x3FFF) + 1, ((v >> 14) & 0x3FFF) + 1);
        }
        if (b.ascii(12, "VP8X")) return sized(int64_t(b.le24(24)) + 1, int64_t(b.le24(27)) + 1);
        return std::nullopt;
    }
    if (n >= 4 && b.at(0) == 0xFF && b.at(1) == 0xD8) return jpegSize(b);
    return std::nullopt;
}

bool isUsablePictureSize(const std::optional<QSize>& size) {
    return size && size->width() > 0 && size->height() > 0 && size->width() <= kMaxPictureSide &&
           size->height() <= kMaxPictureSide;
}

std::optional<QSize> picturePixelSize(const QByteArray& bytes) {
    std::optional<QSize> size = imagePixelSize(bytes);
    if (isUsablePictureSize(size)) return size;
    // Formats the header reader does not know: an SVG's declared size, other headers read by
    // Qt's readers (nothing is decoded).
    if (!size) size = PictureReader(bytes).size();
    // A header that declares a side of 0 gives a size, so the fallback was not tried for it and
    // the result is none.
    if (isUsablePictureSize(size)) return size;
    return std::nullopt;
}

QSizeF picturePlace(const QByteArray& bytes, double avail) {
    avail = std::max(0.0, avail);
    const std::optional<QSize> pixels = picturePixelSize(bytes);
    // A column 500 wide gives 500 by 300.
    if (!pixels) return QSizeF(avail, kUnknownPictureShare * avail);
    // Small pictures are not enlarged. A picture of 1000 by 600 in a column of 500 becomes 500 by
    // 300; the width is above 0 here, so the division is defined.
    const double w = std::min(avail, double(pixels->width()));
    return QSizeF(w, pixels->height() * w / pixels->width());
}
