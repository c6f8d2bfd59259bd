// Views of the PDF screen over a book written here by QPdfWriter.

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
namespace pdf_views {
namespace {

// PDF screens: a library in the fixtures folder with one book written here by QPdfWriter.
struct PdfWorld {
    // Opens a library whose files all lie under `dir`, with settings that are kept in memory only.
    explicit PdfWorld(const QString& dir)
        : paths(std::make_shared<LibraryPaths>(folderLibraryEnvironment(dir))) {
        // The path function holds its own reference to the paths and not `this`, so it depends on
        // nothing else in the struct. The database path is asked for only when the repository
        // calls it.
        auto p = paths;
        repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, paths);
        settings = SettingsStore::load(preferences);
    }
    // The database is closed while the paths and the repository still exist. An exception leaving
    // a destructor would end the program, so a failed close is swallowed.
    ~PdfWorld() {
        try {
            awaitTask(repo->close());
        } catch (...) {
        }
    }
    // The order of the members matters, as they are destroyed from the last to the first: the
    // settings go before the preferences they were loaded from, and the repository before the
    // paths it was given.
    std::shared_ptr<LibraryPaths> paths;
    std::unique_ptr<LibraryRepository> repo;
    MemoryPreferencesStore preferences;
    std::unique_ptr<SettingsStore> settings;
};

// Chooses the language of the fixture's own texts. main sets the language before it builds a view;
// any language but Russian gets the English texts.
bool _russian() { return L10n::current().language() == Language::ru; }

// Text pages with a coloured figure on each (so night colours show), 12 in all.
QByteArray _writePdfBook() {
    // The writer writes into the buffer and the buffer into these bytes, so they are declared in
    // this order and outlive one another accordingly.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one unit of the painter is one point, so the coordinates below are
    // directly those of the 420 x 595 page. Without margins the origin is the corner of the page:
    // text from x = 40 and 340 wide leaves 40 on the right as well.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(420, 595), QPageSize::Point));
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
        // The first page exists as soon as painting begins. Calling newPage for it too would put
        // an empty page in front and shift every outline target by one.
        if (page > 0) writer.newPage();
        p.setPen(QColor(0x1F, 0x2A, 0x36));
        p.setFont(themeFont(AppTheme::headingFamily(), 26, 800));
        p.drawText(QRectF(40, 40, 340, 40), Qt::AlignLeft, chapter.arg(page + 1));
        p.setFont(themeFont(AppTheme::textFamily(), 11, 400));
        p.drawText(QRectF(40, 92, 340, 200), Qt::TextWordWrap, text.repeated(3));
        // The gradient is given in page coordinates and not relative to the rectangle: 300 to 470
        // is exactly the height of the area filled below, 300 + 170.
        QLinearGradient sky(0, 300, 0, 470);
        sky.setColorAt(0, QColor(0x0B, 0x1F, 0x3A));
        sky.setColorAt(1, QColor(0x1B, 0x6F, 0x6A));
        p.fillRect(QRectF(40, 300, 340, 170), sky);
        p.setPen(QPen(QColor(0x7C, 0xF2, 0xB0), 6));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
        // from 20 to 160 degrees, an even arch around the middle of the page at x = 210. Its top
        // is at y = 330 and its ends near y = 396, so it stays within the sky.
        p.drawArc(QRectF(60, 330, 300, 200), 20 * 16, 140 * 16);
        // Text is drawn with the pen too, so the dark colour has to come back after the green of
        // the arc.
        p.setPen(QColor(0x1F, 0x2A, 0x36));
        p.drawText(QRectF(40, 486, 340, 80), Qt::TextWordWrap, text);
        p.drawText(QRectF(40, 560, 340, 20), Qt::AlignHCenter, QString::number(page + 1));
    }
    // The end of the file, with its cross-reference table and trailer, is written when painting
    // ends. It must happen before the bytes are returned, because _withOutline searches for
    // exactly that part.
    p.end();
    return bytes;
}

