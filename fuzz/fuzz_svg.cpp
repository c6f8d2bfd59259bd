// libFuzzer target for the SVG rewriting: any bytes, with every relative reference answered by
// the same bytes (so pictures of the input itself are tried as raster pictures), then the style
// sheets written onto the elements, as the Windows build does.

#include <QByteArray>

#include "formats/picture/svg_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    isSvgPicture(bytes);
    svgDeclaredSize(bytes);
    const std::optional<QByteArray> safe = selfContainedSvg(
        bytes, [&bytes](const QString&) { return std::optional<QByteArray>(bytes); });
    if (safe) svgWithStylesAsAttributes(*safe);
    return 0;
}
