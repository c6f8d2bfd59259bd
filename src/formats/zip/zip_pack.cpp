#include "formats/zip/zip_pack.h"

#include <zip.h>
#include <zlib.h>

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

#include "formats/text_decoder.h"
#include "formats/zip/zip_crc.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"
#include "l10n/zip_messages.h"

namespace {

// Room grows by at least this much; recorded sizes are never trusted for allocation.
constexpr qint64 kChunkBytes = 64 * 1024;
// Output is unpacked in pieces of at most this size, each counted against the limits: one
// piece takes a usual document whole, so zlib never copies its output into its window.
constexpr qint64 kPieceBytes = 1024 * 1024;
constexpr qint64 kInitialReserve = 1024 * 1024;

struct Entry {
    zip_uint64_t index = 0;
    QString recordedName;  // as the archive gives it
    qint64 recordedSize = 0;
    qint64 compressedSize = 0;
    // Stored or deflated without encryption: inflated here, outside the archive's lock.
    bool inflatedHere = false;
    bool deflated = false;
    std::optional<zip_uint32_t> crc;
};

QString _normalisedName(QString name) {
    name.replace(u'\\', u'/');
    qsizetype lead = 0;
    while (lead < name.size() && name[lead] == u'/') ++lead;
    return name.mid(lead);
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

using ArchiveHandle = std::unique_ptr<zip_t, ZipCloser>;

// The archive in `bytes` opened for reading; null when libzip refuses it.
ArchiveHandle openArchive(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (source && !archive) zip_source_free(source);
    zip_error_fini(&error);
    return ArchiveHandle(archive);
}

}  // namespace

struct ZipPack::State {
    QByteArray bytes;  // libzip reads from these, so they stay while the archive is open
    ArchiveHandle archive;
    ZipLimits limits;
    QStringList order;                 // normalised names, archive order
    QHash<QString, Entry> entries;     // normalised name -> entry
    QHash<QString, Entry> lowerCase;   // lower-cased name -> first entry in order
    std::atomic<qint64> unpacked = 0;  // bytes unpacked over all reads
    // A libzip archive serves one thread at a time. Reads take the compressed bytes under this
    // lock and inflate them outside it, so several reads proceed side by side.
    std::mutex archiveMutex;

    const Entry* find(const QString& path) const {
        auto it = entries.constFind(path);
        if (it != entries.cend()) return &*it;
        auto low = lowerCase.constFind(path.toLower());
        return low != lowerCase.cend() ? &*low : nullptr;
    }
};

ZipPack::ZipPack(std::unique_ptr<State> state) : m_state(std::move(state)) {}
ZipPack::ZipPack(ZipPack&&) noexcept = default;
ZipPack& ZipPack::operator=(ZipPack&&) noexcept = default;
ZipPack::~ZipPack() = default;

ZipPack ZipPack::open(const QByteArray& bytes, const QString& label, ZipLimits limits) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    const auto damaged = [&label] {
        return BookParseException(msg::zipDamaged(L10n::current(), label));
    };

    auto state = std::make_unique<State>();
    state->bytes = bytes;
    state->limits = limits;
    state->archive = openArchive(state->bytes);
    if (!state->archive) throw damaged();
    zip_t* const archive = state->archive.get();

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count <= 0) throw damaged();
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !st.name)
            continue;
        const QString recorded = QString::fromUtf8(st.name);
        if (recorded.endsWith(u'/')) continue;  // a directory
        Entry entry;
        entry.index = zip_uint64_t(i);
        entry.recordedName = recorded;
        entry.recordedSize = (st.valid & ZIP_STAT_SIZE)
                                 ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX)))
                                 : 0;
        entry.compressedSize =
            (st.valid & ZIP_STAT_COMP_SIZE)
                ? qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(state->bytes.size())))
                : 0;
        const bool plain = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                           st.encryption_method == ZIP_EM_NONE && (st.valid & ZIP_STAT_COMP_METHOD);
        entry.deflated = plain && st.comp_method == ZIP_CM_DEFLATE;
        entry.inflatedHere = entry.deflated || (plain && st.comp_method == ZIP_CM_STORE);
        if (st.valid & ZIP_STAT_CRC) entry.crc = st.crc;
        const QString name = _normalisedName(recorded);
        if (!state->entries.contains(name)) state->order.append(name);
        state->entries.insert(name, std::move(entry));
    }
    for (const QString& name : std::as_const(state->order)) {
        const QString lower = name.toLower();
        if (!state->lowerCase.contains(lower))
            state->lowerCase.insert(lower, state->entries.value(name));
    }
    return ZipPack(std::move(state));
}

