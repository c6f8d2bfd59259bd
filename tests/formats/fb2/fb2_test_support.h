#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/model/block.h"
#include "core/model/book_document.h"

namespace fb2_test {

// A UTF-8 FB2 file: declaration, FictionBook root with the xlink prefix "l", then `inner`.
QByteArray fb2File(const QString& inner);

// A description with a title-info holding `titleInfo`.
QString description(const QString& titleInfo);

// One line per block: "P normal: run|run", "H2: run", "IMG id", "BREAK". A run is its text in
// quotes, prefixed by its flags ("b", "i", "sup", "sub", "code") and followed by "->link".
QStringList describe(const QList<BlockPtr>& blocks);
QString describe(const BlockPtr& block);

// A ZIP archive of stored entries; a name ending in "/" is a folder. `recordedSize`, when not
// negative, is written as every entry's uncompressed size instead of the real one.
struct ZipEntry {
    QString name;
    QByteArray data;
    long long recordedSize = -1;
};
QByteArray makeZip(const QList<ZipEntry>& entries);

}  // namespace fb2_test
