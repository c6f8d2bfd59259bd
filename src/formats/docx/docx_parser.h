#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"

// A DOCX book: body paragraphs, headings, tables, pictures, footnotes, bookmarks and internal
// links. Notes are keyed "fn" + note id, anchors "bm:" + bookmark name, pictures by their path
// in the package. Throws BookParseException; markup nested too deeply throws
// NestingTooDeepError.
BookDocument parseDocx(const QByteArray& bytes, const QString& fileName);
