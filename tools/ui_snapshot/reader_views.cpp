// Views of the reader screen: its page in every theme, the scroll view, the menu, the
// status bar, the tap hint, the picture viewer and the book dialogs.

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
// Its own names, apart from the other views' in a batch of the unity build.
namespace reader_views {
namespace {

// Works on a copy of the theme's text colour, since the theme is a shared const reference, and
// replaces its alpha with 0.6 so that the page background shows through the bar's text a little.
QColor _barColor(const ReadingTheme& theme) {
    QColor c = theme.textColor;
    c.setAlphaF(0.6f);
    return c;
}

// Stacks one bar per row of the table below, each on a page in its own theme's background, under a
// caption with the theme's id.
void _readerStatusBar(Snapshot& s) {
    // A fixed moment, so the picture does not change with the time of the run. Both hour and
    // minute have one digit, which shows how the bar pads them.
    const QDateTime nineOhFive(QDate(2025, 3, 7), QTime(9, 5));
    QList<QWidget*> rows;
    struct Row {
        const char* theme;
        QString text;
        // Empty means that no battery level is given to the bar; only the night row has one.
        std::optional<int> battery;
    };
    // The three cases are a range with estimated page numbers, a text too long for the 480 pixel
    // wide view, and exact numbers together with a battery level.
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
        // A plain child widget does not paint its palette's Window colour by itself. Without this
        // flag the theme's background set below would not be seen.
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, theme.background);
        page->setPalette(pal);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(
            new ReaderStatusBar({r.text, nineOhFive, r.battery, _barColor(theme), 20}));
        // Caption and page go in as a pair, so the three bars give six widgets in the column, each
        // caption right above its bar.
        rows << caption(QString::fromLatin1(r.theme)) << page;
    }
    columnOf(s, rows, 8);
}

// The hint is a child of the fake page and lies in no layout, so it gets its size by hand from the
// root. Its callback does nothing, as nobody taps in a snapshot.
void _readerTapHint(Snapshot& s) {
    auto* screen = fillRoot(s, new FakePage(readingThemeById(QStringLiteral("paper"))));
    auto* hint = new ReaderTapHint([] {}, screen);
    hint->setGeometry(QRect(QPoint(0, 0), s.root->size()));
    // A child made after its parent is already visible stays hidden until it is shown itself.
    hint->show();
}

// Draws a 900 by 600 landscape in code and returns it as PNG bytes, so the views need no picture
// file. The order of drawing matters: sky, then the disc, then the hills over its lower part.
QByteArray _picturePng() {
    QImage img(900, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x2B, 0x4C, 0x7E));
    sky.setColorAt(1, QColor(0xE8, 0xA8, 0x7C));
    // A new QImage has undefined pixels. The gradient fills the whole rectangle, so none of them
    // reach the PNG.
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE9, 0xA0));
    // The disc is centred at y 380, and the ridge drawn later passes x 620 at about y 387 (450 -
    // 90 * 190 / 270). The hills therefore hide a little less than its lower half.
    p.drawEllipse(QPointF(620, 380), 70, 70);
    p.setBrush(QColor(0x24, 0x30, 0x3A));
    QPolygonF hills;
    hills << QPointF(0, 600) << QPointF(0, 430) << QPointF(220, 340) << QPointF(430, 450)
          << QPointF(700, 360) << QPointF(900, 440) << QPointF(900, 600);
    p.drawPolygon(hills);
    p.end();
    QByteArray bytes;
    // The buffer writes straight into the byte array, so the array holds the encoded picture once
    // save has run.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// The page is put in the root before the viewer is shown, so the viewer has a page to lie over.
// The picture is handed over as encoded bytes, not as a QImage.
void _readerImageViewer(Snapshot& s) {
    fillRoot(s, new FakePage(readingThemeById(QStringLiteral("paper"))));
    showPictureViewer(s, _picturePng());
}

