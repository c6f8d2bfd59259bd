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

}  // namespace testing_support
