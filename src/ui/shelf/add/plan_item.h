#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "library/book_naming.h"
#include "library/import/import_candidate.h"

// One new book of an add-books run: where it goes and whether it is added at all. The
// placement screen changes it in place; the add-books flow reads the items it hands back.
// A second or later file with the same content names the item of the first one as `copyOf`
// and follows it while that item is not skipped: its own fields then do not count.
class PlanItem {
public:
    // Starts from the candidate: a file that names author and series is settled with its
    // suggested placement; one with an author but no series gets the suggestion, unsettled; one
    // without an author has no placement yet.
    explicit PlanItem(ImportCandidate candidate, std::shared_ptr<PlanItem> copyOf = nullptr);

    ImportCandidate candidate;
    std::shared_ptr<PlanItem> copyOf;
    std::optional<ImportDecision> ownDecision;
    bool ownConfirmed = false;
    bool skipped = false;

    // There is a source and it is not skipped.
    bool follows() const;
    // The source's placement while following, else the item's own.
    std::optional<ImportDecision> decision() const;
    // True while following, else the item's own flag.
    bool confirmed() const;
    // Open for review: not following, not skipped, not settled, and the file lacks the author
    // or the series.
    bool reviewable() const;
    // Keeps "Sort" disabled: not following, not skipped, and no placement.
    bool blocking() const;
    // The extension the book file gets in the library.
    QString ext() const;
    // The place below the library folder ("Author/Series/01. Title.ext"), or none without a
    // placement.
    std::optional<QString> path() const;
};
