// Renders one named view of the interface offscreen, with fixture data, into a PNG: to look at
// what the screens show without starting the program.
//
//   ui_snapshot --list
//   ui_snapshot NAME --out FILE.png [--size WxH] [--lang de|en|ru|zh]
//
// A view is one row of kViews: its name, its default size and a function that builds it into
// the window's root (which has an application context, an overlay host and a snack host). A view
// that loads something sets `ready`; the picture is taken once it answers true.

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

#include "app/app_context.h"
#include "app/app_header.h"
#include "app/app_theme.h"
#include "app/await_task.h"
#include "app/detached_task.h"
#include "app/mascot_message.h"
#include "app/navigation_stack.h"
#include "app/scheduler.h"
#include "l10n/add_books_messages.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/book_record.h"
#include "library/import_candidate.h"
#include "library/import_service.h"
#include "library/known_author.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/picture_cache.h"
#include "reader/layout/shared_styler.h"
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
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/reader/book_actions.h"
#include "ui/reader/image_viewer.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_status_bar.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/scroll_reader.h"
#include "ui/shelf/add_books_flow.h"
#include "ui/shelf/author_series_dialog.h"
#include "ui/shelf/placement_list.h"
#include "ui/shelf/placement_screen.h"
#include "ui/shelf/shelf_environment.h"
#include "ui/shelf/shelf_screen.h"

