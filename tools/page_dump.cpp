// page_dump BOOK --size WxH [--font-size N] [--mode page|scroll] [--page K --out F.png] [--lines]
//
// Lays a book out as the reader does (the reader's default settings, the program's fonts, the
// reading area of a window W x H) and prints one JSON line per page: its index, model range and
// the texts of its lines as shown; with --lines each line also gives its block, model offsets
// and top. --page K --out F.png renders page K (from 0) instead. In scroll mode the lines are
// those of the scroll's blocks, one JSON line per block, and --page K renders the view after K
// page steps from the start. A PDF goes through the program's PDF engine: one JSON line per page
// with its size in points, or with --page K --out F.png page K (from 0) as the PDF screen renders
// it, as large as fits in W x H.

#include <zlib.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/await_task.h"
#include "base/freed_memory.h"
#include "base/process_end.h"
#include "base/scheduler.h"
#include "formats/book_parse_exception.h"
#include "formats/format_detector.h"
#include "formats/io/book_io.h"
#include "formats/pdf/pdf_document.h"
#include "formats/picture/picture_reader.h"
#include "formats/zip/zip_pack.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system_error.h"
#include "offscreen_platform.h"
#include "reader/layout/block_layout.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/block_text.h"
#include "reader/layout/hyphenation/hyphenator.h"
#include "reader/layout/page_lines.h"
#include "reader/layout/page_painter.h"
#include "reader/layout/paginator.h"
#include "reader/layout/picture_cache.h"
#include "reader/layout/shared_styler.h"
#include "settings/reader_settings.h"
#include "settings/reading_theme.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/scroll/scroll_reader.h"
#include "ui/shell/app_theme.h"

using Json = nlohmann::ordered_json;

namespace {

struct Options {
    QString book;
    QSize size;
    std::optional<double> fontSize;
    bool scroll = false;
    std::optional<int> page;
    QString out;
    bool lines = false;
};

int usage() {
    std::fprintf(stderr,
                 "usage: page_dump BOOK --size WxH [--font-size N] [--mode page|scroll] "
                 "[--page K --out F.png] [--lines]\n");
    return 2;
}

std::optional<Options> parseArguments(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--size" && hasValue) {
            const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args[++i]);
            if (!m.hasMatch()) return std::nullopt;
            o.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (a == u"--font-size" && hasValue) {
            bool ok = false;
            o.fontSize = args[++i].toDouble(&ok);
            if (!ok) return std::nullopt;
        } else if (a == u"--mode" && hasValue) {
            const QString mode = args[++i];
            if (mode != u"page" && mode != u"scroll") return std::nullopt;
            o.scroll = mode == u"scroll";
        } else if (a == u"--page" && hasValue) {
            bool ok = false;
            o.page = args[++i].toInt(&ok);
            if (!ok || *o.page < 0) return std::nullopt;
        } else if (a == u"--out" && hasValue) {
            o.out = args[++i];
        } else if (a == u"--lines") {
            o.lines = true;
        } else if (!a.startsWith(u"--") && o.book.isEmpty()) {
            o.book = a;
        } else {
            return std::nullopt;
        }
    }
    if (o.book.isEmpty() || o.size.isEmpty() || o.page.has_value() != !o.out.isEmpty())
        return std::nullopt;
    return o;
}

std::string u8(const QString& s) { return s.toStdString(); }

Json position(ReadingPosition p) { return Json::array({p.block, p.offset}); }

Json linesJson(const QList<ShownLine>& lines, bool detailed) {
    Json out = Json::array();
    for (const ShownLine& line : lines) {
        if (!detailed) {
            out.push_back(u8(line.text));
            continue;
        }
        Json j;
        j["block"] = line.block;
        j["start"] = line.start;
        j["end"] = line.end;
        j["top"] = std::round(line.top * 100) / 100;
        j["text"] = u8(line.text);
        out.push_back(std::move(j));
    }
    return out;
}

void print(const Json& j) { std::cout << j.dump() << '\n'; }

// Whether every pixel is fully opaque, as the pages are: they start from the theme's colour.
bool opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied ||
                                image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb all = 0xFF000000u;
        for (int x = 0; x < width; ++x) all &= line[x];
        if (qAlpha(all) != 255) return false;
    }
    return true;
}

void appendBigEndian(QByteArray& out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + start);
    appendBigEndian(out, quint32(crc32_z(0, typed, size_t(out.size() - start))));
}

