#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <utility>

namespace testing_support {

// One item of an archive built for a test: a file (deflated unless `store`) or a folder.
struct ZipItem {
    QByteArray name;
    QByteArray data;
    bool directory = false;
    bool store = false;
};

// A ZIP archive in memory written by libzip, with the items in this order.
QByteArray buildZip(const QList<ZipItem>& items);

// A ZIP archive of the given (name, content) files, deflated, in this order.
QByteArray makeZip(const QList<std::pair<QByteArray, QByteArray>>& files);

// Writes `size` as the uncompressed size that the local and the central header record for the
// entry `name`.
void setRecordedSize(QByteArray& zip, const QByteArray& name, quint32 size);

// An entry of an archive written by hand: its bytes as the archive holds them (deflated when
// `deflated`, else stored) and what its headers record.
struct RawZipItem {
    QByteArray name;
    QByteArray data;
    bool deflated = false;
    quint32 crc = 0;
    quint32 recordedSize = 0;
};

// A stored item whose headers tell the truth.
RawZipItem storedItem(const QByteArray& name, const QByteArray& data);

// A deflated item of `size` zero bytes whose headers record `recordedSize`; its stream is one
// piece repeated, so even gigabytes take a few milliseconds and about 1/1000 of their size.
RawZipItem zeroBomb(const QByteArray& name, qint64 size, quint32 recordedSize);

// A ZIP archive of the items, in this order, written without libzip.
QByteArray buildRawZip(const QList<RawZipItem>& items);

// The archive with the file `name` made a zeroBomb(name, size, recordedSize); the other
// entries keep their bytes and records.
QByteArray withZeroBomb(const QByteArray& zip, const QByteArray& name, qint64 size,
                        quint32 recordedSize);

}  // namespace testing_support
