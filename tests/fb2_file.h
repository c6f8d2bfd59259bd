#pragma once

// FB2 files for tests: the declaration, the FictionBook root and its description around the
// bodies. Header-only and Qt-only, so that the children that the durability tests start use it
// too.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace testing_support {

// A UTF-8 FB2 file: the declaration, the FictionBook root (with the xlink prefix "l") around
// `inner`.
inline QByteArray fb2Root(const QByteArray& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\">" +
           inner + "</FictionBook>\n";
}

// An author as FB2 names one: the parts given, in this order.
struct Fb2Author {
    QString firstName;
    QString lastName;
    QString nickname;
};

// A picture or other file kept in the book, Base64-encoded in it.
struct Fb2Binary {
    QByteArray id;
    QByteArray contentType = "image/png";
    QByteArray bytes;
};

// An FB2 book. The texts go in as they are (markup allowed); what is left empty stays out.
struct Fb2File {
    QString title;
    QList<Fb2Author> authors;
    QStringList genres;
    std::optional<QString> annotation;  // one paragraph
    std::optional<QString> series;
    std::optional<QString> number;  // in the series
    QByteArray coverId;             // the binary shown as the cover
    QByteArray body;                // the main body's markup
    QByteArray notes;               // the markup of a body named "notes"
    QList<Fb2Binary> binaries;

    QByteArray bytes() const {
        QByteArray info;
        for (const QString& g : genres) info += "<genre>" + g.toUtf8() + "</genre>";
        for (const Fb2Author& a : authors) {
            info += "<author>";
            if (!a.firstName.isEmpty())
                info += "<first-name>" + a.firstName.toUtf8() + "</first-name>";
            if (!a.lastName.isEmpty()) info += "<last-name>" + a.lastName.toUtf8() + "</last-name>";
            if (!a.nickname.isEmpty()) info += "<nickname>" + a.nickname.toUtf8() + "</nickname>";
            info += "</author>";
        }
        info += "<book-title>" + title.toUtf8() + "</book-title>";
        if (annotation) info += "<annotation><p>" + annotation->toUtf8() + "</p></annotation>";
        if (series) {
            info += "<sequence name=\"" + series->toUtf8() + "\"";
            if (number) info += " number=\"" + number->toUtf8() + "\"";
            info += "/>";
        }
        if (!coverId.isEmpty())
            info += "<coverpage><image l:href=\"#" + coverId + "\"/></coverpage>";
        QByteArray inner = "<description><title-info>" + info +
                           "</title-info></description><body>" + body + "</body>";
        if (!notes.isEmpty()) inner += "<body name=\"notes\">" + notes + "</body>";
        for (const Fb2Binary& b : binaries) {
            inner += "<binary id=\"" + b.id + "\" content-type=\"" + b.contentType + "\">" +
                     b.bytes.toBase64() + "</binary>";
        }
        return fb2Root(inner);
    }
};

}  // namespace testing_support
