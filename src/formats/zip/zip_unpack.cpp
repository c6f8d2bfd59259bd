#include "formats/zip/zip_unpack.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "formats/zip/zip_crc.h"

namespace {

// Room grows by at least this much; recorded sizes are never trusted for allocation.
constexpr qint64 kChunkBytes = 64 * 1024;
// Output is unpacked in pieces of at most this size, each counted: one piece takes a usual
// document whole, so zlib never copies its output into its window.
constexpr qint64 kPieceBytes = 1024 * 1024;
// Where output that is counted and not held goes, piece by piece.
constexpr qsizetype kScratchBytes = 256 * 1024;
// Content held before an entry's end has been seen: at most this much (and at most its
// recorded size). A longer entry is counted to its end without being held, then unpacked once
// more into room of its real size, so one whose headers lie costs no more than this before
// its limit refuses it. Book parts are far smaller (War and Peace's DOCX text: 4.5 MB).
constexpr qint64 kHeldAheadBytes = 16 * 1024 * 1024;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileCloser>;

// The output of one pass over an entry: held in room that grows in steps up to `holdUpTo`
// bytes; past that (or from the start, when nothing is to be held) only counted.
class Sink {
public:
    Sink(bool hold, qint64 holdUpTo, qint64 reserve, const ZipCount* count, bool checksum)
        : m_count(count), m_holdUpTo(holdUpTo), m_holding(hold), m_checksum(checksum) {
        if (hold) m_out.reserve(qsizetype(reserve) + 1);
    }

    // Room for at most one piece.
    char* room(qsizetype& size) {
        if (!m_holding) {
            // Left unset: zlib writes it before anything reads it.
            if (!m_scratch)
                m_scratch = std::make_unique_for_overwrite<char[]>(size_t(kScratchBytes));
            size = kScratchBytes;
            return m_scratch.get();
        }
        if (m_out.capacity() == m_out.size()) {
            // Room grows with what arrives, never past what may be held (and one more byte,
            // which tells an entry that goes on).
            constexpr qint64 largest = std::numeric_limits<qsizetype>::max() / 2;
            const auto most = qsizetype(m_holdUpTo < largest ? m_holdUpTo + 1 : largest);
            m_out.reserve(std::min(
                most, std::max(m_out.capacity() * 2, m_out.size() + qsizetype(kChunkBytes))));
        }
        m_before = m_out.size();
        size = std::min(m_out.capacity() - m_before, qsizetype(kPieceBytes));
        m_out.resize(m_before + size);
        return m_out.data() + m_before;
    }

    // `got` bytes of the room came out.
    void filled(qsizetype got) {
        const char* piece = m_scratch.get();
        if (m_holding) {
            m_out.resize(m_before + got);
            piece = m_out.constData() + m_before;
        }
        if (m_checksum) m_crc = zipCrc32(m_crc, QByteArrayView(piece, got));
        if (got <= 0) return;
        m_total += got;
        if (m_count && *m_count) (*m_count)(m_total, got);
        if (m_holding && m_total > m_holdUpTo) {
            // Longer than recorded: what is held goes, the rest is only counted.
            m_out = QByteArray();
            m_holding = false;
            m_overflowed = true;
        }
    }

    qint64 total() const { return m_total; }
    bool overflowed() const { return m_overflowed; }
    bool crcIs(const std::optional<zip_uint32_t>& crc) const { return !crc || m_crc == *crc; }
    QByteArray take() { return std::move(m_out); }

private:
    const ZipCount* m_count;
    qint64 m_holdUpTo;
    bool m_holding;
    bool m_checksum;
    bool m_overflowed = false;
    QByteArray m_out;
    std::unique_ptr<char[]> m_scratch;
    qsizetype m_before = 0;
    qint64 m_total = 0;
    quint32 m_crc = 0;
};

// A raw deflate stream inflated to its end; false when it is damaged or cut short.
bool _inflateAll(const QByteArray& raw, Sink& output) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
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
        if (rc == Z_STREAM_END) return true;
        if (rc == Z_BUF_ERROR && got == 0 && z.avail_in == 0 && left == 0) return false;
        if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
    }
}

