// library_tool --home DIR [--lang de|en|ru|zh] [--wait SECONDS] [--progress] COMMAND
// COMMAND: add FILE... | rescan | list | remove ID [--keep-file] | bring-back | load-copy FILE |
// save-copy FILE | change-folder DIR | search QUERY
// The program's own library services on the library of a home folder: the one the program uses
// on Linux when run with HOME=DIR, on every platform (the books in DIR/Documents/LunokaReader
// unless another root was chosen, the database and covers in DIR/.local/share/Lunoka/LunokaReader,
// the settings in DIR/.config/Lunoka/LunokaReader.ini). Prints one JSON object: for "add" (files,
// or folders taken like a drop on the window) what was added, what was already there and what was
// set aside with its reason, each book placed where the analysis suggests; for "rescan" the counts;
// for "list" the books; for "remove" the book removed; for "bring-back" the run of the empty
// shelf's button (rescan, then the shelf copy of the library folder with its settings); for
// "load-copy" the restore of a shelf copy file (an empty library is rescanned first and takes
// its settings); for "save-copy" the number of books written to the file; for "change-folder"
// the new folder and its rescan; for "search" the books the library search finds.
// Like the program it owns the library while it runs: a library in use by another process is
// refused (exit code 3), or waited for up to --wait seconds; a service folder where its lock
// can't be made (a full disk) is said so, with the folder ({"error", "folder"}, exit code 1). At
// start it clears what killed operations left and finishes a bringing back that was cut short, as
// the program's start does. With --progress it prints "ready" once started and "done" after each
// change of the library, one line each, before the JSON. Exits with 2 on wrong arguments and 1 when
// the operation failed.

#include <qcoro/qcorofuture.h>

#include <QDir>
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
#include "base/freed_memory.h"
#include "base/process_end.h"
#include "core/model/reading_position.h"
#include "formats/book_format.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/library_messages.h"
#include "library/db/library_repository.h"
#include "library/failure_texts/human_error.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/files/library_lock.h"
#include "library/files/library_paths.h"
#include "library/library_exception.h"
#include "library/services/import_service.h"
#include "library/services/library_services.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/bring_back_mark.h"
#include "library/shelf_copy/shelf_backup.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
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
    auto entering = services.importService()->queue().enter();
    const LibraryQueue::Turn turn = co_await entering;
    auto deleting = services.importService()->deleteBook(id, !keepFile);
    co_await deleting;
    out["removed"] = bookJson(*book);
    co_return out;
}

// Merges a copy's settings into the program's stored ones.
QCoro::Task<void> mergeSettings(SettingsStore* store, nlohmann::ordered_json settings) {
    auto updating = store->update([settings](const ReaderSettings& current) {
        return ReaderSettings::fromJson(settings, current);
    });
    co_await updating;
}

SettingsApplier settingsApplier(SettingsStore& store) {
    SettingsStore* s = &store;
    return [s](nlohmann::ordered_json settings) { return mergeSettings(s, std::move(settings)); };
}

Json restoreJson(const ShelfRestoreResult& r) {
    return Json{{"restored", r.restored},      {"keptNewer", r.keptNewer},
                {"missing", r.missing},        {"bookmarks", r.bookmarks},
                {"skipped", r.skipped},        {"settings", r.settings.has_value()},
                {"damaged", r.damaged},        {"rowsRead", r.rowsRead},
                {"describe", u8(r.describe())}};
}

Json rescanJson(const RescanResult& r) {
    return Json{{"added", r.added},
                {"removed", r.removed},
                {"moved", r.moved},
                {"unavailable", r.unavailable},
                {"copiesSkipped", r.copiesSkipped}};
}

QCoro::Task<Json> rescan(LibraryServices& services) {
    auto scanning = services.importService()->rescan();
    const RescanResult r = co_await scanning;
    co_return rescanJson(r);
}

QCoro::Task<Json> bringBack(LibraryServices& services, SettingsStore& settings) {
    auto entering = services.importService()->queue().enter();
    const LibraryQueue::Turn turn = co_await entering;
    ShelfBackup copy(*services.repository(), services.paths());
    auto running =
        bringBackShelf(services.importService()->rescanFunction(), *services.repository(),
                       *services.paths(), copy, settingsApplier(settings));
    const BringBackResult result = co_await running;
    Json out{{"found", result.found}, {"books", result.books}};
    out["restored"] = result.restored ? restoreJson(*result.restored) : Json(nullptr);
    out["copyProblem"] = u8(result.copyProblem);
    co_return out;
}

