// Import figures: analysing 1,000 small FB2 and EPUB files (20-200 KB, made here) in one
// request, and committing them one by one, each commit flushed to the disk.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <optional>
#include <random>
#include <stdexcept>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"
#include "test_zip.h"

namespace {

// Both the number of files made and the items reported per iteration. The benchmark names carry
// the same number and must change with it.
constexpr int kFiles = 1'000;

// The files deflated in this order, the EPUB's mimetype stored.
QByteArray _zip(const QList<std::pair<QByteArray, QByteArray>>& files) {
    // Entries keep the order of the list; the last flag is set for the name "mimetype" alone.
    QList<testing_support::ZipItem> items;
    for (const auto& [name, data] : files) items.append({name, data, false, name == "mimetype"});
    return testing_support::buildZip(items);
}

// Paragraphs of pseudo-random words until the text has `bytes` bytes.
QByteArray _prose(std::mt19937& random, qsizetype bytes) {
    // With only 18 words the text would deflate to very little; the number from 0 to 999 after
    // each word keeps it closer to real prose.
    static const char* const words[] = {"tide", "flats", "came",  "went",    "over",  "the",
                                        "gull", "salt",  "light", "harbour", "wind",  "north",
                                        "море", "берег", "ветер", "волна",   "песок", "утро"};
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    QByteArray out;
    // The size is tested between paragraphs, so the result can pass `bytes` by up to one
    // paragraph. Zero or a negative count gives an empty text.
    while (out.size() < bytes) {
        out += "<p>";
        for (int w = 0; w < 12; ++w) {
            out += words[pick(random)];
            out += ' ';
            out += QByteArray::number(random() % 1000);
            out += ' ';
        }
        out += "</p>\n";
    }
    return out;
}

// A plain 60 x 90 PNG. The buffer writes straight into `out`, and it must be open for writing
// before the image is saved.
QByteArray _cover() {
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 120));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Names repeat by remainders, so that books share authors and series: books 4 and 104 have the
// same author, and book 18 is number 1 of series 1 (18 % 17 = 1, 18 % 9 + 1 = 1).
QByteArray _fb2(int i, std::mt19937& random, qsizetype size) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
        "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info><author><first-name>"
        "Имя" +
        QByteArray::number(i % 100) + "</first-name><last-name>Фамилия" +
        QByteArray::number(i % 100) + "</last-name></author><book-title>Книга " +
        QByteArray::number(i) + "</book-title>";
    if (i % 3 == 0)
        out += "<sequence name=\"Серия " + QByteArray::number(i % 17) + "\" number=\"" +
               QByteArray::number(i % 9 + 1) + "\"/>";
    if (i % 2 == 0) out += "<coverpage><image l:href=\"#cover\"/></coverpage>";
    out += "</title-info></description><body><section>";
    // The head already written and 400 bytes for what follows are taken off the wanted size:
    // 20,000 with a head of 500 asks for 19,100 bytes of prose.
    out += _prose(random, size - out.size() - 400);
    out += "</section></body>";
    // The same condition as for the coverpage above, so that the "#cover" link has its binary.
    // Files passes even numbers only, so all of its FB2 books have a cover.
    if (i % 2 == 0) {
        out +=
            "<binary id=\"cover\" content-type=\"image/png\">" + _cover().toBase64() + "</binary>";
    }
    return out + "</FictionBook>\n";
}

QByteArray _epub(int i, std::mt19937& random, qsizetype size) {
    const QByteArray opf =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Book " +
        QByteArray::number(i) + "</dc:title><dc:creator>Author" + QByteArray::number(i % 100) +
        " Writer</dc:creator></metadata><manifest><item id=\"c1\" href=\"c1.xhtml\" "
        "media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"c1\"/>"
        "</spine></package>";
    const QByteArray container =
        "<?xml version=\"1.0\"?><container version=\"1.0\" "
        "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
        "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
        "</rootfiles></container>";
    // Deflated prose shrinks to about a third.
    const QByteArray chapter = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" +
                               _prose(random, size * 3) + "</body></html>";
    // The EPUB container format wants mimetype as the first entry, uncompressed, so its place in
    // this list matters. The path of the OPF must match full-path in the container, and c1.xhtml
    // is found relative to the OPF's folder.
    return _zip({{"mimetype", "application/epub+zip"},
                 {"META-INF/container.xml", container},
                 {"OEBPS/content.opf", opf},
                 {"OEBPS/c1.xhtml", chapter}});
}

// The 1,000 picked files, written once into a folder of their own.
struct Files {
    QTemporaryDir dir{QDir::tempPath() + "/import_bench_files_XXXXXX"};
    QList<PickedBook> books;
    // The sum of the sizes as written, so the compressed size for an EPUB; it feeds the throughput
    // of the analysis.
    qint64 bytes = 0;

    Files() {
        // A fixed seed: sizes and words come from this one generator in file order, so a change to
        // one book's draws shifts all the books after it.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> size(20'000, 200'000);
        for (int i = 0; i < kFiles; ++i) {
            // Odd numbers are EPUB and even ones FB2, 500 of each.
            const bool epub = i % 2 == 1;
            const QByteArray content =
                epub ? _epub(i, random, size(random)) : _fb2(i, random, size(random));
            const QString name = QStringLiteral("book%1.%2").arg(i).arg(epub ? "epub" : "fb2");
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) {
                throw std::runtime_error("cannot write the benchmark's files");
            }
            bytes += content.size();
            books << PickedBook::fromPath(name, dir.filePath(name));
        }
    }
};

