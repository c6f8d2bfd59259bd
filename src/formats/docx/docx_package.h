#pragma once

// Package level of the DOCX reader: parts, core properties, styles, relationships and the
// name, attribute and on/off rules every DOCX step uses. Elements and attributes are matched
// by local name only.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <initializer_list>
#include <optional>

#include "core/model/book_meta.h"
#include "formats/book_parse_exception.h"
#include "formats/xml_document.h"

class ZipPack;

namespace docx {

// One entry of the style table, keyed by style id as written.
struct StyleInfo {
    QString name;  // display name, lower-cased; "" without one
    std::optional<QString> basedOn;
    bool bold = false;  // the style's own run properties only
    bool italic = false;
    std::optional<int> outlineLevel;
};

using StyleTable = QHash<QString, StyleInfo>;
// Relationship id -> target as written (still percent-encoded); internal targets only.
using RelTable = QHash<QString, QString>;

// The local part of a qualified name: after the first colon unless the colon comes first.
QByteArrayView localName(QByteArrayView qualified);
bool hasLocalName(const XmlElement& element, const char* name);

// Parses a part: decoded like markup (declared charset, byte-order marks dropped). A part
// without any element (a zero-length file) is an XmlSyntaxError like any malformed one. Bytes
// that no one else holds are parsed in place.
XmlDocument parseXml(QByteArray bytes);

// First direct child with the local name, or null.
XmlElement kid(const XmlElement& element, const char* name);
// Value of the first attribute with the local name, or none. A null element has none.
std::optional<QString> attr(const XmlElement& element, const char* name);
// On/off value of a toggle property: off without the properties or the child; the child's
// "val" of "0", "false", "off" or "none" (any case) is off, anything else or no value is on.
bool flag(const XmlElement& properties, const char* name);
// An integer attribute value, or none when it is not an integer.
std::optional<int> intValue(const std::optional<QString>& text);

// Title, creators, description and language of docProps/core.xml; the title falls back to
// the file name. XmlSyntaxError when the part is malformed.
BookMeta readCore(const ZipPack& pack, const QString& fileName);
// The style table of word/styles.xml; empty when absent or malformed.
StyleTable readStyles(const ZipPack& pack);
// Adds the internal relationships of a part to `table`; a malformed part adds nothing more.
void readRels(const ZipPack& pack, const QString& partName, RelTable& table);

// Heading level 1..6 by the style chain's ids and names, else the paragraph's own outline
// level, else its style's; none when the paragraph is no heading.
std::optional<int> headingLevel(const StyleTable& styles, const std::optional<QString>& styleId,
                                std::optional<int> ownOutlineLevel);
// Whether the style id (lower-cased) or its entry's name is one of `names`.
bool isStyle(const StyleTable& styles, const std::optional<QString>& styleId,
             std::initializer_list<const char*> names);

BookParseException brokenXml();
BookParseException noBody();

}  // namespace docx

// Metadata of a DOCX book; the document part is only tested for presence.
BookMeta readDocxMeta(const QByteArray& bytes, const QString& fileName);