namespace {

// The output of one read as it grows: room taken in steps (the recorded size, and one byte to
// see the end, is usually all it needs; never trusted beyond 1 MiB), each step counted.
class Unpacking {
public:
    Unpacking(qint64 recordedSize, std::function<void(qsizetype, qint64)> count)
        : m_count(std::move(count)) {
        m_out.reserve(qsizetype(std::min(recordedSize, kInitialReserve)) + 1);
    }
    // Room for at most one piece at the end of the output.
    char* room(qsizetype& size) {
        if (m_out.capacity() == m_out.size())
            m_out.reserve(std::max(m_out.capacity() * 2, m_out.size() + qsizetype(kChunkBytes)));
        m_before = m_out.size();
        size = std::min(m_out.capacity() - m_before, qsizetype(kPieceBytes));
        m_out.resize(m_before + size);
        return m_out.data() + m_before;
    }
    // `got` bytes of the room came out. The recorded size may lie: the limits hold for what
    // actually comes out.
    void filled(qsizetype got) {
        m_out.resize(m_before + got);
        m_crc = zipCrc32(m_crc, QByteArrayView(m_out.constData() + m_before, got));
        if (got > 0) m_count(m_out.size(), got);
    }
    bool crcIs(const std::optional<zip_uint32_t>& crc) const { return !crc || m_crc == *crc; }
    QByteArray take() { return std::move(m_out); }

private:
    std::function<void(qsizetype, qint64)> m_count;
    QByteArray m_out;
    qsizetype m_before = 0;
    quint32 m_crc = 0;
};

// A raw deflate stream inflated to its end; none when it is damaged or cut short.
std::optional<QByteArray> inflateAll(const QByteArray& raw, Unpacking& output) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    const auto* in = reinterpret_cast<const Bytef*>(raw.constData());
    qsizetype left = raw.size();
    for (;;) {
        if (z.avail_in == 0 && left > 0) {
            const auto piece = uInt(std::min<qsizetype>(left, qsizetype(1) << 30));
            z.next_in = const_cast<Bytef*>(in);
            z.avail_in = piece;
            in += piece;
            left -= piece;
        }
        qsizetype size = 0;
        z.next_out = reinterpret_cast<Bytef*>(output.room(size));
        z.avail_out = uInt(size);
        // With all the input given, Z_FINISH lets a stream that ends in this call skip the
        // copy into zlib's window; one that needs more room goes on as before.
        const int rc = inflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        const qsizetype got = size - qsizetype(z.avail_out);
        output.filled(got);
        if (rc == Z_STREAM_END) return output.take();
        if (rc == Z_BUF_ERROR && got == 0 && z.avail_in == 0 && left == 0) return std::nullopt;
        if (rc != Z_OK && rc != Z_BUF_ERROR) return std::nullopt;
    }
}

}  // namespace