// The image as a PNG of 8-bit RGB (RGBA when some pixel is not opaque), its rows unfiltered in
// stored (uncompressed) deflate blocks, written straight into the file's bytes: the file is a
// check's, read once, and compressing it took the tool longer than laying the page out (Qt's
// writer, which tries every row filter and compresses harder, several times as long again).
QByteArray fastPng(const QImage& image) {
    const bool alpha = !opaque(image);
    const QImage pixels =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(pixels.width()) * (alpha ? 4 : 3);
    const qsizetype rawBytes = (rowBytes + 1) * pixels.height();
    constexpr qsizetype kBlock = 65'535;  // the most a stored block holds
    const qsizetype blocks = std::max<qsizetype>(1, (rawBytes + kBlock - 1) / kBlock);
    const qsizetype zlibBytes = 2 + blocks * 5 + rawBytes + 4;

    QByteArray header;
    appendBigEndian(header, quint32(pixels.width()));
    appendBigEndian(header, quint32(pixels.height()));
    header.append(char(8));              // bits per sample
    header.append(char(alpha ? 6 : 2));  // RGBA or RGB
    header.append(3, char(0));           // deflate, adaptive filtering, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(8 + 25 + 12 + zlibBytes + 12);
    appendChunk(png, "IHDR", header);

    // The IDAT chunk: its length, its type, the zlib stream, its CRC.
    appendBigEndian(png, quint32(zlibBytes));
    const qsizetype typeAt = png.size();
    png.append("IDAT", 4);
    png.append("\x78\x01", 2);  // deflate, 32 KB window, no dictionary, fastest
    uLong adler = adler32_z(0, nullptr, 0);
    qsizetype left = rawBytes;  // of the rows, not written yet
    qsizetype blockLeft = 0;
    const auto put = [&](const char* data, qsizetype n) {
        while (n > 0) {
            if (blockLeft == 0) {
                blockLeft = std::min(kBlock, left);
                const bool last = blockLeft == left;
                const auto length = quint16(blockLeft);
                const quint16 lengths[2] = {qToLittleEndian(length),
                                            qToLittleEndian(quint16(~length))};
                png.append(char(last ? 1 : 0));
                png.append(reinterpret_cast<const char*>(lengths), sizeof(lengths));
            }
            const qsizetype take = std::min(n, blockLeft);
            png.append(data, take);
            adler = adler32_z(adler, reinterpret_cast<const Bytef*>(data), size_t(take));
            data += take;
            n -= take;
            blockLeft -= take;
            left -= take;
        }
    };
    const char noFilter = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        put(&noFilter, 1);
        put(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    }
    appendBigEndian(png, quint32(adler));
    const auto* typed = reinterpret_cast<const Bytef*>(png.constData() + typeAt);
    appendBigEndian(png, quint32(crc32_z(0, typed, size_t(png.size() - typeAt))));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

bool savePng(const QImage& image, const QString& path) {
    QFile file(path);
    const QByteArray png = fastPng(image);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(png) == png.size() &&
        file.flush())
        return true;
    std::fprintf(stderr, "page_dump: cannot write %s\n", qPrintable(path));
    return false;
}

int pagedMode(const Options& o, const BookDocument& doc, const ReadingAreaGeometry& area) {
    Paginator paginator(doc, area.spec);
    const PageSpec& spec = paginator.spec();
    int index = 0;
    for (PagePtr page = paginator.pageAt({0, 0}); page; page = paginator.next(*page), ++index) {
        if (o.page) {
            if (index != *o.page) continue;
            QImage image(spec.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(resolveReadingTheme(spec.settings()).background);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(spec.padding().left(), spec.padding().top());
            PagePainter(page, std::nullopt).paint(painter, spec.contentSize());
            PictureCache pictures;
            paintPagePictures(painter, *page, doc, [&](const QByteArray& bytes, QSize box) {
                return pictures.get(bytes, box);
            });
            painter.end();
            return savePng(image, o.out) ? 0 : 1;
        }
        Json j;
        j["page"] = index;
        j["section"] = page->section;
        j["start"] = position(page->start);
        j["end"] = position(page->end);
        j["lines"] = linesJson(shownLines(*page), o.lines);
        print(j);
    }
    if (o.page) {
        std::fprintf(stderr, "page_dump: the book has %d pages\n", index);
        return 1;
    }
    return 0;
}

// The PDF's pages through the program's PDF engine, on its lanes, as the PDF screen has them.
int pdfMode(const Options& o) {
    try {
        const int first = o.page ? *o.page + 1 : 1;
        const std::shared_ptr<const PdfDocument> document =
            PdfDocument::open(o.book, PdfDocument::kOpenLimit, first).result();
        if (!o.page) {
            document->readPageSizes().waitForFinished();
            const QList<QSizeF> sizes = document->pageSizes();
            for (int i = 0; i < sizes.size(); ++i) {
                Json j;
                j["page"] = i;
                j["size"] = Json::array({sizes[i].width(), sizes[i].height()});
                print(j);
            }
            return 0;
        }
        if (*o.page >= document->pageCount()) {
            std::fprintf(stderr, "page_dump: the PDF has %d pages\n", document->pageCount());
            return 1;
        }
        PdfRenderRequest request;
        request.pageIndex = *o.page;
        request.pixels = document->pageSizes()[*o.page]
                             .scaled(QSizeF(o.size), Qt::KeepAspectRatio)
                             .toSize()
                             .expandedTo(QSize(1, 1));
        return savePng(document->render(request).result(), o.out) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "page_dump: %s\n", e.what());
        return 1;
    }
}

