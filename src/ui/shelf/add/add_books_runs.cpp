/*
 * Builds a fresh AddBooksFlow on every call and hands its ownership to the caller, keeping nothing
 * of its own between calls.
 */
#include "ui/shelf/add/add_books_runs.h"

#include "ui/shelf/add/add_books_flow.h"

std::unique_ptr<AddBooksRun> AddBooksFlowRuns::make(QWidget* context, ImportService& importService,
                                                    LibraryRepository& repository,
                                                    ShelfEnvironment& environment) {
    return std::make_unique<AddBooksFlow>(context, importService, repository, environment);
}
