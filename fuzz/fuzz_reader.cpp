// libFuzzer target for one book format (kFuzzFormat, which each target defines): the bytes go
// through parseBook and readMeta on the calling thread, as a small file from the reader screen or
// the import would. For the archive formats the input is a bundle of entries (fuzz_archive.h)
// packed into a fresh archive; an input that already is a ZIP archive goes in as it stands. A
// failure other than BookParseException, a sanitizer report or a document that points outside
// itself is a finding.

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "formats/book_parse_exception.h"
#include "formats/io/book_io.h"
#include "fuzz_archive.h"
#include "fuzz_support.h"
#include "l10n/l10n.h"

// The format's name ("epub"), from the target's own one-line source: this file is compiled once
// for all the targets.
extern const char kFuzzFormat[];

namespace {

BookFormat _format() {
    static const BookFormat format = *bookFormatFromName(QString::fromLatin1(kFuzzFormat));
    return format;
}

template <typename T>
std::optional<typename fuzz_support::Outcome<T>::Value> _result(QCoro::Task<T> task) {
    return fuzz_support::run(std::move(task)).value;
}

void _checkIndex(int index, qsizetype blocks, const char* what) {
    if (index < 0 || index > blocks) {
        std::fprintf(stderr, "%s index %d outside 0..%lld\n", what, index,
                     static_cast<long long>(blocks));
        std::abort();
    }
}

void _checkToc(const QList<TocEntry>& entries, qsizetype blocks) {
    for (const TocEntry& e : entries) {
        _checkIndex(e.blockIndex, blocks, "toc");
        _checkToc(e.children, blocks);
    }
}

QByteArray _bookBytes(const QByteArray& input) {
    const char* defaultEntry = fuzz_support::bundleDefaultEntry(_format());
    if (!defaultEntry || input.startsWith("PK\x03\x04")) return input;
    return fuzz_archive::zipEntries(fuzz_archive::splitBundle(input, defaultEntry));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    L10n::use(QLocale(QStringLiteral("en")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= static_cast<size_t>(kBackgroundReadBytes)) return -1;
    const QByteArray bytes =
        _bookBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QString name = QStringLiteral("fuzz.") + bookFormatName(_format());
    if (const auto doc = _result(parseBook(bytes, _format(), name))) {
        const qsizetype blocks = doc->blocks().size();
        for (int index : doc->anchors()) _checkIndex(index, blocks, "anchor");
        _checkToc(doc->toc(), blocks);
        for (const BlockPtr& b : doc->blocks())
            if (!b) std::abort();
    }
    _result(readMeta(bytes, _format(), name));
    return 0;
}
