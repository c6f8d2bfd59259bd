#pragma once

#include <QString>
#include <optional>

#include "formats/book_format.h"

// Where one book goes in the library folder.
struct ImportDecision {
    QString author;                     // may be blank
    std::optional<QString> series;      // none or blank: no series folder
    std::optional<double> seriesIndex;  // used only with a series

    // Trimmed author (placeholder author when blank), trimmed series (none when blank), and no
    // number without a series.
    ImportDecision normalized() const;

    bool operator==(const ImportDecision&) const = default;
};

// The longest folder name, and file name with its extension, in UTF-16 code units.
inline constexpr int kMaxLibraryNameLength = 120;
// ... and in bytes of UTF-8: file systems that store names as bytes (Linux) allow 255 bytes a
// name, which 120 Cyrillic or CJK characters exceed. Every name keeps within both limits.
inline constexpr int kMaxLibraryNameBytes = 255;

// "Author/[Series/][NN. ]Title.ext" relative to the library root.
QString bookRelativePath(const ImportDecision& decision, const QString& title,
                         const QString& extension);
// A folder name every common desktop file system accepts; `fallback` (taken as given) when
// nothing is left.
QString safeFolderName(const QString& name, const QString& fallback = QStringLiteral("_"));
// A file name with its extension (a leading dot of the extension is dropped).
QString safeFileName(const QString& name, const QString& extension);
// "Name (n).ext": the variant of a taken file name, still within the length limit.
QString numberedFileName(const QString& name, const QString& extension, int number);
// The number put in front of a title: 00, 07, 123, -3, 2.5.
QString seriesNumber(double seriesIndex);
// Extension (no dot) a book file of the format gets in the library: its own when accepted.
QString extensionFor(const QString& fileName, BookFormat format);

// The placeholder title and author in the current interface language.
QString placeholderTitle();
QString placeholderAuthor();
