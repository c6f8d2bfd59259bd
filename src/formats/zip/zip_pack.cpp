/*
 * Opens ZIP archives held in memory, finds their files by name, and works out the paths by which
 * one file refers to another. tryOpen walks the archive's directory once and fills the tables in
 * State; later calls only read these, so look-ups take no lock. Both read and measure go through
 * State::unpack, which finds the entry, refuses one recorded as too large, and passes
 * unpackZipEntry a callback that enforces the limits while bytes come out. What reads share and
 * change is the atomic byte total and the libzip archive behind its mutex.
 */
#include "formats/zip/zip_pack.h"

#include <zip.h>

#include <QHash>
#include <QStringDecoder>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "formats/text_decoder.h"
#include "formats/zip/zip_unpack.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"
#include "l10n/zip_messages.h"

namespace {

// Backslashes are turned first, so leading ones are dropped as well: "\text\a.xml" becomes
// "text/a.xml".
QString _normalisedName(QString name) {
    name.replace(u'\\', u'/');
    qsizetype lead = 0;
    while (lead < name.size() && name[lead] == u'/') ++lead;
    return name.mid(lead);
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

using ArchiveHandle = std::unique_ptr<zip_t, ZipCloser>;

// The archive in `bytes` opened for reading; null when libzip refuses it.
ArchiveHandle openArchive(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so `bytes` must
    // outlive the returned handle.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // A successful open takes over the source, so it is freed here only after a failed one;
    // otherwise it would be freed twice.
    if (source && !archive) zip_source_free(source);
    zip_error_fini(&error);
    return ArchiveHandle(archive);
}

}  // namespace

struct ZipPack::State {
    QByteArray bytes;  // libzip reads from these, so they stay while the archive is open
    // Declared after `bytes` and so destroyed before them, while the data it reads from still
    // exists.
    ArchiveHandle archive;
    ZipLimits limits;
    zip_int64_t entryCount = 0;          // as the archive's directory records, folders too
    QStringList order;                   // normalised names, archive order
    QHash<QString, ZipEntry> entries;    // normalised name -> entry
    QHash<QString, ZipEntry> lowerCase;  // lower-cased name -> first entry in order
    std::atomic<qint64> unpacked = 0;    // bytes unpacked over all reads
    // A libzip archive serves one thread at a time. Reads take the compressed bytes under this
    // lock and inflate them outside it, so several reads proceed side by side.
    std::mutex archiveMutex;

    // The pointer leads into a table and stays valid because the tables don't change once tryOpen
    // returns. With "A.xml" and "a.xml" both present, each exact name finds its own entry, while
    // "A.XML" finds whichever comes first in the archive.
    const ZipEntry* find(const QString& path) const {
        auto it = entries.constFind(path);
        if (it != entries.cend()) return &*it;
        auto low = lowerCase.constFind(path.toLower());
        return low != lowerCase.cend() ? &*low : nullptr;
    }

