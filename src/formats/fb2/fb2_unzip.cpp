#include "formats/fb2/fb2_unzip.h"

#include <optional>

#include "formats/book_parse_exception.h"
#include "formats/zip/zip_pack.h"
#include "l10n/fb2_messages.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"

namespace {

// Room taken ahead for the entry is at most this much of its recorded size: a zipped FB2 is
// one large entry.
constexpr qint64 kTrustedBytes = 64 * 1024 * 1024;

BookParseException _failure(const l10n::Message& message) {
    return BookParseException(L10n::current().text(message));
}

}  // namespace

QByteArray unzipFb2(const QByteArray& zipped) {
    if (zipped.isEmpty()) throw _failure(msg::fileEmpty);
    ZipLimits limits;
    limits.trustedBytes = kTrustedBytes;
    const std::optional<ZipPack> pack = ZipPack::tryOpen(zipped, limits);
    if (!pack) throw _failure(msg::fb2ArchiveDamaged);

    for (const QString& name : pack->names()) {
        if (!name.toLower().endsWith(u".fb2")) continue;
        // The pack checks the recorded size and what comes out against its entry limit.
        std::optional<QByteArray> content = pack->read(name);
        if (content) return *std::move(content);
        const std::optional<ZipPack::Recorded> recorded = pack->recorded(name);
        // Nothing came out: an empty entry, or one that does not unpack.
        throw _failure(recorded && recorded->size == 0 ? msg::fb2InArchiveEmpty
                                                       : msg::fileDamagedOrNotBook);
    }
    throw _failure(msg::fb2NotInArchive);
}
