// Books whose one archive entry unpacks to 1.9 GiB of zeros: the reader (parseBook) and the
// add check (checkBook) refuse each, with the time of one refusal and the growth of the
// process's peak resident set over it (counter peak_mb). "lying" entries record 1,000 bytes
// in their headers, "claims-50MB" and "claims-299MB" ones that much (under the entry limit),
// "honest" ones their real size. Goal for a lying one: at most 2 s and 64 MB, as for an honest
// one.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <string>

#include "base/await_task.h"
#include "bench_support.h"
#include "formats/book_format.h"
#include "formats/book_parse_exception.h"
#include "formats/io/book_io.h"
#include "test_zip.h"

namespace {

constexpr qint64 kBombBytes = qint64(1.9 * 1024 * 1024 * 1024);

const QByteArray kContainer =
    "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/c.opf\"/>"
    "</rootfiles></container>";
const QByteArray kOpf =
    "<?xml version=\"1.0\"?><package version=\"2.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><metadata><dc:title>Bomb</dc:title>"
    "</metadata><manifest><item id=\"c1\" href=\"c1.xhtml\" "
    "media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"c1\"/></spine>"
    "</package>";
const QByteArray kDocument =
    "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body><w:p/></w:body></w:document>";

QByteArray bomb(BookFormat format, quint32 recorded) {
    using namespace testing_support;
    switch (format) {
        case BookFormat::epub:
            return buildRawZip({storedItem("mimetype", "application/epub+zip"),
                                storedItem("META-INF/container.xml", kContainer),
                                storedItem("OEBPS/c.opf", kOpf),
                                zeroBomb("OEBPS/c1.xhtml", kBombBytes, recorded)});
        case BookFormat::docx:
            return buildRawZip({storedItem("[Content_Types].xml", "<Types/>"),
                                zeroBomb("word/document.xml", kBombBytes, recorded)});
        default:
            return buildRawZip({zeroBomb("book.fb2", kBombBytes, recorded)});
    }
}

// One refusal per iteration; what is not refused is an error of the benchmark.
void refusal(benchmark::State& state, BookFormat format, quint32 recorded, bool check) {
    const QByteArray bytes = bomb(format, recorded);
    const QString name = QStringLiteral("bomb.") + bookFormatName(format);
    double peakMb = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = procStatusKb("VmRSS");
        try {
            if (check)
                awaitTask(checkBook(bytes, format, name));
            else
                benchmark::DoNotOptimize(awaitTask(parseBook(bytes, format, name)));
            state.SkipWithError("not refused");
            return;
        } catch (const BookParseException&) {
        }
        peakMb = std::max(peakMb, double(procStatusKb("VmHWM") - before) / 1024.0);
    }
    state.counters["peak_mb"] = peakMb;
}

void registerAll() {
    const struct {
        const char* name;
        BookFormat format;
    } formats[] = {
        {"epub", BookFormat::epub}, {"docx", BookFormat::docx}, {"fb2zip", BookFormat::fb2zip}};
    const struct {
        const char* name;
        quint32 recorded;
    } records[] = {{"lying", 1000},
                   {"claims-50MB", 50 * 1024 * 1024},
                   {"claims-299MB", 299 * 1024 * 1024},
                   {"honest", quint32(kBombBytes)}};
    for (const bool check : {false, true}) {
        for (const auto& r : records) {
            for (const auto& f : formats) {
                const std::string name =
                    std::string(check ? "BM_CheckBomb/" : "BM_ParseBomb/") + r.name + "/" + f.name;
                const BookFormat format = f.format;
                const quint32 recorded = r.recorded;
                benchmark::RegisterBenchmark(name.c_str(),
                                             [format, recorded, check](benchmark::State& state) {
                                                 refusal(state, format, recorded, check);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(3);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    return runCoreBenchmarks(argc, argv);
}
