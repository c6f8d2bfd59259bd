#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>

#include "formats/book_format.h"
#include "formats/book_parse_exception.h"

// Diagnostic log of the reading entry points (parse failures, with file name and format).
Q_DECLARE_LOGGING_CATEGORY(lcBookIo)

// Turns a reader's unexpected failure into the message for the user and writes its one log
// line: NestingTooDeepError -> the nesting message, anything else -> the damaged-file message.
[[noreturn]] void throwParseFailure(const QString& fileName, BookFormat format,
                                    std::exception_ptr error);

// Runs a reader. Its BookParseException passes unchanged and unlogged; every other failure
// goes through throwParseFailure.
template <typename Body>
auto guardedRead(const QString& fileName, BookFormat format, Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const BookParseException&) {
        throw;
    } catch (...) {
        throwParseFailure(fileName, format, std::current_exception());
    }
}
