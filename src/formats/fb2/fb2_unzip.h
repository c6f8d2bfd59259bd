#pragma once

#include <QByteArray>

// The FB2 file inside a zipped FB2 file: the first file entry whose name ends in ".fb2" (any
// letter case). Throws BookParseException for an empty input, an archive that doesn't open,
// no such entry, an entry over the archive size limit, and an empty entry.
QByteArray unzipFb2(const QByteArray& zipped);
