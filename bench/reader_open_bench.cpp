// Opening War and Peace (FB2) in the reader screen, from its record to the first laid-out page:
// the record read by id, the file read, parsed (in the background worker: the file is past
// 512 KiB), the book marked opened, paginated for a 1100 x 800 reading area and the page that
// holds the position laid out. A real library in a temporary folder; the project's test font.
// Goal: under 150 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/app_context.h"
#include "app/await_task.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "reader/reader_platform.h"
#include "reader/wake_lock.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"

namespace {

const QSize kArea(1100, 800);

QString serifFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(LUNOKA_TEST_FONTS_DIR "/DejaVuSerif.ttf"));
        return id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    }();
    return family;
}

class _Environment final : public LibraryEnvironment {
public:
    explicit _Environment(QString base) : m_base(std::move(base)) {}
    QString documentsDir() const override { return m_base + QStringLiteral("/Documents"); }
    QString appSupportDir() const override { return m_base + QStringLiteral("/Support"); }
    std::optional<QString> preference(const QString&) const override { return std::nullopt; }
    void setPreference(const QString&, const QString&) override {}

private:
    QString m_base;
};

class _NoWakeLock final : public WakeLock {
public:
    QCoro::Task<> setHeld(bool) override { co_return; }
};

// A library holding one record of a corpus file.
struct Library {
    QTemporaryDir dir;
    std::shared_ptr<LibraryPaths> paths =
        std::make_shared<LibraryPaths>(std::make_shared<_Environment>(dir.path()));
    std::unique_ptr<LibraryRepository> repo;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    ReaderPlatform platform{std::make_shared<_NoWakeLock>(), [] { return nullptr; }};
    std::int64_t bookId = 0;

    explicit Library(const QString& file) {
        auto p = paths;
        repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, paths);
        const ReaderSettings settings =
            ReaderSettings::defaults().copyWith({.fontFamily = serifFamily()});
        preferences.setString(SettingsStore::kPreferenceKey, settings.toJsonText());
        store = SettingsStore::load(preferences);
        NewBook book;
        book.path = file;
        book.format = BookFormat::fb2;
        book.title = QStringLiteral("Война и мир");
        book.author = QStringLiteral("Лев Толстой");
        book.sizeBytes = QFileInfo(file).size();
        book.hash = QString::fromLatin1(
            QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha1).toHex());
        bookId = awaitTask(repo->insertBook(book)).id;
    }
    ~Library() { awaitTask(repo->close()); }

    ReaderScreenState::Services services() {
        ReaderScreenState::Services s;
        s.repository = repo.get();
        s.store = store.get();
        s.platform = &platform;
        return s;
    }
};

// Runs the event loop until `done` holds.
template <typename F>
void spinUntil(F done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(0);
    if (!done()) loop.exec();
}

void openFrom(benchmark::State& state, const char* name) {
    const QString file = QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/") + QLatin1String(name);
    if (!QFileInfo::exists(file)) return state.SkipWithError("corpus absent");
    Library library(file);
    std::int64_t pages = 0;
    for (auto _ : state) {
        ReaderScreenState reader(library.bookId, std::nullopt);
        reader.layoutScreen(QSizeF(kArea));
        reader.start(library.services());
        spinUntil([&] { return !reader.isLoading(); });
        if (reader.error() || !reader.page()) {
            state.SkipWithError("the book did not open");
            break;
        }
        pages += reader.page()->fragments.size() > 0;
        state.PauseTiming();
        reader.close();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
}

void BM_OpenWarAndPeaceFb2(benchmark::State& state) {
    openFrom(state, "war-and-peace.pandoc-notes.fb2");
}

void BM_OpenWarAndPeaceCalibreFb2(benchmark::State& state) {
    openFrom(state, "war-and-peace.calibre.fb2");
}

// The same through the screen widget, shown in a window, until its page view holds the page.
void BM_OpenWarAndPeaceFb2Screen(benchmark::State& state) {
    const QString file =
        QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc-notes.fb2");
    if (!QFileInfo::exists(file)) return state.SkipWithError("corpus absent");
    Library library(file);
    QWidget window;
    window.resize(kArea);
    AppContext context(&window);
    context.provide<LibraryRepository>(library.repo.get());
    context.provide<SettingsStore>(library.store.get());
    window.show();
    for (auto _ : state) {
        auto* screen = new ReaderScreen(library.bookId, std::nullopt, &window,
                                        {nullptr, nullptr, &library.platform});
        screen->resize(kArea);
        screen->show();
        spinUntil([&] { return !screen->state().isLoading(); });
        if (screen->state().error()) {
            state.SkipWithError("the book did not open");
            delete screen;
            break;
        }
        state.PauseTiming();
        delete screen;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_OpenWarAndPeaceFb2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenWarAndPeaceCalibreFb2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenWarAndPeaceFb2Screen)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