namespace {

// What a view builder gets: the window's root and its hosts, and the fixture books.
struct Snapshot {
    // Lives on the stack of main, which sizes it before the builder runs. A widget takes one
    // layout, so a builder goes through _fill exactly once, directly or by way of a helper such as
    // _listTiles.
    QWidget* root;
    // Dialogs, sheets and the image viewer are shown through this host and not added to the root's
    // layout, so the page beneath them keeps the full window.
    OverlayHost* overlays;
    SnackHost* snacks;
    // The six records of _fixtureBooks in their fixed order. Builders pick them by index (0 has a
    // thumbnail and is being read, 1 is planned, 2 has the very long title), so reordering or
    // removing one changes several views.
    QList<BookRecord> books;
    // Path of the QTemporaryDir in main. The folder goes away at the end of the run, so nothing
    // written here may be needed later.
    QString dir;  // a temporary folder for fixture files
    // Left empty by a view that is complete when its builder returns. Otherwise main calls it over
    // and over, for 15 seconds at most, so it must return at once and bear being called again
    // after side effects it has already made.
    std::function<bool()> ready;
    // A shared_ptr<void> keeps the deleter of the type it was made from, so unrelated objects can
    // share this list and are still destroyed properly. They are released when main ends, after it
    // has deleted the widgets that use them.
    std::vector<std::shared_ptr<void>> keep;  // what the view needs while it is shown
};

// Fills the root with one widget.
QWidget* _fill(Snapshot& s, QWidget* content) {
    // Building the layout with the root as parent installs it there, and addWidget makes the
    // content a child of the root. The root owns the content from here on, and main deletes it
    // with the other direct children.
    auto* layout = new QVBoxLayout(s.root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Handing the same pointer back lets a caller place something on top of the content, as
    // _readerTapHint does.
    return content;
}

// A padded column of widgets on the page background.
QWidget* _column(Snapshot& s, const QList<QWidget*>& widgets, int spacing = 16) {
    // Starts without a parent. Each widget added below becomes a child of this page, and _fill
    // passes the page to the root, so callers give up ownership of everything in the list.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
    for (QWidget* w : widgets) column->addWidget(w);
    // The stretch takes up the spare height. Without it the layout would spread the widgets over
    // the whole window instead of keeping them together at the top.
    column->addStretch(1);
    return _fill(s, page);
}

// Limited to one line, so a long caption is cut short in a narrow window and does not push the
// samples down.
QWidget* _caption(const QString& text) {
    auto* label = new ElidedLabel(text, TextRole::labelSmall, 1);
    return label;
}

// A thumbnail picture of the fixtures: a made-up cover in a book's proportions.
QString _thumbnail(const QString& dir, const QString& name, QColor top, QColor bottom) {
    // 267 by 400 is a 2:3 cover. A new QImage holds undefined pixels, so the gradient has to fill
    // the whole rectangle before the shapes are drawn.
    QImage img(267, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // The circle and the bars are partly transparent and take on the tint of the gradient below,
    // so the same drawing works for each pair of colours.
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QPointF(190, 120), 70, 70);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(QRectF(30, 260, 207, 10));
    p.drawRect(QRectF(30, 285, 150, 10));
    // Painting has to be finished before the image is saved.
    p.end();
    // The name alone tells thumbnails apart: a second call with the same name in the same folder
    // overwrites the first picture.
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    img.save(path);
    return path;
}

// Between them the records cover the cases a tile has to deal with: a thumbnail, no thumbnail, a
// path with no file behind it, a missing author, a fractional series number, a title far too long,
// and Cyrillic and Chinese text.
QList<BookRecord> _fixtureBooks(const QString& dir) {
    // Fills what the records have in common. The path is derived from the id, so id 2 gives
    // /books/2.fb2; no such file is written, since the views that use these records directly need
    // just their fields.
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
    // A half number shows how a series index that is not whole is written out, next to the plain 2
    // of the book before.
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

// Repeats the fixtures in turn until there are `count` records. Six fixtures and a count of 24
// show each book four times, and the seventh entry is the first book again with id 7. The fixtures
// must not be empty, because their size is the divisor.
QList<BookRecord> _manyBooks(const QList<BookRecord>& fixtures, int count) {
    QList<BookRecord> books;
    for (int i = 0; i < count; ++i) {
        BookRecord b = fixtures[i % fixtures.size()];
        // The copies would share the ids of their originals, so each gets its position plus one,
        // which keeps ids unique within the list. Path and title stay those of the original.
        b.id = i + 1;
        books.append(b);
    }
    return books;
}

// The stretch below the header leaves it at its natural height, so the picture shows the bar as it
// sits at the top of a window and not stretched over it.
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

// Draws covers straight from a title and an author, without a record. The sizes keep the 2:3
// shape: 120 by 180 and 100 by 150 exactly, while 79 and 59 wide would need 118.5 and 88.5 and are
// rounded down to 118 and 88.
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

// Also the backdrop of the dialog, sheet and snack views. It calls _fill itself, so those builders
// must not fill the root again.
void _listTiles(Snapshot& s) {
    auto* view = new BookTileView(BookTileDelegate::Mode::list);
    view->books()->setBooks(s.books);
    _fill(s, view);
}

// At the default width of 800 no more than six cells of 120 fit side by side, so 24 books take at
// least four rows. Four rows of 216 are 864 high, more than the 640 of the window, and the list
// runs past the bottom edge.
void _gridTiles(Snapshot& s) {
    auto* view = new BookTileView(BookTileDelegate::Mode::grid);
    view->setCellSize(QSize(120, 216));
    view->books()->setBooks(_manyBooks(s.books, 24));
    _fill(s, view);
}

// Shows the tiles that are widgets of their own, in contrast to the ones BookTileView paints
// through its delegate. The callbacks are empty because nothing is clicked. The two list tiles
// take three and two of them, so both ways of constructing the tile are used.
void _tileWidgets(Snapshot& s) {
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(grid, 12, 12);
    for (int i = 0; i < 3; ++i) {
        auto* tile = new BookGridTile(s.books[i], [] {});
        // A flow layout has no cells to impose a size, so each grid tile gets a fixed one here.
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

// The chip names differ in length and script so that the row has to wrap at the default width. One
// chip is checked, to show both states side by side.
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
    // The second control shows the selection without a check mark, and with the last segment
    // chosen, so the two styles can be compared in one picture.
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
    // The third argument is the number of steps: 10 to 40 in 30 steps moves by 1, so 18 lies on a
    // step.
    stepped->setRange(10, 40, 30);
    stepped->setValue(18);
    auto* between = new StepSlider;
    // 0 to 80 in 40 steps moves by 2. The value 25 then falls between 24 and 26, which shows where
    // the slider puts a value that is on no step.
    between->setRange(0, 80, 40);
    between->setValue(25);
    auto* reader = new StepSlider;
    reader->setColors(AppTheme::light().primary, QColor(0xFF22607F), AppTheme::light().primary);
    // No range is set for this slider or for the disabled one, so both values rely on the slider's
    // default range.
    reader->setValue(0.42);
    auto* dark = new QWidget;
    // A plain QWidget paints no background unless this is set. With it, the Window colour of the
    // palette below fills the strip behind the slider.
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

// One line per text role, each label in the role it names. The Cyrillic words after the name show
// both alphabets in the same style.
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

// The 28 characters repeated 8 times make 224, too long for one or two lines at the default width
// of 420, so the long labels have to cut their text. The last label is the opposite case: short
// text that leaves its second line unused.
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

// The tile list is put in place first, so the dialog has something to cover and its backdrop can
// be seen.
void _dialog(Snapshot& s) {
    _listTiles(s);
    auto* dialog = new DialogLayer(QStringLiteral("Delete “War and Peace”?"));
    dialog->setText(QStringLiteral(
        "The file will be deleted from the library folder. This book's bookmarks will go too. If "
        "you need the file, choose “List only”: it will stay in the folder."));
    // The actions are numbered 0 to 2 from the harmless choice to the one that deletes, and each
    // has a different button style.
    dialog->addAction(textButton(QStringLiteral("Cancel")), 0);
    dialog->addAction(outlinedButton(QStringLiteral("List only")), 1);
    dialog->addAction(filledButton(QStringLiteral("Delete file")), 2);
    s.overlays->show(dialog);
}

// The sheet is complete before it is handed to the overlay host: content first, then the drag
// settings, then show.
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
        // Compares by text to pick the one checked chip, so the word here has to match the entry
        // in the list above exactly.
        chip->setChecked(name == QStringLiteral("Finished"));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    column->addStretch(1);
    sheet->setContent(content);
    sheet->setDraggable(0.6, 0.4, 0.95);
    s.overlays->show(sheet);
    // Shown on the sheet's own snack host and not on that of the window, so the message belongs to
    // the sheet. The Undo callback is empty because nothing is clicked here.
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
    // Takes a copy of the theme, so the page does not depend on how long the caller's reference
    // stays valid.
    explicit _FakePage(const ReadingTheme& theme) : m_theme(theme) {}

protected:
    // Draws the same paragraph up to four times, one below the other. Each pass draws into what is
    // left of the box, learns from drawText how much was used, and moves the top edge down. If a
    // paragraph ends at y 119, the next starts at 133. The loop stops early once no height is
    // left.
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
        // The bottom margin of 46 is larger than the 20 at the top, which leaves an empty strip
        // under the text. In a window of 900 by 640 the box is 852 wide and 574 high.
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

// Uses the theme's own text colour at 60 percent opacity, so the bar looks fainter than the page
// text on light and dark themes alike without a separate colour for each.
QColor _barColor(const ReadingTheme& theme) {
    QColor c = theme.textColor;
    c.setAlphaF(0.6f);
    return c;
}

void _readerStatusBar(Snapshot& s) {
    // A fixed moment keeps the picture the same on each run. Five past nine has one digit in both
    // the hour and the minute, which is where padding of the clock shows.
    const QDateTime nineOhFive(QDate(2025, 3, 7), QTime(9, 5));
    QList<QWidget*> rows;
    // One bar to draw: the id of the reading theme, the text, and the battery charge in percent,
    // which is left out where the bar should show none.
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
        // The caption goes into the list just before its bar, because _column lays the widgets out
        // in list order.
        rows << _caption(QString::fromLatin1(r.theme)) << page;
    }
    _column(s, rows, 8);
}

void _readerTapHint(Snapshot& s) {
    auto* screen = _fill(s, new _FakePage(readingThemeById(QStringLiteral("paper"))));
    auto* hint = new ReaderTapHint([] {}, screen);
    // The page has not been laid out while the builder runs, so its own size says nothing yet. The
    // root already has its final size, and the hint takes that, as no layout manages it.
    hint->setGeometry(QRect(QPoint(0, 0), s.root->size()));
    hint->show();
}

// Draws a small landscape and encodes it in memory, so views that need an embedded picture have
// one without a file. The image viewer and the scroll reader both use it.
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
    // Drawn after the sun so that the hills cover its lower part. The sun reaches from y 310 to
    // 450, and at its centre, x 620, the ridge lies at about 387.
    QPolygonF hills;
    hills << QPointF(0, 600) << QPointF(0, 430) << QPointF(220, 340) << QPointF(430, 450)
          << QPointF(700, 360) << QPointF(900, 440) << QPointF(900, 600);
    p.drawPolygon(hills);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name from which the format could be taken, so it has to be named.
    img.save(&buffer, "PNG");
    return bytes;
}

void _readerImageViewer(Snapshot& s) {
    _fill(s, new _FakePage(readingThemeById(QStringLiteral("paper"))));
    auto* viewer = new ImageViewer(_picturePng());
    s.overlays->show(viewer);
    // The image is decoded after the viewer is created, so the builder runs a local event loop
    // until it is done. Otherwise the picture might be taken too early.
    QEventLoop wait;
    QObject::connect(viewer, &ImageViewer::decoded, &wait, &QEventLoop::quit);
    // The check matters: if decoding has already ended, its signal has gone by and the loop would
    // wait for one that does not come.
    if (viewer->isDecoding()) wait.exec();
}

void _readerBookInfo(Snapshot& s) {
    _fill(s, new _FakePage(readingThemeById(QStringLiteral("sepia"))));
    // Works on a copy, so the changes for this dialog leave the fixture list alone.
    BookRecord book = s.books[1];
    book.format = BookFormat::epub;
    book.sizeBytes = 5500000;
    book.progress = 0.57;
    book.status = BookStatus::reading;
    // The blanks at the start and the line break at the end are deliberate: annotations in real
    // book files often have them, and the dialog shows how they are treated.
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

// The placement screen's fixtures: analysed files of one run and the library's names.
ImportCandidate _candidate(const QString& file, const QString& title, const QStringList& authors,
                           std::optional<QString> series = std::nullopt,
                           std::optional<double> index = std::nullopt) {
    // Builds by hand what analysing a file would give. The bytes are just the title's text, since
    // format and metadata are filled in below and nothing here parses them.
    ImportCandidate c;
    c.book = PickedBook::fromBytes(file, title.toUtf8());
    // Takes the part after the last dot in lower case, so "voyna-i-mir.txt" gives "txt". A name
    // the lookup does not know falls back to fb2.
    const QString extension = file.section(QLatin1Char('.'), -1).toLower();
    c.format = bookFormatFromName(extension).value_or(BookFormat::fb2);
    c.meta.title = title;
    c.meta.authors = authors;
    c.meta.series = series;
    c.meta.seriesIndex = index;
    // Both flags are worked out with the library's own helpers from the metadata just set, so a
    // candidate cannot claim an author it does not have.
    c.noAuthor = !knownAuthor(c.meta).has_value();
    c.noSeries = !isKnownName(series);
    // Makes a stand-alone 40-character hash from the file name: a value of 0x1f becomes 38 zeros
    // and "1f". Candidates with the same name get the same hash.
    c.hash = QString::number(qHash(file), 16).rightJustified(40, u'0');
    return c;
}

// Turns a plain list into the task a loader must return. The list is taken by value, so it lives
// in the coroutine and not in a temporary of the caller. Nothing is awaited, so the result is
// there as soon as the task exists.
QCoro::Task<QStringList> _readyNames(QStringList names) { co_return names; }

// The names here put the family name first, while the fixture files name their authors the other
// way round, so the dialog has spellings to bring together.
AuthorsLoader _fixtureAuthors() {
    return [] {
        return _readyNames({QStringLiteral("Толстой Лев"), QStringLiteral("Herbert Frank"),
                            QStringLiteral("Достоевский Фёдор"), QStringLiteral("曹雪芹")});
    };
}

// Answers by exact spelling of the author. Any other spelling gets an empty list, the same as an
// author without series in the library.
SeriesLoader _fixtureSeries() {
    return [](QString author) {
        if (author == QStringLiteral("Толстой Лев"))
            return _readyNames({QStringLiteral("Война и мир"), QStringLiteral("Повести")});
        if (author == QStringLiteral("Frank Herbert"))
            return _readyNames({QStringLiteral("Dune Chronicles")});
        return _readyNames({});
    };
}

// One row of every kind: settled with a fractional number, without an author, without a
// series, with a suggestion band, skipped, a second copy, and long texts.
PlanItems _fixturePlan() {
    auto item = [](ImportCandidate c, std::shared_ptr<PlanItem> copyOf = nullptr) {
        return std::make_shared<PlanItem>(std::move(c), std::move(copyOf));
    };
    // The positions matter to other code here: _authorDialog edits item 1, _authorDialogSeries
    // item 2, _placementRows puts the suggestion on item 0, and the second copy below refers to
    // item 0.
    PlanItems items;
    items.append(
        item(_candidate(QStringLiteral("dune-messiah.epub"), QStringLiteral("Dune Messiah"),
                        {QStringLiteral("Frank Herbert")}, QStringLiteral("Dune"), 2.5)));
    items.append(
        item(_candidate(QStringLiteral("voyna-i-mir.txt"), QStringLiteral("voyna-i-mir"), {})));
    items.append(item(_candidate(QStringLiteral("hadji-murat.fb2"), QStringLiteral("Хаджи-Мурат"),
                                 {QStringLiteral("Лев Толстой")})));
    items.append(item(_candidate(
        QStringLiteral("lighthouse.docx"),
        QStringLiteral("The Extraordinary and Thoroughly Documented Adventures of a Small "
                       "Lighthouse Keeper Who Read Every Book Ever Written Twice"),
        {QStringLiteral("Anonymous Writer of Very Long Names")},
        QStringLiteral("Lighthouse Chronicles of the Northern Sea"), 12)));
    auto skipped = item(_candidate(QStringLiteral("notes.rtf"), QStringLiteral("Notes"),
                                   {QStringLiteral("Someone")}, QStringLiteral("Drafts")));
    // Skipping is a choice made on the item and not a property of the analysed file, so it is set
    // after the item has been built.
    skipped->skipped = true;
    items.append(skipped);
    // Shares the first item as its original, so that item must already be in the list. The
    // candidate has no author of its own.
    items.append(item(
        _candidate(QStringLiteral("dune-messiah (1).epub"), QStringLiteral("Dune Messiah"), {}),
        items[0]));
    items.append(item(_candidate(QStringLiteral("honglou.epub"), QStringLiteral("红楼梦"),
                                 {QStringLiteral("曹雪芹")}, QStringLiteral("四大名著"), 3)));
    return items;
}

// Files that didn't open, with the analysis' own reasons in the interface language.
QList<ProblemFile> _fixtureExtras() {
    // The texts are made in the language set at this moment, so main has to choose the language
    // before it calls a builder.
    const AppLocalizations& l = L10n::current();
    const QString empty = QStringLiteral("empty.fb2");
    const QString scan = QStringLiteral(
        "a-very-long-file-name-of-a-scanned-book-that-nobody-ever-renamed-2019-final-final.pdf");
    return {{empty, msg::couldNotOpenFile(l, empty, l.text(msg::importFileEmpty))},
            {scan, msg::couldNotOpenFile(l, scan, l.text(msg::importFileDamaged))}};
}

// Shared by the views of the placement screen. It returns the screen so that the dialog views can
// open an item for editing on it.
PlacementScreen* _placementScreen(Snapshot& s) {
    auto* screen =
        new PlacementScreen(_fixturePlan(), _fixtureAuthors(), _fixtureSeries(), _fixtureExtras());
    _fill(s, screen);
    return screen;
}

void _placement(Snapshot& s) { _placementScreen(s); }

// The rows alone, on a narrow page.
void _placementRows(Snapshot& s) {
    // Builds the rows by hand from a PlacementState instead of taking them from the screen, which
    // allows states the screen would reach after loading, such as the suggestion on the first row.
    // The result is nine rows: a headline, seven items and one file that didn't open.
    auto* list = new PlacementListView;
    // Used here just to derive the texts; it ends with this function, after the rows have been
    // filled.
    PlacementState state(_fixturePlan(), _fixtureExtras());
    QList<PlacementRowContent> rows;
    PlacementRowContent headline;
    headline.kind = PlacementRowContent::Kind::headline;
    headline.title = state.headline();
    rows.append(headline);
    for (int i = 0; i < state.items().size(); ++i) {
        const PlanItem& item = *state.items()[i];
        PlacementRowContent row;
        // The row keeps its position among the items, which is not its position in the view,
        // because the headline comes first: item 0 is the second row.
        row.index = i;
        row.title = item.candidate.meta.title;
        row.coverAuthor = PlacementState::coverAuthor(item);
        row.line = state.placementLine(item);
        row.detail = state.detailLine(item);
        // An item that follows another takes its placement from there. Its detail line is
        // therefore shown as a note, and two lines below it gets no pencil.
        row.detailIsNote = item.follows();
        row.tags = state.tags(item);
        row.pencil = !item.follows();
        row.skipped = item.skipped;
        // Written in by hand for one row, as no names are loaded in this view that a suggestion
        // could come from.
        if (i == 0) row.similar = QStringLiteral("Dune Chronicles");
        rows.append(row);
    }
    PlacementRowContent extra;
    extra.kind = PlacementRowContent::Kind::extra;
    // Takes the second entry, the one with the very long file name, because that is the hard case
    // for a narrow row.
    extra.title = state.extras()[1].name;
    extra.line = state.extras()[1].reason;
    rows.append(extra);
    list->rows()->setRows(rows);
    _fill(s, list);
}

// The author and series dialog over the screen, for the book the file names no author of.
void _authorDialog(Snapshot& s) {
    PlacementScreen* screen = _placementScreen(s);
    // Item 1 of _fixturePlan is the text file whose list of authors is empty.
    screen->edit(1);
}

// The dialog of a book whose file names its author: the library's spelling and its series.
void _authorDialogSeries(Snapshot& s) {
    PlacementScreen* screen = _placementScreen(s);
    // Item 2 is the file with an author but no series. Its author is spelled the other way round
    // from the library's list.
    screen->edit(2);
}

// A confirm without an author shows the error under the field.
void _authorDialogError(Snapshot& s) {
    PlacementScreen* screen = _placementScreen(s);
    screen->edit(1);
    // The dialog may finish opening through posted events, so a few rounds are run before its
    // button is looked for.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // Found by object name, so renaming the button breaks this lookup without a compile error. The
    // view would then show the dialog with no message under the field.
    if (auto* confirm = s.root->findChild<QPushButton*>(QStringLiteral("place-confirm")))
        confirm->click();
}

// PDF screens: a library in the fixtures folder with one book written here by QPdfWriter.
struct _PdfWorld {
    explicit _PdfWorld(const QString& dir)
        : paths(std::make_shared<LibraryPaths>(folderLibraryEnvironment(dir))) {
        // The lambda holds its own share of the paths, so it stays valid however long the
        // repository keeps it.
        auto p = paths;
        repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, paths);
        settings = SettingsStore::load(preferences);
    }
    // Waits until the database is closed, so that the file is no longer in use when the temporary
    // folder is removed.
    ~_PdfWorld() {
        try {
            // An exception that left a destructor would end the program, so a failed close is
            // swallowed here.
            awaitTask(repo->close());
        } catch (...) {
        }
    }
    std::shared_ptr<LibraryPaths> paths;
    std::unique_ptr<LibraryRepository> repo;
    MemoryPreferencesStore preferences;
    // Declared after the preferences it was loaded from. Members are destroyed in reverse order,
    // so the settings go first and the preferences are still there while they do.
    std::unique_ptr<SettingsStore> settings;
};

// The PDF fixtures have text in two languages: Russian for ru, and English for the others, German
// and Chinese included.
bool _russian() { return L10n::current().language() == Language::ru; }

// Text pages with a coloured figure on each (so night colours show), 12 in all.
QByteArray _writePdfBook() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one device unit is one PDF point, so the coordinates below are points on
    // a page of 420 by 595. It has to be set before the painter starts.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(420, 595), QPageSize::Point));
    // Without margins the origin is the corner of the page itself, which the fixed positions below
    // count on.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QString chapter = _russian() ? QStringLiteral("Глава %1") : QStringLiteral("Chapter %1");
    const QString text =
        _russian() ? QStringLiteral(
                         "Северное сияние появляется, когда частицы солнечного ветра "
                         "сталкиваются с верхними слоями атмосферы. Чем сильнее буря на "
                         "Солнце, тем ниже опускается овал сияния и тем ярче его краски. ")
                   : QStringLiteral(
                         "Auroras appear when particles of the solar wind meet the upper "
                         "atmosphere. The stronger the storm on the Sun, the further the "
                         "oval of light reaches towards the equator, and the brighter it "
                         "burns. ");
    QPainter p(&writer);
    for (int page = 0; page < 12; ++page) {
        // The writer starts with a page already open, so a new one is asked for from the second
        // round on. Calling it on the first round as well would leave a blank page in front.
        if (page > 0) writer.newPage();
        p.setPen(QColor(0x1F, 0x2A, 0x36));
        // Font and pen are set again on each page, because the previous page ended with the small
        // text font.
        p.setFont(themeFont(AppTheme::headingFamily(), 26, 800));
        p.drawText(QRectF(40, 40, 340, 40), Qt::AlignLeft, chapter.arg(page + 1));
        p.setFont(themeFont(AppTheme::textFamily(), 11, 400));
        p.drawText(QRectF(40, 92, 340, 200), Qt::TextWordWrap, text.repeated(3));
        QLinearGradient sky(0, 300, 0, 470);
        sky.setColorAt(0, QColor(0x0B, 0x1F, 0x3A));
        sky.setColorAt(1, QColor(0x1B, 0x6F, 0x6A));
        p.fillRect(QRectF(40, 300, 340, 170), sky);
        p.setPen(QPen(QColor(0x7C, 0xF2, 0xB0), 6));
        // Qt counts angles in sixteenths of a degree, hence the factor 16. The arc starts at 20
        // degrees and runs for 140, so it ends at 160 and forms the upper part of the ellipse,
        // inside the coloured panel.
        p.drawArc(QRectF(60, 330, 300, 200), 20 * 16, 140 * 16);
        p.setPen(QColor(0x1F, 0x2A, 0x36));
        p.drawText(QRectF(40, 486, 340, 80), Qt::TextWordWrap, text);
        p.drawText(QRectF(40, 560, 340, 20), Qt::AlignHCenter, QString::number(page + 1));
    }
    // Ending the painter writes the closing parts of the PDF, the cross-reference table and the
    // trailer. _withOutline reads those, so the bytes are not usable before this.
    p.end();
    return bytes;
}

// Encodes text as a PDF hex string: the byte order mark FE FF, then each UTF-16 unit with the high
// byte first. "Pr" becomes <feff00500072>. Hex needs no escaping of brackets or backslashes, and
// characters outside the basic plane simply take two units.
QByteArray _pdfText(const QString& text) {
    QByteArray utf16 = "\xFE\xFF";
    for (QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return "<" + utf16.toHex() + ">";
}

// Adds an outline to a file QPdfWriter made, as an incremental update: a new catalog that
// points to it, the new objects and a cross-reference section for them.
QByteArray _withOutline(QByteArray pdf, const QList<std::pair<QString, int>>& chapters,
                        const QList<std::pair<int, QString>>& sections) {
    // The trailer stands at the end of the file, so the last 400 bytes are searched for the
    // catalog's number and the object count, which avoids matches in page content.
    const auto root = QRegularExpression(QStringLiteral("/Root (\\d+) 0 R"))
                          .match(QString::fromLatin1(pdf.right(400)));
    const auto size = QRegularExpression(QStringLiteral("/Size (\\d+)"))
                          .match(QString::fromLatin1(pdf.right(400)));
    // The offset of the existing cross-reference table. The new trailer points back to it, so the
    // old objects stay reachable.
    const auto start = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                           .match(QString::fromLatin1(pdf.right(64)));
    // The page tree's list of children gives the object number of each page in reading order,
    // which is what the outline needs for its targets.
    const auto kids = QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"))
                          .match(QString::fromLatin1(pdf));
    // If the file does not have the expected form, it is returned unchanged: still a working PDF,
    // just without an outline.
    if (!root.hasMatch() || !size.hasMatch() || !start.hasMatch() || !kids.hasMatch()) return pdf;
    const QString catalogNumber = root.captured(1);
    const QString catalog = catalogNumber + QStringLiteral(" 0 obj");
    const int catalogAt = int(pdf.indexOf(catalog.toLatin1()));
    // The search starts at the catalog object, so that the reference found is the catalog's own
    // link to the page tree.
    const int pagesRef = int(pdf.indexOf("/Pages", catalogAt));
    const auto pagesMatch = QRegularExpression(QStringLiteral("/Pages (\\d+) 0 R"))
                                .match(QString::fromLatin1(pdf.mid(pagesRef, 32)));
    QStringList pageRefs;
    auto it = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(kids.captured(1));
    while (it.hasNext()) pageRefs.append(it.next().captured(1));
    if (!pagesMatch.hasMatch() || pageRefs.isEmpty()) return pdf;

    // In a PDF trailer, Size is one more than the highest object number, so it is the first free
    // one. With a Size of 40, four chapters and three sections, the outline gets 40, the chapters
    // 41 to 44, the sections 45 to 47, and `next` ends at 48, the new Size.
    int next = size.captured(1).toInt();
    const int outlines = next++;
    QList<int> chapterIds;
    for (qsizetype i = 0; i < chapters.size(); ++i) chapterIds.append(next++);
    QList<int> sectionIds;
    for (qsizetype i = 0; i < sections.size(); ++i) sectionIds.append(next++);
    // Page numbers count from 1, so page 3 uses the third entry of the list. A number outside the
    // document falls back to the first page. The three nulls tell the viewer to keep its position
    // and zoom.
    auto dest = [&](int page) {
        return QByteArray("/Dest [") + pageRefs.value(page - 1, pageRefs.first()).toLatin1() +
               " 0 R /XYZ null null null]";
    };
    // Object numbers with their bodies, collected first and written out together at the end,
    // because the objects refer to each other by numbers that are fixed above.
    QList<std::pair<int, QByteArray>> objects;
    objects.append(
        {catalogNumber.toInt(), "<< /Type /Catalog /Pages " + pagesMatch.captured(1).toLatin1() +
                                    " 0 R /Outlines " + QByteArray::number(outlines) + " 0 R >>"});
    // Takes the first and the last chapter, so the list of chapters must not be empty.
    objects.append({outlines, "<< /Type /Outlines /First " +
                                  QByteArray::number(chapterIds.first()) + " 0 R /Last " +
                                  QByteArray::number(chapterIds.last()) + " 0 R /Count " +
                                  QByteArray::number(chapters.size()) + " >>"});
    // The entries of one level form a linked list in PDF: each names its parent and its
    // neighbours. The first has no Prev and the last has no Next, which the two conditions take
    // care of.
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        QByteArray o = "<< /Title " + _pdfText(chapters[i].first) + " /Parent " +
                       QByteArray::number(outlines) + " 0 R " + dest(chapters[i].second);
        if (i > 0) o += " /Prev " + QByteArray::number(chapterIds[i - 1]) + " 0 R";
        if (i + 1 < chapters.size())
            o += " /Next " + QByteArray::number(chapterIds[i + 1]) + " 0 R";
        // The sections of this chapter, matched by its position counted from 0. With the fixtures,
        // chapter 1 gets two sections, chapter 2 gets one, and the others get none and so no
        // First, Last or Count.
        QList<int> mine;
        for (qsizetype k = 0; k < sections.size(); ++k)
            if (sections[k].first == i) mine.append(sectionIds[k]);
        if (!mine.isEmpty())
            o += " /First " + QByteArray::number(mine.first()) + " 0 R /Last " +
                 QByteArray::number(mine.last()) + " 0 R /Count " + QByteArray::number(mine.size());
        objects.append({chapterIds[i], o + " >>"});
        for (qsizetype k = 0; k < mine.size(); ++k) {
            const qsizetype index = sectionIds.indexOf(mine[k]);
            // Sections have no page of their own; they are put on the pages right after the start
            // of their chapter. A chapter on page 3 with two sections sends them to pages 4 and 5.
            const int page = chapters[i].second + int(k) + 1;
            QByteArray s = "<< /Title " + _pdfText(sections[index].second) + " /Parent " +
                           QByteArray::number(chapterIds[i]) + " 0 R " + dest(page);
            if (k > 0) s += " /Prev " + QByteArray::number(mine[k - 1]) + " 0 R";
            if (k + 1 < mine.size()) s += " /Next " + QByteArray::number(mine[k + 1]) + " 0 R";
            objects.append({mine[k], s + " >>"});
        }
    }
    // The first new object has to start on a line of its own.
    if (!pdf.endsWith('\n')) pdf += '\n';
    QByteArray xref = "xref\n";
    QList<std::pair<int, qsizetype>> offsets;
    for (const auto& [number, body] : objects) {
        // The offset is taken before the object is appended, so it points at the first byte of its
        // number.
        offsets.append({number, pdf.size()});
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xrefAt = pdf.size();
    // Each object gets a section of its own with a count of 1, because the catalog's number is not
    // next to the new ones. An entry must be exactly 20 bytes long: offset 15234 is written as
    // "0000015234 00000 n ", with the blank and the line break at the end included in the count.
    for (const auto& [number, offset] : offsets)
        xref += QByteArray::number(number) + " 1\n" +
                QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // A reader starts at the last startxref, so the new catalog, which has the same number as the
    // old one, takes precedence. Objects not listed here are found through Prev in the old table.
    pdf += xref + "trailer\n<< /Size " + QByteArray::number(next) + " /Root " +
           catalogNumber.toLatin1() + " 0 R /Prev " + start.captured(1).toLatin1() +
           " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf;
}

// Which panel is opened over the page once the document has loaded.
enum class _PdfSheet { none, outline, bookmarks };
// The two ways in which the view is made to fail: `damaged` writes a broken file, while
// `unexpected` leaves the settings out of the context, so the failure does not come from the file.
enum class _PdfFailure { none, damaged, unexpected };

// The PDF screen over a navigation stack, the book open at page 3.
void _pdfScreen(Snapshot& s, bool byPage, bool night, _PdfSheet sheet,
                _PdfFailure failure = _PdfFailure::none) {
    auto world = std::make_shared<_PdfWorld>(s.dir);
    // The context below gets raw pointers into this object, so it must live until the screen has
    // been deleted.
    s.keep.push_back(world);
    const bool ru = _russian();
    QByteArray bytes = _writePdfBook();
    // The chapters pair a title with a page counted from 1. The sections pair the position of
    // their chapter, counted from 0, with a title.
    bytes = _withOutline(
        bytes,
        ru ? QList<std::pair<QString, int>>{{QStringLiteral("Предисловие"), 1},
                                            {QStringLiteral("Солнечный ветер"), 3},
                                            {QStringLiteral("Где и когда смотреть"), 7},
                                            {QStringLiteral("Фотографии ночного неба"), 11}}
           : QList<std::pair<QString, int>>{{QStringLiteral("Preface"), 1},
                                            {QStringLiteral("The solar wind"), 3},
                                            {QStringLiteral("Where and when to look"), 7},
                                            {QStringLiteral("Photographs of the night sky"), 11}},
        ru ? QList<std::pair<int, QString>>{{1, QStringLiteral("Магнитные бури")},
                                            {1, QStringLiteral("Цвета сияния и высота, на "
                                                               "которой они рождаются")},
                                            {2, QStringLiteral("Карты овала")}}
           : QList<std::pair<int, QString>>{{1, QStringLiteral("Magnetic storms")},
                                            {1, QStringLiteral("The colours of the aurora and "
                                                               "the heights they come from")},
                                            {2, QStringLiteral("Maps of the oval")}});
    // Keeps a valid PDF header, so the file still looks like a PDF but has nothing behind the
    // first line.
    if (failure == _PdfFailure::damaged) bytes = "%PDF-1.7\nthe rest of this file is missing";
    const QString path = s.dir + QStringLiteral("/atlas.pdf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    file.close();

    NewBook book;
    book.path = path;
    book.format = BookFormat::pdf;
    book.title = ru ? QStringLiteral("Атлас северного сияния")
                    : QStringLiteral("An Atlas of the Northern Lights");
    book.author = QStringLiteral("Ivo Brandt");
    book.sizeBytes = bytes.size();
    book.hash = QString(40, u'a');
    const BookRecord record = awaitTask(world->repo->insertBook(book));
    // The progress fits the page: page 3 of 12 is two steps out of eleven, 2/11 or about 0.18.
    awaitTask(world->repo->savePosition(record.id, 2.0 / 11, std::nullopt, 3));
    // Added out of page order, so the list of bookmarks shows how it sorts them. Page 3, the page
    // that is open, gets its bookmark in each view; the other two are added for the bookmark list.
    for (int page : {9, 3, 2}) {
        Bookmark mark;
        mark.bookId = record.id;
        mark.pdfPage = page;
        mark.excerpt = QStringLiteral("Page %1").arg(page);
        mark.createdAt = QDateTime::currentDateTime();
        if (sheet == _PdfSheet::bookmarks || page == 3) awaitTask(world->repo->addBookmark(mark));
    }
    // Stored and awaited before the screen is created, so it opens in the wanted mode and does not
    // have to switch.
    awaitTask(world->settings->update(
        [byPage](const ReaderSettings& r) { return r.copyWith({.pagedMode = byPage}); }));

    AppContext& context = AppContext::of(s.root);
    context.provide<LibraryRepository>(world->repo.get());
    if (failure != _PdfFailure::unexpected) context.provide<SettingsStore>(world->settings.get());
    auto* stack = new NavigationStack;
    // Without animation the pushed screen is in its final place at once, and the picture cannot
    // catch it halfway.
    stack->setAnimated(false);
    context.provide<NavigationStack>(stack);
    _fill(s, stack);
    // An empty page lies under the PDF screen, so the stack has something to go back to.
    stack->setHome(new QWidget);
    auto* screen = new PdfScreen(record.id);
    (void)stack->push(screen);

    // The ready check runs from main's loop later on. If the screen has been deleted by then, this
    // pointer is null and the check ends the wait.
    QPointer<PdfScreen> guard(screen);
    // Shared, so that copies of the std::function use the same flag. Without it each poll would
    // toggle night mode again and open another sheet.
    auto stepsDone = std::make_shared<bool>(false);
    // Runs in stages: wait while the document loads; if it failed, answer true at once so the
    // error view is taken; on the first call after success apply night mode and open the sheet;
    // then wait until the pages in sight are drawn.
    s.ready = [guard, night, sheet, stepsDone]() {
        if (!guard) return true;
        PdfScreenState* state = guard->state();
        if (state->loading()) return false;
        if (!state->ready()) return true;
        if (!*stepsDone) {
            *stepsDone = true;
            if (night) state->toggleNight();
            if (sheet == _PdfSheet::outline) guard->showOutline();
            if (sheet == _PdfSheet::bookmarks) guard->showBookmarks();
        }
        PdfPageView* viewer = guard->viewer();
        // In scroll mode the next page can be partly visible, so it must be drawn as well. On the
        // last page there is none, and the page count settles it.
        const int page = viewer->currentPage().value_or(1);
        return viewer->isPageRendered(page) &&
               (page >= viewer->document()->pageCount() || viewer->isPageRendered(page + 1));
    };
}

void _pdfScrollDay(Snapshot& s) { _pdfScreen(s, false, false, _PdfSheet::none); }
void _pdfScrollNight(Snapshot& s) { _pdfScreen(s, false, true, _PdfSheet::none); }
void _pdfPageDay(Snapshot& s) { _pdfScreen(s, true, false, _PdfSheet::none); }
void _pdfPageNight(Snapshot& s) { _pdfScreen(s, true, true, _PdfSheet::none); }
void _pdfOutline(Snapshot& s) { _pdfScreen(s, false, false, _PdfSheet::outline); }
void _pdfBookmarks(Snapshot& s) { _pdfScreen(s, true, false, _PdfSheet::bookmarks); }
void _pdfError(Snapshot& s) { _pdfScreen(s, false, false, _PdfSheet::none, _PdfFailure::damaged); }
void _pdfErrorDetails(Snapshot& s) {
    _pdfScreen(s, false, false, _PdfSheet::none, _PdfFailure::unexpected);
}

// A real library in the fixtures folder, provided in the root's context.
struct _SnapshotLibrary {
    std::shared_ptr<LibraryPaths> paths;
    std::shared_ptr<LibraryRepository> repository;
    // Built with a reference to the repository, so it is declared after it and destroyed before
    // it.
    std::shared_ptr<ImportService> import;
    // The shelf screen gets a reference to this, so it has to live as long as the screen; being
    // part of the library kept in the snapshot sees to that.
    SystemShelfEnvironment environment;
};

std::shared_ptr<_SnapshotLibrary> _library(Snapshot& s) {
    auto library = std::make_shared<_SnapshotLibrary>();
    // A folder of its own, so the thumbnails that lie in the fixtures folder are not mixed with
    // the library's files.
    library->paths = std::make_shared<LibraryPaths>(
        folderLibraryEnvironment(s.dir + QStringLiteral("/library")));
    auto paths = library->paths;
    library->repository =
        std::make_shared<LibraryRepository>([paths] { return paths->databasePath(); }, paths);
    library->import = std::make_shared<ImportService>(*library->repository, library->paths);
    AppContext& context = AppContext::of(s.root);
    context.provide<LibraryPaths>(library->paths.get());
    context.provide<LibraryRepository>(library->repository.get());
    context.provide<ImportService>(library->import.get());
    // The context holds raw pointers to the three parts, so the library is kept until main has
    // deleted the screens. The result is returned as well for builders that add books to it.
    s.keep.push_back(library);
    return library;
}

// Stores a fixture book; `opened` books are marked opened in the order of the calls.
BookRecord _store(_SnapshotLibrary& library, const BookRecord& b, bool opened) {
    // The fixture record is rewritten as a new book, since the repository assigns the id. Status,
    // opening and progress are not part of a new book and are applied in separate calls
    // afterwards.
    NewBook book;
    // Combines the id with a hash of the title, to give each stored book a path of its own. No
    // file is created there.
    book.path = QStringLiteral("/books/%1-%2.fb2").arg(b.id).arg(qHash(b.title));
    book.format = b.format;
    book.title = b.title;
    book.author = b.author;
    book.series = b.series;
    book.seriesIndex = b.seriesIndex;
    // Gives each book a different but repeatable size: id 1 gets 253519 bytes and id 6 gets
    // 621114.
    book.sizeBytes = 180000 + b.id * 73519;
    book.hash = QString::number(b.id).rightJustified(40, QLatin1Char('0'));
    book.coverThumbPath = b.coverThumbPath;
    LibraryRepository& repo = *library.repository;
    // From here on the id of the stored record counts, not that of the fixture. Each call is
    // awaited before the next, so the changes reach the database in this order.
    const BookRecord stored = awaitTask(repo.insertBook(book));
    if (b.status != BookStatus::unread) awaitTask(repo.setStatus(stored.id, b.status));
    if (opened) awaitTask(repo.markOpened(stored.id));
    if (b.progress > 0) awaitTask(repo.savePosition(stored.id, b.progress));
    // This is the record as it was inserted. It does not show the status, opening or progress set
    // after that; callers use its id.
    return stored;
}

void _shelf(Snapshot& s, ShelfEnvironment& environment) {
    auto* screen = new ShelfScreen(environment);
    _fill(s, screen);
    // The raw pointer is fine here, because main polls this before it deletes the root's children.
    // The check passes for an empty shelf too, as any view other than loading ends the wait.
    s.ready = [screen] { return screen->view() != ShelfScreen::View::loading; };
}

void _shelfEmpty(Snapshot& s) {
    auto library = _library(s);
    _shelf(s, library->environment);
}

void _shelfFew(Snapshot& s) {
    auto library = _library(s);
    // Opened oldest first, so the war novel is the one being read.
    _store(*library, s.books[1], true);
    _store(*library, s.books[5], true);
    _store(*library, s.books[3], false);
    _store(*library, s.books[2], true);
    // Marked as opened last, and its record is kept because the reading time and the bookmark
    // below need its id.
    const BookRecord war = _store(*library, s.books[0], true);
    LibraryRepository& repo = *library->repository;
    // In seconds: 2 hours and 25 minutes are 8700.
    awaitTask(repo.addReadingTime(war.id, 2 * 3600 + 25 * 60));
    Bookmark mark;
    mark.bookId = war.id;
    mark.position = ReadingPosition{12, 0};
    mark.excerpt = QStringLiteral("Eh bien, mon prince.");
    mark.createdAt = QDateTime::currentDateTime();
    awaitTask(repo.addBookmark(mark));
    _shelf(s, library->environment);
}

// Files dragged over a shelf with books.
void _shelfDrop(Snapshot& s) {
    _shelfFew(s);
    auto* screen = s.root->findChild<ShelfScreen*>();
    // The shelf may still be loading when this builder returns, so dragging is switched on when
    // its data arrives. The screen is the context of the connection, which therefore ends with it.
    QObject::connect(screen->state(), &ShelfScreenState::dataChanged, screen,
                     [screen] { screen->state()->setDragging(true); });
}

void _shelfMany(Snapshot& s) {
    auto library = _library(s);
    const QList<BookRecord> many = _manyBooks(s.books, 30);
    for (int i = 0; i < many.size(); ++i) {
        BookRecord b = many[i];
        // The number tells the repeated books apart: the seventh entry is the first title again
        // with "(7)" after it.
        b.title = QStringLiteral("%1 (%2)").arg(b.title).arg(i + 1);
        // The first four stay unopened and the other 26 are marked as opened one after another, so
        // the last one stored is the latest.
        _store(*library, b, i >= 4);
    }
    LibraryRepository& repo = *library->repository;
    for (int i = 0; i < 7; ++i) {
        Bookmark mark;
        // Counts on the new database numbering its books from 1 in the order they were stored. The
        // ids 5 to 11 are then the first seven of the opened books.
        mark.bookId = 5 + i;
        mark.position = ReadingPosition{i, 0};
        mark.excerpt = QStringLiteral("Bookmark %1").arg(i);
        mark.createdAt = QDateTime::currentDateTime();
        awaitTask(repo.addBookmark(mark));
    }
    _shelf(s, library->environment);
}

// The scroll reader over a short fixture book on the paper theme, centred in a column of the
// page width as the reader shows it: a heading, text with a note mark, a picture, a marked
// search match, a poem and a scene break; the picture decoded before the snapshot.
void _scrollReader(Snapshot& s) {
    // Shortens the document below, where most blocks are paragraphs that differ in their runs and
    // now and then in their kind.
    const auto para = [](QList<Inline> runs, ParaKind kind = ParaKind::normal) {
        return makeParagraph(std::move(runs), kind);
    };
    const QString prince = QStringLiteral(
        "“Well, Prince, so Genoa and Lucca are now just family estates of the Buonapartes. But "
        "I warn you, if you don’t tell me that this means war, if you still try to defend the "
        "infamies and horrors perpetrated by that Antichrist — I really believe he is "
        "Antichrist — I will have nothing more to do with you.”");
    // Built directly from blocks, without a file or a parser. The order matters for the highlight
    // below, which addresses a block by its position counted from 0: the two headings are 0 and 1,
    // the first paragraph is 2.
    const BookDocument doc(
        BookMeta{},
        {makeHeading(1, {Inline{QStringLiteral("Book One: 1805")}}),
         makeHeading(2, {Inline{QStringLiteral("Chapter I")}}),
         para({Inline{prince}, Inline{.text = QStringLiteral("1"), .link = QStringLiteral("n1")}}),
         para({Inline{QStringLiteral("It was in July, 1805, and the speaker was the well-known "
                                     "Anna Pávlovna Schérer, maid of honour and favourite of "
                                     "the Empress Márya Fëdorovna. With these words she "
                                     "greeted Prince Vasíli Kurágin, a man of high rank and "
                                     "importance, who was the first to arrive at her "
                                     "reception.")}}),
         makeImage(QStringLiteral("evening")),
         para({Inline{.text = QStringLiteral("All her invitations were written in French, "),
                      .italic = true},
               Inline{QStringLiteral("and delivered by a scarlet-liveried footman that "
                                     "morning.")}}),
         para({Inline{QStringLiteral("The night is still, the river sleeps,")}}, ParaKind::poem),
         para({Inline{QStringLiteral("and only the old oak remembers.")}}, ParaKind::poem),
         makeBreak(),
         para({Inline{QStringLiteral("“If you have nothing better to do, Count, come and spend "
                                     "the evening with a poor invalid.”")}})},
        {}, {{QStringLiteral("n1"), {para({Inline{QStringLiteral("A note.")}})}}}, {},
        {{QStringLiteral("evening"), _picturePng()}});
    const ReaderSettings settings =
        ReaderSettings().copyWith({.fontFamily = QStringLiteral("serif"), .fontSize = 18});
    const ReadingTheme& theme = readingThemeById(QStringLiteral("paper"));
    // The text column plus a margin on each side, but no wider than the window, so a narrow --size
    // still works.
    const double pageWidth =
        std::min(double(s.root->width()),
                 maxColumnWidth(settings, 1) + 2 * LayoutMetrics::of(settings).marginH);
    const PageSpec spec = PageSpec::fromSettings(QSizeF(pageWidth, s.root->height()), settings, 1);
    // The view keeps a pointer to the cache and outlives this function, so the cache must too. A
    // static is destroyed after main has deleted the widgets.
    static PictureCache pictures;
    // Uses the link colour of the theme, or a fixed one if the theme has none. The low opacity
    // keeps the marked words readable.
    QColor mark = theme.linkColor.value_or(QColor::fromRgba(0xFF46E0CC));
    mark.setAlphaF(0.28f);
    auto* view = new ScrollReader({.document = doc,
                                   .styler = makeSharedStyler(doc, settings, 1),
                                   .contentWidth = spec.contentSize().width(),
                                   .margins = spec.padding(),
                                   .highlight = TextHighlight{{3, 57}, 21},
                                   .highlightColor = mark},
                                  nullptr, nullptr, &pictures);
    // With a fixed width, the equal stretches on both sides of the row keep the column in the
    // middle of the window.
    view->setFixedWidth(int(pageWidth));
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme.background);
    page->setPalette(pal);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(view);
    row->addStretch(1);
    _fill(s, page);
    // Paint once so the picture is asked for, and wait for it.
    s.root->show();
    QCoreApplication::processEvents();
    QEventLoop wait;
    // Connected before the view is drawn, so that the signal cannot pass unnoticed.
    QObject::connect(&pictures, &PictureCache::pictureReady, &wait, &QEventLoop::quit);
    // Limits the wait: a picture that does not arrive costs three seconds and leaves a snapshot
    // without it, not a program that hangs.
    QTimer::singleShot(3000, &wait, &QEventLoop::quit);
    // Grabbing draws the view at once, which makes it ask for its picture; the grabbed image
    // itself is not needed.
    view->grab();
    // Waits only if the picture is not in the cache yet, since in that case the signal is still to
    // come.
    if (pictures.count() == 0) wait.exec();
}

// The reader screen over a library of its own in a temporary folder, kept until the picture
// is taken.
class _ReaderLibrary {
public:
    // `stalled`: the database never opens, so the screen stays on its loading view.
    explicit _ReaderLibrary(const QString& themeId, bool stalled = false) {
        // Copied so that the supplier shares ownership of the paths and does not refer to this
        // object.
        auto p = paths;
        LibraryRepository::PathSupplier where = [p] { return p->databasePath(); };
        if (stalled) {
            where = []() -> QCoro::Task<QString> {
                // Nothing completes this, so the task that awaits it stays suspended. The lambda
                // captures nothing, so the waiting coroutine does not depend on the closure it was
                // started from.
                Completion<QString> never;
                co_return co_await never;
            };
        }
        repo = std::make_unique<LibraryRepository>(where, paths);
        // Set up front, so the tap hint, which has a view of its own, does not cover the page.
        preferences.setBool(ReaderTapHint::preferenceKey(), true);
        // The settings are written in their stored form before the store is loaded, because
        // loading reads them from the preferences. The opposite order would leave the default
        // theme in place.
        preferences.setString(
            SettingsStore::kPreferenceKey,
            ReaderSettings::defaults().copyWith({.themeId = themeId}).toJsonText());
        store = SettingsStore::load(preferences);
    }

    // A record of a file written with `bytes`, or of a missing file without them.
    std::int64_t add(const QString& name, std::optional<QByteArray> bytes, BookFormat format) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        // Without bytes the record points to a file that does not exist, which is how the view of
        // a missing book is made. The file object closes at the end of the block, so the data is
        // on disk before a screen opens it.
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
        // The same for each book, which does no harm here because a library of this kind receives
        // one book at most.
        book.hash = QString(40, QLatin1Char('a'));
        return awaitTask(repo->insertBook(book)).id;
    }

    // The reader screen of the book filling the root, once it has opened (or failed).
    ReaderScreen* show(Snapshot& s, std::int64_t bookId, bool wait = true,
                       Scheduler* scheduler = nullptr) {
        // The services have to be in the context before the screen is created, as it looks them up
        // there. The context gets raw pointers, so this object must outlive the screen.
        auto* context = AppContext::find(s.root);
        context->provide<LibraryRepository>(repo.get());
        context->provide<SettingsStore>(store.get());
        context->provide<PreferencesStore>(&preferences);
        auto* screen =
            new ReaderScreen(bookId, std::nullopt, nullptr, {nullptr, scheduler, &platform});
        _fill(s, screen);
        // Shown earlier than main would do it, so the screen has its real size while it loads and
        // lays out the pages.
        s.root->show();
        QElapsedTimer waited;
        waited.start();
        // Handles events until the book has opened or failed, for ten seconds at most. Each pass
        // sleeps for up to 50 milliseconds when there is nothing to do. With `wait` false it
        // returns at once, which the stalled library needs.
        while (wait && screen->state().isLoading() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return screen;
    }

    // Declared first: the paths below are initialised from it, and as the last member to be
    // destroyed it removes the folder after the repository has gone.
    QTemporaryDir dir;
    std::shared_ptr<LibraryPaths> paths =
        std::make_shared<LibraryPaths>(folderLibraryEnvironment(dir.path()));
    std::unique_ptr<LibraryRepository> repo;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> store;
    // The screen holds a pointer to this. It takes no wake lock, so taking a picture does not keep
    // the computer awake.
    ReaderPlatform platform{noWakeLock(), [] { return nullptr; }};
};

// Held outside the snapshot so that main can destroy it right after the widgets. As a leftover
// global it would be destroyed after the QApplication had gone.
std::unique_ptr<_ReaderLibrary> g_readerLibrary;

// Repeats five paragraphs `rounds` times: 15 paragraphs by default, 40 with the 8 rounds used
// where a view needs several pages to turn or jump in. The quotation marks are not ASCII, so the
// source has to be UTF-8 to match the encoding named in the XML header.
QByteArray _fixtureFb2(int rounds = 3) {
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
    for (int round = 0; round < rounds; ++round)
        for (const char* p : paragraphs) body += QByteArray("<p>") + p + "</p>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\"><description>"
           "<title-info><book-title>The Lighthouse Keeper</book-title></title-info>"
           "</description><body><section><title><p>Chapter One</p><p>The Lamp</p></title>" +
           body + "</section></body></FictionBook>";
}

void _readerPage(Snapshot& s, const char* theme) {
    // The library has to be in the global before the screen is shown, because the screen goes on
    // using it after this function returns.
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QString::fromLatin1(theme));
    const std::int64_t id =
        g_readerLibrary->add(QStringLiteral("lighthouse.fb2"), _fixtureFb2(), BookFormat::fb2);
    g_readerLibrary->show(s, id);
}

void _readerPagePaper(Snapshot& s) { _readerPage(s, "paper"); }
void _readerPageNight(Snapshot& s) { _readerPage(s, "night"); }

// The reader screen of a longer fixture book with the settings changed, then `then` on it.
void _readerWith(Snapshot& s, const char* theme,
                 std::function<ReaderSettings(const ReaderSettings&)> change,
                 std::function<void(ReaderScreen&)> then = {}) {
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QString::fromLatin1(theme));
    // Awaited before the screen exists, so it opens with the changed settings and lays out its
    // pages once.
    awaitTask(g_readerLibrary->store->update(std::move(change)));
    const std::int64_t id =
        g_readerLibrary->add(QStringLiteral("lighthouse.fb2"), _fixtureFb2(8), BookFormat::fb2);
    ReaderScreen* screen = g_readerLibrary->show(s, id);
    QCoreApplication::processEvents();
    // Skipped if the book did not finish loading in time, since the action needs an open book.
    if (then && !screen->state().isLoading()) then(*screen);
}

// Besides asking for two pages side by side, it turns the page animation off.
ReaderSettings _twoPages(const ReaderSettings& r) {
    return r.copyWith({.animation = PageAnimation::none, .twoPageSpread = true});
}

void _readerSpread(Snapshot& s) { _readerWith(s, "paper", _twoPages); }

// Halfway through the slide of a forward turn, on a clock that stands still.
void _readerSlide(Snapshot& s) {
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QStringLiteral("paper"));
    // Time on this clock moves only when it is told to. It is kept in the snapshot because the
    // screen holds a pointer to it.
    auto scheduler = std::make_shared<ManualScheduler>();
    s.keep.push_back(scheduler);
    const std::int64_t id =
        g_readerLibrary->add(QStringLiteral("lighthouse.fb2"), _fixtureFb2(8), BookFormat::fb2);
    ReaderScreen* screen = g_readerLibrary->show(s, id, true, scheduler.get());
    QCoreApplication::processEvents();
    if (screen->state().isLoading()) return;
    // Starts the turn to the next page. Its progress depends on the clock above, not on real time.
    screen->state()._turn(1);
    // Moves the animation on by 48 milliseconds, where it stays. The rounds of events that main
    // runs before taking the picture do not move it further.
    scheduler->advance(std::chrono::milliseconds(48));
}

