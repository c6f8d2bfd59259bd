#pragma once

#include <QString>

// Writes `text` to `path` as a PDF book of A5 pages at 150 dpi: `title` as its heading and the
// document's title, then one paragraph per block of the text (blocks are separated by a blank
// line; white space inside one is simplified), set in DejaVu Serif 11. `creator`, when given, is
// the document's creator. True when the file was written. Needs a QGuiApplication.
bool writeTextPdfBook(const QString& path, const QString& title, const QString& text,
                      const QString& creator = QString());
