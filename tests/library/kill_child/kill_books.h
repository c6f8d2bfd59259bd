#pragma once

#include <QByteArray>
#include <QString>

#include "fb2_file.h"

// Books of the durability test: each one declares its own length, so a reader can tell a whole
// file from a cut one.
namespace kill_books {

inline constexpr char kEnd[] = "</FictionBook>\n";

// An FB2 book of roughly `size` bytes with the embedded cover, unique for (run, index).
inline QByteArray book(int run, int index, int size, const QByteArray& cover) {
    testing_support::Fb2File file;
    file.title = "Book " + QString::number(run) + "-" + QString::number(index);
    testing_support::Fb2Author author;
    author.nickname = "Author " + QString::number(index % 7);
    file.authors = {author};
    file.coverId = "cover";
    file.binaries = {{"cover", "image/png", cover}};
    const QByteArray start = "<section><p>length=0000000000</p>";
    const QByteArray end = "</section>";
    const QByteArray filler = "<p>The tide came in over the flats and went out.</p>";
    file.body = start + end;
    const qsizetype missing = size - file.bytes().size();
    file.body = start;
    if (missing > 0) file.body += filler.repeated((missing + filler.size() - 1) / filler.size());
    file.body += end;
    QByteArray out = file.bytes();
    const qsizetype at = out.indexOf("length=") + 7;
    const QByteArray length = QByteArray::number(out.size()).rightJustified(10, '0');
    out.replace(at, 10, length);
    return out;
}

// Whether the bytes are one whole book of this test.
inline bool isWhole(const QByteArray& bytes) {
    const qsizetype at = bytes.indexOf("length=");
    if (at < 0 || !bytes.endsWith(kEnd)) return false;
    bool ok = false;
    const qsizetype declared = bytes.mid(at + 7, 10).toLongLong(&ok);
    return ok && declared == bytes.size();
}

}  // namespace kill_books
