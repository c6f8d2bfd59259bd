#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "reader/reader_platform.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"

class BookDocument;
class ImportService;
struct sqlite3;

// The project's serif test font, registered on first use; empty when it does not load.
QString serifFamily();

// War and Peace (FB2) from the corpus, parsed once; null when the corpus is absent.
const BookDocument* warAndPeaceDocument();

// A text of 1.6 million characters on one line: War and Peace's text file with its line breaks
// made spaces, or repeated sentences without the corpus.
QString oneLineText();

// A record of a War and Peace file of the corpus (FB2), its hash taken from its path.
NewBook warAndPeaceRecord(const QString& file);

// `count` made-up cover thumbnails (JPEG, 267 x 400, each another colour) in `folder`; their
// paths.
QStringList makeThumbnails(const QString& folder, int count);

// Runs one statement on an open database; throws std::runtime_error with its message.
void execSql(sqlite3* db, const char* sql);

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when absent. getrusage's maximum
// is no use in a child: Linux carries the parent's over fork and exec.
long procStatusKb(const char* key);

// Resets the peak resident set ("VmHWM") to the current one.
void resetPeak();

// A small FB2 book with its title, its author as nickname and `paragraphs` of text.
QByteArray fb2BookBytes(const QString& title, const QString& author, int paragraphs);

// Runs the event loop until `done` holds.
template <typename F>
void spinUntil(F done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(0);
    if (!done()) loop.exec();
}

// A new library in a temporary folder (under `folderTemplate` when given), its preferences in
// memory; the repository is closed when it goes.
class BenchLibrary {
public:
    explicit BenchLibrary(const QString& folderTemplate = QString());
    ~BenchLibrary();
    BenchLibrary(const BenchLibrary&) = delete;
    BenchLibrary& operator=(const BenchLibrary&) = delete;

    // The import service over this library, made on first use.
    ImportService& importService();
    // Closes the repository (once); a failure is ignored.
    void close();

    QTemporaryDir dir;
    std::shared_ptr<LibraryPaths> paths;
    std::unique_ptr<LibraryRepository> repo;

private:
    std::unique_ptr<ImportService> m_import;
    bool m_closed = false;
};

// A library with the reader's settings store and a platform whose wake lock does nothing.
struct ReaderBenchLibrary : BenchLibrary {
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    ReaderPlatform platform;

    ReaderBenchLibrary();
    // Saves `settings` in the preferences and loads the settings store from them.
    void loadSettings(const ReaderSettings& settings);
};

// QT_QPA_PLATFORM=offscreen unless it is set.
void preferOffscreen();

// Runs the benchmarks the command line names.
int runBenchmarks(int& argc, char** argv);

// A main: the benchmarks under a QApplication, a QGuiApplication (both offscreen unless told
// otherwise) or a QCoreApplication.
int runWidgetBenchmarks(int argc, char** argv);
int runGuiBenchmarks(int argc, char** argv);
int runCoreBenchmarks(int argc, char** argv);