// The compressed bytes of a stored or deflated entry as libzip hands them over; none when
// they cannot be read.
std::optional<QByteArray> _rawBytes(zip_t* archive, const ZipEntry& entry) {
    FileHandle file(zip_fopen_index(archive, entry.index, ZIP_FL_COMPRESSED));
    if (!file) return std::nullopt;
    QByteArray raw;
    raw.reserve(qsizetype(entry.compressedSize) + 1);
    for (;;) {
        if (raw.capacity() == raw.size())
            raw.reserve(std::max(raw.capacity() * 2, raw.size() + qsizetype(kChunkBytes)));
        const qsizetype before = raw.size();
        raw.resize(raw.capacity());
        const zip_int64_t got =
            zip_fread(file.get(), raw.data() + before, zip_uint64_t(raw.size() - before));
        if (got < 0) return std::nullopt;
        raw.resize(before + qsizetype(got));
        if (got == 0) return raw;
    }
}

// One pass over the entry into `output`; false when it is damaged. The compressed bytes of an
// entry inflated here are taken once, under the lock, and kept in `raw` for a next pass.
bool _pass(zip_t* archive, std::mutex& lock, const ZipEntry& entry, Sink& output,
           std::optional<QByteArray>& raw) {
    if (entry.inflatedHere) {
        if (!raw) {
            const std::lock_guard guard(lock);
            raw = _rawBytes(archive, entry);
        }
        if (!raw) return false;
        if (entry.deflated) return _inflateAll(*raw, output);
        // Stored: the bytes are the content, counted as if unpacked piece by piece.
        for (qsizetype at = 0; at < raw->size();) {
            qsizetype size = 0;
            char* room = output.room(size);
            const qsizetype got = std::min(size, raw->size() - at);
            std::memcpy(room, raw->constData() + at, size_t(got));
            output.filled(got);
            at += got;
        }
        return true;
    }
    // Other methods and encrypted entries: libzip unpacks them and checks their checksum.
    const std::lock_guard guard(lock);
    FileHandle file(zip_fopen_index(archive, entry.index, 0));
    if (!file) return false;
    for (;;) {
        qsizetype size = 0;
        char* room = output.room(size);
        const zip_int64_t got = zip_fread(file.get(), room, zip_uint64_t(size));
        if (got < 0) return false;  // corrupt data, wrong checksum or size
        output.filled(qsizetype(got));
        if (got == 0) return true;
    }
}

}  // namespace

std::optional<ZipEntry> zipEntryAt(zip_t* archive, zip_uint64_t index, qint64 archiveBytes) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name)
        return std::nullopt;
    ZipEntry entry;
    entry.index = index;
    entry.recordedName = QString::fromUtf8(st.name);
    entry.recordedSize = (st.valid & ZIP_STAT_SIZE)
                             ? qint64(std::min<zip_uint64_t>(
                                   st.size, zip_uint64_t(std::numeric_limits<qint64>::max())))
                             : 0;
    entry.compressedSize =
        (st.valid & ZIP_STAT_COMP_SIZE)
            ? qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(archiveBytes)))
            : 0;
    const bool plain = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                       st.encryption_method == ZIP_EM_NONE && (st.valid & ZIP_STAT_COMP_METHOD);
    entry.deflated = plain && st.comp_method == ZIP_CM_DEFLATE;
    entry.inflatedHere = entry.deflated || (plain && st.comp_method == ZIP_CM_STORE);
    if (st.valid & ZIP_STAT_CRC) entry.crc = st.crc;
    return entry;
}

ZipUnpacked unpackZipEntry(zip_t* archive, std::mutex& lock, const ZipEntry& entry, ZipKeep keep,
                           const ZipCount& count, qint64 trustedBytes) {
    const bool hold = keep == ZipKeep::content;
    const qint64 holdUpTo = std::min(entry.recordedSize, kHeldAheadBytes);
    Sink first(hold, holdUpTo, std::min(holdUpTo, trustedBytes), &count, entry.inflatedHere);
    std::optional<QByteArray> raw;
    ZipUnpacked out;
    const bool sound = _pass(archive, lock, entry, first, raw);
    out.size = first.total();
    // libzip checks the checksum of what it unpacks; this is the check of the rest.
    if (!sound || (entry.inflatedHere && !first.crcIs(entry.crc))) return out;
    if (!first.overflowed()) {
        out.sound = true;
        out.content = first.take();
        return out;
    }
    // Longer than recorded or than may be held ahead, and within the limits: once more into
    // room of its real size.
    Sink second(true, std::numeric_limits<qint64>::max(), out.size, nullptr, false);
    if (!_pass(archive, lock, entry, second, raw) || second.total() != out.size) return out;
    out.sound = true;
    out.content = second.take();
    return out;
}
