// Views of book pictures: SVG pictures on a page and in the picture viewer, a picture that does
// not decode, the covers and tiles made from an SVG cover, and any book file on the reader's
// page (LUNOKA_SNAPSHOT_BOOK, at the block LUNOKA_SNAPSHOT_BLOCK, with one of its pictures in
// the viewer by its key, LUNOKA_SNAPSHOT_PICTURE).

#include <QFileInfo>

#include "library/import/cover_thumbs.h"
#include "ui_snapshot/snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace picture_views {
namespace {

// A title page as Standard Ebooks draw theirs: black lettering on a transparent ground.
QByteArray _titlePageSvg() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 1400 590\">"
           "<title>The title page</title>"
           "<text x=\"700\" y=\"160\" font-family=\"serif\" font-size=\"120\" "
           "text-anchor=\"middle\">THE LIGHTHOUSE</text>"
           "<text x=\"700\" y=\"300\" font-family=\"serif\" font-size=\"120\" "
           "text-anchor=\"middle\">KEEPER</text>"
           "<path d=\"M500 380 h400\" stroke=\"#000\" stroke-width=\"4\"/>"
           "<text x=\"700\" y=\"500\" font-family=\"serif\" font-size=\"64\" "
           "text-anchor=\"middle\">ANNA BRANDT</text></svg>";
}

// A cover: a picture inside an SVG (a data: URI, as the EPUB reader puts in a picture of the
// book), with the title on a dark band over it, and a reference to a file that is not drawn.
QByteArray _coverSvg() {
    QImage sea(280, 420, QImage::Format_RGB32);
    QPainter p(&sea);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(0x1E, 0x3A, 0x5F));
    sky.setColorAt(1, QColor(0xD9, 0x8C, 0x5F));
    p.fillRect(sea.rect(), sky);
    p.fillRect(QRect(120, 160, 40, 200), QColor(0xF2, 0xEE, 0xE3));
    p.fillRect(QRect(110, 140, 60, 24), QColor(0xC8, 0x3A, 0x2A));
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    sea.save(&buffer, "JPEG");
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "viewBox=\"0 0 1400 2100\"><image width=\"1400\" height=\"2100\" "
           "xlink:href=\"data:image/jpeg;base64," +
           jpeg.toBase64() +
           "\"/><image width=\"1400\" height=\"2100\" xlink:href=\"/etc/hostname\"/>"
           "<rect y=\"1500\" width=\"1400\" height=\"420\" fill=\"#000\" fill-opacity=\".75\"/>"
           "<text x=\"700\" y=\"1680\" fill=\"#fff\" font-family=\"serif\" font-size=\"130\" "
           "text-anchor=\"middle\">THE LIGHTHOUSE</text>"
           "<text x=\"700\" y=\"1840\" fill=\"#fff\" font-family=\"serif\" font-size=\"90\" "
           "text-anchor=\"middle\">ANNA BRANDT</text></svg>";
}

QByteArray _bookWith(const QByteArray& pictures,
                     const QList<std::pair<QByteArray, QByteArray>>& binaries) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<FictionBook xmlns=\"http://www.gribuse.com/FictionBook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
        "<book-title>The Lighthouse Keeper</book-title></title-info></description><body>"
        "<section>" +
        pictures +
        "<p>The lamp at the top of the tower had burned for ninety years without a single night "
        "of rest, and Marta had tended it for the last thirty of them.</p>"
        "<p>Every evening she climbed the hundred and twelve steps with a can of oil, a clean "
        "cloth and a book under her arm.</p></section></body>";
    for (const auto& [id, bytes] : binaries) {
        const QByteArray type = bytes.startsWith("<") ? "image/svg+xml" : "image/png";
        out += "<binary id=\"" + id + "\" content-type=\"" + type + "\">" + bytes.toBase64() +
               "</binary>";
    }
    return out + "</FictionBook>";
}

// The reader's page of a book file, without the slide.
ReaderScreen* _openBook(Snapshot& s, const char* theme, const QString& name,
                        std::optional<QByteArray> bytes, BookFormat format) {
    readerLibrary = std::make_unique<ReaderLibrary>(QString::fromLatin1(theme));
    awaitTask(readerLibrary->store->update(
        [](const ReaderSettings& r) { return r.copyWith({.animation = PageAnimation::none}); }));
    return readerLibrary->show(s, readerLibrary->add(name, std::move(bytes), format));
}

