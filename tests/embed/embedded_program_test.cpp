#include "embed/embedded_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>

#include "app/shown_report.h"
#include "embed/lunoka_embed.h"
#include "library/files/library_paths.h"
#include "settings/preferences_store.h"
#include "settings/reader_settings.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/shelf_test_support.h"
#include "ui/shell/navigation_stack.h"

namespace {

using shelf_test::waitUntil;

constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmSize = 0x0005;

int g_frames = 0;
void _countFrame(void*) { ++g_frames; }

int g_released = 0;
void _release(void*) { ++g_released; }

// A plugin's delegate that takes one message of its own.
int _takeOwnMessage(void*, uint32_t message, uintptr_t, intptr_t, intptr_t* result, void*) {
    if (message != 0x0401) return 0;
    *result = 7;
    return 1;
}

// A home folder of the test's own: the program's preferences and library folders follow it.
class HomeFolder {
public:
    HomeFolder() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            m_saved.emplace_back(name, qgetenv(name));
        }
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/data").toUtf8());
    }
    ~HomeFolder() {
        for (const auto& [name, value] : m_saved) qputenv(name, value);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// The host's view of the program, through the exported functions alone.
TEST(EmbedInterfaceTest, HostsTheProgramShowsFramesAndRunsTheExitOnClose) {
    HomeFolder home;
    const char* arguments[] = {"one", "two words"};
    LunokaEmbedProject project{};
    project.app_library_path = L"data\\app.so";
    project.arguments = arguments;
    project.argument_count = 2;
    LunokaEmbedViewController* controller = LunokaEmbedCreateViewController(1000, 800, &project);
    ASSERT_NE(controller, nullptr);
    LunokaEmbedEngine* engine = LunokaEmbedGetEngine(controller);
    LunokaEmbedView* view = LunokaEmbedGetView(controller);
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(LunokaEmbedGetViewWindow(view), nullptr);
    EmbeddedProgram* program = embeddedProgramOf(controller);
    ASSERT_NE(program, nullptr);

    // A frame follows a redraw, also while nothing is shown, and reports once.
    g_frames = 0;
    LunokaEmbedSetNextFrameCallback(engine, &_countFrame, nullptr);
    LunokaEmbedForceRedraw(controller);
    EXPECT_TRUE(waitUntil([] { return g_frames == 1; }));
    LunokaEmbedForceRedraw(controller);
    EXPECT_TRUE(waitUntil([&] { return program->frames() == 2; }));
    EXPECT_EQ(g_frames, 1);

    // Plugins see the host's messages first; what nobody takes goes back to the host.
    g_released = 0;
    LunokaEmbedRegistrar* registrar = LunokaEmbedGetRegistrar(engine, "test/plugin");
    ASSERT_NE(registrar, nullptr);
    LunokaEmbedRegistrarAddMessageDelegate(registrar, &_takeOwnMessage, nullptr, &_release);
    intptr_t result = 0;
    EXPECT_EQ(LunokaEmbedHandleTopLevelMessage(controller, nullptr, 0x0401, 0, 0, &result), 1);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(LunokaEmbedHandleTopLevelMessage(controller, nullptr, kWmSize, 0, 0, &result), 0);

    // The close runs the program's exit first; the host closes for real when told, the very
    // window whose close began it.
    int hostCloses = 0;
    void* closedWindow = nullptr;
    program->closeHost = [&](void* window) {
        ++hostCloses;
        closedWindow = window;
    };
    int hostWindow = 0;
    result = -1;
    EXPECT_EQ(LunokaEmbedHandleTopLevelMessage(controller, &hostWindow, kWmClose, 0, 0, &result),
              1);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(program->reader()->isExiting());
    EXPECT_TRUE(waitUntil([&] { return hostCloses == 1; }));
    EXPECT_EQ(closedWindow, &hostWindow);
    EXPECT_TRUE(program->hasExited());
    EXPECT_EQ(LunokaEmbedHandleTopLevelMessage(controller, nullptr, kWmClose, 0, 0, &result), 0);
    EXPECT_EQ(LunokaEmbedGetRegistrar(engine, "late/plugin"), nullptr);

    LunokaEmbedDestroyViewController(controller);
    EXPECT_EQ(g_released, 1);
}

// Files dropped on the host window reach the shelf's drop handling as paths.
TEST(EmbeddedProgramTest, DroppedPathsGoToTheShelfsAddBooks) {
    QTemporaryDir home;
    auto preferences = std::make_shared<MemoryPreferencesStore>();
    preferences->setString(
        SettingsStore::kPreferenceKey,
        ReaderSettings::defaults().copyWith({.language = QStringLiteral("en")}).toJsonText());
    shelf_test::FakeShelfEnvironment shelfEnvironment;
    EmbeddedProgram::Setup setup;
    setup.preferences = preferences;
    setup.environment.library = folderLibraryEnvironment(home.path(), preferences);
    setup.environment.shelf = &shelfEnvironment;
    EmbeddedProgram program(QSize(1100, 780), setup);
    program.window()->show();
    ASSERT_TRUE(
        waitUntil([&] { return program.reader()->shelf()->view() != ShelfScreen::View::loading; }));

    const QString book = home.path() + "/incoming/Война и мир.txt";
    QDir().mkpath(home.path() + "/incoming");
    QFile file(book);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("War and Peace\n\nWell, Prince, so Genoa and Lucca are now just "
                          "family estates of the Buonapartes.\n")
                   .repeated(20));
    file.close();

    EmbeddedPlugin* plugin = program.plugin(QStringLiteral(LUNOKA_EMBED_DROPPED_FILES_PLUGIN));
    ASSERT_TRUE(plugin->events);
    plugin->events(QStringLiteral(LUNOKA_EMBED_DROPPED_FILES_EVENT), {book});
    EXPECT_TRUE(waitUntil([&] {
        return qobject_cast<PlacementScreen*>(program.reader()->stack()->top()) != nullptr;
    }));
}

