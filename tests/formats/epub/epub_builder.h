#pragma once

// Small EPUB archives built in memory for the EPUB reader tests.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <ostream>
#include <string>

#include "formats/book_parse_exception.h"
#include "test_zip.h"

// Readable failure output for compared texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace epub_test {

struct Entry {
    QByteArray name;
    QByteArray data;
};

// A ZIP archive of the entries, in the given order; "mimetype" is stored uncompressed.
inline QByteArray zipOf(const QList<Entry>& entries) {
    QList<testing_support::ZipItem> items;
    for (const Entry& entry : entries)
        items.append({entry.name, entry.data, false, entry.name == "mimetype"});
    return testing_support::buildZip(items);
}

using testing_support::setRecordedSize;

inline QByteArray container(const QByteArray& fullPath = "OEBPS/content.opf") {
    return "<?xml version=\"1.0\"?>\n"
           "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" version=\"1.0\">"
           "<rootfiles><rootfile full-path=\"" +
           fullPath + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
}

// A package document; `version` "" leaves the attribute out.
inline QByteArray opf(const QByteArray& metadata, const QByteArray& manifest,
                      const QByteArray& spine, const QByteArray& version = "3.0",
                      const QByteArray& spineAttrs = "") {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<package "
        "xmlns=\"http://www.idpf.org/2007/opf\"";
    if (!version.isEmpty()) out += " version=\"" + version + "\"";
    out +=
        "><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:opf=\"http://www.idpf.org/2007/opf\">" +
        metadata + "</metadata><manifest>" + manifest + "</manifest><spine" + spineAttrs + ">" +
        spine + "</spine></package>";
    return out;
}

inline QByteArray item(const QByteArray& id, const QByteArray& href,
                       const QByteArray& type = "application/xhtml+xml",
                       const QByteArray& props = "") {
    QByteArray out = "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"" + type + "\"";
    if (!props.isEmpty()) out += " properties=\"" + props + "\"";
    return out + "/>";
}

inline QByteArray itemref(const QByteArray& id) { return "<itemref idref=\"" + id + "\"/>"; }

// An XHTML chapter with the body's content.
inline QByteArray xhtml(const QByteArray& body, const QByteArray& bodyAttrs = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html "
           "xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>t</title></head><body" +
           bodyAttrs + ">" + body + "</body></html>";
}

// An EPUB whose package is OEBPS/content.opf; the mimetype entry comes last, as some tools
// write it, unless `mimetypeFirst`.
inline QByteArray epub(const QByteArray& package, const QList<Entry>& files,
                       bool mimetypeFirst = false) {
    QList<Entry> entries;
    if (mimetypeFirst) entries.append(Entry{"mimetype", "application/epub+zip"});
    entries.append(Entry{"META-INF/container.xml", container()});
    entries.append(Entry{"OEBPS/content.opf", package});
    entries += files;
    if (!mimetypeFirst) entries.append(Entry{"mimetype", "application/epub+zip"});
    return zipOf(entries);
}

// The message of the BookParseException that `run` raises, or "" when it raises none.
inline QString failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const BookParseException& e) {
        return e.message();
    }
    return {};
}

}  // namespace epub_test
