#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/reader_app.h"
#include "fake_time.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"
#include "library/shelf_copy/shelf_backup.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shelf/shelf_screen_state.h"
#include "ui/shelf/shelf_test_support.h"
#include "ui/shell/app_context.h"

// The real program over a home folder of the test's, for the application's tests.
namespace app_test {

using library_test::await;
using shelf_test::settle;
using shelf_test::waitUntil;

inline QString libraryRoot(const QString& home) {
    return home + QStringLiteral("/Documents/LunokaReader");
}
inline QString databaseFile(const QString& home) {
    return home + QStringLiteral("/Support/library.db");
}
inline QString shelfCopy(const QString& home) {
    return libraryRoot(home) + QLatin1Char('/') + kShelfCopyFileName;
}

// One run of the program over a home folder: its preferences file, the real library services
// and database, the real shelf and reading screens; only the file dialogs, the clocks of the
// time limits and the screen saver are the test's.
struct AppRun {
    std::shared_ptr<QSettingsPreferencesStore> preferences;
    shelf_test::FakeShelfEnvironment shelfEnvironment;
    testing_support::FakeTime time;
    std::shared_ptr<reader_screen_test::FakeWakeLock> wakeLock =
        std::make_shared<reader_screen_test::FakeWakeLock>();
    std::unique_ptr<ReaderPlatform> platform =
        std::make_unique<ReaderPlatform>(wakeLock, [] { return nullptr; });
    QWidget window;
    ReaderApp* app = nullptr;

    explicit AppRun(const QString& home)
        : preferences(std::make_shared<QSettingsPreferencesStore>(home + "/preferences.ini")) {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A new user: English, with the project's test font for the book pages.
        if (!preferences->getString(SettingsStore::kPreferenceKey))
            preferences->setString(SettingsStore::kPreferenceKey,
                                   ReaderSettings::defaults()
                                       .copyWith({.fontFamily = testing_support::testSerifFamily(),
                                                  .language = QStringLiteral("en")})
                                       .toJsonText());
        preferences->setBool(ReaderTapHint::preferenceKey(), true);
        ReaderAppEnvironment environment;
        environment.library = folderLibraryEnvironment(home, preferences);
        environment.shelf = &shelfEnvironment;
        environment.scheduler = &time.scheduler();
        environment.reader = {&time.clock(), &time.scheduler(), platform.get()};
        app = new ReaderApp(SettingsStore::load(*preferences), preferences, &window, environment);
        window.resize(1100, 780);
        window.show();
    }
    ~AppRun() {
        delete app;
        settle(10);
    }

    // What `main` does once the exit has finished: the application goes with no event
    // processed after it.
    void endAsMainDoes() {
        delete app;
        app = nullptr;
    }

    ShelfScreen& shelf() const { return *app->shelf(); }
    testing::AssertionResult shelfShows(ShelfScreen::View view) const {
        return waitUntil([&] { return shelf().view() == view; });
    }
    ReaderScreen* reader() const { return qobject_cast<ReaderScreen*>(app->stack()->top()); }
    // The reading screen on top once its book is open (or failed).
    ReaderScreen* openedReader() const {
        EXPECT_TRUE(waitUntil([&] { return reader() && !reader()->state().isLoading(); }));
        return reader();
    }
    // Closes the window as the user does: true when the close was put off.
    bool closeWindow() { return !window.close() && window.isVisible(); }
    testing::AssertionResult exited() const {
        return waitUntil([&] { return app->hasExited(); });
    }

    // Adds a book through the import service as the add-books flow does: analysis, then the
    // commit of the suggested placement.
    BookRecord importBook(const QString& path) {
        // The add flow waits for a quiet bringing back; a copy is not written while one runs.
        EXPECT_TRUE(waitUntil([&] { return !shelf().state()->returning(); }));
        ImportService& importer = AppContext::service<ImportService>(&shelf());
        const QList<ImportCandidate> candidates =
            await(importer.analyze({PickedBook::fromPath(QFileInfo(path).fileName(), path)}));
        EXPECT_EQ(candidates.size(), 1);
        EXPECT_FALSE(candidates.value(0).error) << candidates.value(0).error->toStdString();
        const ImportCandidate& c = candidates.front();
        return await(importer.commit(c, c.suggested())).book;
    }
};

inline QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Runs the scheduler on in steps, letting the event loop resume what each step finished.
inline void advance(testing_support::FakeTime& time, std::chrono::milliseconds by) {
    constexpr std::chrono::milliseconds kStep{50};
    for (std::chrono::milliseconds done{0}; done < by;) {
        const auto step = std::min(kStep, by - done);
        time.advance(step);
        done += step;
        settle(3);
    }
}

}  // namespace app_test
