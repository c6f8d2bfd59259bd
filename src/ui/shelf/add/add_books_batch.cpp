/*
 * Takes picked files through the same helpers as the add-books flow, from splitJunk and
 * splitNotBooks through the analysis and planFrom to commitPlanItems, with no dialog in between.
 * One summary collects the rejected files, the duplicates and the number of books added on the
 * way.
 */
#include "ui/shelf/add/add_books_batch.h"

#include <memory>

#include "library/services/import_service.h"

QCoro::Task<AddBatch> addBooksAsSuggested(ImportService& service, QList<PickedBook> books) {
    const JunkSplit junk = splitJunk(books);
    auto sorting = splitNotBooks(junk.books);
    const NotBooksSplit sorted = co_await sorting;
    auto summary = std::make_shared<AddSummary>();
    summary->didNotOpen = junk.junk + sorted.rejected;
    AddBatch batch;
    if (!sorted.books.isEmpty()) {
        auto analysing = service.analyze(sorted.books);
        const QList<ImportCandidate> candidates = co_await analysing;
        // The copies wait for any other operation on the library, as the flow's do.
        auto entering = service.queue().enter();
        const LibraryQueue::Turn turn = co_await entering;
        const PlanItems items = planFrom(candidates, *summary);
        auto committing = commitPlanItems(service, items, summary);
        const QList<std::optional<ImportOutcome>> outcomes = co_await committing;
        // An outcome stands at the index of its item; a failure or a duplicate leaves it empty, so
        // that book is skipped here.
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (outcomes.at(i))
                batch.added.append({items.at(i)->candidate.book.name, *outcomes.at(i)});
        }
    }
    batch.summary = *summary;
    co_return batch;
}
