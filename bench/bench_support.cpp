/*
 * Shared ground for the benchmark programs: corpus and made-up input, a throwaway library, memory
 * figures from /proc and the common start of a main. The costly font and corpus book are kept in
 * function-local statics, so later callers in the process share them. BenchLibrary builds its
 * folder, then the paths in it, then the repository over those paths, and takes them down in the
 * opposite order. The run functions create the Qt application first and end in runBenchmarks.
 */
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/await_task.h"
#include "base/freed_memory.h"
#include "formats/fb2/fb2_parser.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"
#include "reader/wake_lock.h"

QString serifFamily() {
    // A failed load is remembered as well, as an empty string, and not tried again. A
    // QGuiApplication must exist before the first call.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(LUNOKA_TEST_FONTS_DIR "/DejaVuSerif.ttf"));
        return id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    }();
    return family;
}

const BookDocument* warAndPeaceDocument() {
    // Static storage keeps the returned pointer valid until the program ends; a missing file is
    // remembered as nullopt.
    static const std::optional<BookDocument> doc = []() -> std::optional<BookDocument> {
        QFile file(
            QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc-notes.fb2"));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return parseFb2(file.readAll(), QStringLiteral("war-and-peace.pandoc-notes.fb2"));
    }();
    return doc ? &*doc : nullptr;
}

QString oneLineText() {
    QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc.txt"));
    QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // One character replaces one, so a CR LF pair becomes two spaces and the length stays.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    // Also pads a corpus text that is too short. From nothing, the 62-character sentence goes in
    // 25,807 times, giving 1,600,034 characters, and the cut below drops the last 34.
    while (text.size() < 1'600'000)
        text += QStringLiteral("Well, Prince, so Genoa and Lucca are now just family estates. ");
    text.truncate(1'600'000);
    return text;
}

NewBook warAndPeaceRecord(const QString& file) {
    NewBook book;
    book.path = file;
    // A caller with a file of another format overwrites this, as openToFirstPage does.
    book.format = BookFormat::fb2;
    book.title = QStringLiteral("Война и мир");
    book.sizeBytes = QFileInfo(file).size();
    // Hashing the path spares reading the whole file; the same path gives the same hash whatever
    // the file holds.
    book.hash = QString::fromLatin1(
        QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha1).toHex());
    return book;
}

QStringList makeThumbnails(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QImage img(267, 400, QImage::Format_RGB32);
        // 37 and 360 share no factor, so the hues repeat only after 360 images: image 10 gets 370
        // % 360 = 10.
        img.fill(QColor::fromHsv((i * 37) % 360, 160, 180));
        // The temporary painter ends with this statement, before the image is saved.
        QPainter(&img).fillRect(30, 260, 200, 12, Qt::white);
        const QString path = folder + QStringLiteral("/%1.jpg").arg(i);
        img.save(path, "JPG", 85);
        paths.append(path);
    }
    return paths;
}

void execSql(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases SQLite's buffer; the fallback covers an error
        // without a text.
        const std::string message = error ? error : "sqlite failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

BenchLibrary::BenchLibrary(const QString& folderTemplate)
    : dir(folderTemplate.isEmpty() ? QTemporaryDir() : QTemporaryDir(folderTemplate)),
      paths(std::make_shared<LibraryPaths>(folderLibraryEnvironment(dir.path()))) {
    // The lambda holds its own reference to the paths, so it does not depend on this object's
    // member.
    auto p = paths;
    repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, paths);
}

// Closes while the members still live. They then go in reverse order: the import service before
// the repository it refers to, and the folder last.
BenchLibrary::~BenchLibrary() { close(); }

ImportService& BenchLibrary::importService() {
    if (!m_import) m_import = std::make_unique<ImportService>(*repo, paths);
    return *m_import;
}

void BenchLibrary::close() {
    if (m_closed) return;
    // Set before the attempt, so the destructor does not retry a close that failed.
    m_closed = true;
    try {
        awaitTask(repo->close());
    } catch (...) {
    }
}

ReaderBenchLibrary::ReaderBenchLibrary() : platform(noWakeLock(), [] { return nullptr; }) {}

// Replaces the store, so a pointer taken from the earlier one is no longer valid.
void ReaderBenchLibrary::loadSettings(const ReaderSettings& settings) {
    preferences.setString(SettingsStore::kPreferenceKey, settings.toJsonText());
    store = SettingsStore::load(preferences);
}

// Must run before the application object is created, because Qt picks its platform then.
void preferOffscreen() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runBenchmarks(int& argc, char** argv) {
    // As the program does (src/main.cpp).
    keepFreedMemoryForReuse();
    // Takes the flags it knows out of argc and argv, which is why argc comes in by reference.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int runWidgetBenchmarks(int argc, char** argv) {
    preferOffscreen();
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

int runGuiBenchmarks(int argc, char** argv) {
    preferOffscreen();
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

// Needs no platform choice: a QCoreApplication loads no platform plugin.
int runCoreBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

// The title and author go in without XML escaping, so they must not contain "&" or "<".
QByteArray fb2BookBytes(const QString& title, const QString& author, int paragraphs) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
        "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
        "<author><nickname>" +
        author.toUtf8() + "</nickname></author><book-title>" + title.toUtf8() +
        "</book-title></title-info></description><body><section>";
    for (int i = 0; i < paragraphs; ++i) {
        out += "<p>The tide came in over the flats and went out again, " + QByteArray::number(i) +
               " times.</p>";
    }
    out += "</section></body></FictionBook>\n";
    return out;
}

long procStatusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The colon check keeps a key from matching a longer name that starts with it. For "VmRSS:
    // 1234 kB" the rest after the colon is trimmed and split, and 1234 is returned.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key) && line.size() > qsizetype(strlen(key)) &&
            line[strlen(key)] == ':')
            return line.mid(strlen(key) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // When the file cannot be opened nothing is reset, and VmHWM still holds the earlier peak.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
