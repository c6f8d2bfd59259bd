#pragma once

// What the views of ui_snapshot share: the snapshot a view builds into, the registry of views,
// fixture books, a real library in the fixtures folder and the reader screen over one.

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "base/await_task.h"
#include "base/completion.h"
#include "base/detached_task.h"
#include "base/scheduler.h"
#include "l10n/add_books_messages.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/book_record.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/import/import_candidate.h"
#include "library/import/known_author.h"
#include "library/services/import_service.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/picture_cache.h"
#include "reader/layout/shared_styler.h"
#include "reader/reader_platform.h"
#include "reader/wake_lock.h"
#include "settings/preferences_store.h"
#include "settings/reading_theme.h"
#include "settings/settings_store.h"
#include "ui/common/app_header.h"
#include "ui/common/book_cover.h"
#include "ui/common/book_grid_tile.h"
#include "ui/common/book_list_tile.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/cover_cache.h"
#include "ui/common/drawn_cover.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/step_slider.h"
#include "ui/common/mascot_message.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/reader/actions/book_actions.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/scroll/scroll_reader.h"
#include "ui/shelf/add/add_books_flow.h"
#include "ui/shelf/add/placement_list.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace snap {

// What a view builder gets: the window's root and its hosts, and the fixture books.
struct Snapshot {
    QWidget* root;
    OverlayHost* overlays;
    SnackHost* snacks;
    QList<BookRecord> books;
    QString dir;  // a temporary folder for fixture files
    std::function<bool()> ready;
    std::vector<std::shared_ptr<void>> keep;  // what the view needs while it is shown
};

// One view: its name, its default size and the function that builds it.
struct View {
    const char* name;
    QSize size;
    void (*build)(Snapshot&);
};

// The views in the order they were registered.
std::vector<View>& registeredViews();

// Registers its views when the program starts: one static object per file of views.
struct ViewRegistration {
    ViewRegistration(std::initializer_list<View> views);
};

// Fills the root with one widget.
QWidget* fillRoot(Snapshot& s, QWidget* content);
// A padded column of widgets on the page background.
QWidget* columnOf(Snapshot& s, const QList<QWidget*>& widgets, int spacing = 16);
QWidget* caption(const QString& text);
// The picture viewer over the root with the picture, once it is decoded.
void showPictureViewer(Snapshot& s, const QByteArray& picture);
// Runs the event loop for a while (pictures decode on workers).
void runEventsFor(int milliseconds);
// A thumbnail picture of the fixtures: a made-up cover in a book's proportions.
QString thumbnailFile(const QString& dir, const QString& name, QColor top, QColor bottom);
QList<BookRecord> fixtureBooks(const QString& dir);
QList<BookRecord> manyBooks(const QList<BookRecord>& fixtures, int count);

// A page of the reading theme with a few paragraphs of text, as the reader paints it.
class FakePage : public QWidget {
public:
    explicit FakePage(const ReadingTheme& theme) : m_theme(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_theme.background);
        p.setPen(m_theme.textColor);
        p.setFont(themeFont(QStringLiteral("serif"), 18, 400));
        const QString text = QStringLiteral(
            "Well, Prince, so Genoa and Lucca are now just family estates of the Buonapartes. "
            "But I warn you, if you don't tell me that this means war, if you still try to "
            "defend the infamies and horrors perpetrated by that Antichrist — I really believe "
            "he is Antichrist — I will have nothing more to do with you.");
        QRect box = rect().adjusted(24, 20, -24, -46);
        for (int i = 0; i < 4 && box.height() > 0; ++i) {
            QRect used;
            p.drawText(box, Qt::TextWordWrap, text, &used);
            box.setTop(used.bottom() + 14);
        }
    }

private:
    ReadingTheme m_theme;
};

// A real library in the fixtures folder, provided in the root's context.
struct SnapshotLibrary {
    std::shared_ptr<LibraryPaths> paths;
    std::shared_ptr<LibraryRepository> repository;
    std::shared_ptr<ImportService> import;
    SystemShelfEnvironment environment;
};

std::shared_ptr<SnapshotLibrary> makeLibrary(Snapshot& s);
// Stores a fixture book; `opened` books are marked opened in the order of the calls.
BookRecord storeBook(SnapshotLibrary& library, const BookRecord& b, bool opened);
// The shelf screen over the environment, ready once it has left its spinner.
void showShelf(Snapshot& s, ShelfEnvironment& environment);
// A shelf with a few books, one of them being read with a bookmark.
void shelfFew(Snapshot& s);

// The reader screen over a library of its own in a temporary folder, kept until the picture
// is taken.
class ReaderLibrary {
public:
    // `stalled`: the database never opens, so the screen stays on its loading view.
    explicit ReaderLibrary(const QString& themeId, bool stalled = false) {
        auto p = paths;
        LibraryRepository::PathSupplier where = [p] { return p->databasePath(); };
        if (stalled) {
            where = []() -> QCoro::Task<QString> {
                Completion<QString> never;
                co_return co_await never;
            };
        }
        repo = std::make_unique<LibraryRepository>(where, paths);
        preferences.setBool(ReaderTapHint::preferenceKey(), true);
        preferences.setString(
            SettingsStore::kPreferenceKey,
            ReaderSettings::defaults().copyWith({.themeId = themeId}).toJsonText());
        store = SettingsStore::load(preferences);
    }

    // A record of a file written with `bytes`, or of a missing file without them.
    std::int64_t add(const QString& name, std::optional<QByteArray> bytes, BookFormat format) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        if (bytes) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(*bytes);
        }
        NewBook book;
        book.path = path;
        book.format = format;
        book.title = QStringLiteral("The Lighthouse Keeper");
        book.author = QStringLiteral("Anna Brandt");
        book.hash = QString(40, QLatin1Char('a'));
        return awaitTask(repo->insertBook(book)).id;
    }

    // The reader screen of the book filling the root, once it has opened (or failed).
    ReaderScreen* show(Snapshot& s, std::int64_t bookId, bool wait = true,
                       Scheduler* scheduler = nullptr) {
        auto* context = AppContext::find(s.root);
        context->provide<LibraryRepository>(repo.get());
        context->provide<SettingsStore>(store.get());
        context->provide<PreferencesStore>(&preferences);
        auto* screen =
            new ReaderScreen(bookId, std::nullopt, nullptr, {nullptr, scheduler, &platform});
        fillRoot(s, screen);
        s.root->show();
        QElapsedTimer waited;
        waited.start();
        while (wait && screen->state().isLoading() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return screen;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryPaths> paths =
        std::make_shared<LibraryPaths>(folderLibraryEnvironment(dir.path()));
    std::unique_ptr<LibraryRepository> repo;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    ReaderPlatform platform{noWakeLock(), [] { return nullptr; }};
};

// Made by the reader views; dropped after the picture, before the library it reads.
extern std::unique_ptr<ReaderLibrary> readerLibrary;

// A short fixture book of `rounds` rounds of five paragraphs under a two-line heading.
QByteArray fixtureFb2(int rounds = 3);
// The reader screen of a longer fixture book with the settings changed, then `then` on it.
void readerWith(Snapshot& s, const char* theme,
                std::function<ReaderSettings(const ReaderSettings&)> change,
                std::function<void(ReaderScreen&)> then = {});
ReaderSettings twoPages(const ReaderSettings& r);

}  // namespace snap
