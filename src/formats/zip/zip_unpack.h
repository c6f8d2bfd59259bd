#pragma once

#include <zip.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <mutex>
#include <optional>

// What an archive's directory records of one file or folder entry.
struct ZipEntry {
    zip_uint64_t index = 0;
    QString recordedName;  // as the archive gives it
    qint64 recordedSize = 0;
    qint64 compressedSize = 0;
    // Stored or deflated without encryption: inflated with zlib outside libzip.
    bool inflatedHere = false;
    bool deflated = false;
    std::optional<zip_uint32_t> crc;
};

// The entry at `index` of an archive of `archiveBytes` bytes; none when libzip gives no name.
std::optional<ZipEntry> zipEntryAt(zip_t* archive, zip_uint64_t index, qint64 archiveBytes);

// Sees every piece that comes out of an entry: the bytes out so far and the piece's size.
// Throws to stop the unpacking.
using ZipCount = std::function<void(qint64 total, qint64 piece)>;

enum class ZipKeep {
    content,   // the content is handed back
    sizeOnly,  // only counted: nothing of it is held
};

struct ZipUnpacked {
    bool sound = false;  // opened and unpacked to its end with the right checksum
    qint64 size = 0;     // bytes that came out
    QByteArray content;  // ZipKeep::content only
};

// Unpacks one entry, whatever sizes its headers record: `count` sees what really comes out.
// The content is held only up to the recorded size, and at most 16 MiB of it before the end
// is seen; an entry that turns out longer is counted to its end without holding it (so a limit
// in `count` stops it at no cost in memory) and is then unpacked once more into room of its
// real size. Room taken ahead is at most `trustedBytes` of the recorded size. `lock` is held
// while libzip is used.
ZipUnpacked unpackZipEntry(zip_t* archive, std::mutex& lock, const ZipEntry& entry, ZipKeep keep,
                           const ZipCount& count, qint64 trustedBytes);
