#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "formats/book_format.h"

// How much of a file's beginning detectFormat looks at: the 2,048 bytes it sniffs, and room for
// the header and the name of the first ZIP entry, which may be long. Callers read this much.
inline constexpr qsizetype kFormatHeadBytes = 4096;

// The format of a file from its content (magic numbers, the first ZIP entry, a sniff of the
// first 2,048 bytes) and, when the content says nothing, its extension. Absent: not a book.
// `bytes` may be the whole file or its beginning; no more than kFormatHeadBytes of it count, so
// a file's head and its whole content give the same answer. Never fails.
std::optional<BookFormat> detectFormat(const QString& fileName, const QByteArray& bytes);
