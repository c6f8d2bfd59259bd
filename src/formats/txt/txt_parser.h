#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"

// A plain-text file as a book: paragraphs by blank lines or one per line, Russian part and
// chapter headings with their contents entries, lines of dashes or asterisks as breaks.
// The title comes from the file name. Fails with BookParseException on a file without text.
// The text is decoded `pieceBytes` at a time, never held whole beside the book made of it.
BookDocument parseTxt(const QByteArray& bytes, const QString& fileName,
                      qsizetype pieceBytes = 256 * 1024);