int scrollMode(const Options& o, const BookDocument& doc, const ReadingAreaGeometry& area) {
    const PageSpec& spec = area.spec;
    const double width = spec.contentSize().width();
    auto styler = makeSharedStyler(doc, spec.settings(), spec.textScale());
    if (!o.page) {
        for (int i = 0; i < doc.blocks().size(); ++i) {
            const Block& block = *doc.blocks()[i];
            Json j;
            j["block"] = i;
            if (blockAs<ImageBlock>(block)) {
                j["image"] = u8(blockAs<ImageBlock>(block)->imageKey());
            } else {
                const BlockText text = styler->textOf(block, width);
                const BlockLayout layout(text, BlockLayout::widthFor(text.style(), width),
                                         spec.textScale());
                j["lines"] = linesJson(shownLines(i, layout, text), o.lines);
            }
            print(j);
        }
        return 0;
    }
    ManualScheduler scheduler;
    ScrollReader::Fields fields;
    fields.document = doc;
    fields.styler = styler;
    fields.contentWidth = width;
    fields.margins = spec.padding();
    ScrollReader view(fields, nullptr, &scheduler);
    view.resize(spec.size().toSize());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::processEvents();
    for (int k = 0; k < *o.page; ++k) {
        view.scrollByPage(1);
        scheduler.advance(ScrollReader::kPageDuration + ScrollReader::kFrameInterval * 2);
    }
    // On the theme's page colour, as the reading area shows it.
    QImage image(spec.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(resolveReadingTheme(spec.settings()).background);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return savePng(image, o.out) ? 0 : 1;
}

}  // namespace

// Q_INIT_RESOURCE declares its function where it stands: outside the anonymous namespace.
static int run(int argc, char** argv) {
    // The tool links only the objects it reaches, and nothing reaches the resources' own:
    // register the fonts and the hyphenation patterns by name.
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(hyph_ru);
    // As the program knows a book's format before it reads its file.
    if (argc > 1) {
        const QByteArray book = QByteArray(argv[1]).toLower();
        if (book.endsWith(".epub") || book.endsWith(".docx") || book.endsWith(".zip") ||
            book.endsWith(".fbz"))
            ZipPack::prepare();
    }
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const std::optional<Options> options = parseArguments(app.arguments());
    if (!options) return usage();

    // What the library refuses (devices, pipes, files past its size limit) is refused here too.
    QByteArray bytes;
    try {
        bytes = fileops::readBookFile(options->book);
    } catch (const FileSystemException& e) {
        std::fprintf(stderr, "page_dump: cannot read %s\n", e.what());
        return 1;
    }
    ReaderSettings settings;
    if (options->fontSize) settings = settings.copyWith({.fontSize = *options->fontSize});
    settings = settings.copyWith({.pagedMode = !options->scroll});
    BookDocument doc;
    try {
        const std::optional<BookFormat> format = detectFormat(options->book, bytes);
        if (format == BookFormat::pdf) return pdfMode(*options);
        if (!format) {
            std::fprintf(stderr, "page_dump: not a book the reader lays out\n");
            return 1;
        }
        // A large book parses on a worker; meanwhile this thread prepares what the layout
        // needs, as the program has done long before it opens a book.
        auto parse = parseBook(bytes, *format, options->book);
        Hyphenator::prepareRussian();
        const bool fonts = AppTheme::registerFonts();
        prepareBlockFonts(settings, 1);
        preparePictureReading();
        doc = awaitTask(std::move(parse));
        // Pages in other fonts would not be the reader's.
        if (!fonts) {
            std::fprintf(stderr, "page_dump: the program's fonts are missing\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "page_dump: %s\n", e.what());
        return 1;
    }

    const ReadingAreaGeometry area =
        ReaderPaging::readingAreaGeometry(QSizeF(options->size), settings, 1);
    const int code =
        options->scroll ? scrollMode(*options, doc, area) : pagedMode(*options, doc, area);
    // Everything is written: the process ends here, without taking the book, its pages and the
    // application apart, which took about as long as writing the page.
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(endProcess(code));
}

// The application is gone when `run` returns. The heaps behave as the program's do.
int main(int argc, char** argv) {
    keepFreedMemoryForReuse();
    return endProcess(run(argc, argv));
}