void _readerScrollMode(Snapshot& s) {
    _readerWith(s, "sepia",
                [](const ReaderSettings& r) { return r.copyWith({.pagedMode = false}); });
}

// The menu open after a jump, so the ways back show.
void _readerMenu(Snapshot& s, const char* theme) {
    _readerWith(
        s, theme, [](const ReaderSettings& r) { return r; },
        [](ReaderScreen& screen) {
            screen.state().goTo({12, 0});
            screen.state().openMenu();
        });
}

void _readerMenuPaper(Snapshot& s) { _readerMenu(s, "paper"); }
void _readerMenuNight(Snapshot& s) { _readerMenu(s, "night"); }

void _readerDimmed(Snapshot& s) {
    _readerWith(
        s, "paper", [](const ReaderSettings& r) { return r.copyWith({.dim = 0.5}); },
        [](ReaderScreen& screen) { screen.state().openMenu(); });
}

// Each theme with a picture (texture or page), one page and two.
void _readerTheme(Snapshot& s, const char* theme, bool spread) {
    // The lambda has no captures and converts to a function pointer, which gives both branches of
    // the condition a common type. With a capture this would not compile.
    _readerWith(
        s, theme, spread ? _twoPages : [](const ReaderSettings& r) { return r; });
}

void _readerPaperGrain(Snapshot& s) { _readerTheme(s, "paper_grain", false); }
void _readerParchment(Snapshot& s) { _readerTheme(s, "parchment", false); }
void _readerParchmentSheet(Snapshot& s) { _readerTheme(s, "parchment_sheet", false); }
void _readerParchmentSheetSpread(Snapshot& s) { _readerTheme(s, "parchment_sheet", true); }
void _readerScroll(Snapshot& s) { _readerTheme(s, "scroll", false); }
void _readerScrollSpread(Snapshot& s) { _readerTheme(s, "scroll", true); }
void _readerWhiteWood(Snapshot& s) { _readerTheme(s, "white_wood", false); }
void _readerSpringLeaves(Snapshot& s) { _readerTheme(s, "spring_leaves", false); }
void _readerSpringLeavesSpread(Snapshot& s) { _readerTheme(s, "spring_leaves", true); }

