/*
 * Helpers the tests share: waiting on the event loop, switching language, measuring memory and
 * processor time, reading and writing files, and supplying fonts and pictures. The waits and
 * letEventsRun turn the event loop of the calling thread, so work queued there goes on while a
 * test waits. The family lookups share one cache that lasts as long as the process, and they need
 * the application object to exist first.
 */
#include "test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QTest>
#include <cstdint>
#include <ctime>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "l10n/l10n.h"

namespace testing_support {

namespace {
// Registers a font file once and remembers its first family name under the full path. A file that
// fails to load is remembered too, as an empty name, so it is not tried again.
QString _family(const char* file) {
    static QHash<QString, QString> families;
    const QString path = QStringLiteral(LUNOKA_TEST_FONTS_DIR "/") + QString::fromLatin1(file);
    if (!families.contains(path)) {
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList names =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        families.insert(path, names.value(0));
    }
    return families.value(path);
}
}  // namespace

namespace {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); none when absent.
std::optional<qint64> _statusKb(const QByteArray& key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The colon makes the match exact, so a longer key that merely begins with this one is
        // passed over.
        if (!line.startsWith(key + ':')) continue;
        bool ok = false;
        // For "VmRSS:    5120 kB" the text after the colon is trimmed and cut at the space, which
        // leaves 5120.
        const qint64 kb = line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok) return kb;
    }
    return std::nullopt;
}

}  // namespace

std::optional<qint64> residentPeakGrowthKb(const std::function<void()>& run) {
    // Writing 5 sets the peak back to the resident set of now.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool resettable = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    // The write is buffered, so closing is what surely hands it to the kernel; this has to come
    // before `run`, or the peak could still be one from earlier.
    reset.close();
    const std::optional<qint64> before = _statusKb("VmRSS");
    run();
    const std::optional<qint64> peak = _statusKb("VmHWM");
    // `run` has been called by now even where nothing can be measured, so its effects do not
    // depend on the system. With 50000 before and a peak of 82000 the growth is 32000 KiB.
    if (!resettable || !before || !peak) return std::nullopt;
    return *peak - *before;
}

testing::AssertionResult waitUntil(const std::function<bool()>& done, std::string_view what,
                                   std::chrono::milliseconds limit, std::source_location where) {
    if (QTest::qWaitFor(done, int(limit.count()))) return testing::AssertionSuccess();
    const QString file = QFileInfo(QString::fromUtf8(where.file_name())).fileName();
    testing::AssertionResult failed = testing::AssertionFailure();
    // The default limit of 10000 ms reads as "gave up after 10 s waiting".
    failed << "gave up after " << double(limit.count()) / 1000.0 << " s waiting";
    if (!what.empty()) failed << " for " << what;
    failed << " (" << file.toStdString() << ":" << where.line() << ")";
    return failed;
}

testing::AssertionResult waitUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds limit, std::source_location where) {
    // Passing `where` on keeps the test's own line in the message; left to its default, it would
    // name this line.
    return waitUntil(done, std::string_view(), limit, where);
}

void letEventsRun(int turns) {
    for (int i = 0; i < turns; ++i) {
        // processEvents() by itself leaves deleteLater() objects waiting when called outside a
        // running event loop, so each turn delivers those deletions separately. Events they post
        // are met in the next turn.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void useLanguage(Language language) {
    L10n::resetForTests();
    L10n::use(localeOf(language));
}

QString corpusDir() {
    const QString dir = QStringLiteral(LUNOKA_CORPUS_DIR);
    return QDir(dir).exists() ? QDir(dir).absolutePath() : QString();
}

bool isSuperUser() {
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

double processCpuSeconds() {
#ifdef Q_OS_WIN
    // Windows' clock() is the wall clock since the start.
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    // A FILETIME is a 64-bit count of 100 ns steps split into two halves, hence the division by
    // 1e7: 15000000 kernel and 5000000 user ticks make 2 seconds.
    const auto ticks = [](const FILETIME& t) {
        return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return double(ticks(kernel) + ticks(user)) / 1e7;
#else
    return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

QString sourcePath(const QString& relative) {
    return QStringLiteral(LUNOKA_SOURCE_DIR "/") + relative;
}

QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A full disk may show only when the buffer is flushed, so the flush is checked as well as the
    // count of bytes taken.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw std::runtime_error("cannot write the test file " + path.toStdString());
}

QString testSansFamily() { return _family("DejaVuSans.ttf"); }
QString testSerifFamily() { return _family("DejaVuSerif.ttf"); }
QString testMonoFamily() { return _family("DejaVuSansMono.ttf"); }

QByteArray solidPicture(QColor color, QSize size, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace testing_support
