#pragma once

#include <QString>
#include <exception>

// The technical facts of a failure for support, lines joined with "\n": the program, its
// version and the platform; what failed; the error's type and text; then at most 12 non-blank
// lines of the stack trace.
QString errorDetails(const QString& whatFailed, const std::exception& error,
                     const QString& stackTrace = {});
QString errorDetails(const QString& whatFailed, const std::exception_ptr& error,
                     const QString& stackTrace = {});

// The calling thread's stack, one frame a line, innermost first (this function left out);
// "" where the toolchain gives none.
QString captureStackTrace();
