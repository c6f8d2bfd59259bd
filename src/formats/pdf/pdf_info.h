#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Title and author of a PDF's document information dictionary.
struct PdfInfo {
    std::optional<QString> author;
    std::optional<QString> title;

    bool operator==(const PdfInfo&) const = default;
};

// Finds the information dictionary by a search in the bytes (no PDF library). Never fails:
// whatever cannot be found is absent. Files over 24 MiB are searched in their last 8 MiB.
PdfInfo readPdfInfo(const QByteArray& bytes);
