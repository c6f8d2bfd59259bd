#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "formats/book_parse_exception.h"

// Most bytes one archive entry may unpack to (300 MiB), by its recorded size and in fact.
inline constexpr qint64 kMaxZipEntryBytes = 314'572'800;
// Most bytes one archive may unpack over all its reads (1 GiB).
inline constexpr qint64 kMaxZipTotalBytes = qint64(1) << 30;

// Unpacking limits of one ZipPack; the defaults are the program's.
struct ZipLimits {
    qint64 entryBytes = kMaxZipEntryBytes;
    qint64 totalBytes = kMaxZipTotalBytes;
    // Room taken ahead for an entry: at most this much of its recorded size (never trusted).
    qint64 trustedBytes = 1024 * 1024;
};

// A ZIP archive held in memory with forgiving look-up of its files: exact name first, then
// any letter case; "\" reads as "/" and leading "/" are dropped from entry names. Names are
// only keys: nothing is ever written to disk. Move-only. Its const operations may run on
// several threads at once; the limits hold for all their reads together.
class ZipPack {
public:
    // Fails with BookParseException when the bytes are empty, are no archive, or the archive
    // has no entries; `label` ("EPUB", "DOCX") names the kind of archive in the message.
    static ZipPack open(const QByteArray& bytes, const QString& label, ZipLimits limits = {});
    // The archive, or none when the bytes are no archive; an archive without entries opens
    // with no names.
    static std::optional<ZipPack> tryOpen(const QByteArray& bytes, ZipLimits limits = {});
    // Makes ready on a pool thread what opening the first archive needs (where the program
    // loads its zip library then), for a caller that will open one soon: meanwhile it reads
    // the file.
    static void prepare();

    ZipPack(ZipPack&&) noexcept;
    ZipPack& operator=(ZipPack&&) noexcept;
    ~ZipPack();

    // A copy of the file's content; absent when no file has the path or it cannot be
    // unpacked or is empty. Throws tooBigInArchive past the entry limit, archiveTooBig past
    // the archive limit.
    std::optional<QByteArray> read(const QString& path) const;
    // The number of bytes read() gives for the path, found by unpacking the file without
    // holding its content; absent and throwing where read() is, and counted like a read.
    std::optional<qint64> measure(const QString& path) const;
    // Whether read() finds a file under the path.
    bool has(const QString& path) const;
    // Normalised names of the files, in archive order.
    QStringList names() const;
    // The uncompressed size the archive records for the file that read() finds under the path
    // (never trusted for unpacking), with the name as the archive records it; none when absent.
    struct Recorded {
        QString name;
        qint64 size = 0;
    };
    std::optional<Recorded> recorded(const QString& path) const;

    // The failure for an entry that unpacks to too much; built, not thrown.
    static BookParseException tooBigInArchive(const QString& entryName);
    // The failure for an archive whose entries together unpack to too much; built, not thrown.
    static BookParseException archiveTooBig();

private:
    struct State;
    explicit ZipPack(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// The part of a path before its last "/", or "".
QString zipDir(const QString& path);

// An archive path for a reference from a directory: "." and empty segments dropped, ".."
// never above the root, a leading "/" starting at the root.
QString resolveZipPath(const QString& directory, const QString& reference);

// Percent-escapes decoded as UTF-8 ("+" stays); the text unchanged when it holds characters
// above U+007F, a "%" without two hex digits, or escapes that are not valid UTF-8.
QString safeDecode(const QString& text);
