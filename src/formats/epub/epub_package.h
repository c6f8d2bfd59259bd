#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "core/model/book_meta.h"
#include "formats/xml_document.h"

class ZipPack;

// One manifest item of an EPUB package.
struct EpubItem {
    QString id;
    QString path;  // archive path, fragment cut, percent-decoded, resolved
    QString mediaType;
    QString properties;  // whitespace-separated tokens
    // Whether `properties` holds the token.
    bool hasProperty(QStringView token) const;
};

// The package document of an EPUB: manifest, spine, metadata; built once, never changed.
struct EpubPackage {
    BookMeta meta;
    QList<EpubItem> manifest;  // document order; a repeated id keeps its first place
    QList<EpubItem> spine;     // itemrefs found in the manifest, repeats included
    std::optional<QString> ncxId;
    QString version;                          // "2.0" when the package does not say
    QHash<QString, qsizetype> manifestIndex;  // id -> index in manifest

    // The manifest item with this id, or null.
    const EpubItem* item(const QString& id) const;
    // The first manifest item with the "nav" property (the navigation document), or null.
    const EpubItem* navigationItem() const;
};

// Whether the package's metadata carries the cover's bytes. The content reader skips them:
// it needs only the pictures its text shows.
enum class EpubCover { read, skip };

// The metadata and cover of an EPUB file. Fails with BookParseException.
BookMeta readEpubMeta(const QByteArray& bytes, const QString& fileName);

// Finds and reads the package document; an XML syntax error becomes the broken-markup
// BookParseException, a missing package the no-description one.
EpubPackage openEpubPackage(const ZipPack& zip, const QString& fileName,
                            EpubCover cover = EpubCover::read);

// The archive path a picture reference from the file at `from` leads to: cut at its first "#"
// and then its first "?", percent-decoded, resolved against that file's folder.
QString epubPicturePath(const QString& from, const QString& reference);

// The picture at an archive path, or none when the archive has no such file. An SVG is made
// self-contained (selfContainedSvg), with the raster pictures it names from the archive put
// in; an SVG that cannot be made so stays as it is (drawing refuses it).
std::optional<QByteArray> readEpubPicture(const ZipPack& zip, const QString& path);

// Helpers for the XML parts of an EPUB, which compare names by their local part only.
namespace epub_xml {
// The name after its first colon, unless that colon starts the name.
QStringView localName(QStringView qualifiedName);
// The first child element with this local name, or null.
XmlElement kid(const XmlElement& element, QStringView name);
// Every child element with this local name, in order.
QList<XmlElement> kids(const XmlElement& element, QStringView name);
// The value of the first attribute with this local name, or none.
std::optional<QString> attr(const XmlElement& element, QStringView name);
// The text content with white-space runs made one space, trimmed.
QString text(const XmlElement& element);
// The text with every run of white space made one space, trimmed.
QString oneLine(QStringView text);
}  // namespace epub_xml
