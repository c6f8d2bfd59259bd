// Renders one named view of the interface offscreen, with fixture data, into a PNG: to look at
// what the screens show without starting the program.
//
//   ui_snapshot --list
//   ui_snapshot NAME --out FILE.png [--size WxH] [--lang de|en|ru|zh]
//
// A view is one row of kViews: its name, its default size and a function that builds it into
// the window's root (which has an application context, an overlay host and a snack host).

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

#include "app/app_context.h"
#include "app/app_header.h"
#include "app/app_theme.h"
#include "app/await_task.h"
#include "app/mascot_message.h"
#include "l10n/l10n.h"
#include "library/book_record.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "reader/reader_platform.h"
#include "reader/wake_lock.h"
#include "settings/preferences_store.h"
#include "settings/reading_theme.h"
#include "settings/settings_store.h"
#include "ui/common/book_cover.h"
#include "ui/common/book_grid_tile.h"
#include "ui/common/book_list_model.h"
#include "ui/common/book_list_tile.h"
#include "ui/common/book_tile_view.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/cover_cache.h"
#include "ui/common/drawn_cover.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/completion.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/step_slider.h"
#include "ui/reader/book_actions.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reader_tap_hint.h"

namespace {

// What a view builder gets: the window's root and its hosts, and the fixture books.
struct Snapshot {
    QWidget* root;
    OverlayHost* overlays;
    SnackHost* snacks;
    QList<BookRecord> books;
};

// Fills the root with one widget.
QWidget* _fill(Snapshot& s, QWidget* content) {
    auto* layout = new QVBoxLayout(s.root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return content;
}

// A padded column of widgets on the page background.
QWidget* _column(Snapshot& s, const QList<QWidget*>& widgets, int spacing = 16) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
    for (QWidget* w : widgets) column->addWidget(w);
    column->addStretch(1);
    return _fill(s, page);
}

QWidget* _caption(const QString& text) {
    auto* label = new ElidedLabel(text, TextRole::labelSmall, 1);
    return label;
}

// A thumbnail picture of the fixtures: a made-up cover in a book's proportions.
QString _thumbnail(const QString& dir, const QString& name, QColor top, QColor bottom) {
    QImage img(267, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QPointF(190, 120), 70, 70);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(QRectF(30, 260, 207, 10));
    p.drawRect(QRectF(30, 285, 150, 10));
    p.end();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    img.save(path);
    return path;
}

QList<BookRecord> _fixtureBooks(const QString& dir) {
    auto book = [](std::int64_t id, QString title, QString author) {
        BookRecord b;
        b.id = id;
        b.title = std::move(title);
        b.author = std::move(author);
        b.format = BookFormat::fb2;
        b.path = QStringLiteral("/books/%1.fb2").arg(id);
        return b;
    };
    QList<BookRecord> books;
    BookRecord war = book(1, QStringLiteral("Война и мир"), QStringLiteral("Лев Толстой"));
    war.status = BookStatus::reading;
    war.progress = 0.426;
    war.coverThumbPath =
        _thumbnail(dir, QStringLiteral("war"), QColor(0x7A, 0x2E, 0x1F), QColor(0x2A, 0x10, 0x0A));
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
    faust.coverThumbPath = _thumbnail(dir, QStringLiteral("faust"), QColor(0x21, 0x4E, 0x6B),
                                      QColor(0x0B, 0x1F, 0x2E));
    faust.status = BookStatus::reading;
    faust.progress = 0.07;
    books.append(faust);
    return books;
}

QList<BookRecord> _manyBooks(const QList<BookRecord>& fixtures, int count) {
    QList<BookRecord> books;
    for (int i = 0; i < count; ++i) {
        BookRecord b = fixtures[i % fixtures.size()];
        b.id = i + 1;
        books.append(b);
    }
    return books;
}

void _header(Snapshot& s) {
    auto* header = new AppHeader;
    header->setActions({new IconButton(KitIcon::search, QStringLiteral("Search")),
                        new IconButton(KitIcon::moreVert, QStringLiteral("Menu"))});
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addStretch(1);
    _fill(s, page);
}

void _mascotEmpty(Snapshot& s) {
    _fill(s, new MascotMessage(MascotPose::empty, QStringLiteral("Nothing here yet"),
                               QStringLiteral("Add books and they will show up on this shelf.")));
}

void _mascotError(Snapshot& s) {
    _fill(s, new MascotMessage(MascotPose::error, QStringLiteral("Couldn't open the book"),
                               QStringLiteral("the file is damaged or not a book at all"),
                               filledButton(QStringLiteral("Back to the shelf")),
                               new CopyDetailsButton(QStringLiteral("details"))));
}

void _cover(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 16, 16);
    for (const BookRecord& b : s.books) flow->addWidget(new BookCover(b, 100));
    _column(s, {_caption(QStringLiteral("BookCover 100 wide: thumbnails, drawn covers, a "
                                        "deleted thumbnail")),
                row});
}