void _readerLoading(Snapshot& s) {
    g_readerLibrary = std::make_unique<_ReaderLibrary>(QStringLiteral("paper"), true);
    // The id belongs to no record, which does not matter as the database does not open. The last
    // argument turns the waiting off; otherwise the builder would sit out the full ten seconds.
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
    // The XML breaks off inside a paragraph, so the file exists and starts like a book but cannot
    // be read to the end.
    const std::int64_t id = g_readerLibrary->add(
        QStringLiteral("broken.fb2"), QByteArray("<FictionBook><body><p>cut"), BookFormat::fb2);
    g_readerLibrary->show(s, id);
}

// The copying of added books, over the shelf.
void _addWorking(Snapshot& s) {
    _shelfFew(s);
    const AppLocalizations& l = L10n::current();
    // The text names the third of twelve books while the bar stands at 2/12, because two are done
    // and the third is still being copied.
    std::shared_ptr<WorkingDialog> dialog =
        WorkingDialog::show(s.root, msg::addCopyingOne(l, 3, 12, s.books[0].title), 2.0 / 12.0);
    // The caller owns the dialog through this pointer; without keeping it, the last share would go
    // when the builder returns, before the picture is taken.
    s.keep.push_back(dialog);
}

// The summary of a run with files that didn't open (their list opened) and one already there.
void _addSummary(Snapshot& s) {
    _shelfFew(s);
    const AppLocalizations& l = L10n::current();
    const QString broken = QStringLiteral("Tolstoy - Hadji Murat (scan, 1912 edition).epub");
    // Filled in directly, without an import run. The three reasons differ: a system file, a file
    // that is no book, and a damaged book whose long name tests the width of the list.
    AddSummary summary;
    summary.added = 5;
    summary.didNotOpen = {
        {QStringLiteral(".DS_Store"), l.text(msg::addSystemFile)},
        {QStringLiteral("cover.png"), l.text(msg::addNotABook)},
        {broken, msg::couldNotOpenFile(l, broken, l.text(msg::importFileDamaged))}};
    summary.alreadyThere = {
        {QStringLiteral("anna-karenina.fb2"), msg::addAlreadyThere(l, s.books[1].title)}};
    // The task is left running, because awaiting a summary that nobody closes would hold the
    // builder up. The dialog is then searched right away for its list.
    startDetached(showAddSummary(s.root, summary), "Showing the summary");
    // Both lookups go by object name. If one finds nothing, the click is left out and the summary
    // is shown with its list closed.
    if (auto* list = s.root->findChild<QWidget*>(QStringLiteral("problems-did-not-open")))
        if (auto* header = list->findChild<QAbstractButton*>(QStringLiteral("problem-list-header")))
            header->click();
}

