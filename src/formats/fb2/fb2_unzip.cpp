#include "formats/fb2/fb2_unzip.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "formats/book_parse_exception.h"
#include "formats/zip/zip_pack.h"
#include "l10n/fb2_messages.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"

namespace {

// Capacity taken up front for an entry; larger ones grow as they are read.
constexpr zip_uint64_t kReserveLimit = 64u * 1024u * 1024u;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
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
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(u'/') || !name.toLower().endsWith(u".fb2")) continue;

        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxZipEntryBytes))
            throw ZipPack::tooBigInArchive(name);
        const auto file = std::unique_ptr<zip_file_t, FileCloser>(
            zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!file) throw std::runtime_error("zipped FB2: can't open the entry");
        // Read in chunks: memory follows what the entry really holds, not what it claims.
        QByteArray content;
        content.reserve(qsizetype(std::min<zip_uint64_t>(stat.size, kReserveLimit)));
        char chunk[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
            if (n < 0)
                throw std::runtime_error(std::string("zipped FB2: ") +
                                         zip_file_strerror(file.get()));
            if (n == 0) break;
            content.append(chunk, qsizetype(n));
            if (content.size() > qsizetype(kMaxZipEntryBytes)) throw ZipPack::tooBigInArchive(name);
        }
        if (content.isEmpty()) throw _failure(msg::fb2InArchiveEmpty);
        return content;
    }
    throw _failure(msg::fb2NotInArchive);
}
