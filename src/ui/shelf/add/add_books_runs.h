#pragma once

#include <memory>

#include "ui/shelf/common/shelf_services.h"

// The add-books runs of the program: each request gets a new AddBooksFlow, and the flow lets
// only one run at a time go ahead in the whole process.
class AddBooksFlowRuns final : public AddBooksRuns {
public:
    std::unique_ptr<AddBooksRun> make(QWidget* context, ImportService& importService,
                                      LibraryRepository& repository,
                                      ShelfEnvironment& environment) override;
};