std::optional<QByteArray> ZipPack::read(const QString& path) const {
    State& s = *m_state;
    const Entry* entry = s.find(path);
    if (!entry) return std::nullopt;
    if (entry->recordedSize > s.limits.entryBytes) throw tooBigInArchive(entry->recordedName);

    Unpacking output(entry->recordedSize, [&s, entry](qsizetype outputSize, qint64 got) {
        const qint64 unpacked = s.unpacked.fetch_add(got, std::memory_order_relaxed) + got;
        if (outputSize > s.limits.entryBytes) throw tooBigInArchive(entry->recordedName);
        if (unpacked > s.limits.totalBytes) throw archiveTooBig();
    });
    std::optional<QByteArray> out;
    {
        std::unique_lock lock(s.archiveMutex);
        const zip_flags_t flags = entry->inflatedHere ? ZIP_FL_COMPRESSED : 0;
        std::unique_ptr<zip_file_t, FileCloser> file(
            zip_fopen_index(s.archive.get(), entry->index, flags));
        if (!file) return std::nullopt;
        if (entry->inflatedHere) {
            // The compressed bytes only; libzip checks nothing of them, this read does.
            QByteArray raw;
            raw.reserve(qsizetype(entry->compressedSize) + 1);
            for (;;) {
                if (raw.capacity() == raw.size())
                    raw.reserve(std::max(raw.capacity() * 2, raw.size() + qsizetype(kChunkBytes)));
                const qsizetype before = raw.size();
                raw.resize(raw.capacity());
                const zip_int64_t got =
                    zip_fread(file.get(), raw.data() + before, zip_uint64_t(raw.size() - before));
                if (got < 0) return std::nullopt;
                raw.resize(before + qsizetype(got));
                if (got == 0) break;
            }
            file.reset();
            lock.unlock();
            if (entry->deflated) {
                out = inflateAll(raw, output);
            } else {
                // Stored: the bytes are the content, counted as if unpacked piece by piece.
                for (qsizetype at = 0; at < raw.size();) {
                    qsizetype size = 0;
                    char* room = output.room(size);
                    const qsizetype got = std::min(size, raw.size() - at);
                    std::memcpy(room, raw.constData() + at, size_t(got));
                    output.filled(got);
                    at += got;
                }
                out = output.take();
            }
        } else {
            for (;;) {
                qsizetype size = 0;
                char* room = output.room(size);
                const zip_int64_t got = zip_fread(file.get(), room, zip_uint64_t(size));
                if (got < 0) return std::nullopt;  // corrupt data, wrong checksum or size
                output.filled(qsizetype(got));
                if (got == 0) break;
            }
            out = output.take();
        }
    }
    if (!out || (entry->inflatedHere && !output.crcIs(entry->crc))) return std::nullopt;
    if (out->isEmpty()) return std::nullopt;
    if (out->capacity() - out->size() > out->size() / 8) out->squeeze();
    return out;
}

bool ZipPack::has(const QString& path) const { return m_state->find(path) != nullptr; }

QStringList ZipPack::names() const { return m_state->order; }

std::optional<ZipPack::Recorded> ZipPack::recorded(const QString& path) const {
    const Entry* entry = m_state->find(path);
    if (!entry) return std::nullopt;
    return Recorded{entry->recordedName, entry->recordedSize};
}

BookParseException ZipPack::tooBigInArchive(const QString& entryName) {
    return BookParseException(
        msg::zipEntryTooBig(L10n::current(), entryName, int(kMaxZipEntryBytes / (1024 * 1024))));
}

BookParseException ZipPack::archiveTooBig() {
    return BookParseException(
        msg::zipArchiveTooBig(L10n::current(), int(kMaxZipTotalBytes / (1024 * 1024 * 1024))));
}

QString zipDir(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

namespace {

// Whether every "/"-separated segment of the path is a name: none empty, "." or "..". Such
// paths join as they stand.
bool _isPlainPath(QStringView path) {
    if (path.isEmpty()) return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != u'/') continue;
        const qsizetype length = i - start;
        if (length == 0) return false;
        if (path[start] == u'.' && (length == 1 || (length == 2 && path[start + 1] == u'.')))
            return false;
        start = i + 1;
    }
    return true;
}

}  // namespace

QString resolveZipPath(const QString& directory, const QString& reference) {
    if (_isPlainPath(reference)) {
        if (directory.isEmpty()) return reference;
        if (_isPlainPath(directory)) return directory + u'/' + reference;
    }
    QStringList segments;
    if (!reference.startsWith(u'/')) segments = directory.split(u'/');
    segments += reference.split(u'/');
    QStringList kept;
    for (const QString& segment : std::as_const(segments)) {
        if (segment.isEmpty() || segment == u".") continue;
        if (segment == u"..") {
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    return kept.join(u'/');
}

QString safeDecode(const QString& text) {
    bool escaped = false;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) return text;
        if (c == u'%') escaped = true;
    }
    if (!escaped) return text;
    const auto hexValue = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        return -1;
    };
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'%') {
            bytes.append(char(c.unicode()));
            continue;
        }
        if (i + 2 >= text.size()) return text;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return text;
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    if (!isValidUtf8(bytes)) return text;
    // A decoded U+FEFF at the start is text, not a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