QCoro::Task<Json> loadCopy(LibraryServices& services, SettingsStore& settings, QString file) {
    // A file larger than a copy can be is refused unread; its bytes go once it is parsed.
    ShelfBackupData data = [&file] {
        const QByteArray bytes = ShelfBackup::readCopyFile(file);
        return ShelfBackup::parse(bytes);
    }();
    auto entering = services.importService()->queue().enter();
    const LibraryQueue::Turn turn = co_await entering;
    ShelfBackup copy(*services.repository(), services.paths());
    auto loading =
        bringBackPickedCopy(services.importService()->rescanFunction(), *services.repository(),
                            copy, std::move(data), settingsApplier(settings));
    const ShelfRestoreResult result = co_await loading;
    co_return restoreJson(result);
}

QCoro::Task<Json> saveCopy(LibraryServices& services, SettingsStore& settings, QString file) {
    auto counting = services.repository()->bookCount();
    const std::int64_t books = co_await counting;
    Json out{{"books", books}, {"file", u8(file)}};
    if (books == 0) {
        // As the shelf's command: nothing to save.
        out["saved"] = false;
        co_return out;
    }
    ShelfBackup copy(*services.repository(), services.paths());
    auto exporting = copy.exportCopy(settings.settings().toJson());
    const QByteArray bytes = co_await exporting;
    fileops::writeFileReplacing(file, bytes);
    out["saved"] = true;
    co_return out;
}

QCoro::Task<Json> changeFolder(LibraryServices& services, QString folder) {
    auto entering = services.importService()->queue().enter();
    const LibraryQueue::Turn turn = co_await entering;
    auto changing = services.importService()->changeRootAndBringBack(folder);
    const FolderChangeResult result = co_await changing;
    auto rooting = services.paths()->root(false);
    const QString root = co_await rooting;
    Json out = rescanJson(result.rescan);
    out["root"] = u8(root);
    // What the new folder's shelf copy gave its books.
    out["restored"] = result.restored ? restoreJson(*result.restored) : Json(nullptr);
    out["copyProblem"] = u8(result.copyProblem);
    co_return out;
}

QCoro::Task<Json> search(LibraryServices& services, QString query) {
    Json books = Json::array();
    const QString trimmed = trimText(query);
    if (!trimmed.isEmpty()) {
        auto finding = services.repository()->findListed(trimmed);
        const QList<BookRecord> found = co_await finding;
        for (const BookRecord& book : found) {
            books.push_back({{"id", book.id},
                             {"title", u8(book.title)},
                             {"author", u8(book.author)},
                             {"series", optionalText(book.series)},
                             {"seriesIndex", book.seriesIndex ? Json(*book.seriesIndex) : Json()},
                             {"status", u8(bookStatusName(book.status))},
                             {"progress", book.progress}});
        }
    }
    Json out{{"query", u8(trimmed)}, {"books", std::move(books)}};
    co_return out;
}

// A bringing back that a kill cut short is finished first, as the program's start does.
QCoro::Task<std::optional<Json>> finishCutBringBack(LibraryServices& services,
                                                    SettingsStore& settings) {
    auto checking = isBringBackPending(*services.paths());
    if (!co_await checking) co_return std::nullopt;
    auto running = bringBack(services, settings);
    Json out = co_await running;
    co_return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: library_tool --home DIR [--lang de|en|ru|zh] [--wait SECONDS] "
                 "[--progress] add FILE... | rescan | list | remove ID [--keep-file] | "
                 "bring-back | load-copy FILE | save-copy FILE | change-folder DIR | "
                 "search QUERY\n");
    return 2;
}

// The program's folders below `home`, as they are on Linux when it runs with HOME set to it;
// named here, not found through HOME, which Windows' folders do not follow.
class HomeEnvironment final : public LibraryEnvironment {
public:
    HomeEnvironment(QString home, std::shared_ptr<PreferencesStore> preferences)
        : m_home(std::move(home)), m_preferences(std::move(preferences)) {}

    static QString settingsFile(const QString& home) {
        return home + QStringLiteral("/.config/Lunoka/LunokaReader.ini");
    }
    QString documentsDir() const override { return m_home + QStringLiteral("/Documents"); }
    QString appSupportDir() const override {
        return m_home + QStringLiteral("/.local/share/Lunoka/LunokaReader");
    }
    std::optional<QString> preference(const QString& key) const override {
        return m_preferences->getString(key);
    }
    void setPreference(const QString& key, const QString& value) override {
        m_preferences->setString(key, value);
    }

private:
    QString m_home;
    std::shared_ptr<PreferencesStore> m_preferences;
};

