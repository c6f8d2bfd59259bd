#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <utility>

// The archive formats are fuzzed through a plain-text bundle of their entries, so that mutations
// reach the XML and HTML inside instead of failing the archive's checksums:
//
//   --- META-INF/container.xml
//   <container>...</container>
//   --- OEBPS/content.opf
//   ...
//
// Every line that starts with "--- " begins an entry named by the rest of that line; the entry
// holds the bytes up to the newline before the next such line. Bytes before the first entry line
// form an entry under the default name.
namespace fuzz_archive {

using Entry = std::pair<QByteArray, QByteArray>;

inline constexpr char kEntryMark[] = "--- ";

QList<Entry> splitBundle(QByteArrayView input, const QByteArray& defaultName);
QByteArray joinBundle(const QList<Entry>& entries);

// A ZIP archive in memory holding the entries stored, in this order. An entry that libzip
// refuses (an empty or repeated name) is left out.
QByteArray zipEntries(const QList<Entry>& entries);

}  // namespace fuzz_archive
