#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"

// A DOCX book: body paragraphs, headings, tables, pictures, footnotes, bookmarks and internal
// links. Notes are keyed "fn" + note id, anchors "bm:" + bookmark name, pictures by their path
// in the package. Throws BookParseException; markup nested too deeply throws
// NestingTooDeepError.
BookDocument parseDocx(const QByteArray& bytes, const QString& fileName);

// What parseDocx refuses, checked without converting the book: an archive that does not open,
// a document part that is missing, too large to unpack, broken or without a body, notes too
// large to unpack, and nesting past the readers' limit (NestingTooDeepError). Only a document
// whose elements nest that deep is converted, to see whether its content really does.
void checkDocx(const QByteArray& bytes, const QString& fileName);
