// libFuzzer target for the picture reader as a book's pictures reach it: the input is a bundle
// of archive entries (fuzz_archive.h) packed into an archive, its first entry the picture. The
// picture is read as the EPUB reader reads it (readEpubPicture: an SVG made self-contained,
// the raster pictures it names taken from the archive), then PictureReader tells what it can
// and draws it at its own size and fitted into a cover's box, as the viewer and the covers do.
// A crash, a sanitizer report or a drawing past its bound is a finding.

#include <QGuiApplication>
#include <QLocale>

#include "formats/book_parse_exception.h"
#include "formats/epub/epub_package.h"
#include "formats/picture/picture_reader.h"
#include "formats/zip/zip_pack.h"
#include "fuzz_archive.h"
#include "fuzz_support.h"
#include "l10n/l10n.h"

namespace {

using fuzz_support::finding;

void _checkDrawn(const QImage& image, QSize box, bool svg) {
    if (image.isNull()) return;
    if (box.isValid() && (image.width() > box.width() || image.height() > box.height()))
        finding("drawn at %dx%d for a box of %dx%d", image.width(), image.height(), box.width(),
                box.height());
    if (svg && (image.width() > kMaxSvgSide || image.height() > kMaxSvgSide))
        finding("an SVG drawn at %dx%d", image.width(), image.height());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The SVG drawing lays out its text with the system's fonts.
    static QGuiApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    L10n::use(QLocale(QStringLiteral("en")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<fuzz_archive::Entry> entries = fuzz_archive::splitBundle(input, "cover.svg");
    if (entries.isEmpty()) return 0;
    const std::optional<ZipPack> zip = ZipPack::tryOpen(fuzz_archive::zipEntries(entries));
    if (!zip) return 0;
    std::optional<QByteArray> bytes;
    try {
        bytes = readEpubPicture(*zip, QString::fromUtf8(entries.first().first));
    } catch (const BookParseException&) {
        return 0;
    }
    if (!bytes) return 0;
    PictureReader reader(*bytes);
    reader.canRead();
    reader.size();
    _checkDrawn(reader.read(), QSize(), reader.isSvg());
    const QSize box(150, 225);
    _checkDrawn(reader.read(box), box, reader.isSvg());
    return 0;
}