void _readerBookInfo(Snapshot& s) {
    fillRoot(s, new FakePage(readingThemeById(QStringLiteral("sepia"))));
    // A copy of the second fixture book, so the changes below stay out of the shared list. The
    // list must hold at least two books.
    BookRecord book = s.books[1];
    book.format = BookFormat::epub;
    // A size that tells the units apart: it is 5.5 in millions of bytes but about 5.2 when counted
    // by 1024 * 1024.
    book.sizeBytes = 5500000;
    book.progress = 0.57;
    book.status = BookStatus::reading;
    // The spaces in front and the line break at the end are deliberate input: the picture shows
    // what the dialog does with blank space around an annotation.
    book.annotation = QStringLiteral(
        "  The sequel to Dune: twelve years after his victory, Paul Atreides rules an empire "
        "that worships him, and sees where his visions lead.\n");
    s.overlays->show(makeBookInfoDialog(book));
}

void _readerBookStatus(Snapshot& s) {
    fillRoot(s, new FakePage(readingThemeById(QStringLiteral("sepia"))));
    s.overlays->show(makeStatusDialog(BookStatus::reading));
}

void _readerBookFinished(Snapshot& s) {
    fillRoot(s, new FakePage(readingThemeById(QStringLiteral("night"))));
    s.overlays->show(makeFinishedDialog());
}

// The scroll reader over a short fixture book on the paper theme, centred in a column of the
// page width as the reader shows it: a heading, text with a note mark, a picture, a marked
// search match, a poem and a scene break; the picture decoded before the snapshot.
void _scrollReader(Snapshot& s) {
    // Builds a paragraph of runs, normal unless a kind is given. The list is taken by value and
    // moved on, so callers can write the runs in place.
    const auto para = [](QList<Inline> runs, ParaKind kind = ParaKind::normal) {
        return makeParagraph(std::move(runs), kind);
    };
    const QString prince = QStringLiteral(
        "“Well, Prince, so Genoa and Lucca are now just family estates of the Buonapartes. But "
        "I warn you, if you don’t tell me that this means war, if you still try to defend the "
        "infamies and horrors perpetrated by that Antichrist — I really believe he is "
        "Antichrist — I will have nothing more to do with you.”");
    // The keys inside the text must match the maps at the end: the link "n1" has its note there,
    // and the image "evening" its PNG bytes. Blocks count from 0, so the headings are 0 and 1, and
    // the paragraph with the search match is 3. Adding a block before that one means moving the
    // highlight below.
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
    // The page is as wide as the widest column plus a margin on both sides, but no wider than the
    // root. With a column limit of 600 and margins of 40, for instance, it would be 680, leaving
    // 60 free at each side of an 800 pixel root.
    const double pageWidth =
        std::min(double(s.root->width()),
                 maxColumnWidth(settings, 1) + 2 * LayoutMetrics::of(settings).marginH);
    // The view below takes its content width and margins from this spec, so they come from the
    // same settings and page width. The 1 is also passed to maxColumnWidth and makeSharedStyler;
    // keep the three alike.
    const PageSpec spec = PageSpec::fromSettings(QSizeF(pageWidth, s.root->height()), settings, 1);
    // Static because the view is given a pointer to it and stays on screen after this function
    // returns. It also keeps its pictures for a later run in the same process.
    static PictureCache pictures;
    // The theme may have no link colour, hence the fallback. Either way the alpha is replaced next
    // by 0.28, so the fallback's own full opacity does not count.
    QColor mark = theme.linkColor.value_or(QColor::fromRgba(0xFF46E0CC));
    mark.setAlphaF(0.28f);
    // The highlight starts in block 3 at character 57 and is 21 characters long. "It was in July,
    // 1805, and the speaker was the well-known " has 57 characters, so the mark covers exactly
    // "Anna Pávlovna Schérer". Changing the text before the name shifts the mark off it.
    auto* view = new ScrollReader({.document = doc,
                                   .styler = makeSharedStyler(doc, settings, 1),
                                   .contentWidth = spec.contentSize().width(),
                                   .margins = spec.padding(),
                                   .highlight = TextHighlight{{3, 57}, 21},
                                   .highlightColor = mark},
                                  nullptr, nullptr, &pictures);
    view->setFixedWidth(int(pageWidth));
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme.background);
    page->setPalette(pal);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides of the fixed-width view keep it centred, and the page's
    // background fills what is left.
    row->addStretch(1);
    row->addWidget(view);
    row->addStretch(1);
    fillRoot(s, page);
    // Paint once so the picture is asked for, and wait for it.
    s.root->show();
    // Lets the pending show and layout events run, so the view has its real size before it is
    // painted.
    QCoreApplication::processEvents();
    QEventLoop wait;
    // Connected before the paint that asks for the picture, so that the signal cannot come before
    // there is a listener.
    QObject::connect(&pictures, &PictureCache::pictureReady, &wait, &QEventLoop::quit);
    // An upper limit of three seconds: a picture that never becomes ready delays the snapshot but
    // does not hang it.
    QTimer::singleShot(3000, &wait, &QEventLoop::quit);
    // The grabbed image is thrown away; only the painting matters, as it makes the view ask for
    // its picture.
    view->grab();
    // Waits only while the cache is empty. A quit that arrives before exec is lost, so with the
    // picture already there the loop would run until the timer ended it.
    if (pictures.count() == 0) wait.exec();
}

