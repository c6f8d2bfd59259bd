// What the views share: fixture books, a library of their own and the reader over it.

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
#include "ui_snapshot/snapshot.h"

namespace snap {

// Prepares what a view needs before its picture is taken: made-up books, cover images, a library
// on disk and the screens placed over them. Static ViewRegistration objects add views to one
// shared list. A shelf view first builds a library with makeLibrary, fills it through storeBook
// and only then calls showShelf; a reader view goes through readerWith, which changes the
// settings, adds a generated book and opens it. Repository and settings work is awaited at each
// step, so a later step finds the earlier one finished.
std::vector<View>& registeredViews() {
    // Built on the first call, because registrations are namespace-scope objects in several source
    // files and the order in which those files are initialised is not fixed. A plain global list
    // might not exist yet when the first one runs.
    static std::vector<View> views;
    return views;
}

// Appends to the shared list, so one file can register a whole batch, as text_views does with four
// views. Order holds within a batch but not between files.
ViewRegistration::ViewRegistration(std::initializer_list<View> views) {
    registeredViews().insert(registeredViews().end(), views);
}

// Fills the root with one widget.
QWidget* fillRoot(Snapshot& s, QWidget* content) {
    // A widget takes one layout, so the root can be filled once per snapshot; Qt refuses a second
    // layout on it. Adding the content also makes it a child of the root, which then owns it.
    auto* layout = new QVBoxLayout(s.root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return content;
}

// A padded column of widgets on the page background.
QWidget* columnOf(Snapshot& s, const QList<QWidget*>& widgets, int spacing) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
    for (QWidget* w : widgets) column->addWidget(w);
    // The stretch takes the height left over, which keeps the widgets at the top instead of
    // spreading them down the page.
    column->addStretch(1);
    return fillRoot(s, page);
}

QWidget* caption(const QString& text) {
    auto* label = new ElidedLabel(text, TextRole::labelSmall, 1);
    return label;
}

// A thumbnail picture of the fixtures: a made-up cover in a book's proportions.
void showPictureViewer(Snapshot& s, const QByteArray& picture) {
    auto* viewer = new ImageViewer(picture);
    s.overlays->show(viewer);
    QEventLoop wait;
    // Connected before the check below. The loop is entered only while decoding is still going on;
    // if it had already ended, waiting for its signal would block for good.
    QObject::connect(viewer, &ImageViewer::decoded, &wait, &QEventLoop::quit);
    if (viewer->isDecoding()) wait.exec();
}

// Keeps the event loop turning for at least the given time; a slow handler can make it longer.
// Zero or a negative value returns at once without handling an event.
void runEventsFor(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString thumbnailFile(const QString& dir, const QString& name, QColor top, QColor bottom) {
    // A new QImage holds undefined pixels. The gradient below covers the whole 267 by 400 area, so
    // none of them reach the file.
    QImage img(267, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // Translucent white and, further down, translucent black tint the gradient, so the same shapes
    // suit any pair of colours. The circle reaches x = 260 of 267, and the longer bar leaves 30
    // pixels on either side.
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QPointF(190, 120), 70, 70);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(QRectF(30, 260, 207, 10));
    p.drawRect(QRectF(30, 285, 150, 10));
    // Painting is finished before the image is read for saving.
    p.end();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    img.save(path);
    return path;
}

// Order matters: shelfFew picks from s.books by index and takes index 0 for the war novel, its
// place here. Ids start at 1, so each is one above its index. The cover pictures are written into
// `dir`, which must already exist.
QList<BookRecord> fixtureBooks(const QString& dir) {
    auto book = [](std::int64_t id, QString title, QString author) {
        BookRecord b;
        b.id = id;
        b.title = std::move(title);
        b.author = std::move(author);
        b.format = BookFormat::fb2;
        // Only a name made from the id, such as /books/3.fb2 for id 3; no book file is written
        // here.
        b.path = QStringLiteral("/books/%1.fb2").arg(id);
        return b;
    };
    QList<BookRecord> books;
    BookRecord war = book(1, QStringLiteral("Война и мир"), QStringLiteral("Лев Толстой"));
    war.status = BookStatus::reading;
    war.progress = 0.426;
    war.coverThumbPath = thumbnailFile(dir, QStringLiteral("war"), QColor(0x7A, 0x2E, 0x1F),
                                       QColor(0x2A, 0x10, 0x0A));
    books.append(war);
    BookRecord dune = book(2, QStringLiteral("Dune Messiah"), QStringLiteral("Frank Herbert"));
    dune.series = QStringLiteral("Dune");
    dune.seriesIndex = 2;
    dune.status = BookStatus::planned;
    books.append(dune);
    BookRecord longTitle =
        book(3,
             QStringLiteral("The Extraordinary and Thoroughly Documented Adventures of a Small "
                            "Lighthouse Keeper Who Read Every Book Ever Written Twice"),
             QStringLiteral("Anonymous"));
    longTitle.series = QStringLiteral("Lighthouse Chronicles");
    // A fractional number, between two whole volumes, so code that shows or sorts series numbers
    // can't assume integers.
    longTitle.seriesIndex = 2.5;
    longTitle.status = BookStatus::finished;
    longTitle.progress = 1.0;
    books.append(longTitle);
    BookRecord chinese = book(4, QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"));
    books.append(chinese);
    BookRecord noAuthor = book(5, QStringLiteral("Notes without an author"), QString());
    noAuthor.coverThumbPath = dir + QStringLiteral("/deleted.png");  // the file is gone
    books.append(noAuthor);
    BookRecord faust =
        book(6, QStringLiteral("Faust"), QStringLiteral("Johann Wolfgang von Goethe"));
    faust.coverThumbPath = thumbnailFile(dir, QStringLiteral("faust"), QColor(0x21, 0x4E, 0x6B),
                                         QColor(0x0B, 0x1F, 0x2E));
    faust.status = BookStatus::reading;
    faust.progress = 0.07;
    books.append(faust);
    return books;
}

// Repeats the fixtures in turn under new ids: with six fixtures and a count of 8, books 7 and 8
// are copies of the first two. Everything but the id is repeated, paths included. The fixtures
// must not be empty unless the count is zero, since the index is taken modulo their number.
QList<BookRecord> manyBooks(const QList<BookRecord>& fixtures, int count) {
    QList<BookRecord> books;
    for (int i = 0; i < count; ++i) {
        BookRecord b = fixtures[i % fixtures.size()];
        b.id = i + 1;
        books.append(b);
    }
    return books;
}

std::shared_ptr<SnapshotLibrary> makeLibrary(Snapshot& s) {
    auto library = std::make_shared<SnapshotLibrary>();
    library->paths = std::make_shared<LibraryPaths>(
        folderLibraryEnvironment(s.dir + QStringLiteral("/library")));
    // The lambda holds its own share of the paths. Capturing `library` instead would make a cycle,
    // as the library owns the repository that keeps the lambda, and neither would be freed.
    auto paths = library->paths;
    library->repository =
        std::make_shared<LibraryRepository>([paths] { return paths->databasePath(); }, paths);
    library->import = std::make_shared<ImportService>(*library->repository, library->paths);
    AppContext& context = AppContext::of(s.root);
    // The context is handed plain pointers, so ownership stays with the library object. The copy
    // put in s.keep holds it alive after the calling view function returns.
    context.provide<LibraryPaths>(library->paths.get());
    context.provide<LibraryRepository>(library->repository.get());
    context.provide<ImportService>(library->import.get());
    s.keep.push_back(library);
    return library;
}

// Stores a fixture book; `opened` books are marked opened in the order of the calls.
BookRecord storeBook(SnapshotLibrary& library, const BookRecord& b, bool opened) {
    NewBook book;
    // Built from id and title rather than taken from the record, so the copies made by manyBooks,
    // which share a path, are stored under different ones.
    book.path = QStringLiteral("/books/%1-%2.fb2").arg(b.id).arg(qHash(b.title));
    book.format = b.format;
    book.title = b.title;
    book.author = b.author;
    book.series = b.series;
    book.seriesIndex = b.seriesIndex;
    // Sizes grow with the id so that books differ: id 1 gives 253519 bytes, id 6 gives 621114.
    book.sizeBytes = 180000 + b.id * 73519;
    // The id padded with zeros to 40 characters, so books with different ids never share a hash.
    book.hash = QString::number(b.id).rightJustified(40, QLatin1Char('0'));
    book.coverThumbPath = b.coverThumbPath;
    LibraryRepository& repo = *library.repository;
    // Later calls use the id from the stored record, not the fixture's. The record returned to the
    // caller dates from the insert, so it does not show the status, opening or progress set below.
    const BookRecord stored = awaitTask(repo.insertBook(book));
    if (b.status != BookStatus::unread) awaitTask(repo.setStatus(stored.id, b.status));
    if (opened) awaitTask(repo.markOpened(stored.id));
    if (b.progress > 0) awaitTask(repo.savePosition(stored.id, b.progress));
    return stored;
}

void showShelf(Snapshot& s, ShelfEnvironment& environment) {
    auto* screen = new ShelfScreen(environment);
    fillRoot(s, screen);
    // Left for the snapshot's owner to poll: the shelf counts as ready once it has left its
    // loading view. It captures the screen by plain pointer, so it must not be called after the
    // screen is gone.
    s.ready = [screen] { return screen->view() != ShelfScreen::View::loading; };
}

// Everything is stored before the shelf is shown, so its first load already finds the books, the
// reading time and the bookmark.
void shelfFew(Snapshot& s) {
    auto library = makeLibrary(s);
    // Opened oldest first, so the war novel is the one being read.
    storeBook(*library, s.books[1], true);
    storeBook(*library, s.books[5], true);
    storeBook(*library, s.books[3], false);
    storeBook(*library, s.books[2], true);
    const BookRecord war = storeBook(*library, s.books[0], true);
    LibraryRepository& repo = *library->repository;
    // 2 hours 25 minutes given in seconds, 8700 in all.
    awaitTask(repo.addReadingTime(war.id, 2 * 3600 + 25 * 60));
    Bookmark mark;
    mark.bookId = war.id;
    mark.position = ReadingPosition{12, 0};
    mark.excerpt = QStringLiteral("Eh bien, mon prince.");
    mark.createdAt = QDateTime::currentDateTime();
    awaitTask(repo.addBookmark(mark));
    showShelf(s, library->environment);
}

// Shared by the reader views, here and in text_views, and kept outside them so that the library
// outlives the function that set it up. Assigning a new one destroys the previous library.
std::unique_ptr<ReaderLibrary> readerLibrary;

// Repeats five paragraphs `rounds` times in a single section: 8 rounds give 40 paragraphs, while
// zero leaves just the chapter title.
QByteArray fixtureFb2(int rounds) {
    QByteArray body;
    const char* paragraphs[] = {
        "The lamp at the top of the tower had burned for ninety years without a single night "
        "of rest, and Marta had tended it for the last thirty of them.",
        "Every evening she climbed the hundred and twelve steps with a can of oil, a clean "
        "cloth and a book under her arm. The oil was for the lamp, the cloth for the glass, "
        "and the book was for the long hours between the last ship of the day and the first "
        "one of the morning.",
        "She read slowly, the way her father had taught her: one page, then a look at the sea, "
        "then the next page. The sea never minded the interruptions.",
        "On the night this story begins, the book was a thick volume of letters that a "
        "traveller had left at the harbour inn, and the sea was restless.",
        "“Read me the one about the winter,” said the boy who had followed her up the stairs, "
        "and she found the place without looking for it.",
    };
    // The text goes into the XML unescaped, so a new paragraph must not contain a bare ampersand
    // or angle bracket.
    for (int round = 0; round < rounds; ++round)
        for (const char* p : paragraphs) body += QByteArray("<p>") + p + "</p>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\"><description>"
           "<title-info><book-title>The Lighthouse Keeper</book-title></title-info>"
           "</description><body><section><title><p>Chapter One</p><p>The Lamp</p></title>" +
           body + "</section></body></FictionBook>";
}

// The reader screen of a longer fixture book with the settings changed, then `then` on it.
void readerWith(Snapshot& s, const char* theme,
                std::function<ReaderSettings(const ReaderSettings&)> change,
                std::function<void(ReaderScreen&)> then) {
    readerLibrary = std::make_unique<ReaderLibrary>(QString::fromLatin1(theme));
    // Awaited before the book is opened, so the screen starts with the changed settings instead of
    // being laid out again.
    awaitTask(readerLibrary->store->update(std::move(change)));
    const std::int64_t id =
        readerLibrary->add(QStringLiteral("lighthouse.fb2"), fixtureFb2(8), BookFormat::fb2);
    ReaderScreen* screen = readerLibrary->show(s, id);
    // One pass of pending events lets the screen get on with loading. `then` may be empty, and it
    // is skipped if the book is still loading after this pass.
    QCoreApplication::processEvents();
    if (then && !screen->state().isLoading()) then(*screen);
}

// Has the shape of readerWith's `change` argument, so it can be passed there directly. Settings
// not named here keep their values.
ReaderSettings twoPages(const ReaderSettings& r) {
    return r.copyWith({.animation = PageAnimation::none, .twoPageSpread = true});
}

}  // namespace snap
