// Uses each Windows library once and prints one line per check; exit code 0 when all hold.
#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <QApplication>
#include <QBuffer>
#include <QCoroFuture>
#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>

namespace {

// Added to by report and read at the end of main, where one failure is enough for exit code 1.
int failures = 0;

// Flushes after each line, so that the results so far are still seen if a later check crashes the
// process.
void report(const char* what, bool ok, const QString& detail = {}) {
    std::printf("windows_deps_check: %s %s%s%s\n", ok ? "ok" : "FAILED", what,
                detail.isEmpty() ? "" : ": ", detail.toUtf8().constData());
    std::fflush(stdout);
    if (!ok) ++failures;
}

// Writes a small picture in the format and reads it back.
bool imageRoundTrip(const char* format) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!QImageWriter(&buffer, format).write(image)) return false;
    // Writing leaves the position at the end of the buffer; without the rewind the reader would
    // find no data.
    buffer.seek(0);
    const QImage back = QImageReader(&buffer, format).read();
    // Sizes alone are compared, because JPEG and WebP may change the colours slightly.
    return back.size() == image.size();
}

void checkImages() {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const char* format : {"png", "jpeg", "gif", "webp"}) {
        report(format, formats.contains(format));
    }
    // GIF is checked above for reading but left out here, as Qt has no GIF writer. The first
    // format that fails stops the chain, so one line stands for all three.
    report("png, jpeg and webp written and read",
           imageRoundTrip("png") && imageRoundTrip("jpeg") && imageRoundTrip("webp"));
}

void checkSqlite() {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    // Each step runs if the one before it held, so no null statement is stepped and no column is
    // read without a row.
    ok = ok && sqlite3_prepare_v2(db, "select 6 * 7", -1, &statement, nullptr) == SQLITE_OK &&
         sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 42;
    // Runs after failures too: SQLite accepts a null statement here. The statement goes before the
    // connection, which would otherwise refuse to close.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    report("sqlite", ok, QString::fromUtf8(sqlite3_libversion()));
}

void checkZlib() {
    const std::string text(1000, 'a');
    Bytef packed[200];
    // Holds the room available on the way in and the length used on the way out; the same goes for
    // unpackedSize. A thousand equal letters pack into far fewer than 200 bytes.
    uLongf packedSize = sizeof packed;
    Bytef unpacked[1000];
    uLongf unpackedSize = sizeof unpacked;
    const bool ok = compress2(packed, &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                              text.size(), 9) == Z_OK &&
                    uncompress(unpacked, &unpackedSize, packed, packedSize) == Z_OK &&
                    unpackedSize == 1000;
    report("zlib", ok, QString::fromUtf8(zlibVersion()));
}

// An archive with a Cyrillic name, written and read back.
void checkZip(const QTemporaryDir& dir) {
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("книга.zip")).toUtf8();
    const std::string text = "глава";
    int error = 0;
    bool ok = false;
    if (zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error)) {
        // The last argument 0 leaves the text's memory with the caller. It must outlive zip_close,
        // since libzip reads the source and writes the archive there.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ok = zip_file_add(archive, "a.txt", source, ZIP_FL_ENC_UTF_8) >= 0;
        // The close stands first in the condition so that it runs even when adding the file
        // failed.
        ok = zip_close(archive) == 0 && ok;
    }
    if (zip_t* archive = ok ? zip_open(path.constData(), ZIP_RDONLY, &error) : nullptr) {
        char buffer[32] = {};
        zip_file_t* file = zip_fopen(archive, "a.txt", 0);
        // The five Cyrillic letters take 10 bytes in UTF-8, so 10 must be read. The zero-filled
        // buffer of 32 leaves a terminator after them, which the comparison with text needs.
        ok = file && zip_fread(file, buffer, sizeof buffer) == zip_int64_t(text.size()) &&
             text == buffer;
        if (file) zip_fclose(file);
        zip_close(archive);
    } else {
        ok = false;
    }
    report("libzip", ok, QString::fromUtf8(zip_libzip_version()));
}

void checkXmlAndJson() {
    pugi::xml_document document;
    const bool xml = document.load_string("<book title='Ночь'/>") &&
                     std::string(document.child("book").attribute("title").value()) == "Ночь";
    report("pugixml", xml);
    const auto value = nlohmann::json::parse(R"({"pages": [1, 2, 3]})");
    // The dump is compact, so the space after the colon in the input must be gone from the output.
    report("nlohmann-json", value["pages"].size() == 3 && value.dump() == R"({"pages":[1,2,3]})");
}

void checkLocalChannel() {
    // The process id in the name keeps two runs at the same time from meeting on one channel.
    const QString name =
        QStringLiteral("windows-deps-check-%1").arg(QCoreApplication::applicationPid());
    QLocalServer server;
    bool ok = server.listen(name);
    QLocalSocket client;
    client.connectToServer(name);
    // Both ends live in this thread, so each wait is blocking and limited to ten seconds; a failed
    // listen skips them.
    ok = ok && server.waitForNewConnection(10000) && client.waitForConnected(10000);
    report("QLocalServer", ok, name);
}

// A timer and a QtConcurrent future, both awaited.
QCoro::Task<int> awaitWork() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    const int value = co_await QtConcurrent::run([] { return 6 * 7; });
    co_return value;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Fails under another platform plugin, such as offscreen, even if the remaining checks would
    // hold.
    report(
        "platform", QGuiApplication::platformName() == QStringLiteral("windows"),
        QGuiApplication::platformName() + QStringLiteral(", Qt ") + QString::fromUtf8(qVersion()));
    QLabel label(QStringLiteral("Lunoka: Ночь"));
    label.show();

    QTemporaryDir dir;
    checkImages();
    checkSqlite();
    checkZlib();
    checkZip(dir);
    checkXmlAndJson();
    checkLocalChannel();

    bool awaited = false;
    bool shown = false;
    // The 10 ms timer needs the event loop, so this continuation cannot run, and quit cannot be
    // called, before exec has started.
    awaitWork().then([&](int value) {
        awaited = value == 42;
        // Before the quit, which closes the windows.
        shown = label.isVisible() && label.windowHandle() != nullptr && label.winId() != 0;
        app.quit();
    });
    // Ends the run should the awaiting never finish.
    QTimer::singleShot(30000, &app, [&] { app.exit(2); });
    const int code = app.exec();
    // The code tells the two endings apart: quit gives 0, the time limit gives 2.
    report("QCoro awaiting a timer and QtConcurrent", awaited && code == 0);
    report("window shown", shown);
    return failures == 0 ? 0 : 1;
}