// Connects a name given on the command line to a builder. The table below is searched from start
// to end, so names have to be unique.
struct View {
    const char* name;
    // Used unless --size gives another one; chosen per view so that its content fits.
    QSize size;
    // A plain function pointer, so a builder that takes more arguments needs a small wrapper for
    // each variant, as with _pdfScrollDay and _pdfScrollNight.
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
    {"placement", {800, 1100}, _placement},
    {"placement-rows", {420, 1200}, _placementRows},
    {"author-dialog", {800, 900}, _authorDialog},
    {"author-dialog-series", {800, 900}, _authorDialogSeries},
    {"author-dialog-error", {800, 900}, _authorDialogError},
    {"pdf-scroll-day", {480, 800}, _pdfScrollDay},
    {"pdf-scroll-night", {480, 800}, _pdfScrollNight},
    {"pdf-page-day", {1000, 700}, _pdfPageDay},
    {"pdf-page-night", {1000, 700}, _pdfPageNight},
    {"pdf-outline", {480, 800}, _pdfOutline},
    {"pdf-bookmarks", {480, 800}, _pdfBookmarks},
    {"pdf-error", {480, 800}, _pdfError},
    {"pdf-error-details", {480, 800}, _pdfErrorDetails},
    {"shelf-empty", {1100, 780}, _shelfEmpty},
    {"shelf-few", {1100, 780}, _shelfFew},
    {"shelf-many", {1100, 780}, _shelfMany},
    {"shelf-drop", {1100, 780}, _shelfDrop},
    {"reader-scroll", {800, 700}, _scrollReader},
    {"reader-page", {900, 700}, _readerPagePaper},
    {"reader-page-night", {900, 700}, _readerPageNight},
    {"reader-spread", {1400, 820}, _readerSpread},
    {"reader-slide", {900, 700}, _readerSlide},
    {"reader-scroll-mode", {900, 700}, _readerScrollMode},
    {"reader-menu", {900, 700}, _readerMenuPaper},
    {"reader-menu-night", {900, 700}, _readerMenuNight},
    {"reader-dimmed", {900, 700}, _readerDimmed},
    {"reader-theme-paper-grain", {900, 700}, _readerPaperGrain},
    {"reader-theme-parchment", {900, 700}, _readerParchment},
    {"reader-theme-parchment-sheet", {1000, 760}, _readerParchmentSheet},
    {"reader-theme-parchment-sheet-spread", {1500, 860}, _readerParchmentSheetSpread},
    {"reader-theme-scroll", {1000, 760}, _readerScroll},
    {"reader-theme-scroll-spread", {1500, 860}, _readerScrollSpread},
    {"reader-theme-white-wood", {1000, 760}, _readerWhiteWood},
    {"reader-theme-spring-leaves", {1000, 760}, _readerSpringLeaves},
    {"reader-theme-spring-leaves-spread", {1500, 860}, _readerSpringLeavesSpread},
    {"reader-loading", {700, 600}, _readerLoading},
    {"reader-error-missing", {700, 720}, _readerErrorMissing},
    {"reader-error-damaged", {700, 720}, _readerErrorDamaged},
    {"add-working", {1100, 780}, _addWorking},
    {"add-summary", {1100, 780}, _addSummary},
};