// However the exit starts (the host's close, or Ctrl+Q inside the view), the host is asked to
// close its own top-level window as its messages named it; the view's native window, which the
// exit's close destroys, is no way to the host.
TEST(EmbeddedProgramTest, TheHostClosesItsOwnWindowAfterTheExit) {
    struct Way {
        const char* name;
        bool byHostClose;
    };
    for (const Way& way :
         {Way{"the host's close", true}, Way{"the exit inside the view (Ctrl+Q)", false}}) {
        SCOPED_TRACE(way.name);
        QTemporaryDir home;
        auto preferences = std::make_shared<MemoryPreferencesStore>();
        shelf_test::FakeShelfEnvironment shelfEnvironment;
        EmbeddedProgram::Setup setup;
        setup.preferences = preferences;
        setup.environment.library = folderLibraryEnvironment(home.path(), preferences);
        setup.environment.shelf = &shelfEnvironment;
        EmbeddedProgram program(QSize(1100, 780), setup);
        program.window()->show();
        ASSERT_TRUE(waitUntil(
            [&] { return program.reader()->shelf()->view() != ShelfScreen::View::loading; }));
        std::vector<void*> closed;
        program.closeHost = [&](void* window) { closed.push_back(window); };

        int hostWindow = 0;
        EXPECT_FALSE(program.handleTopLevelMessage(&hostWindow, kWmSize, 0, 0).has_value());
        if (way.byHostClose)
            EXPECT_EQ(program.handleTopLevelMessage(&hostWindow, kWmClose, 0, 0), intptr_t(0));
        else
            program.reader()->requestExit();
        ASSERT_TRUE(waitUntil([&] { return !closed.empty(); }));
        EXPECT_TRUE(program.hasExited());
        EXPECT_EQ(closed, std::vector<void*>{&hostWindow});
        // Nothing made the view a native window again.
        EXPECT_EQ(program.window()->internalWinId(), WId(0));
    }
}

// What the process writes to stderr while it lives.
class CapturedStderr {
public:
    CapturedStderr() {
        if (!m_file.open()) return;
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~CapturedStderr() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    QString text() {
        std::fflush(stderr);
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Asked for by the environment, the hosted program says when its shelf is on screen and what
// the window shows, as the Linux program does.
TEST(EmbeddedProgramTest, ReportsTheShownShelfAndItsScreensWhenAsked) {
    const bool wasSet = qEnvironmentVariableIsSet(kShownReportVariable);
    const QByteArray saved = qgetenv(kShownReportVariable);
    qputenv(kShownReportVariable, "1");
    QTemporaryDir home;
    auto preferences = std::make_shared<MemoryPreferencesStore>();
    preferences->setString(
        SettingsStore::kPreferenceKey,
        ReaderSettings::defaults().copyWith({.language = QStringLiteral("en")}).toJsonText());
    shelf_test::FakeShelfEnvironment shelfEnvironment;
    EmbeddedProgram::Setup setup;
    setup.preferences = preferences;
    setup.environment.library = folderLibraryEnvironment(home.path(), preferences);
    setup.environment.shelf = &shelfEnvironment;
    CapturedStderr captured;
    {
        EmbeddedProgram program(QSize(1100, 780), setup);
        program.window()->show();
        EXPECT_TRUE(waitUntil([&] {
            return captured.text().contains(
                QStringLiteral("shown title=\"[Lunoka]Reader\" screen=shelf-screen view=empty "));
        }));
        EXPECT_TRUE(waitUntil([&] {
            return captured.text().contains(
                QStringLiteral("screen top=shelf-screen view=empty layers=none"));
        }));
    }
    if (wasSet) {
        qputenv(kShownReportVariable, saved);
    } else {
        qunsetenv(kShownReportVariable);
    }
}

}  // namespace
