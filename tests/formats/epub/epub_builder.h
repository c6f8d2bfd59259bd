#pragma once

// Small EPUB archives built in memory for the EPUB reader tests.

#include <gtest/gtest.h>
#include <zip.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <functional>
#include <ostream>
#include <string>

#include "formats/book_parse_exception.h"

// Readable failure output for compared texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace epub_test {

struct Entry {
    QByteArray name;
    QByteArray data;
};

// A ZIP archive of the entries, in the given order, written by libzip.
inline QByteArray zipOf(const QList<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        zip_source_t* data =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), data, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << entry.name.constData();
        if (entry.name == "mimetype") zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    QByteArray out;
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

// The uncompressed size that the local and the central header record for `name`.
inline void setRecordedSize(QByteArray& zip, const QByteArray& name, quint32 size) {
    for (qsizetype at = 0; (at = zip.indexOf("PK", at)) >= 0; ++at) {
        auto* p = reinterpret_cast<uchar*>(zip.data()) + at;
        const bool local = p[2] == 3 && p[3] == 4;
        const bool central = p[2] == 1 && p[3] == 2;
        if (!local && !central) continue;
        const int nameAt = local ? 30 : 46;
        const quint16 length = qFromLittleEndian<quint16>(p + (local ? 26 : 28));
        if (zip.mid(at + nameAt, length) != name) continue;
        qToLittleEndian<quint32>(size, p + (local ? 22 : 24));
    }
}

inline QByteArray container(const QByteArray& fullPath = "OEBPS/content.opf") {
    return "<?xml version=\"1.0\"?>\n"
           "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" version=\"1.0\">"
           "<rootfiles><rootfile full-path=\"" +
           fullPath + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
}

// A package document; `version` "" leaves the attribute out.
inline QByteArray opf(const QByteArray& metadata, const QByteArray& manifest, const QByteArray& spine,
                      const QByteArray& version = "3.0", const QByteArray& spineAttrs = "") {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\"";
    if (!version.isEmpty()) out += " version=\"" + version + "\"";
    out += "><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:opf=\"http://www.idpf.org/2007/opf\">" +
           metadata + "</metadata><manifest>" + manifest + "</manifest><spine" + spineAttrs + ">" + spine +
           "</spine></package>";
    return out;
}

inline QByteArray item(const QByteArray& id, const QByteArray& href,
                       const QByteArray& type = "application/xhtml+xml", const QByteArray& props = "") {
    QByteArray out = "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"" + type + "\"";
    if (!props.isEmpty()) out += " properties=\"" + props + "\"";
    return out + "/>";
}

inline QByteArray itemref(const QByteArray& id) { return "<itemref idref=\"" + id + "\"/>"; }

// An XHTML chapter with the body's content.
inline QByteArray xhtml(const QByteArray& body, const QByteArray& bodyAttrs = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>t</title></head><body" +
           bodyAttrs + ">" + body + "</body></html>";
}

// An EPUB whose package is OEBPS/content.opf; the mimetype entry comes last, as some tools
// write it, unless `mimetypeFirst`.
inline QByteArray epub(const QByteArray& package, const QList<Entry>& files, bool mimetypeFirst = false) {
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
