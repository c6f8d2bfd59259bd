// page_dump links only the objects it reaches: it must still lay pages out with the program's
// fonts and hyphenation patterns, and must not bring in the libraries of the rest.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "formats/pdf/pdf_fixtures.h"

namespace {

#ifdef LUNOKA_PAGE_DUMP
const QString kTool = QStringLiteral(LUNOKA_PAGE_DUMP);
#else
const QString kTool;
#endif

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(kTool, arguments);
    ToolRun run;
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Line ends aside: a Windows program's console lines end in CR LF.
    run.out = process.readAllStandardOutput().replace("\r\n", "\n");
    run.err = process.readAllStandardError();
    return run;
}

QString writeBook(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral(
                    "Достопримечательности непредсказуемого человеконенавистничества "
                    "превосходительства. ")
                    .toUtf8();
    file.write(text);
    return path;
}

TEST(PageDump, NeedsNoneOfTheLibrariesThePagesDoNotUse) {
    if (kTool.isEmpty()) GTEST_SKIP() << "no page_dump in this build";
    QFile binary(kTool);
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    const QByteArray bytes = binary.readAll();
    // The names of the libraries it needs stand in the binary: Gui's does, the others' not.
    EXPECT_TRUE(bytes.contains("libQt6Gui.so"));
    for (const char* library : {"libQt6Pdf.so", "libQt6Network.so", "libQCoro6DBus.so"})
        EXPECT_FALSE(bytes.contains(library)) << library;
}

TEST(PageDump, LaysOutPagesWithTheProgramsFontsAndPatterns) {
    if (kTool.isEmpty()) GTEST_SKIP() << "no page_dump in this build";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = writeBook(dir);
    ASSERT_FALSE(book.isEmpty());

    const ToolRun pages = runTool({book, QStringLiteral("--size"), QStringLiteral("500x700")});
    ASSERT_EQ(pages.exitCode, 0) << pages.err.constData();
    // Neither the fonts nor the patterns were missing from what the tool registered.
    EXPECT_FALSE(pages.err.contains("missing")) << pages.err.constData();
    const QList<QByteArray> lines = pages.out.trimmed().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
    EXPECT_EQ(first.value(QStringLiteral("page")).toInt(-1), 0);
    const QString firstLine = first.value(QStringLiteral("lines")).toArray().first().toString();
    EXPECT_TRUE(firstLine.startsWith(QStringLiteral("Достопримечательн"))) << qPrintable(firstLine);
    // Words this long break with a hyphen somewhere on the pages.
    EXPECT_TRUE(pages.out.contains(QStringLiteral("-\"").toUtf8()) ||
                pages.out.contains(QStringLiteral("\u00ad").toUtf8()));

    const QString png = dir.filePath(QStringLiteral("page.png"));
    const ToolRun picture =
        runTool({book, QStringLiteral("--size"), QStringLiteral("500x700"),
                 QStringLiteral("--page"), QStringLiteral("1"), QStringLiteral("--out"), png});
    ASSERT_EQ(picture.exitCode, 0) << picture.err.constData();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    // Text drawn with antialiasing: many shades besides the page colour.
    EXPECT_GT(colours.size(), 8);
}

TEST(PageDump, APdfGoesThroughTheProgramsPdfEngine) {
    if (kTool.isEmpty()) GTEST_SKIP() << "no page_dump in this build";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    ASSERT_TRUE(pdf_fixtures::writeFile(
        pdf, pdf_fixtures::writerPdf({QSizeF(200, 300), QSizeF(400, 200)})));

    const ToolRun sizes = runTool({pdf, QStringLiteral("--size"), QStringLiteral("800x800")});
    ASSERT_EQ(sizes.exitCode, 0) << sizes.err.constData();
    EXPECT_EQ(sizes.out,
              "{\"page\":0,\"size\":[200.0,300.0]}\n"
              "{\"page\":1,\"size\":[400.0,200.0]}\n");

    // The second page as large as fits, on white, its black square over its top-left quarter.
    const QString png = dir.filePath(QStringLiteral("page.png"));
    const ToolRun picture =
        runTool({pdf, QStringLiteral("--size"), QStringLiteral("800x800"), QStringLiteral("--page"),
                 QStringLiteral("1"), QStringLiteral("--out"), png});
    ASSERT_EQ(picture.exitCode, 0) << picture.err.constData();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(800, 400));
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(700, 300), QColor(Qt::white));

    const ToolRun beyond =
        runTool({pdf, QStringLiteral("--size"), QStringLiteral("800x800"), QStringLiteral("--page"),
                 QStringLiteral("2"), QStringLiteral("--out"), png});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_TRUE(beyond.err.contains("2 pages")) << beyond.err.constData();
}

}  // namespace
