// parseBook over the War and Peace files of the corpus (when present) and over synthetic
// large books, with bytes per second. Each corpus file also gets its peak memory: a child run
// of this program (--peak FILE) parses it once and reports the growth of its maximum resident
// set as a multiple of the file size (counter peak_x). That growth includes the pages of the
// program's code and tables that a first parse of the format touches, which a running program
// pays once; peak_warm_x is the same after a small book of the format was parsed first
// (--peak-warm FILE). A text of 33 MB (War and Peace ten times, or made-up paragraphs without
// the corpus) is taken to its first page laid out, with its peak the same way
// (--peak-first-page FILE). Times are wall-clock: large inputs are parsed in a worker. Goal
// for every peak: at most 6 times the file.

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "base/await_task.h"
#include "bench_support.h"
#include "formats/book_parse_exception.h"
#include "formats/format_detector.h"
#include "formats/io/book_io.h"
#include "l10n/l10n.h"
#include "reader/layout/paginator.h"
#include "settings/reader_settings.h"

namespace {

QString g_self;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a child run measures: one parse, one parse after a small book of the format, or one
// parse and the first page laid out.
enum class PeakRun { parse, warmParse, firstPage };

// A small book of the format, to parse before the measure; empty for formats without one.
QByteArray warmUpBook(BookFormat format);

// Peak memory of one parse of `path` in a fresh child process, as a multiple of its size; -1 on
// failure.
double peakRatio(const QString& path, PeakRun run = PeakRun::parse) {
    QProcess child;
    const QString mode = run == PeakRun::firstPage   ? QStringLiteral("--peak-first-page")
                         : run == PeakRun::warmParse ? QStringLiteral("--peak-warm")
                                                     : QStringLiteral("--peak");
    child.start(g_self, {mode, path});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) return -1;
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble();
}

// The reader's page of a window of 1100 x 780 in the project's serif font.
PageSpec readerPage() {
    const ReaderSettings settings = ReaderSettings().copyWith({.fontFamily = serifFamily()});
    return PageSpec::fromSettings(QSizeF(1100, 780), settings, 1);
}

// The book's first page laid out, as the reader screen lays it out after parsing.
void layOutFirstPage(const BookDocument& doc) {
    Paginator paginator(doc, readerPage());
    benchmark::DoNotOptimize(paginator.pageAt({0, 0}).get());
}

int runPeak(const QString& path, PeakRun run) {
    const QByteArray bytes = readAll(path);
    const auto format = detectFormat(path, bytes);
    if (bytes.isEmpty() || !format) return 1;
    const bool firstPage = run == PeakRun::firstPage;
    if (firstPage) readerPage();  // the font is loaded before the measure starts
    if (run == PeakRun::warmParse) {
        const QByteArray small = warmUpBook(*format);
        if (!small.isEmpty())
            benchmark::DoNotOptimize(
                awaitTask(parseBook(small, *format, QStringLiteral("warm-up"))).blocks().size());
    }
    resetPeak();
    const long before = procStatusKb("VmRSS");
    try {
        const BookDocument doc = awaitTask(parseBook(bytes, *format, path));
        benchmark::DoNotOptimize(doc.blocks().size());
        if (firstPage) layOutFirstPage(doc);
    } catch (const BookParseException& e) {
        std::cerr << e.message().toStdString() << '\n';
        return 1;
    }
    const double grown = static_cast<double>(procStatusKb("VmHWM") - before) * 1024.0;
    std::printf("%.2f\n", grown / static_cast<double>(bytes.size()));
    return 0;
}

