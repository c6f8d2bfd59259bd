// library_tool --home DIR [--lang de|en|ru|zh] add FILE... | rescan | list | remove ID
// [--keep-file] The program's own library services on the library of a home folder: the one the
// program uses when run with HOME=DIR (the books in DIR/Documents/LunokaReader unless another root
// was chosen, the database and covers in DIR/.local/share/Lunoka/LunokaReader). Prints one JSON
// object: for "add" (files, or folders taken like a drop on the window) what was added, what was
// already there and what was set aside with its reason, each book placed where the analysis
// suggests; for "rescan" the counts; for "list" the books; for "remove" the book removed.
// Exits with 2 on wrong arguments and 1 when the operation failed.

#include <qcoro/qcorofuture.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/await_task.h"
#include "formats/book_format.h"
#include "l10n/l10n.h"
#include "library/file_system.h"
#include "library/import_service.h"
#include "library/library_exception.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/library_services.h"
#include "settings/preferences_store.h"
#include "ui/common/problem_texts.h"
#include "ui/shelf/add/add_books_batch.h"
#include "ui/shelf/dropped_files.h"

using Json = nlohmann::ordered_json;

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

Json optionalText(const std::optional<QString>& s) { return s ? Json(u8(*s)) : Json(nullptr); }

const char* resultName(ImportResult result) {
    switch (result) {
        case ImportResult::added:
            return "added";
        case ImportResult::duplicate:
            return "duplicate";
        case ImportResult::restored:
            return "restored";
    }
    return "added";
}

Json bookJson(const BookRecord& book) {
    Json j;
    j["id"] = book.id;
    j["title"] = u8(book.title);
    j["author"] = u8(book.author);
    j["series"] = optionalText(book.series);
    j["seriesIndex"] = book.seriesIndex ? Json(*book.seriesIndex) : Json(nullptr);
    j["format"] = u8(bookFormatName(book.format));
    j["path"] = u8(book.path);
    j["sizeBytes"] = book.sizeBytes;
    j["hash"] = u8(book.hash);
    j["status"] = u8(bookStatusName(book.status));
    j["progress"] = book.progress;
    j["readingSeconds"] = book.readingSeconds;
    j["cover"] = optionalText(book.coverThumbPath);
    j["fileThere"] = fileops::isFile(book.path);
    return j;
}

Json problemsJson(const QList<ProblemFile>& files) {
    Json list = Json::array();
    for (const ProblemFile& f : files)
        list.push_back({{"file", u8(f.name)}, {"reason", u8(f.reason)}});
    return list;
}

QCoro::Task<Json> add(LibraryServices& services, QStringList paths) {
    auto picking = pickedFromPaths(paths);
    const QList<PickedBook> books = co_await picking;
    auto adding = addBooksAsSuggested(*services.importService(), books);
    const AddBatch batch = co_await adding;
    Json added = Json::array();
    for (const AddedBook& book : batch.added) {
        Json j = bookJson(book.outcome.book);
        j["file"] = u8(book.file);
        j["result"] = resultName(book.outcome.result);
        added.push_back(std::move(j));
    }
    Json out;
    out["headline"] = u8(batch.summary.headline());
    out["added"] = std::move(added);
    out["alreadyThere"] = problemsJson(batch.summary.alreadyThere);
    out["setAside"] = problemsJson(batch.summary.didNotOpen);
    co_return out;
}

QCoro::Task<Json> rescan(LibraryServices& services) {
    auto scanning = services.importService()->rescan();
    const RescanResult r = co_await scanning;
    Json out{{"added", r.added},
             {"removed", r.removed},
             {"moved", r.moved},
             {"unavailable", r.unavailable},
             {"copiesSkipped", r.copiesSkipped}};
    co_return out;
}

QCoro::Task<Json> list(LibraryServices& services) {
    auto rooting = services.paths()->root(false);
    const QString root = co_await rooting;
    auto loading = services.repository()->all();
    const QList<BookRecord> books = co_await loading;
    Json array = Json::array();
    for (const BookRecord& book : books) array.push_back(bookJson(book));
    Json out{{"root", u8(root)}, {"books", std::move(array)}};
    co_return out;
}

QCoro::Task<Json> remove(LibraryServices& services, std::int64_t id, bool keepFile) {
    auto loading = services.repository()->byId(id);
    const std::optional<BookRecord> book = co_await loading;
    Json out;
    if (!book) {
        out["removed"] = nullptr;
        co_return out;
    }
    auto deleting = services.importService()->deleteBook(id, !keepFile);
    co_await deleting;
    out["removed"] = bookJson(*book);
    co_return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: library_tool --home DIR [--lang de|en|ru|zh] "
                 "add FILE... | rescan | list | remove ID [--keep-file]\n");
    return 2;
}

// The program's folders below `home`, as they are when it runs with HOME set to it.
void useHome(const QByteArray& home) {
    qputenv("HOME", home);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
        qunsetenv(name);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

int main(int argc, char** argv) {
    QByteArray home;
    QString language;
    QStringList rest;
    bool keepFile = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--home" && i + 1 < argc) {
            home = argv[++i];
        } else if (arg == "--lang" && i + 1 < argc) {
            language = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--keep-file") {
            keepFile = true;
        } else {
            rest << QString::fromLocal8Bit(arg);
        }
    }
    if (home.isEmpty() || rest.isEmpty()) return usage();
    const QString command = rest.takeFirst();
    if ((command == "add" && rest.isEmpty()) ||
        ((command == "rescan" || command == "list") && !rest.isEmpty()) ||
        (command == "remove" && rest.size() != 1)) {
        return usage();
    }
    if (command != "add" && command != "rescan" && command != "list" && command != "remove") {
        return usage();
    }
    // Absolute before HOME changes what a leading "~" would mean to anything below.
    for (QString& path : rest) {
        if (command == "add") path = QFileInfo(path).absoluteFilePath();
    }
    useHome(QFileInfo(QString::fromLocal8Bit(home)).absoluteFilePath().toLocal8Bit());

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Lunoka"));
    QGuiApplication::setApplicationName(QStringLiteral("LunokaReader"));
    L10n::use(QLocale(language.isEmpty() ? QStringLiteral("en") : language));

    int code = 0;
    Json out;
    std::unique_ptr<LibraryServices> services =
        LibraryServices::create(std::make_shared<QSettingsPreferencesStore>());
    try {
        // What an earlier run left behind is cleared first, as when the program starts.
        awaitTask([](QFuture<void> started) -> QCoro::Task<> {
            co_await started;
        }(services->startedUp()));
        if (command == "add") {
            out = awaitTask(add(*services, rest));
        } else if (command == "rescan") {
            out = awaitTask(rescan(*services));
        } else if (command == "list") {
            out = awaitTask(list(*services));
        } else {
            bool ok = false;
            const qlonglong id = rest.first().toLongLong(&ok);
            if (!ok) return usage();
            out = awaitTask(remove(*services, id, keepFile));
        }
    } catch (const LibraryException& e) {
        out = Json{{"error", u8(e.message())}};
        code = 1;
    } catch (const std::exception& e) {
        out = Json{{"error", u8(humanError(e))}, {"detail", e.what()}};
        code = 1;
    }
    try {
        awaitTask(services->dispose());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "closing the library failed: %s\n", e.what());
    }
    std::cout << out.dump(1) << std::endl;
    return code;
}