// The library is kept in the shared readerLibrary pointer, not in a local, so it is still there
// when this function has returned. Assigning a new one destroys the library of the view before.
void _readerPage(Snapshot& s, const char* theme) {
    readerLibrary = std::make_unique<ReaderLibrary>(QString::fromLatin1(theme));
    const std::int64_t id =
        readerLibrary->add(QStringLiteral("lighthouse.fb2"), fixtureFb2(), BookFormat::fb2);
    readerLibrary->show(s, id);
}

// The registration table takes functions of the snapshot alone, so each theme needs a small
// wrapper of its own.
void _readerPagePaper(Snapshot& s) { _readerPage(s, "paper"); }
void _readerPageNight(Snapshot& s) { _readerPage(s, "night"); }

void _readerSpread(Snapshot& s) { readerWith(s, "paper", twoPages); }

// Halfway through the slide of a forward turn, on a clock that stands still.
void _readerSlide(Snapshot& s) {
    readerLibrary = std::make_unique<ReaderLibrary>(QStringLiteral("paper"));
    auto scheduler = std::make_shared<ManualScheduler>();
    // The screen gets only a raw pointer to the scheduler, so the snapshot holds a share of it to
    // keep it alive after this function returns.
    s.keep.push_back(scheduler);
    const std::int64_t id =
        readerLibrary->add(QStringLiteral("lighthouse.fb2"), fixtureFb2(8), BookFormat::fb2);
    ReaderScreen* screen = readerLibrary->show(s, id, true, scheduler.get());
    // Gives the opening of the book a chance to finish. If the screen is still loading after that,
    // the turn is left out and the snapshot shows the screen as it is.
    QCoreApplication::processEvents();
    if (screen->state().isLoading()) return;
    screen->state().turn(1);
    // The clock is moved by hand to 48 ms after the start of the turn, so the slide is caught at
    // the same point however fast the machine is.
    scheduler->advance(std::chrono::milliseconds(48));
}

void _readerScrollMode(Snapshot& s) {
    // Changes only pagedMode and leaves the library's other settings as they are; the sepia theme
    // is passed separately.
    readerWith(s, "sepia",
               [](const ReaderSettings& r) { return r.copyWith({.pagedMode = false}); });
}

// The menu open after a jump, so the ways back show.
void _readerMenu(Snapshot& s, const char* theme) {
    readerWith(
        s, theme, [](const ReaderSettings& r) { return r; },
        [](ReaderScreen& screen) {
            // The jump comes first, to the start of block 12, so that there is already a place to
            // go back to when the menu opens.
            screen.state().goTo({12, 0});
            screen.state().openMenu();
        });
}

