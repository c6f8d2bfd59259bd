#include "ui/shelf/add/plan_item.h"

PlanItem::PlanItem(ImportCandidate c, std::shared_ptr<PlanItem> source)
    : candidate(std::move(c)), copyOf(std::move(source)) {
    if (candidate.missingBook) {
        // The file of a library book comes back to the book's own place.
        ownDecision = candidate.suggested();
        ownConfirmed = true;
    } else if (!candidate.noAuthor) {
        ownDecision = candidate.suggested();
        ownConfirmed = !candidate.noSeries;
    }
}

bool PlanItem::follows() const { return copyOf && !copyOf->skipped; }

std::optional<ImportDecision> PlanItem::decision() const {
    return follows() ? copyOf->decision() : ownDecision;
}

bool PlanItem::confirmed() const { return follows() || ownConfirmed; }

bool PlanItem::reviewable() const {
    if (follows() || skipped || ownConfirmed) return false;
    return candidate.noAuthor || candidate.noSeries;
}

bool PlanItem::blocking() const {
    if (follows() || skipped) return false;
    return !decision().has_value();
}

QString PlanItem::ext() const {
    // Only a failed file has no format, and failed files never become plan items.
    if (!candidate.format) return {};
    return extensionFor(candidate.book.name, *candidate.format);
}

std::optional<QString> PlanItem::path() const {
    const auto placement = decision();
    if (!placement) return std::nullopt;
    return bookRelativePath(*placement, candidate.libraryTitle(), ext());
}