void parseOnce(benchmark::State& state, const QByteArray& bytes, BookFormat format,
               const QString& name) {
    for (auto _ : state) {
        try {
            const BookDocument doc = awaitTask(parseBook(bytes, format, name));
            benchmark::DoNotOptimize(doc.blocks().size());
        } catch (const BookParseException& e) {
            state.SkipWithError(e.message().toStdString().c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void corpusBook(benchmark::State& state, const QString& path) {
    const QByteArray bytes = readAll(path);
    const auto format = detectFormat(path, bytes);
    if (bytes.isEmpty() || !format) {
        state.SkipWithError("unreadable or not a book");
        return;
    }
    parseOnce(state, bytes, *format, path);
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["peak_x"] = peakRatio(path);
    state.counters["peak_warm_x"] = peakRatio(path, PeakRun::warmParse);
}

// Synthetic books of about `chapters` x 20 paragraphs.
QByteArray paragraphText(int chapter, int para) {
    return "Paragraph " + QByteArray::number(para) + " of chapter " + QByteArray::number(chapter) +
           ": the regiment marched past the old bridge, and Prince Andrew watched the grey "
           "water under the arches while the drums kept on beating behind the hill.";
}

QByteArray syntheticTxt(int chapters) {
    QByteArray out;
    for (int c = 1; c <= chapters; ++c) {
        out += "CHAPTER " + QByteArray::number(c) + "\n\n";
        for (int p = 0; p < 20; ++p) out += paragraphText(c, p) + "\n\n";
    }
    return out;
}

QByteArray syntheticFb2(int chapters) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook xmlns="
        "\"http://www.gribuser.ru/xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/"
        "1999/xlink\"><description><title-info><book-title>Synthetic</book-title>"
        "</title-info></description><body>";
    for (int c = 1; c <= chapters; ++c) {
        out += "<section><title><p>Chapter " + QByteArray::number(c) + "</p></title>";
        for (int p = 0; p < 20; ++p)
            out += "<p>" + paragraphText(c, p) + " <emphasis>So</emphasis> it <a l:href=\"#n" +
                   QByteArray::number(c) + "\" type=\"note\">" + QByteArray::number(c) +
                   "</a> went.</p>";
        out += "</section>";
    }
    out += "</body><body name=\"notes\">";
    for (int c = 1; c <= chapters; ++c)
        out += "<section id=\"n" + QByteArray::number(c) + "\"><p>Note.</p></section>";
    return out + "</body></FictionBook>";
}

QByteArray xhtmlChapters(int from, int to) {
    QByteArray out;
    for (int c = from; c <= to; ++c) {
        out +=
            "<h2 id=\"c" + QByteArray::number(c) + "\">Chapter " + QByteArray::number(c) + "</h2>";
        for (int p = 0; p < 20; ++p)
            out += "<p>" + paragraphText(c, p) + " <i>So</i> it <b>went</b>.</p>\n";
    }
    return out;
}

QByteArray syntheticHtml(int chapters) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Synthetic</title></head>"
           "<body>" +
           xhtmlChapters(1, chapters) + "</body></html>";
}

QByteArray syntheticRtf(int chapters) {
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times;}}{\\info{\\title Synthetic}}";
    for (int c = 1; c <= chapters; ++c) {
        out += "\\pard\\outlinelevel0{\\b Chapter " + QByteArray::number(c) + "}\\par\n";
        for (int p = 0; p < 20; ++p)
            out += "\\pard " + paragraphText(c, p) + " {\\i So} it {\\b went}.\\par\n";
    }
    return out + "}";
}

QByteArray zipBytes(const QList<QPair<QByteArray, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(src);
    zip_t* zip = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        zip_source_t* s = zip_source_buffer(zip, data.constData(), data.size(), 0);
        const zip_int64_t i = zip_file_add(zip, name.constData(), s, ZIP_FL_OVERWRITE);
        if (name == "mimetype") zip_set_file_compression(zip, i, ZIP_CM_STORE, 0);
    }
    zip_close(zip);
    QByteArray out;
    if (zip_source_open(src) == 0) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_source_read(src, buf, sizeof buf)) > 0) out.append(buf, n);
        zip_source_close(src);
    }
    zip_source_free(src);
    return out;
}

QByteArray syntheticEpub(int chapters) {
    QList<QPair<QByteArray, QByteArray>> entries = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:"
         "opendocument:xmlns:container\"><rootfiles><rootfile full-path=\"content.opf\" "
         "media-type=\"application/oebps-package+xml\"/></rootfiles></container>"}};
    QByteArray manifest, spine;
    const int files = (chapters + 9) / 10;
    for (int f = 0; f < files; ++f) {
        const QByteArray id = "f" + QByteArray::number(f);
        manifest += "<item id=\"" + id + "\" href=\"" + id +
                    ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        entries.append(
            {id + ".xhtml",
             "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" +
                 xhtmlChapters(f * 10 + 1, qMin(chapters, f * 10 + 10)) + "</body></html>"});
    }
    entries.insert(2, {"content.opf",
                       "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
                       "version=\"2.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                       "<dc:title>Synthetic</dc:title></metadata><manifest>" +
                           manifest + "</manifest><spine>" + spine + "</spine></package>"});
    return zipBytes(entries);
}

