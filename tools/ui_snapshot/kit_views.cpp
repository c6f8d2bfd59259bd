// Views of the look and the kit: header, mascots, covers, tiles and the shared controls.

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
#include "ui/shelf/library/book_collection_view.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace kit_views {
namespace {

// Puts the header alone at the top of an otherwise empty page, with two icon buttons as its
// actions. Nothing here loads later, so no s.ready is set; the same goes for the other views built
// from these kit widgets.
void _header(Snapshot& s) {
    auto* header = new AppHeader;
    header->setActions({new IconButton(KitIcon::search, QStringLiteral("Search")),
                        new IconButton(KitIcon::moreVert, QStringLiteral("Menu"))});
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // A new box layout takes its margins from the style, which would inset the header; with zeros
    // it reaches the left, top and right edges of the page.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    // The stretch takes the height left under the header. Without it the layout could hand the
    // header the whole page.
    column->addStretch(1);
    fillRoot(s, page);
}

// The message with its pose, title and text only; _mascotError passes the two further widgets, so
// between them the views cover the short and the long form.
void _mascotEmpty(Snapshot& s) {
    fillRoot(s,
             new MascotMessage(MascotPose::empty, QStringLiteral("Nothing here yet"),
                               QStringLiteral("Add books and they will show up on this shelf.")));
}

// The long form of the message: besides the text it gets a filled button and a button that copies
// the string "details".
void _mascotError(Snapshot& s) {
    fillRoot(s, new MascotMessage(MascotPose::error, QStringLiteral("Couldn't open the book"),
                                  QStringLiteral("the file is damaged or not a book at all"),
                                  filledButton(QStringLiteral("Back to the shelf")),
                                  new CopyDetailsButton(QStringLiteral("details"))));
}

// Walks all of s.books, so a book added to the fixtures turns up here by itself. The height of 260
// in kRegistered does not grow with them, so check that the wrapped rows still fit.
void _cover(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 16, 16);
    for (const BookRecord& b : s.books) flow->addWidget(new BookCover(b, 100));
    columnOf(s, {caption(QStringLiteral("BookCover 100 wide: thumbnails, drawn covers, a "
                                        "deleted thumbnail")),
                 row});
}

// Builds the covers straight from a title and an author, with no BookRecord behind them. Sizes
// keep to two by three, rounded down: 79 wide gives 118.5, so 118, and 59 gives 88.5, so 88.
void _drawnCovers(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 16, 16);
    // Only this title comes from the fixtures, so the list needs at least three books. It is a
    // reference into s.books, good as long as that list is not changed meanwhile.
    const BookRecord& longBook = s.books[2];
    flow->addWidget(new DrawnCover(longBook.title, longBook.author, 120, 180));
    flow->addWidget(new DrawnCover(QStringLiteral("abc"), QStringLiteral("Pair four"), 100, 150));
    flow->addWidget(new DrawnCover(QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"), 100, 150));
    // A null string stands for a book with no author, so this cover has only its title to draw.
    flow->addWidget(new DrawnCover(QStringLiteral("No author here"), QString(), 100, 150));
    flow->addWidget(
        new DrawnCover(QStringLiteral("Small cover"), QStringLiteral("Author"), 79, 118));
    flow->addWidget(new DrawnCover(QStringLiteral("Tiny"), QStringLiteral("Author"), 59, 88));
    columnOf(s, {caption(QStringLiteral("DrawnCover 120, 100 x 4, 79 and 59 wide")), row});
}

// Shows all the fixture books as one group, in the view's default mode since setGrid is not
// called. _dialog, _bottomSheet, _snack and _snackAction call this first for their background, so
// a change here alters five pictures.
void _listTiles(Snapshot& s) {
    auto* view = new BookCollectionView;
    view->setGroups({BookGroup{std::nullopt, s.books}});
    fillRoot(s, view);
}

// The grid counterpart of _listTiles. It asks manyBooks for 24 entries made from the fixtures, to
// have more tiles than the few books of the list give.
void _gridTiles(Snapshot& s) {
    auto* view = new BookCollectionView;
    view->setGrid(true);
    view->setGroups({BookGroup{std::nullopt, manyBooks(s.books, 24)}});
    fillRoot(s, view);
}

// Builds the tiles directly, outside a BookCollectionView, so that they show without the view's
// own layout: two list tiles above a row of three grid tiles.
void _tileWidgets(Snapshot& s) {
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(grid, 12, 12);
    // Reads s.books[0] to s.books[2] without a check of the size, so the fixtures must hold at
    // least three books.
    for (int i = 0; i < 3; ++i) {
        auto* tile = new BookGridTile(s.books[i], [] {});
        // No collection view sizes the tiles here, so the size is fixed by hand. Three tiles of
        // 110 take 330 of the view's 480 in width, before the gaps.
        tile->setFixedSize(110, 200);
        flow->addWidget(tile);
    }
    // The first list tile gets three callbacks and the second only two, so the picture has a tile
    // with the optional last one and a tile without it. The empty lambdas do nothing when called.
    columnOf(s,
             {new BookListTile(
                  s.books[0], [] {}, [] {}, [] {}),
              new BookListTile(
                  s.books[2], [] {}, [] {}),
              grid},
             0);
}

// Gathers the three text button styles, the icon buttons and the copy button in one wrapping row,
// to compare them side by side.
void _buttons(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 12, 12);
    flow->addWidget(filledButton(QStringLiteral("Add books")));
    flow->addWidget(outlinedButton(QStringLiteral("List only")));
    flow->addWidget(textButton(QStringLiteral("Cancel")));
    // Comes from the same filledButton as "Add books" above, so the two differ in their label and
    // enabled state alone, and the rest of the difference in the picture is the disabled look.
    auto* disabled = filledButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    flow->addWidget(disabled);
    flow->addWidget(new IconButton(KitIcon::infoOutline, QStringLiteral("Info")));
    flow->addWidget(new IconButton(KitIcon::close, QStringLiteral("Close")));
    flow->addWidget(new IconButton(KitIcon::arrowBack, QStringLiteral("Back")));
    flow->addWidget(new IconButton(KitIcon::add, QStringLiteral("Add")));
    flow->addWidget(new CopyDetailsButton(QStringLiteral("details")));
    columnOf(s, {caption(QStringLiteral("Buttons")), row});
}

