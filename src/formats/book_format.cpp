/*
 * Turns book formats into their stored names and back, through one table indexed by the enum's
 * value.
 */
#include "formats/book_format.h"

#include <array>

namespace {
// Must keep the order of BookFormat, since both directions go by position: index 1 is fb2zip.
constexpr std::array<const char*, 8> kNames = {"fb2",  "fb2zip", "epub", "txt",
                                               "html", "rtf",    "docx", "pdf"};
}

QString bookFormatName(BookFormat format) {
    return QString::fromLatin1(kNames[static_cast<size_t>(format)]);
}

QString toString(BookFormat format) {
    return QStringLiteral("BookFormat.") + bookFormatName(format);
}

std::optional<BookFormat> bookFormatFromName(const QString& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i])) return static_cast<BookFormat>(i);
    return std::nullopt;
}
