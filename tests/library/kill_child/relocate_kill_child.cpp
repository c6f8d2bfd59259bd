// Moves books to other authors and series, and now and then adds one, in a loop until it is
// killed: the child of the move durability test. Odd runs treat every folder as a drive of its
// own, so their moves copy, check and delete.
// Usage: relocate_kill_child FOLDER RUN
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>

#include "base/await_task.h"
#include "file_layers.h"
#include "kill_books.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString base = QString::fromLocal8Bit(argv[1]);
    const int run = std::atoi(argv[2]);

    std::shared_ptr<FileOperations> files = systemFileOperations();
    if (run % 2 == 1) files = std::make_shared<file_layers::CrossDeviceFileOperations>();
    auto paths = std::make_shared<LibraryPaths>(folderLibraryEnvironment(base));
    LibraryRepository repository([paths] { return paths->databasePath(); }, paths);
    ImportService service(repository, paths, resizeCoverImage, createCoverThumb, files);
    // What the library services do at every start.
    awaitTask(service.cleanUpLeftovers());
    const QList<BookRecord> books = awaitTask(repository.all());
    if (books.isEmpty()) return 4;

    std::mt19937 random(std::uint32_t(7919 * run + 1));
    const QString authors[] = {QStringLiteral("Ann Lee"), QStringLiteral("Bo Rand"),
                               QStringLiteral("Cy Dorn")};
    const QString series[] = {QString(), QStringLiteral("North"), QStringLiteral("South")};
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        try {
            if (i % 4 == 3) {
                const QByteArray bytes = kill_books::book(1000 + run, i, 3'000 + i * 977, {});
                const PickedBook picked =
                    PickedBook::fromBytes(QStringLiteral("New %1-%2.fb2").arg(run).arg(i), bytes);
                const ImportCandidate candidate = awaitTask(service.analyze({picked})).value(0);
                awaitTask(service.commit(candidate, candidate.suggested()));
            } else {
                const BookRecord& book = books[qsizetype(random() % books.size())];
                ImportDecision decision;
                decision.author = authors[random() % 3];
                const QString& s = series[random() % 3];
                if (!s.isEmpty()) {
                    decision.series = s;
                    decision.seriesIndex = double(random() % 5);
                }
                awaitTask(service.relocate(book.id, decision));
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "step %d failed: %s\n", i, e.what());
            return 3;
        }
        // The parent measures its kill points against these.
        std::fputs("done\n", stdout);
        std::fflush(stdout);
    }
}
