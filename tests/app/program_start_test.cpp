// The real program's start: the libraries of PDF books are opened at the first PDF, not at
// start (they cost the loader a good part of its work before the first frame); its menus in
// the program's own font.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "library/files/library_lock.h"

namespace {

#ifdef LUNOKA_READER_PROGRAM
const QString kProgram = QStringLiteral(LUNOKA_READER_PROGRAM);
#else
const QString kProgram;
#endif

// The program's environment over a home of the test's, offscreen, reporting what it shows.
QProcessEnvironment programEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUNOKA_REPORT_SHOWN"), QStringLiteral("1"));
    return env;
}

// Whether the process has its own handler for SIGTERM in place (Linux's process status).
bool catchesTermination(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (caught & (1ULL << (15 - 1)));  // SIGTERM is 15
    }
    return false;
}

}  // namespace

TEST(ProgramStart, ShowsTheShelfWithoutThePdfOrNetworkLibraries) {
    if (kProgram.isEmpty() || !QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no program in this build, or no process maps to read";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    program.setProcessEnvironment(programEnvironment(home.path()));
    program.setReadChannel(QProcess::StandardError);
    program.start(kProgram, {});
    ASSERT_TRUE(program.waitForStarted(30'000));
    QByteArray err;
    while (!err.contains("\nshown ") && !err.startsWith("shown ") &&
           program.waitForReadyRead(60'000))
        err += program.readAllStandardError();
    ASSERT_TRUE(err.contains("shown ")) << err.constData();
    // The menus' font is the program's own.
    EXPECT_TRUE(err.contains("menu_font=\"Onest\"")) << err.constData();

    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    program.kill();
    program.waitForFinished(30'000);
    EXPECT_TRUE(mapped.contains("libQt6Widgets.so"));
    for (const char* library : {"libQt6Pdf.so", "libQt6Network.so", "libQCoro6DBus.so",
                                "liblunoka_pdf_engine.so", "libzip.so"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

// A signal to end ends the program at any point of its start: while it waits for a library
// that another process holds, and while it says so in a message box (which used to stay up
// until the program was killed).
TEST(ProgramStart, ASignalToEndEndsItWhileItsLibraryIsInUse) {
    if (kProgram.isEmpty() || !QFile::exists(QStringLiteral("/proc/self/status")))
        GTEST_SKIP() << "no program in this build, or no process status to read";
    const struct {
        const char* name;
        bool atTheBox;  // else as soon as the program catches the signal
    } cases[] = {{"waiting for the library", false}, {"saying it is in use", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        // Another process (a tool) holds the program's library and does not answer.
        const std::unique_ptr<LibraryLock> tool =
            LibraryLock::claim(home.filePath(".local/share/Lunoka/LunokaReader"));
        ASSERT_TRUE(tool);
        QProcess program;
        program.setProcessEnvironment(programEnvironment(home.path()));
        program.setReadChannel(QProcess::StandardError);
        program.start(kProgram, {});
        ASSERT_TRUE(program.waitForStarted(30'000));
        QByteArray err;
        if (c.atTheBox) {
            while (!err.contains("screen=library-in-use") && program.waitForReadyRead(60'000))
                err += program.readAllStandardError();
            ASSERT_TRUE(err.contains("screen=library-in-use")) << err.constData();
        } else {
            const QDeadlineTimer limit(30'000);
            while (!catchesTermination(program.processId()) && !limit.hasExpired() &&
                   program.state() == QProcess::Running)
                QThread::msleep(5);
            ASSERT_TRUE(catchesTermination(program.processId()));
        }
        program.terminate();  // SIGTERM
        const bool ended = program.waitForFinished(30'000);
        if (!ended) {
            program.kill();
            program.waitForFinished(30'000);
        }
        EXPECT_TRUE(ended) << (err + program.readAllStandardError()).constData();
        if (!ended) continue;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}
