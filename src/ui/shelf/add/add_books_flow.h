#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "library/import/import_batch.h"
#include "library/import/import_outcome.h"
#include "library/import/picked_book.h"
#include "library/services/library_queue.h"
#include "ui/common/working_dialog.h"
#include "ui/shelf/add/placement_state.h"
#include "ui/shelf/add/plan_item.h"
#include "ui/shelf/add/problem_file.h"
#include "ui/shelf/common/shelf_services.h"

class DialogLayer;
class ImportService;
class LibraryRepository;
class OverlayHost;
class ShelfEnvironment;
class QWidget;

// The outcome of one run of adding books.
struct AddSummary {
    int added = 0;
    QList<ProblemFile> alreadyThere;
    // The system files, then the files that are no books, then the failures of reading and
    // copying.
    QList<ProblemFile> didNotOpen;

    // "Added <n>, already there <n>, didn't open <n>", in the language of L10n::current().
    QString headline() const;
};

// The picked files split into those that may be books and the system files ("._*", files
// below "__MACOSX", ".DS_Store", "Thumbs.db"), each kind in the order given.
struct JunkSplit {
    QList<PickedBook> books;
    QList<ProblemFile> junk;
};
JunkSplit splitJunk(const QList<PickedBook>& files);

// The files split into books and the rest: a file with a book extension of the picker (or
// "fbz") is taken unread; any other is a book when its first bytes show a format, and a
// device or pipe is set aside unread with the analysis' words for it.
struct NotBooksSplit {
    QList<PickedBook> books;
    QList<ProblemFile> rejected;
};
QCoro::Task<NotBooksSplit> splitNotBooks(QList<PickedBook> files);

// The first 4,096 bytes of a picked file (at most): of its bytes, or read from its path in a
// background worker. A file-system error gives empty bytes, except that a path that is no
// regular file (a device, a pipe) is never opened and fails with its FileSystemException
// (BookFileProblem::notRegular); other errors pass on.
QCoro::Task<QByteArray> readHead(PickedBook file);

// The analysed files sorted out for the placement, in their order: a failed file goes to "didn't
// open" and a book the library holds to "already there"; every other file becomes a plan item,
// a second file with the content of an earlier one as an item following that one's.
PlanItems planFrom(const QList<ImportCandidate>& candidates, AddSummary& summary);

// Commits the items at their placements (the suggested one while an item has none) in their
// order (ImportService::commitBooks, which tells `placed` of each copy that has ended) and
// counts how each went in the summary; for each item the outcome when the book was added or
// its file brought back.
QCoro::Task<QList<std::optional<ImportOutcome>>> commitPlanItems(
    ImportService& service, QList<std::shared_ptr<PlanItem>> items,
    std::shared_ptr<AddSummary> summary, ImportBatch::Placed placed = {});

// Shows the summary of a run (closes on a tap outside or "Done") and completes when it is
// closed. Its layer has the key "add-summary".
QCoro::Task<> showAddSummary(QWidget* context, AddSummary summary);

// One run of adding books, made by the shelf for each request: picked or dropped files are
// sorted out, analysed under a working dialog, placed by the user on the placement screen and
// copied one by one; a summary ends the run. Only one run goes ahead at a time in the whole
// program: a request made meanwhile does nothing. The services must outlive the run; the
// context is checked after every wait, and once it is gone the run shows nothing more.
class AddBooksFlow final : public AddBooksRun {
public:
    AddBooksFlow(QWidget* context, ImportService& importService, LibraryRepository& repository,
                 ShelfEnvironment& environment);

    QCoro::Task<> pickAndAdd() override;
    QCoro::Task<> addPicked(QList<PickedBook> books) override;

    // A run is under way somewhere in the program.
    static bool isBusy();

private:
    // What a run needs, held by value so that the run does not depend on this object.
    struct Services {
        QPointer<QWidget> context;
        ImportService* importService;
        LibraryRepository* repository;
        ShelfEnvironment* environment;
    };

    static QCoro::Task<> _pickAndAdd(Services services);
    static QCoro::Task<> _addPicked(Services services, QList<PickedBook> books);
    static QCoro::Task<> _run(Services services, QList<PickedBook> books);
    static QCoro::Task<> _commit(Services services, QList<std::shared_ptr<PlanItem>> items,
                                 std::shared_ptr<AddSummary> summary);

    Services m_services;
    static bool s_busy;
};
