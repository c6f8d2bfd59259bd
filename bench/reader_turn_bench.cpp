// Page turns in the reader screen at 1920 x 1080 with War and Peace (FB2) open, one page and two
// side by side. BM_TurnPage: a Right key to the reading page until the page is painted (the
// reading page with its layers rendered into an image), without the slide. BM_SlideFrame: one
// frame of the slide painted (old and new pages both moving), the clock moved 16 ms a frame.
// A real library in a temporary folder; the project's test font. Goal: both under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/app_context.h"
#include "app/await_task.h"
#include "app/scheduler.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "reader/layout/paginator.h"
#include "reader/reader_platform.h"
#include "reader/wake_lock.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_tap_hint.h"

namespace {

using namespace std::chrono_literals;

const QSize kScreen(1920, 1080);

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

// The book open in a reader screen filling a window, on a clock that moves only when told.
struct OpenBook {
    QTemporaryDir dir;
    std::shared_ptr<LibraryPaths> paths =
        std::make_shared<LibraryPaths>(std::make_shared<_Environment>(dir.path()));
    std::unique_ptr<LibraryRepository> repo;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    ReaderPlatform platform{std::make_shared<_NoWakeLock>(), [] { return nullptr; }};
    ManualScheduler scheduler;
    QWidget window;
    std::unique_ptr<AppContext> context;
    ReaderScreen* screen = nullptr;
    QImage frame{kScreen, QImage::Format_ARGB32_Premultiplied};

    OpenBook(const QString& file, bool slide, bool spread) {
        auto p = paths;
        repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, paths);
        const ReaderSettings settings = ReaderSettings::defaults().copyWith(
            {.fontFamily = serifFamily(),
             .animation = slide ? PageAnimation::slide : PageAnimation::none,
             .twoPageSpread = spread});
        preferences.setString(SettingsStore::kPreferenceKey, settings.toJsonText());
        preferences.setBool(ReaderTapHint::preferenceKey(), true);
        store = SettingsStore::load(preferences);
        NewBook book;
        book.path = file;
        book.format = BookFormat::fb2;
        book.title = QStringLiteral("Война и мир");
        book.sizeBytes = QFileInfo(file).size();
        book.hash = QString::fromLatin1(
            QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha1).toHex());
        const std::int64_t id = awaitTask(repo->insertBook(book)).id;
        window.resize(kScreen);
        context = std::make_unique<AppContext>(&window);
        context->provide<LibraryRepository>(repo.get());
        context->provide<SettingsStore>(store.get());
        screen = new ReaderScreen(id, std::nullopt, &window, {nullptr, &scheduler, &platform});
        screen->resize(kScreen);
        window.show();
        screen->show();
        spinUntil([&] { return !screen->state().isLoading(); });
    }
    ~OpenBook() {
        delete screen;
        awaitTask(repo->close());
    }

    bool ok() const { return !screen->state().error() && screen->state().page(); }
    void key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(screen->readingView(), &press);
    }
    // The reading page as the window shows it.
    void paint() {
        QPainter painter(&frame);
        screen->readingView()->render(&painter);
    }
    // Back to the book's start once the end is near.
    void rewindAtEnd() {
        const ReaderScreenState& state = screen->state();
        if (state.paginator()->next(*state.page())) return;
        screen->state()._jump(ReadingPosition::start());
    }
};

QString warAndPeace() {
    return QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc-notes.fb2");
}

void BM_TurnPage(benchmark::State& state) {
    if (!QFileInfo::exists(warAndPeace())) return state.SkipWithError("corpus absent");
    OpenBook book(warAndPeace(), false, state.range(0) != 0);
    if (!book.ok()) return state.SkipWithError("the book did not open");
    std::int64_t turns = 0;
    for (auto _ : state) {
        const PagePtr before = book.screen->state().page();
        book.key(Qt::Key_Right);
        book.paint();
        state.PauseTiming();
        turns += book.screen->state().page() != before;
        book.rewindAtEnd();
        state.ResumeTiming();
    }
    state.counters["turns"] = double(turns);
}

void BM_SlideFrame(benchmark::State& state) {
    if (!QFileInfo::exists(warAndPeace())) return state.SkipWithError("corpus absent");
    OpenBook book(warAndPeace(), true, state.range(0) != 0);
    if (!book.ok()) return state.SkipWithError("the book did not open");
    std::int64_t sliding = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!book.screen->state().outgoing()) {
            book.rewindAtEnd();
            book.key(Qt::Key_Right);
        }
        book.scheduler.advance(16ms);
        sliding += book.screen->state().outgoing() != nullptr;
        state.ResumeTiming();
        book.paint();
    }
    state.counters["sliding"] = double(sliding);
}

}  // namespace

BENCHMARK(BM_TurnPage)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideFrame)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