// The reader's page of a book, once its pictures are drawn.
void _readerOf(Snapshot& s, const char* theme, const QByteArray& book) {
    _openBook(s, theme, QStringLiteral("pictures.fb2"), book, BookFormat::fb2);
    runEventsFor(500);
}

void _svgPicturesPaper(Snapshot& s) {
    _readerOf(s, "paper",
              _bookWith("<image l:href=\"#title.svg\"/><image l:href=\"#cover.svg\"/>",
                        {{"title.svg", _titlePageSvg()}, {"cover.svg", _coverSvg()}}));
}

void _svgPicturesNight(Snapshot& s) {
    _readerOf(s, "night",
              _bookWith("<image l:href=\"#title.svg\"/>", {{"title.svg", _titlePageSvg()}}));
}

// Bytes that are no picture: the place stays empty (and opens no viewer).
void _undecodablePicture(Snapshot& s) {
    _readerOf(s, "paper",
              _bookWith("<image l:href=\"#junk.png\"/>", {{"junk.png", "not a picture at all"}}));
}

void _svgViewer(Snapshot& s) {
    fillRoot(s, new FakePage(readingThemeById(QStringLiteral("paper"))));
    showPictureViewer(s, _coverSvg());
}

// The thumbnail the import makes of an SVG cover, on the covers and tiles of the shelf.
void _svgCoverTiles(Snapshot& s) {
    CoverRequest request;
    request.format = BookFormat::epub;
    request.meta.cover = _coverSvg();
    request.hash = QStringLiteral("svgcover");
    request.coversDir = s.dir;
    const std::optional<QString> thumb = awaitTask(createCoverThumb(request));
    BookRecord book = s.books.value(0);
    book.title = QStringLiteral("The Lighthouse Keeper");
    book.author = QStringLiteral("Anna Brandt");
    book.coverThumbPath = thumb;
    auto* row = new QWidget;
    auto* covers = new QHBoxLayout(row);
    covers->addWidget(new BookCover(book, 60));
    covers->addWidget(new BookCover(book, 100));
    covers->addWidget(new BookCover(book, 160));
    covers->addStretch();
    auto* grid = new BookGridTile(book, [] {});
    grid->setFixedSize(140, 250);
    columnOf(s, {caption(QStringLiteral("Covers from an SVG cover")), row,
                 new BookListTile(
                     book, [] {}, {}, [] {}),
                 grid});
}

// Any book file on the reader's page, for looking at real books.
void _bookFile(Snapshot& s) {
    const QString path = qEnvironmentVariable("LUNOKA_SNAPSHOT_BOOK");
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    ReaderScreen* screen = _openBook(
        s, "paper", name.isEmpty() ? QStringLiteral("missing.epub") : name,
        file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt,
        name.endsWith(QLatin1String(".epub")) ? BookFormat::epub : BookFormat::fb2);
    const int block = qEnvironmentVariableIntValue("LUNOKA_SNAPSHOT_BLOCK");
    if (block > 0 && !screen->state().isLoading()) screen->state().goTo({block, 0});
    // LUNOKA_SNAPSHOT_PICTURE: a picture of the book in the picture viewer, by its key.
    const QString picture = qEnvironmentVariable("LUNOKA_SNAPSHOT_PICTURE");
    if (!picture.isEmpty() && screen->state().document())
        showPictureViewer(s, screen->state().document()->images().value(picture));
    runEventsFor(800);
}

}  // namespace

// One row per view.
const ViewRegistration kRegistered{{
    {"reader-svg-pictures", {900, 1400}, _svgPicturesPaper},
    {"reader-svg-pictures-night", {900, 700}, _svgPicturesNight},
    {"reader-undecodable-picture", {900, 700}, _undecodablePicture},
    {"reader-svg-viewer", {800, 900}, _svgViewer},
    {"cover-svg-tiles", {700, 700}, _svgCoverTiles},
    {"reader-book-file", {1280, 800}, _bookFile},
}};

}  // namespace picture_views
}  // namespace snap