// Chips of mixed scripts and lengths, the last one long enough to help the row wrap within 520,
// then two segmented controls, the first with its default checkmark setting and the second with
// the checkmark off.
void _chips(Snapshot& s) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 8, 8);
    const QStringList names{QStringLiteral("No series"), QStringLiteral("Лев Толстой"),
                            QStringLiteral("Frank Herbert"), QStringLiteral("曹雪芹"),
                            QStringLiteral("Johann Wolfgang von Goethe")};
    for (int i = 0; i < names.size(); ++i) {
        auto* chip = new Chip(names[i]);
        // Has to come before setChecked: Qt's buttons ignore a checked state while they are not
        // checkable. Only the first chip, "No series", ends up checked.
        chip->setCheckable(true);
        chip->setChecked(i == 0);
        flow->addWidget(chip);
    }
    auto* segmented = new SegmentedControl;
    segmented->setSegments({{QStringLiteral("a"), QStringLiteral("Background color")},
                            {QStringLiteral("b"), QStringLiteral("Text color")}});
    // Set after the segments, since the index points into them; 0 is "Background color".
    segmented->setCurrentIndex(0);
    auto* three = new SegmentedControl;
    three->setShowCheckmark(false);
    three->setSegments({{QStringLiteral("l"), QStringLiteral("Left")},
                        {QStringLiteral("c"), QStringLiteral("Center")},
                        {QStringLiteral("j"), QStringLiteral("Justify")}});
    // Counted from 0, so 2 is "Justify", the last of the three; an index has to stay below the
    // number of segments.
    three->setCurrentIndex(2);
    columnOf(s, {caption(QStringLiteral("Chips (wrapping)")), row,
                 caption(QStringLiteral("Segmented controls")), segmented, three});
}

// Four sliders: a value on a step, a value between steps, one with its own colours on a dark
// panel, and a disabled one. In the first, 30 steps from 10 to 40 make a step of 1, so 18 is
// exactly the eighth step.
void _slider(Snapshot& s) {
    auto* stepped = new StepSlider;
    stepped->setRange(10, 40, 30);
    stepped->setValue(18);
    auto* between = new StepSlider;
    // 80 over 40 steps is a step of 2, so 25 lies at 12.5 steps, halfway between 24 and 26. A
    // range or value changed here should keep that property, as the caption names it.
    between->setRange(0, 80, 40);
    between->setValue(25);
    auto* reader = new StepSlider;
    // No setRange for this slider or the disabled one, so 0.42 and 0.3 are read against the range
    // a new StepSlider starts with.
    reader->setColors(AppTheme::light().primary, QColor(0xFF22607F), AppTheme::light().primary);
    reader->setValue(0.42);
    auto* dark = new QWidget;
    // A plain child widget does not paint its palette's background by itself; without this the
    // panel would stay in the colour of the page and the brandBar colour set below would not show.
    dark->setAutoFillBackground(true);
    // palette() gives a const reference, so the colour is changed in a copy and the copy set back.
    // Only the Window role changes; the others stay as they were.
    QPalette pal = dark->palette();
    pal.setColor(QPalette::Window, AppTheme::light().brandBar);
    dark->setPalette(pal);
    auto* darkLayout = new QVBoxLayout(dark);
    darkLayout->addWidget(reader);
    auto* disabled = new StepSlider;
    disabled->setValue(0.3);
    disabled->setEnabled(false);
    columnOf(s, {caption(QStringLiteral("10 to 40 in 30 steps at 18")), stepped,
                 caption(QStringLiteral("0 to 80 in 40 steps at 25 (between steps)")), between,
                 caption(QStringLiteral("Reader colours")), dark,
                 caption(QStringLiteral("Disabled")), disabled});
}