// Returns the exit code, so main can write "return _usage()". The codes are 2 for wrong arguments,
// 1 if the picture could not be written, and 0 for success.
int _usage() {
    std::fprintf(stderr,
                 "usage: ui_snapshot --list\n"
                 "       ui_snapshot NAME --out FILE.png [--size WxH] [--lang de|en|ru|zh]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when the QApplication is created, so this has to come first. A value
    // already set in the environment wins, which allows a view to be rendered on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Read from the application and not from argv, because Qt has already taken out the options
    // meant for itself.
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
    // Options come in pairs. Each round reads an option and the argument after it, and the
    // increment at the end of the body steps over the value. If an option is given twice, the
    // later value counts.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Gives an empty string if the option is the last argument. For --out and --size this
        // leads to the usage message.
        const QString value = args.value(i + 1);
        if (a == QStringLiteral("--out")) {
            out = value;
        } else if (a == QStringLiteral("--size")) {
            const QStringList parts = value.split(QLatin1Char('x'));
            if (parts.size() != 2) return _usage();
            // toInt gives 0 for text that is no number, and a size with a side of 0 or less counts
            // as empty. "800xabc" becomes 800 by 0 and is turned away on the next line.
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
    // Checked after the loop, so the order of the options does not matter. An output file is
    // required, and the language has to be one the program knows.
    if (out.isEmpty() || !locale) return _usage();

    AppTheme::light().apply(app);
    // Must come before the builder runs, since views make their texts in the current language
    // while they are built.
    L10n::use(*locale);
    // Declared before the root and the snapshot, so it is destroyed after them and the files stay
    // available as long as something may read them.
    QTemporaryDir fixtures;
    CoverCache::shared().setSynchronous(true);

    QWidget root;
    root.setAutoFillBackground(true);
    root.resize(size);
    // Created before the builder runs, because views register their services here by way of the
    // root.
    AppContext context(&root);
    Snapshot s{&root, new OverlayHost(&root), new SnackHost(&root), _fixtureBooks(fixtures.path()),
               fixtures.path()};
    // The pointer stays out of the window, so no control under it shows as hovered.
    QCursor::setPos(-10000, -10000);
    view->build(s);
    // Repeated because some builders have already shown the root and handled events.
    QCursor::setPos(-10000, -10000);
    // Shown before the wait, because a view's ready check can depend on pages that are drawn once
    // the window is visible.
    root.show();
    if (s.ready) {
        QElapsedTimer waited;
        waited.start();
        // After 15 seconds the picture is taken in whatever state the view has reached, so a view
        // that gets stuck still leaves an image to look at.
        while (!s.ready() && waited.elapsed() < 15'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Let layouts settle, covers load and deferred deletions run.
    for (int i = 0; i < 5; ++i) {
        // Events and cover loads take turns, because handling events can request covers and a
        // loaded cover needs another round to be painted.
        QCoreApplication::processEvents();
        CoverCache::shared().waitForLoads();
    }
    // Draws the root with all its children into an image of its own, so the widgets can be deleted
    // before the file is written.
    const QImage picture = root.grab().toImage();
    // Screens go before the library they read.
    qDeleteAll(root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // Has to follow the deletion of the widgets, since the reader screen points into this library.
    // For views that did not create one it does nothing.
    g_readerLibrary.reset();
    // The format is named, so the file is a PNG whatever the ending of the given name.
    if (!picture.save(out, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