void _drawnCovers(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 16, 16);
    const BookRecord& longBook = s.books[2];
    flow->addWidget(new DrawnCover(longBook.title, longBook.author, 120, 180));
    flow->addWidget(new DrawnCover(QStringLiteral("abc"), QStringLiteral("Pair four"), 100, 150));
    flow->addWidget(new DrawnCover(QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"), 100, 150));
    flow->addWidget(new DrawnCover(QStringLiteral("No author here"), QString(), 100, 150));
    flow->addWidget(
        new DrawnCover(QStringLiteral("Small cover"), QStringLiteral("Author"), 79, 118));
    flow->addWidget(new DrawnCover(QStringLiteral("Tiny"), QStringLiteral("Author"), 59, 88));
    _column(s, {_caption(QStringLiteral("DrawnCover 120, 100 x 4, 79 and 59 wide")), row});
}

void _listTiles(Snapshot& s) {
    auto* view = new BookTileView(BookTileDelegate::Mode::list);
    view->books()->setBooks(s.books);
    _fill(s, view);
}

void _gridTiles(Snapshot& s) {
    auto* view = new BookTileView(BookTileDelegate::Mode::grid);
    view->setCellSize(QSize(120, 216));
    view->books()->setBooks(_manyBooks(s.books, 24));
    _fill(s, view);
}

void _tileWidgets(Snapshot& s) {
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(grid, 12, 12);
    for (int i = 0; i < 3; ++i) {
        auto* tile = new BookGridTile(s.books[i], [] {});
        tile->setFixedSize(110, 200);
        flow->addWidget(tile);
    }
    _column(s,
            {new BookListTile(
                 s.books[0], [] {}, [] {}, [] {}),
             new BookListTile(
                 s.books[2], [] {}, [] {}),
             grid},
            0);
}

void _buttons(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 12, 12);
    flow->addWidget(filledButton(QStringLiteral("Add books")));
    flow->addWidget(outlinedButton(QStringLiteral("List only")));
    flow->addWidget(textButton(QStringLiteral("Cancel")));
    auto* disabled = filledButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    flow->addWidget(disabled);
    flow->addWidget(new IconButton(KitIcon::infoOutline, QStringLiteral("Info")));
    flow->addWidget(new IconButton(KitIcon::close, QStringLiteral("Close")));
    flow->addWidget(new IconButton(KitIcon::arrowBack, QStringLiteral("Back")));
    flow->addWidget(new IconButton(KitIcon::add, QStringLiteral("Add")));
    flow->addWidget(new CopyDetailsButton(QStringLiteral("details")));
    _column(s, {_caption(QStringLiteral("Buttons")), row});
}

