#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_meta.h"
#include "formats/fb2/fb2_binary.h"
#include "formats/xml_document.h"

// The metadata of an FB2 file, read from the document's head only. Throws BookParseException
// for an empty file, broken markup or a root other than FictionBook.
BookMeta readFb2Meta(const QByteArray& bytes, const QString& fileName);

namespace fb2 {

// BookMeta from a `description` element (null gives the file-name title alone); the look-up
// serves the cover. Missing or malformed values stay empty; nothing is raised.
BookMeta parseMeta(const XmlElement& description, const BinaryLookup& binaryText,
                   const QString& fileName);

}  // namespace fb2
