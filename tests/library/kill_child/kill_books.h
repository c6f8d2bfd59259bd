#pragma once

#include <QByteArray>
#include <QString>

// Books of the durability test: each one declares its own length, so a reader can tell a whole
// file from a cut one.
namespace kill_books {

inline constexpr char kEnd[] = "</FictionBook>\n";

// An FB2 book of roughly `size` bytes with the embedded cover, unique for (run, index).
inline QByteArray book(int run, int index, int size, const QByteArray& cover) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
        "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
        "<author><nickname>Author " +
        QByteArray::number(index % 7) + "</nickname></author><book-title>Book " +
        QByteArray::number(run) + "-" + QByteArray::number(index) +
        "</book-title><coverpage><image l:href=\"#cover\"/></coverpage>"
        "</title-info></description><body><section><p>length=0000000000</p>";
    while (out.size() < size) out += "<p>The tide came in over the flats and went out.</p>";
    out += "</section></body><binary id=\"cover\" content-type=\"image/png\">" + cover.toBase64() +
           "</binary>" + kEnd;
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
