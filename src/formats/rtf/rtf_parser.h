#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"

// Reads an RTF file in one pass: paragraphs with bold, italic, superscript and subscript runs,
// scene breaks for empty paragraphs, PNG and JPEG pictures, and the title of the info group
// (else one made from `fileName`). Fails with BookParseException.
BookDocument parseRtf(const QByteArray& bytes, const QString& fileName);
