#pragma once

// Pictures stored as Base64 text in FB2 `binary` elements.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "formats/xml_document.h"

namespace fb2 {

// Binary id -> the raw text of the `binary` element with that id, or none.
using BinaryLookup = std::function<std::optional<QString>(const QString& id)>;

// The bytes of Base64 text with all white space removed first; none when it is malformed.
std::optional<QByteArray> decodeBase64(QStringView text);

// The raw characters between the opening tag of the first `binary` element with this id and
// the next closing tag, found by text search (no XML parse, so trailing pictures cost nothing).
std::optional<QString> findBinaryText(const QString& text, const QString& id);

// The root's direct `binary` children that have an id; a later one replaces an earlier one.
QHash<QString, XmlElement> binaryTable(const XmlElement& root);

}  // namespace fb2
