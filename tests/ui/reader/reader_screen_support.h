#pragma once

#include <qcoro/qcorotask.h>

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QVBoxLayout>
#include <future>
#include <memory>

#include "fake_time.h"
#include "library/db/library_schema.h"
#include "library/db/sqlite_database.h"
#include "library/library_test_support.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "library/shelf_copy/shelf_backup.h"
#include "reader/reader_platform.h"
#include "reader/wake_lock.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/reader_test_support.h"
#include "ui/shell/app_context.h"

namespace reader_screen_test {

using library_test::await;

// Remembers every wish; never fails.
class FakeWakeLock final : public WakeLock {
public:
    QList<bool> wishes;
    QCoro::Task<> setHeld(bool held) override {
        wishes.append(held);
        co_return;
    }
};

// One paragraph a line: "Line 1 of the book, …", "Line 2 …", …
inline QByteArray linesBook(int lines) {
    QByteArray text;
    for (int i = 1; i <= lines; ++i)
        text += "Line " + QByteArray::number(i) + " of the book, with a few more words in it.\n";
    return text;
}

// A real library in a temporary folder, the settings (with the project's test font), fake time
// and a platform with a fake wake lock and no window.
struct Fixture {
    library_test::Library library;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    testing_support::FakeTime time;
    std::shared_ptr<FakeWakeLock> wakeLock = std::make_shared<FakeWakeLock>();
    std::unique_ptr<ReaderPlatform> platform =
        std::make_unique<ReaderPlatform>(wakeLock, [] { return nullptr; });
    std::unique_ptr<ShelfAutoSave> shelfSave;

    explicit Fixture(bool tapHintSeen = true) {
        const ReaderSettings settings =
            ReaderSettings::defaults().copyWith({.fontFamily = testing_support::testSerifFamily()});
        preferences.setString(SettingsStore::kPreferenceKey, settings.toJsonText());
        if (tapHintSeen) preferences.setBool(ReaderTapHint::preferenceKey(), true);
        store = SettingsStore::load(preferences);
    }

    // A shelf auto-save over this library that only writes when flushed.
    ShelfAutoSave& withShelfSave() {
        auto backup = std::make_shared<ShelfBackup>(*library.repo, library.paths);
        shelfSave = std::make_unique<ShelfAutoSave>(
            backup, [] { return std::nullopt; }, std::chrono::hours(1));
        // As the program does: the changes are what a flush writes.
        shelfSave->start(*library.repo);
        return *shelfSave;
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = library.dir.path() + QStringLiteral("/") + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // A record for the file at `path` (which need not exist).
    BookRecord add(const QString& path, BookFormat format,
                   std::optional<ReadingPosition> saved = std::nullopt) {
        NewBook book;
        book.path = path;
        book.format = format;
        book.title = QStringLiteral("Fixture book");
        book.author = QStringLiteral("Anna Test");
        book.sizeBytes = 1000;
        book.hash = QString::fromLatin1(
            QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex());
        BookRecord record = await(library.repo->insertBook(book));
        if (saved) {
            await(library.repo->savePosition(record.id, 0.25, saved));
            record = *await(library.repo->byId(record.id));
        }
        return record;
    }

    BookRecord stored(std::int64_t id) { return *await(library.repo->byId(id)); }

    ReaderScreenState::Services services() {
        ReaderScreenState::Services s;
        s.repository = library.repo.get();
        s.store = store.get();
        s.shelfSave = shelfSave.get();
        s.preferences = &preferences;
        s.platform = platform.get();
        s.clock = &time.clock();
        s.scheduler = &time.scheduler();
        return s;
    }

    ReaderScreen::Environment environment() {
        return {&time.clock(), &time.scheduler(), platform.get()};
    }

    // Provides this fixture's services in a window's context.
    void provide(AppContext& context) {
        context.provide<LibraryRepository>(library.repo.get());
        context.provide<SettingsStore>(store.get());
        context.provide<PreferencesStore>(&preferences);
        if (shelfSave) context.provide<ShelfAutoSave>(shelfSave.get());
    }
};

// A reader screen of the book on the fixture's services, or on `environment` when given; the
// window it goes in needs them in its context too (Fixture::provide).
inline ReaderScreen* newScreen(
    Fixture& f, std::int64_t bookId, std::optional<ReadingPosition> at = std::nullopt,
    std::optional<ReaderScreen::Environment> environment = std::nullopt) {
    return new ReaderScreen(bookId, at, nullptr, environment ? *environment : f.environment());
}

// The same, filling the window's screen and shown; not waited for.
inline ReaderScreen* shownScreen(
    Fixture& f, reader_test::Window& window, std::int64_t bookId,
    std::optional<ReadingPosition> at = std::nullopt,
    std::optional<ReaderScreen::Environment> environment = std::nullopt) {
    ReaderScreen* screen = newScreen(f, bookId, at, std::move(environment));
    auto* layout = new QVBoxLayout(window.screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    screen->show();
    return screen;
}

// Holds the database's worker in one statement until released, as a hung disk does.
class StalledDatabase {
public:
    explicit StalledDatabase(const QString& databaseFile)
        : m_database(SqliteDatabase::open(databaseFile, library_rows::openOptions())) {
        std::shared_future<void> gate = m_gate.get_future().share();
        m_stall = m_database->run([gate](SqliteConnection&) { gate.wait(); });
    }
    ~StalledDatabase() { release(); }
    void release() {
        if (m_released) return;
        m_released = true;
        m_gate.set_value();
    }

private:
    std::shared_ptr<SqliteDatabase> m_database;
    std::promise<void> m_gate;
    QFuture<void> m_stall;
    bool m_released = false;
};

// A task's result once it is there.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T>
std::shared_ptr<Outcome<T>> startTask(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Outcome<T>> o) -> QCoro::Task<> {
        try {
            o->value.emplace(co_await std::move(t));
        } catch (...) {
            o->error = std::current_exception();
        }
    }(std::move(task), outcome);
    return outcome;
}

}  // namespace reader_screen_test