// Writes a text as a PDF hex string in UTF-16, high byte first, after the mark FE FF that
// announces this encoding. "A" becomes <feff0041>. In hex no bracket or backslash needs escaping,
// and Cyrillic titles work like Latin ones.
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
    // Chapters are pairs of title and page, counted from 1; sections are pairs of chapter index,
    // counted from 0, and title. The trailer is searched for in the tail only, so that the same
    // words earlier in the file are not taken for it.
    const auto root = QRegularExpression(QStringLiteral("/Root (\\d+) 0 R"))
                          .match(QString::fromLatin1(pdf.right(400)));
    const auto size = QRegularExpression(QStringLiteral("/Size (\\d+)"))
                          .match(QString::fromLatin1(pdf.right(400)));
    const auto start = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                           .match(QString::fromLatin1(pdf.right(64)));
    // Latin-1 turns each byte into one character, so compressed streams in the file cannot upset
    // the conversion. The first Kids array is read as the list of pages in order, which relies on
    // a flat page tree.
    const auto kids = QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"))
                          .match(QString::fromLatin1(pdf));
    // If a piece is not found, the file is returned unchanged: still a readable book, but without
    // an outline.
    if (!root.hasMatch() || !size.hasMatch() || !start.hasMatch() || !kids.hasMatch()) return pdf;
    const QString catalogNumber = root.captured(1);
    const QString catalog = catalogNumber + QStringLiteral(" 0 obj");
    const int catalogAt = int(pdf.indexOf(catalog.toLatin1()));
    // The page tree's number is read from the old catalog, because the new one replaces it and has
    // to name the same tree.
    const int pagesRef = int(pdf.indexOf("/Pages", catalogAt));
    const auto pagesMatch = QRegularExpression(QStringLiteral("/Pages (\\d+) 0 R"))
                                .match(QString::fromLatin1(pdf.mid(pagesRef, 32)));
    // Collects the object numbers of the pages: "4 0 R 9 0 R" gives 4 and 9, so entry 0 is page 1.
    QStringList pageRefs;
    auto it = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(kids.captured(1));
    while (it.hasNext()) pageRefs.append(it.next().captured(1));
    if (!pagesMatch.hasMatch() || pageRefs.isEmpty()) return pdf;

    // Size is one more than the highest object number, hence the first free one. With a size of
    // 50, four chapters and three sections, the outline gets 50, the chapters 51 to 54, the
    // sections 55 to 57, and 58 is left as the new size. All numbers are given out first, since
    // the objects refer to one another in both directions.
    int next = size.captured(1).toInt();
    const int outlines = next++;
    QList<int> chapterIds;
    for (qsizetype i = 0; i < chapters.size(); ++i) chapterIds.append(next++);
    QList<int> sectionIds;
    for (qsizetype i = 0; i < sections.size(); ++i) sectionIds.append(next++);
    // Pages count from 1 here. A page outside the book leads to the first page. The three nulls
    // leave the position and the zoom as the viewer has them.
    auto dest = [&](int page) {
        return QByteArray("/Dest [") + pageRefs.value(page - 1, pageRefs.first()).toLatin1() +
               " 0 R /XYZ null null null]";
    };
    QList<std::pair<int, QByteArray>> objects;
    // Reuses the old catalog's number, so that the later definition takes the place of the earlier
    // one and the trailer can go on naming the same root. It holds just the page tree and the
    // outline; other entries of the old catalog are not carried over.
    objects.append(
        {catalogNumber.toInt(), "<< /Type /Catalog /Pages " + pagesMatch.captured(1).toLatin1() +
                                    " 0 R /Outlines " + QByteArray::number(outlines) + " 0 R >>"});
    // Takes the first and the last chapter, so the list of chapters must not be empty.
    objects.append({outlines, "<< /Type /Outlines /First " +
                                  QByteArray::number(chapterIds.first()) + " 0 R /Last " +
                                  QByteArray::number(chapterIds.last()) + " 0 R /Count " +
                                  QByteArray::number(chapters.size()) + " >>"});
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        QByteArray o = "<< /Title " + _pdfText(chapters[i].first) + " /Parent " +
                       QByteArray::number(outlines) + " 0 R " + dest(chapters[i].second);
        // Entries of one level form a chain in both directions. The first has no Prev and the last
        // no Next, which is how a reader finds the ends.
        if (i > 0) o += " /Prev " + QByteArray::number(chapterIds[i - 1]) + " 0 R";
        if (i + 1 < chapters.size())
            o += " /Next " + QByteArray::number(chapterIds[i + 1]) + " 0 R";
        // The object numbers of this chapter's sections, in the order given. A chapter without any
        // gets no First and Last and so is a plain entry.
        QList<int> mine;
        for (qsizetype k = 0; k < sections.size(); ++k)
            if (sections[k].first == i) mine.append(sectionIds[k]);
        if (!mine.isEmpty())
            o += " /First " + QByteArray::number(mine.first()) + " 0 R /Last " +
                 QByteArray::number(mine.last()) + " 0 R /Count " + QByteArray::number(mine.size());
        objects.append({chapterIds[i], o + " >>"});
        for (qsizetype k = 0; k < mine.size(); ++k) {
            // `mine` holds object numbers only; the place of a number in sectionIds leads back to
            // the section's title.
            const qsizetype index = sectionIds.indexOf(mine[k]);
            // Sections have no page of their own and follow their chapter page by page: for the
            // chapter on page 3 they are on pages 4 and 5, and for the one on page 7 on page 8.
            const int page = chapters[i].second + int(k) + 1;
            QByteArray s = "<< /Title " + _pdfText(sections[index].second) + " /Parent " +
                           QByteArray::number(chapterIds[i]) + " 0 R " + dest(page);
            if (k > 0) s += " /Prev " + QByteArray::number(mine[k - 1]) + " 0 R";
            if (k + 1 < mine.size()) s += " /Next " + QByteArray::number(mine[k + 1]) + " 0 R";
            objects.append({mine[k], s + " >>"});
        }
    }
    // From here on the file only grows. The bytes before stay where they are, so the offsets in
    // the old cross-reference section remain right.
    if (!pdf.endsWith('\n')) pdf += '\n';
    QByteArray xref = "xref\n";
    QList<std::pair<int, qsizetype>> offsets;
    for (const auto& [number, body] : objects) {
        // The offset is taken before the object is appended: it has to point at the first digit of
        // the object's number.
        offsets.append({number, pdf.size()});
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xrefAt = pdf.size();
    // Each object has a section of its own with one entry, because the catalog's number does not
    // adjoin the new ones. An entry is exactly 20 bytes long, with the space before the line
    // break, as readers count on a fixed width: offset 48210 is written as 0000048210 00000 n.
    for (const auto& [number, offset] : offsets)
        xref += QByteArray::number(number) + " 1\n" +
                QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // A reader starts from the last startxref, finds the new objects there and follows Prev to the
    // old section for everything that was not replaced.
    pdf += xref + "trailer\n<< /Size " + QByteArray::number(next) + " /Root " +
           catalogNumber.toLatin1() + " 0 R /Prev " + start.captured(1).toLatin1() +
           " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf;
}