    // One file unpacked within the limits: held, or only counted. Nothing for a missing path.
    ZipUnpacked unpack(const QString& path, ZipKeep keep) {
        const ZipEntry* entry = find(path);
        if (!entry) return {};
        if (entry->recordedSize > limits.entryBytes) throw tooBigInArchive(entry->recordedName);
        // The recorded size may lie: the limits hold for what actually comes out.
        const ZipCount count = [this, entry](qint64 total, qint64 piece) {
            // fetch_add returns the sum before this piece, so the piece is added again to get the
            // new one. Relaxed order is enough, since no other data is published through the
            // counter. The sum never goes down: a file read twice counts twice.
            const qint64 all = unpacked.fetch_add(piece, std::memory_order_relaxed) + piece;
            if (total > limits.entryBytes) throw tooBigInArchive(entry->recordedName);
            if (all > limits.totalBytes) throw archiveTooBig();
        };
        return unpackZipEntry(archive.get(), archiveMutex, *entry, keep, count,
                              limits.trustedBytes);
    }
};

ZipPack::ZipPack(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defined here, where State is complete, because unique_ptr needs the full type to delete it. A
// moved-from pack has no state and may only be assigned to or destroyed.
ZipPack::ZipPack(ZipPack&&) noexcept = default;
ZipPack& ZipPack::operator=(ZipPack&&) noexcept = default;
ZipPack::~ZipPack() = default;

ZipPack ZipPack::open(const QByteArray& bytes, const QString& label, ZipLimits limits) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    std::optional<ZipPack> pack = tryOpen(bytes, limits);
    // The count includes folders, so an archive of nothing but folders passes here and has no
    // names. A failed count, -1, is refused like an empty archive.
    if (!pack || pack->m_state->entryCount <= 0)
        throw BookParseException(msg::zipDamaged(L10n::current(), label));
    return *std::move(pack);
}

void ZipPack::prepare() {
    QThreadPool::globalInstance()->start([] {
        // This pair of calls does no work of its own; the first one makes zip_on_demand.cpp load
        // the library. An archive opened meanwhile waits for that same load instead of starting
        // another.
        zip_error_t error;
        zip_error_init(&error);
        zip_error_fini(&error);
    });
}

std::optional<ZipPack> ZipPack::tryOpen(const QByteArray& bytes, ZipLimits limits) {
    if (bytes.isEmpty()) return std::nullopt;  // libzip would open it as an empty archive
    auto state = std::make_unique<State>();
    state->bytes = bytes;
    state->limits = limits;
    // Opened from the state's own array, which shares the caller's data without copying it and
    // keeps it alive.
    state->archive = openArchive(state->bytes);
    if (!state->archive) return std::nullopt;
    zip_t* const archive = state->archive.get();

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    state->entryCount = count;
    for (zip_int64_t i = 0; i < count; ++i) {
        std::optional<ZipEntry> entry = zipEntryAt(archive, zip_uint64_t(i), state->bytes.size());
        if (!entry || entry->recordedName.endsWith(u'/')) continue;  // a directory
        const QString name = _normalisedName(entry->recordedName);
        // For a repeated name the first occurrence sets the place in `order`, but the last one's
        // entry is kept: with "a.xml" at 0 and 5, it is listed once, at the first place, and reads
        // give entry 5.
        if (!state->entries.contains(name)) state->order.append(name);
        state->entries.insert(name, *std::move(entry));
    }
    // Runs after the loop above so that repeated names already have their final entry.
    for (const QString& name : std::as_const(state->order)) {
        const QString lower = name.toLower();
        if (!state->lowerCase.contains(lower))
            state->lowerCase.insert(lower, state->entries.value(name));
    }
    return ZipPack(std::move(state));
}

std::optional<QByteArray> ZipPack::read(const QString& path) const {
    ZipUnpacked out = m_state->unpack(path, ZipKeep::content);
    if (!out.sound || out.content.isEmpty()) return std::nullopt;
    // Spare room over an eighth of the content is given back: 800 bytes in room for 1000 are
    // squeezed, in room for 880 they are not, which saves a reallocation.
    if (out.content.capacity() - out.content.size() > out.content.size() / 8) out.content.squeeze();
    return std::move(out.content);
}

std::optional<qint64> ZipPack::measure(const QString& path) const {
    const ZipUnpacked out = m_state->unpack(path, ZipKeep::sizeOnly);
    if (!out.sound || out.size == 0) return std::nullopt;
    return out.size;
}

// Looks only at the tables, so it is also true for an empty or damaged file, for which read()
// returns nothing.
bool ZipPack::has(const QString& path) const { return m_state->find(path) != nullptr; }

QStringList ZipPack::names() const { return m_state->order; }

std::optional<ZipPack::Recorded> ZipPack::recorded(const QString& path) const {
    const ZipEntry* entry = m_state->find(path);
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
    // Runs one step past the end so that the last segment is checked too; "a/" fails on its empty
    // one.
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
    // From "book/text", "../img/a.png" gives "book/img/a.png"; "/img/a.png" ignores the directory
    // and gives "img/a.png".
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
            // The cast loses nothing, as the first loop has returned for characters above U+007F.
            bytes.append(char(c.unicode()));
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the "%" is at 1 and 1 + 2 reaches the
        // size 3, so the text comes back unchanged.
        if (i + 2 >= text.size()) return text;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return text;
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    // Checked on the whole result, since one character may span several escapes: "%C3%A9" is one
    // letter, while "%E9" alone is invalid and stays as written.
    if (!isValidUtf8(bytes)) return text;
    // A decoded U+FEFF at the start is text, not a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
