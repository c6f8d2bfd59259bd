/*
 * Builds the inputs and the surroundings of the import tests: FB2 and EPUB books and pictures as
 * bytes in memory, a listing of a folder tree, and a library with an import service on top. A test
 * typically makes book bytes, wraps them in a PickedBook, has the service analyze it, and commits
 * the candidate with its suggested decision or one of its own. The asynchronous service calls go
 * through await, so a test reads as straight-line code and sees failures as exceptions.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <system_error>

#include "file_layers.h"
#include "library/files/file_operations.h"
#include "library/files/file_system_error.h"
#include "library/import/cover_thumbs.h"
#include "library/library_exception.h"
#include "library/services/import_service.h"
#include "library_test_support.h"
#include "test_support.h"
#include "test_zip.h"

namespace import_test {

using library_test::await;

// An FB2 book; `filler` paragraphs make it larger.
struct Fb2Book {
    QString title = QStringLiteral("The First Tide");
    QStringList authors = {QStringLiteral("Ivo Brandt")};
    std::optional<QString> series;
    std::optional<QString> number;
    std::optional<QString> annotation;
    QByteArray cover;  // embedded as the cover picture when not empty
    int filler = 0;

    // Each name in `authors` becomes an author with only a nickname, so a name is never split into
    // parts. The defaults alone already give a complete book with one author.
    QByteArray bytes() const {
        testing_support::Fb2File file;
        file.title = title;
        for (const QString& a : authors) {
            testing_support::Fb2Author author;
            author.nickname = a;
            file.authors.append(author);
        }
        file.annotation = annotation;
        file.series = series;
        file.number = number;
        if (!cover.isEmpty()) {
            // The cover id and the id of the binary must stay the same text, since the id is what
            // ties the cover to its picture.
            file.coverId = "cover";
            file.binaries.append({"cover", "image/png", cover});
        }
        file.body = "<section><p>Text.</p>";
        for (int i = 0; i < filler; ++i) {
            // The running number makes each paragraph different, so the text is not one block
            // repeated.
            file.body += "<p>Paragraph " + QByteArray::number(i) +
                         " of the tide that came in over the flats and went out again.</p>";
        }
        file.body += "</section>";
        return file.bytes();
    }
};

// A minimal EPUB with the title, the author and a filler chapter.
inline QByteArray epubBytes(const QString& title, const QString& author, int filler = 0) {
    QByteArray chapter = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Start.</p>";
    for (int i = 0; i < filler; ++i) {
        chapter += "<p>Paragraph " + QByteArray::number(i) +
                   " of the tide that came in over the flats and went out again.</p>";
    }
    chapter += "</body></html>";
    // Title and author are placed in the XML as they are, so callers pass text without markup
    // characters such as & or <.
    const QByteArray opf =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
        title.toUtf8() + "</dc:title><dc:creator>" + author.toUtf8() +
        "</dc:creator></metadata><manifest><item id=\"c1\" href=\"c1.xhtml\" "
        "media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"c1\"/>"
        "</spine></package>";
    // The full-path here must match the name of the OPF entry in the zip below, and the href
    // "c1.xhtml" is resolved relative to that OPF, hence the shared OEBPS folder.
    const QByteArray container =
        "<?xml version=\"1.0\"?><container version=\"1.0\" "
        "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
        "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
        "</rootfiles></container>";
    // The EPUB container format wants "mimetype" as the first entry, so keep it at the head of the
    // list.
    return testing_support::buildZip({{"mimetype", "application/epub+zip", false, true},
                                      {"META-INF/container.xml", container},
                                      {"OEBPS/content.opf", opf},
                                      {"OEBPS/c1.xhtml", chapter}});
}

// A picture in the given format ("PNG", "JPG", "BMP"); noise makes it hard to compress.
inline QByteArray pictureBytes(int width, int height, const char* format, bool noise = false,
                               int quality = -1) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    if (noise) {
        // The seed is constant, so calls do not depend on the time or on each other.
        testing_support::FixedRandom random(12345);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Format_RGB32 holds one 32-bit pixel per QRgb with the top byte at 0xFF. The shift
            // frees that byte and the OR fills it: 0x12345678 becomes 0x00123456, then 0xFF123456.
            for (int x = 0; x < width; ++x) line[x] = 0xFF000000u | (random.next() >> 8);
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // A quality of -1 leaves the choice to Qt's default for the format.
    image.save(&buffer, format, quality);
    return out;
}

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

// Every file and folder below `folder`, relative to it, sorted.
inline QStringList entriesBelow(const QString& folder) {
    QStringList out;
    QDir dir(folder);
    // A missing folder gives the same empty list as an empty one.
    if (!dir.exists()) return out;
    // Hidden and system entries are included so that leftovers with a leading dot show up too.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << dir.relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting is what lets tests compare against a fixed list.
    out.sort();
    return out;
}

using file_layers::FailingFileOperations;

// A library with its import service.
struct ImportLibrary : library_test::Library {
    std::shared_ptr<FileOperations> files;
    std::unique_ptr<ImportService> service;

    explicit ImportLibrary(std::shared_ptr<FileOperations> fileOps = nullptr,
                           CoverMaker coverMaker = createCoverThumb)
        : files(fileOps ? fileOps : systemFileOperations()) {
        // The service shares `files` with this object, so a test that passes its own
        // FileOperations can keep steering it after construction.
        service = std::make_unique<ImportService>(*repo, paths, resizeCoverImage,
                                                  std::move(coverMaker), files);
    }
    // The service goes first, while the repository, the paths and the file operations it was built
    // with still exist.
    ~ImportLibrary() { service.reset(); }

    QString covers() const { return environment->appSupportDir() + "/covers"; }

    QList<ImportCandidate> analyze(const QList<PickedBook>& books) {
        return await(service->analyze(books));
    }
    // An empty result gives a default-made candidate instead of an out-of-range access.
    ImportCandidate analyzeOne(const PickedBook& book) { return analyze({book}).value(0); }
    ImportOutcome commit(const ImportCandidate& c, std::optional<ImportDecision> d = {}) {
        return await(service->commit(c, d ? *d : c.suggested()));
    }
    // The message of the LibraryException that the commit throws; "" when it succeeds.
    QString commitFailure(const ImportCandidate& c, std::optional<ImportDecision> d = {}) {
        try {
            // Other exception types pass through and fail the test.
            commit(c, d);
        } catch (const LibraryException& e) {
            return e.message();
        }
        return QString();
    }
    // The candidates committed together (ImportService::commitBooks), each at its suggested
    // place; the books told as placed are appended to `placed`.
    QList<CommitEnd> commitBooks(const QList<ImportCandidate>& candidates,
                                 QList<qsizetype>* placed = nullptr) {
        QList<CommitItem> items;
        for (const ImportCandidate& c : candidates) items.append({c, c.suggested()});
        return commitBooks(items, placed);
    }
    QList<CommitEnd> commitBooks(const QList<CommitItem>& items,
                                 QList<qsizetype>* placed = nullptr) {
        // The list behind `placed` is only touched while await runs, and the numbers are appended
        // in the order they are reported. A book's failure is carried in its CommitEnd.
        return await(service->commitBooks(items, [placed](qsizetype i) {
            if (placed) placed->append(i);
        }));
    }
};

}  // namespace import_test