void _chips(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 8, 8);
    const QStringList names{QStringLiteral("No series"), QStringLiteral("Лев Толстой"),
                            QStringLiteral("Frank Herbert"), QStringLiteral("曹雪芹"),
                            QStringLiteral("Johann Wolfgang von Goethe")};
    for (int i = 0; i < names.size(); ++i) {
        auto* chip = new Chip(names[i]);
        chip->setCheckable(true);
        chip->setChecked(i == 0);
        flow->addWidget(chip);
    }
    auto* segmented = new SegmentedControl;
    segmented->setSegments({{QStringLiteral("a"), QStringLiteral("Background color")},
                            {QStringLiteral("b"), QStringLiteral("Text color")}});
    segmented->setCurrentIndex(0);
    auto* three = new SegmentedControl;
    three->setShowCheckmark(false);
    three->setSegments({{QStringLiteral("l"), QStringLiteral("Left")},
                        {QStringLiteral("c"), QStringLiteral("Center")},
                        {QStringLiteral("j"), QStringLiteral("Justify")}});
    three->setCurrentIndex(2);
    _column(s, {_caption(QStringLiteral("Chips (wrapping)")), row,
                _caption(QStringLiteral("Segmented controls")), segmented, three});
}

void _slider(Snapshot& s) {
    auto* stepped = new StepSlider;
    stepped->setRange(10, 40, 30);
    stepped->setValue(18);
    auto* between = new StepSlider;
    between->setRange(0, 80, 40);
    between->setValue(25);
    auto* reader = new StepSlider;
    reader->setColors(AppTheme::light().primary, QColor(0xFF22607F), AppTheme::light().primary);
    reader->setValue(0.42);
    auto* dark = new QWidget;
    dark->setAutoFillBackground(true);
    QPalette pal = dark->palette();
    pal.setColor(QPalette::Window, AppTheme::light().brandBar);
    dark->setPalette(pal);
    auto* darkLayout = new QVBoxLayout(dark);
    darkLayout->addWidget(reader);
    auto* disabled = new StepSlider;
    disabled->setValue(0.3);
    disabled->setEnabled(false);
    _column(s, {_caption(QStringLiteral("10 to 40 in 30 steps at 18")), stepped,
                _caption(QStringLiteral("0 to 80 in 40 steps at 25 (between steps)")), between,
                _caption(QStringLiteral("Reader colours")), dark,
                _caption(QStringLiteral("Disabled")), disabled});
}

void _typography(Snapshot& s) {
    const std::pair<TextRole, const char*> roles[] = {
        {TextRole::displaySmall, "Display small"},   {TextRole::headlineMedium, "Headline medium"},
        {TextRole::headlineSmall, "Headline small"}, {TextRole::titleLarge, "Title large"},
        {TextRole::titleMedium, "Title medium"},     {TextRole::titleSmall, "Title small"},
        {TextRole::bodyLarge, "Body large"},         {TextRole::bodyMedium, "Body medium"},
        {TextRole::bodySmall, "Body small"},         {TextRole::labelLarge, "Label large"},
        {TextRole::labelMedium, "Label medium"},     {TextRole::labelSmall, "Label small"},
    };
    QList<QWidget*> widgets;
    for (const auto& [role, name] : roles)
        widgets.append(
            new ElidedLabel(QString::fromLatin1(name) + QStringLiteral(" · Мои книги"), role, 1));
    _column(s, widgets, 4);
}

void _elided(Snapshot& s) {
    const QString longText = QString(QStringLiteral("A title that goes on and on ")).repeated(8);
    auto* two = new ElidedLabel(longText, TextRole::titleMedium, 2);
    auto* one = new ElidedLabel(longText, TextRole::bodyMedium, 1);
    auto* centred = new ElidedLabel(QStringLiteral("Centred, three lines at most: ") + longText,
                                    TextRole::bodyLarge, 3);
    centred->setAlignment(Qt::AlignHCenter);
    auto* short2 = new ElidedLabel(QStringLiteral("Short title"), TextRole::titleMedium, 2);
    _column(s, {_caption(QStringLiteral("Two lines")), two, _caption(QStringLiteral("One line")),
                one, _caption(QStringLiteral("Centred, three lines")), centred,
                _caption(QStringLiteral("Short, two lines at most")), short2});
}

void _dialog(Snapshot& s) {
    _listTiles(s);
    auto* dialog = new DialogLayer(QStringLiteral("Delete “War and Peace”?"));
    dialog->setText(QStringLiteral(
        "The file will be deleted from the library folder. This book's bookmarks will go too. If "
        "you need the file, choose “List only”: it will stay in the folder."));
    dialog->addAction(textButton(QStringLiteral("Cancel")), 0);
    dialog->addAction(outlinedButton(QStringLiteral("List only")), 1);
    dialog->addAction(filledButton(QStringLiteral("Delete file")), 2);
    s.overlays->show(dialog);
}

