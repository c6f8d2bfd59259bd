#include "formats/zip/zip_pack.h"

#include <zip.h>

#include <QHash>
#include <QStringDecoder>
#include <algorithm>

#include "formats/text_decoder.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"
#include "l10n/zip_messages.h"

namespace {

// Unpacking works in pieces of this size; recorded sizes are never trusted for allocation.
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr qint64 kInitialReserve = 1024 * 1024;

struct _Entry {
    zip_uint64_t index = 0;
    QString recordedName;  // as the archive gives it
    qint64 recordedSize = 0;
};

QString _normalisedName(QString name) {
    name.replace(u'\\', u'/');
    qsizetype lead = 0;
    while (lead < name.size() && name[lead] == u'/') ++lead;
    return name.mid(lead);
}

struct _ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct _FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

struct ZipPack::State {
    QByteArray bytes;  // libzip reads from these, so they stay while the archive is open
    std::unique_ptr<zip_t, _ZipCloser> archive;
    ZipLimits limits;
    QStringList order;                 // normalised names, archive order
    QHash<QString, _Entry> entries;    // normalised name -> entry
    QHash<QString, _Entry> lowerCase;  // lower-cased name -> first entry in order
    qint64 unpacked = 0;               // bytes unpacked over all reads

    const _Entry* find(const QString& path) const {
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
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(state->bytes.constData(),
                                                    zip_uint64_t(state->bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw damaged();
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        throw damaged();
    }
    state->archive.reset(archive);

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
        _Entry entry;
        entry.index = zip_uint64_t(i);
        entry.recordedName = recorded;
        entry.recordedSize = (st.valid & ZIP_STAT_SIZE)
                                 ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX)))
                                 : 0;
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

std::optional<QByteArray> ZipPack::read(const QString& path) const {
    State& s = *m_state;
    const _Entry* entry = s.find(path);
    if (!entry) return std::nullopt;
    if (entry->recordedSize > s.limits.entryBytes) throw tooBigInArchive(entry->recordedName);

    std::unique_ptr<zip_file_t, _FileCloser> file(
        zip_fopen_index(s.archive.get(), entry->index, 0));
    if (!file) return std::nullopt;
    // The recorded size (and one byte to see the end) is usually all the room a read needs.
    QByteArray out;
    out.reserve(qsizetype(std::min(entry->recordedSize, kInitialReserve)) + 1);
    for (;;) {
        if (out.capacity() == out.size())
            out.reserve(std::max(out.capacity() * 2, out.size() + qsizetype(kChunkBytes)));
        const qsizetype before = out.size();
        const qsizetype room = std::min(out.capacity() - before, qsizetype(kChunkBytes));
        out.resize(before + room);
        const zip_int64_t got = zip_fread(file.get(), out.data() + before, zip_uint64_t(room));
        if (got < 0) return std::nullopt;  // corrupt data, wrong checksum or size
        out.resize(before + qsizetype(got));
        if (got == 0) break;
        s.unpacked += got;
        // The recorded size may lie: the limits hold for what actually comes out.
        if (out.size() > s.limits.entryBytes) throw tooBigInArchive(entry->recordedName);
        if (s.unpacked > s.limits.totalBytes) throw archiveTooBig();
    }
    if (out.isEmpty()) return std::nullopt;
    if (out.capacity() - out.size() > out.size() / 8) out.squeeze();
    return out;
}

bool ZipPack::has(const QString& path) const { return m_state->find(path) != nullptr; }

QStringList ZipPack::names() const { return m_state->order; }

std::optional<ZipPack::Recorded> ZipPack::recorded(const QString& path) const {
    const _Entry* entry = m_state->find(path);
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

QString resolveZipPath(const QString& directory, const QString& reference) {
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
