/*
 * Builds ZIP archives in memory for tests, both well-formed ones and ones whose headers misstate
 * an entry's size. buildZip leaves the format to libzip, while buildRawZip lays out the records
 * byte by byte and so writes whatever its items claim. withZeroBomb joins the two ways: it reads
 * an archive through libzip, swaps one entry for the result of zeroBomb and writes everything
 * again with buildRawZip.
 */
#include "test_zip.h"

#include <zip.h>
#include <zlib.h>

#include <QtEndian>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace testing_support {

QByteArray buildZip(const QList<ZipItem>& items) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up one reference to the target; this extra one keeps the buffer
    // alive so that the finished bytes can be read from it below.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open_from_source failed");
    for (const ZipItem& item : items) {
        if (item.directory) {
            if (zip_dir_add(archive, item.name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                throw std::runtime_error("zip_dir_add failed: " + item.name.toStdString());
            continue;
        }
        // The source borrows the item's bytes (the last argument 0 means libzip does not free
        // them), and they are read only in zip_close, so `items` must stay unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, item.data.constData(), zip_uint64_t(item.data.size()), 0);
        const zip_int64_t index =
            zip_file_add(archive, item.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add failed: " + item.name.toStdString());
        if (item.store) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    QByteArray out;
    // The buffer is read back only after zip_close has written it: seeking to the end gives the
    // length, then the read starts again from 0.
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    out.resize(qsizetype(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, out.data(), zip_uint64_t(out.size()));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

QByteArray makeZip(const QList<std::pair<QByteArray, QByteArray>>& files) {
    QList<ZipItem> items;
    for (const auto& [name, data] : files) items.append({name, data});
    return buildZip(items);
}

void setRecordedSize(QByteArray& zip, const QByteArray& name, quint32 size) {
    // Goes through every "PK" in the archive and goes on after a match, since an entry has both a
    // local and a central header. Comparing the name also passes over most chance signatures
    // inside packed data.
    for (qsizetype at = 0; (at = zip.indexOf("PK", at)) >= 0; ++at) {
        auto* p = reinterpret_cast<uchar*>(zip.data()) + at;
        const bool local = p[2] == 3 && p[3] == 4;
        const bool central = p[2] == 1 && p[3] == 2;
        if (!local && !central) continue;
        // The fixed part is 30 bytes in a local header and 46 in a central one, and the name
        // follows it. For a local header at 100, the name length is at 126, the name at 130 and
        // the uncompressed size at 122.
        const int nameAt = local ? 30 : 46;
        const quint16 nameLength = qFromLittleEndian<quint16>(p + (local ? 26 : 28));
        if (zip.mid(at + nameAt, nameLength) != name) continue;
        qToLittleEndian<quint32>(size, p + (local ? 22 : 24));
    }
}

namespace {

// ZIP numbers are little-endian: 0x0800 goes out as 00 08. Bits above the low 16 are dropped.
void put16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 v) {
    // The low half goes first, so 0x04034b50 becomes 50 4b 03 04, the bytes "PK" 3 4.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// `size` zero bytes deflated with `flush`, continuing the stream `z`.
QByteArray deflateZeros(z_stream& z, qint64 size, int flush) {
    const QByteArray zeros(qsizetype(size), '\0');
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    z.avail_in = uInt(zeros.size());
    char buffer[16384];
    // A completely filled buffer may mean that more output is pending, so deflate runs again until
    // it leaves some room.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
    return out;
}

}  // namespace

RawZipItem storedItem(const QByteArray& name, const QByteArray& data) {
    const auto crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    return {name, data, false, crc, quint32(data.size())};
}

RawZipItem zeroBomb(const QByteArray& name, qint64 size, quint32 recordedSize) {
    constexpr qint64 kPiece = 1 << 20;
    z_stream z{};
    // Negative window bits give a raw deflate stream without the zlib header and trailer, which is
    // the form ZIP entries hold.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // A piece after a full flush refers to nothing before it, so repeating it stays valid.
    const QByteArray piece = deflateZeros(z, kPiece, Z_FULL_FLUSH);
    // For 2621440 bytes (2.5 MiB) the piece appears twice and the last call adds the remaining
    // 524288 zeros. That call is needed even when nothing remains, because Z_FINISH writes the
    // block that ends the stream.
    QByteArray stream = piece.repeated(qsizetype(size / kPiece));
    stream += deflateZeros(z, size % kPiece, Z_FINISH);
    deflateEnd(&z);
    const QByteArray zeros(qsizetype(kPiece), '\0');
    const uLong pieceCrc =
        crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(kPiece));
    uLong crc = 0;
    // The checksum of the whole is put together from the piece's checksum and length, without
    // running over all the zeros. It is the true one for `size` bytes, whatever `recordedSize`
    // says.
    for (qint64 i = 0; i < size / kPiece; ++i) crc = crc32_combine(crc, pieceCrc, kPiece);
    crc = crc32_combine(
        crc, crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(size % kPiece)),
        z_off_t(size % kPiece));
    return {name, stream, true, quint32(crc), recordedSize};
}

// Local headers and data go straight to `out` while the central directory grows beside it, to be
// appended after the last item. Sizes and offsets are 32-bit and the entry count 16-bit, with no
// ZIP64 records, so an archive has to stay within those.
QByteArray buildRawZip(const QList<RawZipItem>& items) {
    QByteArray out;
    QByteArray central;
    for (const RawZipItem& item : items) {
        // Taken before the local header is written, as the central record must point at that
        // header's first byte.
        const auto offset = quint32(out.size());
        const quint32 method = item.deflated ? 8 : 0;
        // Local header: version, flags (UTF-8 names), method, time, date.
        put32(out, 0x04034b50);
        for (const quint32 v : {20u, 0x0800u, method, 0u, 0x21u}) put16(out, v);
        put32(out, item.crc);
        put32(out, quint32(item.data.size()));
        put32(out, item.recordedSize);
        put16(out, quint32(item.name.size()));
        put16(out, 0);
        out.append(item.name);
        out.append(item.data);
        // Central header: versions, flags, method, time, date, then sizes, lengths, attributes.
        put32(central, 0x02014b50);
        for (const quint32 v : {20u, 20u, 0x0800u, method, 0u, 0x21u}) put16(central, v);
        put32(central, item.crc);
        put32(central, quint32(item.data.size()));
        put32(central, item.recordedSize);
        put16(central, quint32(item.name.size()));
        // Extra length, comment length, disk number and internal attributes, all zero; the
        // external attributes follow as 32 bits.
        for (int i = 0; i < 4; ++i) put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.append(item.name);
    }
    const auto centralAt = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    // Two 16-bit disk numbers written as one zero. The entry count then stands twice, for this
    // disk and for the whole archive.
    put32(out, 0);
    put16(out, quint32(items.size()));
    put16(out, quint32(items.size()));
    put32(out, quint32(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

QByteArray withZeroBomb(const QByteArray& zip, const QByteArray& name, qint64 size,
                        quint32 recordedSize) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) throw std::runtime_error("withZeroBomb: not an archive");
    QList<RawZipItem> items;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        // Copies the name, because the archive owns `st.name` and is discarded before the items
        // are written.
        const QByteArray entryName(st.name);
        if (entryName == name) {
            items.append(zeroBomb(name, size, recordedSize));
            continue;
        }
        QByteArray raw(qsizetype(st.comp_size), '\0');
        // ZIP_FL_COMPRESSED reads the packed bytes as they are, so they can go into the new
        // archive with their old checksum and size. Entries need to be stored or deflated, the two
        // methods an item can express.
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), ZIP_FL_COMPRESSED);
        if (!file || zip_fread(file, raw.data(), st.comp_size) != zip_int64_t(st.comp_size))
            throw std::runtime_error("withZeroBomb: unreadable entry");
        zip_fclose(file);
        items.append({entryName, raw, st.comp_method == ZIP_CM_DEFLATE, st.crc, quint32(st.size)});
    }
    zip_discard(archive);
    zip_error_fini(&error);
    return buildRawZip(items);
}

}  // namespace testing_support
