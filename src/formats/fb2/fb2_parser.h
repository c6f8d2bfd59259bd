#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"

// A whole FB2 document as a book: the first body is the text, every later body holds notes
// keyed by section id, pictures come from the binaries. Throws BookParseException for an empty
// file, broken markup or a root other than FictionBook, and NestingTooDeepError for hostile
// nesting. Bytes that no one else holds (an unpacked archive's) are parsed in place.
BookDocument parseFb2(QByteArray bytes, const QString& fileName);

// What parseFb2 refuses, checked without building the book: an empty file, broken markup,
// another root, and nesting past the readers' limit (NestingTooDeepError). Only a document
// whose elements nest that deep is read whole, to see whether its text really does.
void checkFb2(const QByteArray& bytes, const QString& fileName);
