#pragma once

#include <QByteArray>
#include <QString>

#include "core/model/book_document.h"
#include "formats/epub/zip_pack.h"

// An EPUB file as one book over its whole spine: notes taken out of the flow, links and
// pictures resolved, contents from the navigation document, the NCX or the headings.
// Fails with BookParseException; markup of any depth is read.
BookDocument parseEpub(const QByteArray& bytes, const QString& fileName, ZipLimits limits = {});
