#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"
#include "formats/zip/zip_pack.h"

// An EPUB file as one book over its whole spine: notes taken out of the flow, links and
// pictures resolved, contents from the navigation document, the NCX or the headings.
// Fails with BookParseException; markup of any depth is read. The spine's documents are read
// and written on up to `threads` threads of the parse pool (0: as many as help, one for a
// small book); the book is the same whatever the number.
BookDocument parseEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits = {},
                       int threads = 0);

// What parseEpub refuses before it builds a chapter: an archive that does not open, a missing
// or broken package, spine documents that unpack to more than an entry or the whole archive
// may (by their recorded sizes, then by what they really unpack to), and a spine without a
// document to read. The spine documents are unpacked without being held.
void checkEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits = {});