void _bottomSheet(Snapshot& s) {
    _listTiles(s);
    auto* sheet = new BottomSheet;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 24);
    column->addWidget(new ElidedLabel(s.books[2].title, TextRole::titleLarge, 2));
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 8, 8);
    for (const QString& name : {QStringLiteral("Unread"), QStringLiteral("Planned"),
                                QStringLiteral("Reading"), QStringLiteral("Finished")}) {
        auto* chip = new Chip(name);
        chip->setCheckable(true);
        chip->setChecked(name == QStringLiteral("Finished"));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    column->addStretch(1);
    sheet->setContent(content);
    sheet->setDraggable(0.6, 0.4, 0.95);
    s.overlays->show(sheet);
    sheet->snackHost()->show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [] {});
}

void _snack(Snapshot& s) {
    _listTiles(s);
    s.snacks->show(QStringLiteral("Moved “Frank Herbert”: Dune Messiah"));
}

void _snackAction(Snapshot& s) {
    _listTiles(s);
    s.snacks->show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [] {});
}

// A page of the reading theme with a few paragraphs of text, as the reader paints it.
class _FakePage : public QWidget {
public:
    explicit _FakePage(const ReadingTheme& theme) : m_theme(theme) {}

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

QColor _barColor(const ReadingTheme& theme) {
    QColor c = theme.textColor;
    c.setAlphaF(0.6f);
    return c;
}

void _readerStatusBar(Snapshot& s) {
    const QDateTime nineOhFive(QDate(2025, 3, 7), QTime(9, 5));
    QList<QWidget*> rows;
    struct Row {
        const char* theme;
        QString text;
        std::optional<int> battery;
    };
    const Row bars[] = {
        {"paper", QStringLiteral("p. ≈11–12 of ≈340 · 3%"), std::nullopt},
        {"sepia",
         QStringLiteral("p. ≈211 of ≈340 · 62% · Book two, part three, chapter twenty-four, in "
                        "which the page text is much too long for the bar"),
         std::nullopt},
        {"night", QStringLiteral("p. 7 of 9 · 78%"), 57},
    };
    for (const Row& r : bars) {
        const ReadingTheme& theme = readingThemeById(QString::fromLatin1(r.theme));
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, theme.background);
        page->setPalette(pal);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(
            new ReaderStatusBar({r.text, nineOhFive, r.battery, _barColor(theme), 20}));
        rows << _caption(QString::fromLatin1(r.theme)) << page;
    }
    _column(s, rows, 8);
}

void _readerTapHint(Snapshot& s) {
    auto* screen = _fill(s, new _FakePage(readingThemeById(QStringLiteral("paper"))));
    auto* hint = new ReaderTapHint([] {}, screen);
    hint->setGeometry(QRect(QPoint(0, 0), s.root->size()));
    hint->show();
}

QByteArray _picturePng() {
    QImage img(900, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x2B, 0x4C, 0x7E));
    sky.setColorAt(1, QColor(0xE8, 0xA8, 0x7C));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE9, 0xA0));
    p.drawEllipse(QPointF(620, 380), 70, 70);
    p.setBrush(QColor(0x24, 0x30, 0x3A));
    QPolygonF hills;
    hills << QPointF(0, 600) << QPointF(0, 430) << QPointF(220, 340) << QPointF(430, 450)
          << QPointF(700, 360) << QPointF(900, 440) << QPointF(900, 600);
    p.drawPolygon(hills);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

void _readerImageViewer(Snapshot& s) {
    _fill(s, new _FakePage(readingThemeById(QStringLiteral("paper"))));
    auto* viewer = new ImageViewer(_picturePng());
    s.overlays->show(viewer);
    QEventLoop wait;
    QObject::connect(viewer, &ImageViewer::decoded, &wait, &QEventLoop::quit);
    if (viewer->isDecoding()) wait.exec();
}

