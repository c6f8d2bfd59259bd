#pragma once

// Steps that both FB2 readers share: bytes to text, the checked root, name and text look-ups.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

#include "formats/book_parse_exception.h"
#include "formats/xml_document.h"

namespace fb2 {

// The document text: decodeText with the encoding declared in the first 200 bytes.
// An empty input fails with the empty-file message.
QString decodeXmlText(const QByteArray& bytes);

// The broken-markup failure (built, not raised).
BookParseException brokenXml();

// Parses the text; its root is always named "fictionbook". Broken markup and any other root
// fail with their messages.
XmlDocument parseRoot(const QString& text);

// parseRoot of decodeXmlText of the bytes; bytes that decode as UTF-8 are parsed as they are,
// in place when no one else holds them.
XmlDocument parseRootBytes(QByteArray bytes);

// The local name in lower case (after the first colon unless the colon comes first).
QString name(const XmlElement& element);

// The first direct child whose name() equals the lower-case `lowerName`, or null.
XmlElement child(const XmlElement& element, QStringView lowerName);

// Every run of spaces, tabs, CR and LF made one space.
QString collapseSpaces(const QString& text);

// collapseSpaces, then trimmed.
QString clean(const QString& text);

// The cleaned text of the element at any depth.
inline QString cleanText(const XmlElement& element) { return clean(element.text()); }

// The first attribute named href after any prefix (l:href, xlink:href, href), or none.
std::optional<QString> href(const XmlElement& element);

}  // namespace fb2
