#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/model/book_meta.h"
#include "formats/book_format.h"
#include "library/book_naming.h"
#include "library/import/picked_book.h"

// A library book of the same content whose file has gone from the library folder.
struct MissingBook {
    std::int64_t id = 0;
    QString title;
    ImportDecision placement;  // its author, series and number as stored

    bool operator==(const MissingBook&) const = default;
};

// One analysed file with its suggested placement; a failed file carries `error`.
struct ImportCandidate {
    PickedBook book;
    std::optional<BookFormat> format;        // none only for a failed file
    BookMeta meta;                           // its title is never blank
    bool noAuthor = true;                    // the metadata names no usable author
    bool noSeries = true;                    // the metadata names no usable series
    QString hash;                            // SHA-1, 40 lower-case hex digits; empty when failed
    std::int64_t size = 0;                   // bytes; 0 when failed
    std::optional<std::int64_t> existingId;  // the library book with the same content
    std::optional<QString> duplicateTitle;   // its title, or an earlier file's of the batch
    std::optional<QString> error;            // a full sentence for the user
    std::optional<QString> suggestedAuthor;  // resolved against the library's names
    // Set instead of `existingId`: committing the file brings that book's file back and keeps
    // its record (position, reading time, bookmarks).
    std::optional<MissingBook> missingBook;

    // The placement the user starts from: the missing book's own, else what the file names.
    ImportDecision suggested() const;
    // The title the book has in the library: the missing book's own, else the file's.
    QString libraryTitle() const { return missingBook ? missingBook->title : meta.title; }
};
