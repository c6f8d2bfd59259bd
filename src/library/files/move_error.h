#pragma once

#include <optional>
#include <system_error>

// File-system failures of the library's own moves, with fixed English messages.
enum class MoveError {
    nameTaken = 1,     // "name is already taken by another file"
    copyMismatch = 2,  // "copy does not match the original"
};
std::error_code makeErrorCode(MoveError error);
// The move failure a code names, or none for any other code.
std::optional<MoveError> moveError(const std::error_code& code);
