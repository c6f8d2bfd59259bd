/*
 * Builds a starting placement: a missing book's stored one is returned whole, otherwise author and
 * series are filled in independently.
 */
#include "library/import/import_candidate.h"

#include "formats/text_util.h"
#include "library/import/known_author.h"

ImportDecision ImportCandidate::suggested() const {
    if (missingBook) return missingBook->placement;
    ImportDecision decision;
    if (!noAuthor) {
        decision.author =
            suggestedAuthor ? *suggestedAuthor : knownAuthor(meta).value_or(QString());
    }
    // A number in the metadata without a usable series is dropped.
    if (!noSeries && meta.series) {
        decision.series = trimText(*meta.series);
        decision.seriesIndex = meta.seriesIndex;
    }
    return decision;
}