void _readerBookInfo(Snapshot& s) {
    _fill(s, new _FakePage(readingThemeById(QStringLiteral("sepia"))));
    BookRecord book = s.books[1];
    book.format = BookFormat::epub;
    book.sizeBytes = 5500000;
    book.progress = 0.57;
    book.status = BookStatus::reading;
    book.annotation = QStringLiteral(
        "  The sequel to Dune: twelve years after his victory, Paul Atreides rules an empire "
        "that worships him, and sees where his visions lead.\n");
    s.overlays->show(makeBookInfoDialog(book));
}

void _readerBookStatus(Snapshot& s) {
    _fill(s, new _FakePage(readingThemeById(QStringLiteral("sepia"))));
    s.overlays->show(makeStatusDialog(BookStatus::reading));
}

void _readerBookFinished(Snapshot& s) {
    _fill(s, new _FakePage(readingThemeById(QStringLiteral("night"))));
    s.overlays->show(makeFinishedDialog());
}

// The reader screen over a library of its own in a temporary folder, kept until the picture
// is taken.
class _ReaderLibrary {
public:
    class Environment final : public LibraryEnvironment {
    public:
        explicit Environment(QString base) : m_base(std::move(base)) {}
        QString documentsDir() const override { return m_base + QStringLiteral("/Documents"); }
        QString appSupportDir() const override { return m_base + QStringLiteral("/Support"); }
        std::optional<QString> preference(const QString&) const override { return std::nullopt; }
        void setPreference(const QString&, const QString&) override {}

    private:
        QString m_base;
    };
    class NoWakeLock final : public WakeLock {
    public:
        QCoro::Task<> setHeld(bool) override { co_return; }
    };

    // `stalled`: the database never opens, so the screen stays on its loading view.
    explicit _ReaderLibrary(const QString& themeId, bool stalled = false) {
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
    ReaderScreen* show(Snapshot& s, std::int64_t bookId, bool wait = true) {
        auto* context = AppContext::find(s.root);
        context->provide<LibraryRepository>(repo.get());
        context->provide<SettingsStore>(store.get());
        context->provide<PreferencesStore>(&preferences);
        auto* screen =
            new ReaderScreen(bookId, std::nullopt, nullptr, {nullptr, nullptr, &platform});
        _fill(s, screen);
        s.root->show();
        QElapsedTimer waited;
        waited.start();
        while (wait && screen->state().isLoading() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return screen;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryPaths> paths =
        std::make_shared<LibraryPaths>(std::make_shared<Environment>(dir.path()));
    std::unique_ptr<LibraryRepository> repo;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    ReaderPlatform platform{std::make_shared<NoWakeLock>(), [] { return nullptr; }};
};

std::unique_ptr<_ReaderLibrary> g_readerLibrary;

QByteArray _fixtureFb2() {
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
    for (int round = 0; round < 3; ++round)
        for (const char* p : paragraphs) body += QByteArray("<p>") + p + "</p>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\"><description>"
           "<title-info><book-title>The Lighthouse Keeper</book-title></title-info>"
           "</description><body><section><title><p>Chapter One</p><p>The Lamp</p></title>" +
           body + "</section></body></FictionBook>";
}

void _readerPage(Snapshot& s, const char* theme) {
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QString::fromLatin1(theme));
    const std::int64_t id =
        g_readerLibrary->add(QStringLiteral("lighthouse.fb2"), _fixtureFb2(), BookFormat::fb2);
    g_readerLibrary->show(s, id);
}

void _readerPagePaper(Snapshot& s) { _readerPage(s, "paper"); }
void _readerPageNight(Snapshot& s) { _readerPage(s, "night"); }

void _readerLoading(Snapshot& s) {
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QStringLiteral("paper"), true);
    g_readerLibrary->show(s, 1, false);
}

void _readerErrorMissing(Snapshot& s) {
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QStringLiteral("paper"));
    const std::int64_t id = g_readerLibrary->add(QStringLiteral("The Lighthouse Keeper.epub"),
                                                 std::nullopt, BookFormat::epub);
    g_readerLibrary->show(s, id);
}

