// The real program's start: the libraries of PDF books are opened at the first PDF, not at
// start (they cost the loader a good part of its work before the first frame); its menus in
// the program's own font.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

#ifdef LUNOKA_READER_PROGRAM
const QString kProgram = QStringLiteral(LUNOKA_READER_PROGRAM);
#else
const QString kProgram;
#endif

}  // namespace

TEST(ProgramStart, ShowsTheShelfWithoutThePdfOrNetworkLibraries) {
    if (kProgram.isEmpty() || !QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no program in this build, or no process maps to read";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUNOKA_REPORT_SHOWN"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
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