QByteArray syntheticDocx(int chapters) {
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    QByteArray body;
    for (int c = 1; c <= chapters; ++c) {
        body += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Chapter " +
                QByteArray::number(c) + "</w:t></w:r></w:p>";
        for (int p = 0; p < 20; ++p)
            body += "<w:p><w:r><w:t xml:space=\"preserve\">" + paragraphText(c, p) +
                    " </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>So</w:t></w:r></w:p>";
    }
    return zipBytes({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"><Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"word/styles.xml", "<?xml version=\"1.0\"?><w:styles " + w +
                                "><w:style w:type="
                                "\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
                                "</w:style></w:styles>"},
        {"word/document.xml",
         "<?xml version=\"1.0\"?><w:document " + w + "><w:body>" + body + "</w:body></w:document>"},
    });
}

struct Synthetic {
    const char* name;
    BookFormat format;
    QByteArray (*make)(int);
};

// About 33 MB of plain text: War and Peace ten times, or made-up chapters without the corpus.
QByteArray largeText() {
    const QByteArray book =
        readAll(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc.txt"));
    if (!book.isEmpty()) return book.repeated(10);
    QByteArray out;
    for (int chapter = 1; out.size() < 33'000'000; ++chapter)
        out += syntheticTxt(1).replace("CHAPTER 1", "CHAPTER " + QByteArray::number(chapter));
    return out;
}

// The large text from its bytes to its first page laid out; the peak from a child's run.
void BM_LargeTextFirstPage(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    const QByteArray bytes = largeText();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return state.SkipWithError("cannot write the text");
    out.close();
    readerPage();
    for (auto _ : state) {
        const BookDocument doc = awaitTask(parseBook(bytes, BookFormat::txt, path));
        layOutFirstPage(doc);
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["peak_x"] = peakRatio(path, PeakRun::firstPage);
}

const Synthetic kSynthetic[] = {
    {"txt", BookFormat::txt, &syntheticTxt},    {"fb2", BookFormat::fb2, &syntheticFb2},
    {"html", BookFormat::html, &syntheticHtml}, {"rtf", BookFormat::rtf, &syntheticRtf},
    {"epub", BookFormat::epub, &syntheticEpub}, {"docx", BookFormat::docx, &syntheticDocx},
};

QByteArray warmUpBook(BookFormat format) {
    if (format == BookFormat::fb2zip) return zipBytes({{"book.fb2", syntheticFb2(4)}});
    for (const Synthetic& s : kSynthetic)
        if (s.format == format) return s.make(4);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    preferOffscreen();
    QGuiApplication app(argc, argv);
    L10n::use(QLocale(QStringLiteral("en")));
    QLoggingCategory::setFilterRules(QStringLiteral("lunoka.formats.warning=false"));
    g_self = QCoreApplication::applicationFilePath();
    if (argc == 3 && QByteArray(argv[1]) == "--peak")
        return runPeak(QString::fromLocal8Bit(argv[2]), PeakRun::parse);
    if (argc == 3 && QByteArray(argv[1]) == "--peak-warm")
        return runPeak(QString::fromLocal8Bit(argv[2]), PeakRun::warmParse);
    if (argc == 3 && QByteArray(argv[1]) == "--peak-first-page")
        return runPeak(QString::fromLocal8Bit(argv[2]), PeakRun::firstPage);

    const QDir corpus(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace"));
    if (corpus.exists()) {
        for (const QFileInfo& info : corpus.entryInfoList(QDir::Files, QDir::Name)) {
            if (info.suffix() == QLatin1String("md")) continue;
            const QString path = info.absoluteFilePath();
            benchmark::RegisterBenchmark(("corpus/" + info.fileName()).toStdString().c_str(),
                                         [path](benchmark::State& s) { corpusBook(s, path); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("large_text/first_page", &BM_LargeTextFirstPage)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    for (const Synthetic& s : kSynthetic) {
        for (int chapters : {40, 400}) {
            const BookFormat format = s.format;
            const auto make = s.make;
            benchmark::RegisterBenchmark(
                (std::string("synthetic/") + s.name + "/" + std::to_string(chapters)).c_str(),
                [format, make, chapters](benchmark::State& state) {
                    const QByteArray bytes = make(chapters);
                    parseOnce(state, bytes, format, QStringLiteral("synthetic"));
                    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
                })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return runBenchmarks(argc, argv);
}