void _readerErrorDamaged(Snapshot& s) {
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QStringLiteral("paper"));
    const std::int64_t id = g_readerLibrary->add(
        QStringLiteral("broken.fb2"), QByteArray("<FictionBook><body><p>cut"), BookFormat::fb2);
    g_readerLibrary->show(s, id);
}

struct View {
    const char* name;
    QSize size;
    void (*build)(Snapshot&);
};

// One row per view.
const View kViews[] = {
    {"header", {800, 160}, _header},
    {"mascot-empty", {600, 600}, _mascotEmpty},
    {"mascot-error", {600, 640}, _mascotError},
    {"cover", {800, 260}, _cover},
    {"drawn-covers", {800, 280}, _drawnCovers},
    {"list-tiles", {480, 640}, _listTiles},
    {"grid-tiles", {800, 640}, _gridTiles},
    {"tile-widgets", {480, 520}, _tileWidgets},
    {"kit-buttons", {640, 240}, _buttons},
    {"kit-chips", {520, 300}, _chips},
    {"kit-slider", {480, 420}, _slider},
    {"kit-typography", {600, 560}, _typography},
    {"kit-elided", {420, 460}, _elided},
    {"kit-dialog", {800, 600}, _dialog},
    {"kit-bottom-sheet", {800, 700}, _bottomSheet},
    {"kit-snack", {640, 480}, _snack},
    {"kit-snack-action", {640, 480}, _snackAction},
    {"reader-status-bar", {480, 260}, _readerStatusBar},
    {"reader-tap-hint", {900, 640}, _readerTapHint},
    {"reader-image-viewer", {800, 600}, _readerImageViewer},
    {"reader-book-info", {800, 640}, _readerBookInfo},
    {"reader-book-status", {800, 600}, _readerBookStatus},
    {"reader-book-finished", {800, 600}, _readerBookFinished},
    {"reader-page", {900, 700}, _readerPagePaper},
    {"reader-page-night", {900, 700}, _readerPageNight},
    {"reader-loading", {700, 600}, _readerLoading},
    {"reader-error-missing", {700, 720}, _readerErrorMissing},
    {"reader-error-damaged", {700, 720}, _readerErrorDamaged},
};

int _usage() {
    std::fprintf(stderr,
                 "usage: ui_snapshot --list\n"
                 "       ui_snapshot NAME --out FILE.png [--size WxH] [--lang de|en|ru|zh]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("--list")) {
        for (const View& v : kViews) std::printf("%s\n", v.name);
        return 0;
    }
    if (args.isEmpty()) return _usage();
    const View* view = nullptr;
    for (const View& v : kViews)
        if (args[0] == QLatin1String(v.name)) view = &v;
    if (!view) {
        std::fprintf(stderr, "unknown view %s (see --list)\n", qPrintable(args[0]));
        return 2;
    }
    QString out;
    QSize size = view->size;
    QString lang = QStringLiteral("en");
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = args.value(i + 1);
        if (a == QStringLiteral("--out")) {
            out = value;
        } else if (a == QStringLiteral("--size")) {
            const QStringList parts = value.split(QLatin1Char('x'));
            if (parts.size() != 2) return _usage();
            size = QSize(parts[0].toInt(), parts[1].toInt());
            if (size.isEmpty()) return _usage();
        } else if (a == QStringLiteral("--lang")) {
            lang = value;
        } else {
            return _usage();
        }
        ++i;
    }
    const auto locale = L10n::fromSetting(lang);
    if (out.isEmpty() || !locale) return _usage();

    AppTheme::light().apply(app);
    L10n::use(*locale);
    QTemporaryDir fixtures;
    CoverCache::shared().setSynchronous(true);

    QWidget root;
    root.setAutoFillBackground(true);
    root.resize(size);
    AppContext context(&root);
    Snapshot s{&root, new OverlayHost(&root), new SnackHost(&root), _fixtureBooks(fixtures.path())};
    view->build(s);
    root.show();
    // Let layouts settle, covers load and deferred deletions run.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        CoverCache::shared().waitForLoads();
    }
    const QImage picture = root.grab().toImage();
    // Screens go before the library they read.
    qDeleteAll(root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    g_readerLibrary.reset();
    if (!picture.save(out, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
