#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "formats/book_format.h"

// The format of a file from its content (magic numbers, the first ZIP entry, a sniff of the
// first 2,048 bytes) and, when the content says nothing, its extension. Absent: not a book.
// `bytes` may be the whole file or its beginning. Never fails.
std::optional<BookFormat> detectFormat(const QString& fileName, const QByteArray& bytes);