// The sheet to open over the page once the book is ready.
enum class PdfSheet { none, outline, bookmarks };
// How the screen is made to fail: `damaged` replaces the content of the file, `unexpected` leaves
// the file whole and keeps the settings store out of the context.
enum class PdfFailure { none, damaged, unexpected };

// The PDF screen over a navigation stack, the book open at page 3.
void _pdfScreen(Snapshot& s, bool byPage, bool night, PdfSheet sheet,
                PdfFailure failure = PdfFailure::none) {
    auto world = std::make_shared<PdfWorld>(s.dir);
    // The context below gets bare pointers into this world, so it has to live on after this
    // function. main deletes the screens before the snapshot lets go of it.
    s.keep.push_back(world);
    const bool ru = _russian();
    QByteArray bytes = _writePdfBook();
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
    // The header still says PDF, but there are no objects behind it. The book's record is made as
    // usual, so the failure comes only when the file is opened.
    if (failure == PdfFailure::damaged) bytes = "%PDF-1.7\nthe rest of this file is missing";
    const QString path = s.dir + QStringLiteral("/atlas.pdf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    // Closed before the screen reads it, so that all the bytes are in the file by then.
    file.close();

    NewBook book;
    book.path = path;
    book.format = BookFormat::pdf;
    book.title = ru ? QStringLiteral("Атлас северного сияния")
                    : QStringLiteral("An Atlas of the Northern Lights");
    book.author = QStringLiteral("Ivo Brandt");
    book.sizeBytes = bytes.size();
    // A fixed value that is not computed from the bytes. This library has a single book, so no
    // other can have the same hash.
    book.hash = QString(40, u'a');
    const BookRecord record = awaitTask(world->repo->insertBook(book));
    // The progress fits the page: page 3 of 12 is (3 - 1) / (12 - 1) = 2/11 of the way.
    awaitTask(world->repo->savePosition(record.id, 2.0 / 11, std::nullopt, 3));
    for (int page : {9, 3, 2}) {
        Bookmark mark;
        mark.bookId = record.id;
        mark.pdfPage = page;
        mark.excerpt = QStringLiteral("Page %1").arg(page);
        mark.createdAt = QDateTime::currentDateTime();
        // Page 3, where the book opens, is bookmarked in every view; pages 9 and 2 only for the
        // bookmarks sheet. They are added out of page order, so the sheet does not get them sorted
        // already.
        if (sheet == PdfSheet::bookmarks || page == 3) awaitTask(world->repo->addBookmark(mark));
    }
    // Saved before the screen is built, so that it starts in the wanted mode and need not switch.
    // The other settings keep their values.
    awaitTask(world->settings->update(
        [byPage](const ReaderSettings& r) { return r.copyWith({.pagedMode = byPage}); }));

    AppContext& context = AppContext::of(s.root);
    context.provide<LibraryRepository>(world->repo.get());
    // The services are provided before the screen is made and pushed. Leaving this one out is the
    // whole of the `unexpected` failure.
    if (failure != PdfFailure::unexpected) context.provide<SettingsStore>(world->settings.get());
    auto* stack = new NavigationStack;
    // Without this the picture could catch the screen in the middle of its transition.
    stack->setAnimated(false);
    context.provide<NavigationStack>(stack);
    fillRoot(s, stack);
    // An empty page lies at the bottom, so that the PDF screen is pushed on top of something, not
    // the home page itself.
    stack->setHome(new QWidget);
    auto* screen = new PdfScreen(record.id);
    (void)stack->push(screen);

    // `ready` is called after this function has returned, so it watches the screen without owning
    // it and answers true if the screen is gone.
    QPointer<PdfScreen> guard(screen);
    // main asks again and again, but night is a toggle: a second call would switch it off. The
    // flag is shared, so copies of the function agree on whether the steps were done.
    auto stepsDone = std::make_shared<bool>(false);
    s.ready = [guard, night, sheet, stepsDone]() {
        if (!guard) return true;
        PdfScreenState* state = guard->state();
        if (state->loading()) return false;
        // Loading is over but there is no book: this is the error screen, and it is already what
        // the picture should show.
        if (!state->ready()) return true;
        if (!*stepsDone) {
            *stepsDone = true;
            if (night) state->toggleNight();
            if (sheet == PdfSheet::outline) guard->showOutline();
            if (sheet == PdfSheet::bookmarks) guard->showBookmarks();
        }
        // Waits for the current page and the one after it, since part of the next page can be in
        // view when scrolling. On page 3 these are 3 and 4; on the last page there is no next one
        // to wait for.
        PdfPageView* viewer = guard->viewer();
        const int page = viewer->currentPage().value_or(1);
        return viewer->isPageRendered(page) &&
               (page >= viewer->document()->pageCount() || viewer->isPageRendered(page + 1));
    };
}

void _pdfScrollDay(Snapshot& s) { _pdfScreen(s, false, false, PdfSheet::none); }
void _pdfScrollNight(Snapshot& s) { _pdfScreen(s, false, true, PdfSheet::none); }
void _pdfPageDay(Snapshot& s) { _pdfScreen(s, true, false, PdfSheet::none); }
void _pdfPageNight(Snapshot& s) { _pdfScreen(s, true, true, PdfSheet::none); }
void _pdfOutline(Snapshot& s) { _pdfScreen(s, false, false, PdfSheet::outline); }
// This sheet lies over the paged mode, while the outline's lies over the scrolling one.
void _pdfBookmarks(Snapshot& s) { _pdfScreen(s, true, false, PdfSheet::bookmarks); }
void _pdfError(Snapshot& s) { _pdfScreen(s, false, false, PdfSheet::none, PdfFailure::damaged); }
// Unlike in _pdfError the file itself is whole here, and the failure comes from the context.
void _pdfErrorDetails(Snapshot& s) {
    _pdfScreen(s, false, false, PdfSheet::none, PdfFailure::unexpected);
}

}  // namespace

// One row per view.
const ViewRegistration kRegistered{{
    {"pdf-scroll-day", {480, 800}, _pdfScrollDay},
    {"pdf-scroll-night", {480, 800}, _pdfScrollNight},
    {"pdf-page-day", {1000, 700}, _pdfPageDay},
    {"pdf-page-night", {1000, 700}, _pdfPageNight},
    {"pdf-outline", {480, 800}, _pdfOutline},
    {"pdf-bookmarks", {480, 800}, _pdfBookmarks},
    {"pdf-error", {480, 800}, _pdfError},
    {"pdf-error-details", {480, 800}, _pdfErrorDetails},
}};

}  // namespace pdf_views
}  // namespace snap
