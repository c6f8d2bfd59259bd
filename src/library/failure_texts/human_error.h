#pragma once

#include <QString>
#include <exception>
#include <optional>

// The short reason for a failure that carries no message of its own, in the language of
// L10n::current(): lower-case, without a final full stop, for a sentence of the caller's.
// Never fails.
QString humanError(const std::exception& error);
QString humanError(const std::exception_ptr& error);

// The numbering an operating system's error code belongs to.
enum class OsErrorNumbering { posix, windows };

// An operating system's error code together with its numbering (errno or Win32).
struct OsErrorCode {
    OsErrorNumbering numbering;
    int value;
};

// The reason for a file-system failure from its error code, if it has one, and the words of
// its messages (matched case-insensitively).
QString fileSystemReason(std::optional<OsErrorCode> code, const QString& text);
