#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"
#include "formats/zip/zip_pack.h"

// An EPUB file as one book over its whole spine: notes taken out of the flow, links and
// pictures resolved, contents from the navigation document, the NCX or the headings.
// Fails with BookParseException; markup of any depth is read.
BookDocument parseEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits = {});

// What parseEpub refuses before it unpacks a chapter: an archive that does not open, a missing
// or broken package, spine documents that record more than an entry or the whole archive may
// unpack to, and a spine without a document to read. Unpacks only the package's files.
void checkEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits = {});
