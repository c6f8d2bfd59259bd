#include "formats/fb2/fb2_unzip.h"

#include <zip.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "formats/book_parse_exception.h"
#include "formats/zip/zip_pack.h"
#include "formats/zip/zip_unpack.h"
#include "l10n/fb2_messages.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"

namespace {

// Room taken ahead for the entry is at most this much of its recorded size.
constexpr qint64 kTrustedBytes = 64 * 1024 * 1024;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

BookParseException _failure(const l10n::Message& message) {
    return BookParseException(L10n::current().text(message));
}

std::unique_ptr<zip_t, ArchiveCloser> _open(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (source && !archive) zip_source_free(source);
    zip_error_fini(&error);
    if (!archive) throw _failure(msg::fb2ArchiveDamaged);
    return std::unique_ptr<zip_t, ArchiveCloser>(archive);
}

}  // namespace

QByteArray unzipFb2(const QByteArray& zipped) {
    if (zipped.isEmpty()) throw _failure(msg::fileEmpty);
    const auto archive = _open(zipped);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::optional<ZipEntry> entry =
            zipEntryAt(archive.get(), zip_uint64_t(i), zipped.size());
        if (!entry) continue;
        const QString& name = entry->recordedName;
        if (name.endsWith(u'/') || !name.toLower().endsWith(u".fb2")) continue;

        if (entry->recordedSize > kMaxZipEntryBytes) throw ZipPack::tooBigInArchive(name);
        // What comes out counts, not what the headers say.
        const ZipCount limit = [&name](qint64 total, qint64) {
            if (total > kMaxZipEntryBytes) throw ZipPack::tooBigInArchive(name);
        };
        std::mutex lock;
        ZipUnpacked out =
            unpackZipEntry(archive.get(), lock, *entry, ZipKeep::content, limit, kTrustedBytes);
        if (!out.sound) throw std::runtime_error("zipped FB2: the entry is damaged");
        if (out.content.isEmpty()) throw _failure(msg::fb2InArchiveEmpty);
        return std::move(out.content);
    }
    throw _failure(msg::fb2NotInArchive);
}