void _readerMenuPaper(Snapshot& s) { _readerMenu(s, "paper"); }
void _readerMenuNight(Snapshot& s) { _readerMenu(s, "night"); }

// Opens the menu over a page dimmed by 0.5, so one picture shows how the dimming and the menu look
// together.
void _readerDimmed(Snapshot& s) {
    readerWith(
        s, "paper", [](const ReaderSettings& r) { return r.copyWith({.dim = 0.5}); },
        [](ReaderScreen& screen) { screen.state().openMenu(); });
}

// Each theme with a picture (texture or page), one page and two.
void _readerTheme(Snapshot& s, const char* theme, bool spread) {
    // For a spread the settings go through twoPages; otherwise the function hands them back
    // unchanged.
    readerWith(
        s, theme, spread ? twoPages : [](const ReaderSettings& r) { return r; });
}

// One wrapper for each row of the table. The parchment sheet, the scroll and the spring leaves
// also come as a spread, and those rows have wider windows, 1500 against 1000.
void _readerPaperGrain(Snapshot& s) { _readerTheme(s, "paper_grain", false); }
void _readerParchment(Snapshot& s) { _readerTheme(s, "parchment", false); }
void _readerParchmentSheet(Snapshot& s) { _readerTheme(s, "parchment_sheet", false); }
void _readerParchmentSheetSpread(Snapshot& s) { _readerTheme(s, "parchment_sheet", true); }
void _readerScroll(Snapshot& s) { _readerTheme(s, "scroll", false); }
void _readerScrollSpread(Snapshot& s) { _readerTheme(s, "scroll", true); }
void _readerWhiteWood(Snapshot& s) { _readerTheme(s, "white_wood", false); }
void _readerSpringLeaves(Snapshot& s) { _readerTheme(s, "spring_leaves", false); }
void _readerSpringLeavesSpread(Snapshot& s) { _readerTheme(s, "spring_leaves", true); }

// No book is added here, so the id 1 is written out instead of coming from add().
void _readerLoading(Snapshot& s) {
    readerLibrary = std::make_unique<ReaderLibrary>(QStringLiteral("paper"), true);
    readerLibrary->show(s, 1, false);
}

// The book is added with no bytes at all, which is a different case from the damaged file below:
// there is a name and a format but no content to read.
void _readerErrorMissing(Snapshot& s) {
    readerLibrary = std::make_unique<ReaderLibrary>(QStringLiteral("paper"));
    const std::int64_t id = readerLibrary->add(QStringLiteral("The Lighthouse Keeper.epub"),
                                               std::nullopt, BookFormat::epub);
    readerLibrary->show(s, id);
}

// The bytes start as a FictionBook but stop inside a paragraph, with no element closed. The format
// is given as fb2, so it is the content that fails and not the choice of reader.
void _readerErrorDamaged(Snapshot& s) {
    readerLibrary = std::make_unique<ReaderLibrary>(QStringLiteral("paper"));
    const std::int64_t id = readerLibrary->add(
        QStringLiteral("broken.fb2"), QByteArray("<FictionBook><body><p>cut"), BookFormat::fb2);
    readerLibrary->show(s, id);
}

}  // namespace

// One row per view.
const ViewRegistration kRegistered{{
    {"reader-status-bar", {480, 260}, _readerStatusBar},
    {"reader-tap-hint", {900, 640}, _readerTapHint},
    {"reader-image-viewer", {800, 600}, _readerImageViewer},
    {"reader-book-info", {800, 640}, _readerBookInfo},
    {"reader-book-status", {800, 600}, _readerBookStatus},
    {"reader-book-finished", {800, 600}, _readerBookFinished},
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
}};

}  // namespace reader_views
}  // namespace snap