void useHome(const QByteArray& home) {
    qputenv("HOME", home);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
        qunsetenv(name);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

int run(int argc, char** argv) {
    QByteArray home;
    QString language;
    QStringList rest;
    bool keepFile = false;
    bool progress = false;
    int waitSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--home" && i + 1 < argc) {
            home = argv[++i];
        } else if (arg == "--lang" && i + 1 < argc) {
            language = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--wait" && i + 1 < argc) {
            bool ok = false;
            waitSeconds = QByteArray(argv[++i]).toInt(&ok);
            if (!ok || waitSeconds < 0) return usage();
        } else if (arg == "--keep-file") {
            keepFile = true;
        } else if (arg == "--progress") {
            progress = true;
        } else {
            rest << QString::fromLocal8Bit(arg);
        }
    }
    if (home.isEmpty() || rest.isEmpty()) return usage();
    const QString command = rest.takeFirst();
    const QStringList bare{"rescan", "list", "bring-back"};
    const QStringList oneArgument{"remove", "load-copy", "save-copy", "change-folder", "search"};
    if (command == "add") {
        if (rest.isEmpty()) return usage();
    } else if (bare.contains(command)) {
        if (!rest.isEmpty()) return usage();
    } else if (oneArgument.contains(command)) {
        if (rest.size() != 1) return usage();
    } else {
        return usage();
    }
    // Absolute before HOME changes what a leading "~" would mean to anything below.
    if (command == "add" || command == "load-copy" || command == "save-copy" ||
        command == "change-folder") {
        for (QString& path : rest) path = QFileInfo(path).absoluteFilePath();
    }
    const QString homeDir = QFileInfo(QString::fromLocal8Bit(home)).absoluteFilePath();
    useHome(homeDir.toLocal8Bit());

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Lunoka"));
    QGuiApplication::setApplicationName(QStringLiteral("LunokaReader"));
    L10n::use(QLocale(language.isEmpty() ? QStringLiteral("en") : language));

    auto preferences =
        std::make_shared<QSettingsPreferencesStore>(HomeEnvironment::settingsFile(homeDir));
    auto environment = std::make_shared<HomeEnvironment>(homeDir, preferences);
    // The library is this process's alone while it works, as it is the program's.
    const QString serviceDir = environment->appSupportDir();
    LibraryLock::Attempt claimed = LibraryLock::attempt(serviceDir, waitSeconds * 1000);
    if (claimed.error) {
        // No lock file can be made there (a full disk, no access): nothing else could be.
        const QString folder = QDir::toNativeSeparators(serviceDir);
        const QString reason =
            humanError(FileSystemException(QStringLiteral("lock"), serviceDir, claimed.error));
        Json out{{"error", u8(msg::libraryFolderUnusable(L10n::current(), folder, reason))},
                 {"folder", u8(folder)}};
        std::cout << out.dump(1) << std::endl;
        return 1;
    }
    const std::unique_ptr<LibraryLock> lock = std::move(claimed.lock);
    if (!lock) {
        Json out{{"error", u8(L10n::current().text(msg::libraryInUse))},
                 {"holder", claimed.holder}};
        std::cout << out.dump(1) << std::endl;
        return 3;
    }

    int code = 0;
    Json out;
    std::unique_ptr<SettingsStore> settings = SettingsStore::load(*preferences);
    std::unique_ptr<LibraryServices> services = LibraryServices::create(environment);
    if (progress) {
        QObject::connect(services->repository().get(), &LibraryRepository::changed, [] {
            std::fputs("done\n", stdout);
            std::fflush(stdout);
        });
    }
    try {
        // What an earlier run left behind is cleared first, as when the program starts.
        awaitTask([](QFuture<void> started) -> QCoro::Task<> {
            co_await started;
        }(services->startedUp()));
        if (progress) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
        std::optional<Json> finished;
        if (command != "bring-back") finished = awaitTask(finishCutBringBack(*services, *settings));
        if (command == "add") {
            out = awaitTask(add(*services, rest));
        } else if (command == "rescan") {
            auto entering = services->importService()->queue().enter();
            const LibraryQueue::Turn turn = awaitTask(std::move(entering));
            out = awaitTask(rescan(*services));
        } else if (command == "list") {
            out = awaitTask(list(*services));
        } else if (command == "bring-back") {
            out = awaitTask(bringBack(*services, *settings));
        } else if (command == "load-copy") {
            out = awaitTask(loadCopy(*services, *settings, rest.first()));
        } else if (command == "save-copy") {
            out = awaitTask(saveCopy(*services, *settings, rest.first()));
        } else if (command == "change-folder") {
            out = awaitTask(changeFolder(*services, rest.first()));
        } else if (command == "search") {
            out = awaitTask(search(*services, rest.first()));
        } else {
            bool ok = false;
            const qlonglong id = rest.first().toLongLong(&ok);
            if (!ok) return usage();
            out = awaitTask(remove(*services, id, keepFile));
        }
        if (finished) out["finishedBringBack"] = std::move(*finished);
    } catch (const LibraryException& e) {
        out = Json{{"error", u8(e.message())}};
        code = 1;
    } catch (const FormatException& e) {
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

}  // namespace

int main(int argc, char** argv) {
    // The heaps behave as the program's do.
    keepFreedMemoryForReuse();
    // The process ends as the program's does, once the application object is gone.
    return endProcess(run(argc, argv));
}
