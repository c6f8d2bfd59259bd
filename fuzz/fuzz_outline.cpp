// libFuzzer target for the PDF outline and page tree checks: any bytes as a PDF file.
// pdfOutlineIsSafe and pdfPageTreeIsSafe must answer in bounded time and memory; when both
// answer true, the PDF library opens the file (a page tree the check lets through that keeps
// the load spinning runs into libFuzzer's time-out) and walks its outline as the PDF screen
// does, and that walk must end (likewise) within the check's bounds of 256 levels and 100,000
// nodes.

#include <QBuffer>
#include <QGuiApplication>
#include <chrono>

#include "formats/pdf/pdf_engine.h"
#include "formats/pdf/pdf_outline_guard.h"
#include "formats/pdf/pdf_page_tree_guard.h"
#include "fuzz_support.h"

namespace {

using namespace std::chrono_literals;
using fuzz_support::finding;

// Nodes of the outline and its depth.
void _measure(const QList<PdfOutlineNode>& nodes, int depth, qint64& count, int& deepest) {
    deepest = std::max(deepest, depth);
    for (const PdfOutlineNode& node : nodes) {
        ++count;
        _measure(node.children, depth + 1, count, deepest);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QGuiApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    if (PdfEngine* engine = pdfEngine()) engine->start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!pdfOutlineIsSafe(bytes) || !pdfPageTreeIsSafe(bytes)) return 0;
    PdfEngine* engine = pdfEngine();
    if (!engine) finding("no PDF library");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<PdfEngineDocument> document = engine->load(&buffer, 5s);
    if (!document->ready()) return 0;
    qint64 count = 0;
    int deepest = 0;
    _measure(document->outline(), 0, count, deepest);
    if (count > 100'000 || deepest > 256)
        finding("an outline of %lld nodes, %d levels deep, passed the check", (long long)count,
                deepest);
    return 0;
}