// One line per text role, from the largest display size to the smallest label. The table is
// written by hand, so a role added to TextRole shows up only once it has a row here.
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
    // The names in the table are plain ASCII, so fromLatin1 reads them right. The Cyrillic part
    // has to stay in the QStringLiteral, as fromLatin1 would turn its UTF-8 bytes into wrong
    // letters.
    for (const auto& [role, name] : roles)
        widgets.append(
            new ElidedLabel(QString::fromLatin1(name) + QStringLiteral(" · Мои книги"), role, 1));
    columnOf(s, widgets, 4);
}

// Checks where the text is cut at limits of one, two and three lines, and that a text shorter than
// its limit is left whole.
void _elided(Snapshot& s) {
    // The phrase has 28 characters, so eight copies make 224, too many for even three lines at
    // this width. Its trailing space keeps the copies apart and gives places to wrap.
    const QString longText = QString(QStringLiteral("A title that goes on and on ")).repeated(8);
    auto* two = new ElidedLabel(longText, TextRole::titleMedium, 2);
    auto* one = new ElidedLabel(longText, TextRole::bodyMedium, 1);
    auto* centred = new ElidedLabel(QStringLiteral("Centred, three lines at most: ") + longText,
                                    TextRole::bodyLarge, 3);
    centred->setAlignment(Qt::AlignHCenter);
    auto* short2 = new ElidedLabel(QStringLiteral("Short title"), TextRole::titleMedium, 2);
    columnOf(s, {caption(QStringLiteral("Two lines")), two, caption(QStringLiteral("One line")),
                 one, caption(QStringLiteral("Centred, three lines")), centred,
                 caption(QStringLiteral("Short, two lines at most")), short2});
}

// Fills the root with the list first, then shows the dialog through the overlay host, so the
// picture has the page behind it.
void _dialog(Snapshot& s) {
    _listTiles(s);
    auto* dialog = new DialogLayer(QStringLiteral("Delete “War and Peace”?"));
    // The text quotes “List only”, the label of the second action below; rename both together.
    dialog->setText(QStringLiteral(
        "The file will be deleted from the library folder. This book's bookmarks will go too. If "
        "you need the file, choose “List only”: it will stay in the folder."));
    dialog->addAction(textButton(QStringLiteral("Cancel")), 0);
    dialog->addAction(outlinedButton(QStringLiteral("List only")), 1);
    dialog->addAction(filledButton(QStringLiteral("Delete file")), 2);
    s.overlays->show(dialog);
}

// A sheet over the list with a title, status chips and a snack of its own. It needs a third
// fixture book for the title.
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
        // The chip is chosen by comparing its label, so a new wording for "Finished" has to go
        // into the list above as well, or no chip would be checked.
        chip->setChecked(name == QStringLiteral("Finished"));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    // When the sheet is taller than its content, the stretch takes the rest and keeps the title
    // and chips at the top.
    column->addStretch(1);
    sheet->setContent(content);
    sheet->setDraggable(0.6, 0.4, 0.95);
    s.overlays->show(sheet);
    // Shown through the sheet's own snack host, after the sheet itself. _snackAction shows the
    // same message through s.snacks, so the two pictures compare the hosts.
    sheet->snackHost()->show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [] {});
}

// The snack with a message alone, without an action button.
void _snack(Snapshot& s) {
    _listTiles(s);
    s.snacks->show(QStringLiteral("Moved “Frank Herbert”: Dune Messiah"));
}

// Same host as in _snack, but with an "Undo" action; its callback is empty, so pressing it would
// change nothing.
void _snackAction(Snapshot& s) {
    _listTiles(s);
    s.snacks->show(QStringLiteral("Bookmark removed"), QStringLiteral("Undo"), [] {});
}

}  // namespace

// One row per view.
const ViewRegistration kRegistered{{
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
}};

}  // namespace kit_views
}  // namespace snap
