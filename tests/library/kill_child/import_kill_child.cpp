// Commits books in a loop until it is killed: the child of the import durability test. With
// "run" one book at a time (ImportService::commit), with "batch" one to four books at a time
// (ImportService::commitBooks): "begin" before each book, "done" after each, and with "batch"
// "step" after each batch.
// Usage: import_kill_child FOLDER run|batch RUN | import_kill_child FOLDER clean
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "base/await_task.h"
#include "base/process_end.h"
#include "kill_books.h"
#include "library/db/library_repository.h"
#include "library/files/file_system.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"

namespace {

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString base = QString::fromLocal8Bit(argv[1]);
    const QString mode = QString::fromLatin1(argv[2]);
    const int run = argc > 3 ? std::atoi(argv[3]) : 0;

    auto paths = std::make_shared<LibraryPaths>(folderLibraryEnvironment(base));
    LibraryRepository repository([paths] { return paths->databasePath(); }, paths);
    ImportService service(repository, paths);
    // What the library services do at every start.
    awaitTask(service.cleanUpLeftovers());
    if (mode == QLatin1String("clean")) {
        awaitTask(repository.close());
        return 0;
    }

    const QByteArray cover = fileops::readFile(base + "/cover.png");
    const QString sources = base + "/sources";
    QDir().mkpath(sources);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    const auto pick = [&](int i) {
        const QByteArray bytes = kill_books::book(run, i, 2'000 + (i * 7919) % 60'000, cover);
        const QString name = QStringLiteral("Book %1-%2.fb2").arg(run).arg(i);
        PickedBook picked = PickedBook::fromBytes(name, bytes);
        if (i % 2 == 1) {
            const QString source = sources + u'/' + name;
            fileops::writeFileDurable(source, bytes);
            picked = PickedBook::fromPath(name, source);
        }
        return picked;
    };
    if (mode == QLatin1String("batch")) {
        for (int i = 0;; ++i) {
            QList<PickedBook> picked;
            const int count = 1 + i % 4;
            for (int k = 0; k < count; ++k) picked.append(pick(i * 4 + k));
            QList<CommitItem> items;
            for (const ImportCandidate& candidate : awaitTask(service.analyze(picked))) {
                ImportDecision decision = candidate.suggested();
                if (i % 3 != 0) {
                    decision.series = QStringLiteral("Series %1").arg(i % 4);
                    decision.seriesIndex = i % 9;
                }
                items.append({candidate, decision});
            }
            for (int k = 0; k < count; ++k) std::fputs("begin\n", stdout);
            std::fflush(stdout);
            for (const CommitEnd& end : awaitTask(service.commitBooks(items))) {
                if (!end.failure) continue;
                try {
                    std::rethrow_exception(end.failure);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "commit failed: %s\n", e.what());
                }
                return 3;
            }
            for (int k = 0; k < count; ++k) std::fputs("done\n", stdout);
            std::fputs("step\n", stdout);
            std::fflush(stdout);
        }
    }
    for (int i = 0;; ++i) {
        const QList<ImportCandidate> candidates = awaitTask(service.analyze({pick(i)}));
        ImportDecision decision = candidates.value(0).suggested();
        if (i % 3 != 0) {
            decision.series = QStringLiteral("Series %1").arg(i % 4);
            decision.seriesIndex = i % 9;
        }
        // The parent bounds the records by the commits that were begun.
        std::fputs("begin\n", stdout);
        std::fflush(stdout);
        try {
            awaitTask(service.commit(candidates.value(0), decision));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "commit failed: %s\n", e.what());
            return 3;
        }
        // The parent measures its kill points against these.
        std::fputs("done\n", stdout);
        std::fflush(stdout);
    }
}

}  // namespace

// The process ends as the program's does, once the application object is gone: under wine the
// C++ run time's own end may wait for ever (in libstdc++'s detach of its thread-exit key).
int main(int argc, char** argv) { return endProcess(run(argc, argv)); }
