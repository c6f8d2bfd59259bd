// Two processes on one library: the library tool owns the library while it works, as the
// program does, so runs that overlap wait for each other and nothing is doubled or lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/program_instance.h"
#include "library/files/library_lock.h"
#include "library/files/temp_name_counter.h"
#include "library/import_test_support.h"
#include "library/services/import_service.h"
#include "library/shelf_folder.h"

namespace {

struct Home {
    QTemporaryDir dir;
    QString root() const { return dir.filePath("Documents/LunokaReader"); }
    QString service() const { return dir.filePath(".local/share/Lunoka/LunokaReader"); }
    QString database() const { return service() + "/library.db"; }
    QStringList tool(QStringList arguments) const {
        return QStringList{"--home", dir.path()} + arguments;
    }
};

std::unique_ptr<QProcess> start(const QStringList& arguments) {
    auto child = std::make_unique<QProcess>();
    child->start(shelf_folder::libraryTool(), arguments);
    EXPECT_TRUE(child->waitForStarted(10'000));
    return child;
}

int finish(QProcess& child) {
    EXPECT_TRUE(child.waitForFinished(120'000));
    return child.exitCode();
}

// `count` new books with covers in a folder outside the library.
QString writeBooks(const QTemporaryDir& base, const QString& name, int count, int from) {
    const QString folder = base.filePath(name);
    for (int i = from; i < from + count; ++i) {
        import_test::Fb2Book book;
        book.title = QStringLiteral("Drop %1").arg(i);
        book.authors = {QStringLiteral("Author %1").arg(i % 5)};
        book.cover = import_test::pictureBytes(20 + i % 7, 30, "PNG");
        import_test::writeFileBytes(folder + QStringLiteral("/drop%1.fb2").arg(i), book.bytes());
    }
    return folder;
}

int bookFilesBelow(const QString& root) {
    int files = 0;
    for (const QString& entry : import_test::entriesBelow(root))
        if (entry.endsWith(QLatin1String(".fb2"))) ++files;
    return files;
}

}  // namespace

TEST(LibraryProcessesTest, OverlappingRunsOfTwoProcessesDoubleNothingAndLoseNoCover) {
    if (shelf_folder::libraryTool().isEmpty()) GTEST_SKIP() << "no library_tool in this build";
    QTemporaryDir sources;
    // The same 30 books for both, and a few that only the second one adds.
    const QString shared = writeBooks(sources, "shared", 30, 0);
    const QString own = writeBooks(sources, "own", 5, 100);
    const struct {
        const char* name;
        QStringList first;
        QStringList second;
        int books;
    } cases[] = {
        {"add + add", {"add", shared}, {"add", shared, own}, 35},
        {"add + rescan", {"add", shared}, {"rescan"}, 30},
        {"add + bring-back", {"add", shared}, {"bring-back"}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        std::unique_ptr<QProcess> a = start(home.tool(QStringList{"--wait", "120"} + c.first));
        std::unique_ptr<QProcess> b = start(home.tool(QStringList{"--wait", "120"} + c.second));
        EXPECT_EQ(finish(*a), 0) << a->readAllStandardOutput().toStdString();
        EXPECT_EQ(finish(*b), 0) << b->readAllStandardOutput().toStdString();
        const shelf_folder::Found found = shelf_folder::look(home.database(), {});
        EXPECT_EQ(found.books, c.books);
        EXPECT_EQ(found.distinctHashes, c.books);
        EXPECT_EQ(found.coversMissing, 0);
        EXPECT_EQ(found.filesMissing, 0);
        // One file per book in the library folder: no "Title (2)" copies.
        EXPECT_EQ(bookFilesBelow(home.root()), c.books);
    }
}

TEST(LibraryProcessesTest, ALibraryInUseIsRefusedWithoutOpeningItAndItsFilesStay) {
    if (shelf_folder::libraryTool().isEmpty()) GTEST_SKIP() << "no library_tool in this build";
    Home home;
    // A live process owns the library and is copying a book right now.
    std::unique_ptr<LibraryLock> owner = LibraryLock::claim(home.service());
    ASSERT_TRUE(owner);
    const QString copying =
        home.root() + "/Ivo Brandt/" + QString::fromLatin1(".lunoka-1700000000000000-0.part");
    import_test::writeFileBytes(copying, "half a book");

    QProcess refused;
    refused.start(shelf_folder::libraryTool(), home.tool({"list"}));
    EXPECT_EQ(finish(refused), 3);
    const QByteArray answer = refused.readAllStandardOutput();
    EXPECT_TRUE(answer.contains("is working with this library")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QByteArray::number(QCoreApplication::applicationPid())));
    // Neither the database was opened nor the other process's file touched.
    EXPECT_FALSE(QFileInfo::exists(home.database()));
    EXPECT_EQ(import_test::readFileBytes(copying), "half a book");

    // A tool that waits goes on as soon as the owner lets go; what the owner left behind is a
    // leftover then, and goes.
    QProcess waiting;
    waiting.start(shelf_folder::libraryTool(), home.tool({"--wait", "60", "list"}));
    ASSERT_TRUE(waiting.waitForStarted(10'000));
    EXPECT_FALSE(waiting.waitForFinished(300));
    owner.reset();
    EXPECT_EQ(finish(waiting), 0) << waiting.readAllStandardOutput().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copying));
}

TEST(LibraryProcessesTest, TheToolRefusesTheProgramsLibraryAndWaitsForIt) {
    if (shelf_folder::libraryTool().isEmpty()) GTEST_SKIP() << "no library_tool in this build";
    QTemporaryDir home;
    const QString service = home.filePath(".local/share/Lunoka/LunokaReader");
    auto claim = std::make_unique<ProgramInstance::Claim>(ProgramInstance::claim(service));
    ASSERT_EQ(claim->outcome, ProgramInstance::Outcome::owner);

    QProcess refused;
    refused.start(shelf_folder::libraryTool(), {"--home", home.path(), "rescan"});
    ASSERT_TRUE(refused.waitForFinished(60'000));
    EXPECT_EQ(refused.exitCode(), 3);
    EXPECT_FALSE(QFileInfo::exists(service + "/library.db"));

    QProcess waiting;
    waiting.start(shelf_folder::libraryTool(), {"--home", home.path(), "--wait", "60", "rescan"});
    ASSERT_TRUE(waiting.waitForStarted(10'000));
    claim.reset();
    ASSERT_TRUE(waiting.waitForFinished(60'000));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardOutput().toStdString();
}

// A home whose service folder can't take the lock file (a full disk, a file in the folder's
// place) is said so, with the folder: no other process holds that library.
TEST(LibraryProcessesTest, AServiceFolderWhereNoLockCanBeMadeIsSaidSoNotInUse) {
    if (shelf_folder::libraryTool().isEmpty()) GTEST_SKIP() << "no library_tool in this build";
    Home home;
    import_test::writeFileBytes(home.dir.filePath(".local/share/Lunoka"), "not a folder");
    QProcess refused;
    refused.start(shelf_folder::libraryTool(), home.tool({"list"}));
    EXPECT_EQ(finish(refused), 1);
    const QByteArray answer = refused.readAllStandardOutput();
    EXPECT_FALSE(answer.contains("is working with this library")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("can't be written to")) << answer.toStdString();
    // The folder as the answer's JSON holds it (its backslashes escaped there on Windows).
    const nlohmann::json out = nlohmann::json::parse(answer.toStdString(), nullptr, false);
    const std::string folder = QDir::toNativeSeparators(home.service()).toStdString();
    EXPECT_EQ(out.value("folder", std::string()), folder) << answer.toStdString();
    EXPECT_NE(out.value("error", std::string()).find(folder), std::string::npos)
        << answer.toStdString();
}

#ifdef Q_OS_LINUX
// The same on a disk that is really full: the home on a full memory file system of its own,
// mounted in a namespace of the tool's own (where this machine lets a user make one).
TEST(LibraryProcessesTest, AFullDiskUnderTheHomeIsSaidToBeFull) {
    if (shelf_folder::libraryTool().isEmpty()) GTEST_SKIP() << "no library_tool in this build";
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"-rm", "true"});
    if (!probe.waitForFinished(30'000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        GTEST_SKIP() << "no mount namespace of one's own here";
    Home home;
    // Mounted over the home, then filled to its last byte; the tool then starts there.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=256k tmpfs \"$1\" || exit 90; "
        "head -c 1048576 /dev/zero > \"$1/fill\" 2>/dev/null; "
        "exec \"$2\" --home \"$1\" list");
    QProcess full;
    full.start(QStringLiteral("unshare"),
               {"-rm", "sh", "-c", script, "sh", home.dir.path(), shelf_folder::libraryTool()});
    ASSERT_TRUE(full.waitForFinished(60'000));
    if (full.exitCode() == 90) GTEST_SKIP() << "no memory file system to mount here";
    const QByteArray answer = full.readAllStandardOutput();
    EXPECT_EQ(full.exitCode(), 1) << answer.toStdString()
                                  << full.readAllStandardError().toStdString();
    EXPECT_TRUE(answer.contains("out of storage space")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(home.service().toUtf8())) << answer.toStdString();
    EXPECT_FALSE(answer.contains("is working with this library")) << answer.toStdString();
}
#endif

// Two homes on one library folder (each its own service folder and lock): the other homes'
// starts, each clearing leftovers, while the first adds books, take none of the first one's
// copies in progress or reservations, so every book of the first is added.
TEST(LibraryProcessesTest, TwoHomesOnOneLibraryFolderLeaveEachOthersAddsAlone) {
    if (shelf_folder::libraryTool().isEmpty()) GTEST_SKIP() << "no library_tool in this build";
    constexpr int kBooks = 80;
    QTemporaryDir sources;
    const QString books = writeBooks(sources, "books", kBooks, 0);
    Home first;
    ASSERT_TRUE(QDir().mkpath(first.root()));
    // Three other homes, so that one of them starts at nearly every moment of the add.
    Home others[3];
    for (const Home& other : others) {
        QProcess moving;
        moving.start(shelf_folder::libraryTool(), other.tool({"change-folder", first.root()}));
        ASSERT_EQ(finish(moving), 0) << moving.readAllStandardOutput().toStdString();
    }

    std::unique_ptr<QProcess> adding = start(first.tool({"add", books}));
    std::unique_ptr<QProcess> rescans[3];
    int starts = 0;
    while (!adding->waitForFinished(5) && starts < 600) {
        for (int i = 0; i < 3; ++i) {
            if (rescans[i] && !rescans[i]->waitForFinished(0)) continue;
            if (rescans[i]) {
                EXPECT_EQ(rescans[i]->exitCode(), 0);
            }
            rescans[i] = start(others[i].tool({"rescan"}));
            ++starts;
        }
    }
    for (auto& rescan : rescans) {
        if (rescan && rescan->state() != QProcess::NotRunning) {
            EXPECT_EQ(finish(*rescan), 0);
        }
    }
    if (adding->state() != QProcess::NotRunning) {
        EXPECT_TRUE(adding->waitForFinished(120'000));
    }
    EXPECT_EQ(adding->exitCode(), 0);
    const QByteArray answer = adding->readAllStandardOutput();
    EXPECT_TRUE(answer.contains("\"setAside\": []")) << answer.toStdString();
    const shelf_folder::Found found = shelf_folder::look(first.database(), {});
    EXPECT_EQ(found.books, kBooks) << answer.toStdString();
    EXPECT_EQ(found.filesMissing, 0);
    EXPECT_EQ(bookFilesBelow(first.root()), kBooks);
    std::printf("%d starts of the other homes while the first added %d books\n", starts, kBooks);
}