// Made at the first call and shared by the benchmarks. They call it before their loops, so writing
// the files is never timed.
Files& _files() {
    static Files* files = new Files;
    return *files;
}

// An empty library on the disk (not in memory), with its import service.
struct Library : BenchLibrary {
    // Initialised after the base class is constructed, which the call to importService() depends
    // on.
    ImportService& service = importService();

    Library(int authorFolders = 0)
        : BenchLibrary(QDir::tempPath() + "/import_bench_library_XXXXXX") {
        // Both tasks are awaited here, so the work of a first query is done before any measurement
        // begins.
        awaitTask(repo->bookCount());
        const QString root = awaitTask(paths->root());
        // Both %1 marks take the same number, as in "Автор7 Фамилия7". The surnames up to 99 are
        // also those of the FB2 authors, but the first names differ.
        for (int i = 0; i < authorFolders; ++i)
            QDir(root).mkpath(QStringLiteral("Автор%1 Фамилия%1").arg(i));
    }
};

// The library is built once, before the loop, and nothing is committed, so every iteration
// analyses the same books against the same folders.
void _analyze(benchmark::State& state, int authorFolders) {
    Files& files = _files();
    Library lib(authorFolders);
    for (auto _ : state) {
        const QList<ImportCandidate> candidates = awaitTask(lib.service.analyze(files.books));
        for (const ImportCandidate& c : candidates) {
            if (c.error) state.SkipWithError(c.error->toUtf8().constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.SetBytesProcessed(state.iterations() * files.bytes);
}

void BM_Analyze1000Books(benchmark::State& state) { _analyze(state, 0); }
BENCHMARK(BM_Analyze1000Books)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same with 2,000 authors in the library to resolve against.
void BM_Analyze1000BooksLibraryOf2000Authors(benchmark::State& state) { _analyze(state, 2'000); }
BENCHMARK(BM_Analyze1000BooksLibraryOf2000Authors)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Peak resident memory while one large file is analysed, against the file's size: one copy of
// its bytes is read and shared by detection, metadata and hash.
qint64 _peakResidentBytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The current resident size rather than the peak, read in the same way; it is the baseline that
// the peak is compared with.
qint64 _residentBytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void BM_AnalyzeLargeFilePeakMemory(benchmark::State& state) {
    constexpr qsizetype kSize = 64 << 20;
    QTemporaryDir dir{QDir::tempPath() + "/import_bench_large_XXXXXX"};
    {
        // The inner scope closes the file, so its last buffered bytes are on the disk before the
        // analysis reads it.
        QFile f(dir.filePath("large.txt"));
        if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write");
        // 1,023 letters and the newline make 1,024 bytes, so 65,536 lines give exactly 64 MiB.
        const QByteArray line(1023, 'a');
        for (qsizetype written = 0; written < kSize; written += 1024) f.write(line + '\n');
    }
    Library lib;
    const QList<PickedBook> books{PickedBook::fromPath("large.txt", dir.filePath("large.txt"))};
    double ratio = 0;
    for (auto _ : state) {
        // Resets the peak to the current resident size (Linux).
        QFile clear("/proc/self/clear_refs");
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
            return state.SkipWithError("cannot reset the peak");
        }
        // QFile buffers the write, so closing it is what sends the "5" to the kernel. That has to
        // happen before the baseline is read and the analysis starts.
        clear.close();
        const qint64 before = _residentBytes();
        const QList<ImportCandidate> c = awaitTask(lib.service.analyze(books));
        if (c.value(0).error) state.SkipWithError("analysis failed");
        // Growth over the baseline in units of the file size: 96 MiB more at the peak gives 1.5.
        // The counter shows the last iteration.
        ratio = double(_peakResidentBytes() - before) / double(kSize);
    }
    state.counters["peak_over_file_size"] = ratio;
}
BENCHMARK(BM_AnalyzeLargeFilePeakMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_Commit1000BooksOneByOne(benchmark::State& state) {
    Files& files = _files();
    for (auto _ : state) {
        state.PauseTiming();
        // Commits fill the library, so each iteration gets a new one. Building it and analysing
        // the books are outside the timed part.
        auto lib = std::make_unique<Library>();
        const QList<ImportCandidate> candidates = awaitTask(lib->service.analyze(files.books));
        state.ResumeTiming();
        for (const ImportCandidate& c : candidates) {
            // Each commit is awaited before the next begins, so they never overlap. The service's
            // own suggestion is taken unchanged, and any result but `added` marks the run as
            // failed.
            const ImportOutcome outcome = awaitTask(lib->service.commit(c, c.suggested()));
            if (outcome.result != ImportResult::added) state.SkipWithError("not added");
        }
        state.PauseTiming();
        // Destroyed while the clock is stopped, so taking the library down is not counted as
        // commit time.
        lib.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
// Real time includes waiting for the disk, which the processor time of this thread leaves out. Two
// iterations make 2,000 commits.
BENCHMARK(BM_Commit1000BooksOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
