#pragma once

// What the fuzz targets share: a reader's task run to its end on the calling thread, a
// finding told and the run stopped, and the program's log kept quiet.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QtGlobal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>

#include "formats/book_format.h"
#include "formats/book_parse_exception.h"

namespace fuzz_support {

// The entry that bytes before a bundle's first entry line become for an archive format
// (fuzz_archive.h); none for the others.
inline const char* bundleDefaultEntry(BookFormat format) {
    switch (format) {
        case BookFormat::fb2zip:
            return "book.fb2";
        case BookFormat::epub:
            return "mimetype";
        case BookFormat::docx:
            return "[Content_Types].xml";
        default:
            return nullptr;
    }
}

// A finding: the line on the error output, then the run stops (libFuzzer keeps the input).
[[noreturn, gnu::format(printf, 1, 2)]] inline void finding(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::abort();
}

// The program's log lines (every refused input writes one) go nowhere unless LUNOKA_FUZZ_LOG
// is set.
inline void quietLogs() {
    if (!std::getenv("LUNOKA_FUZZ_LOG"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// Inputs stay below the worker threshold, so a task is done when it returns; one that is not
// is a finding. What a task gave: its value (true for a task without one), or the message of its
// BookParseException.
template <typename T>
struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    QString error;
};

template <typename T>
Outcome<T> run(QCoro::Task<T> task) {
    Outcome<T> outcome;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                outcome.value = true;
            } else {
                outcome.value = co_await std::move(task);
            }
        } catch (const BookParseException& e) {
            outcome.error = e.message();
        }
        done = true;
    };
    auto running = runner();
    if (!done) finding("task did not finish on the calling thread");
    return outcome;
}

}  // namespace fuzz_support
