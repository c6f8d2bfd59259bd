/*
 * Gives move failures an error category of their own, so they can travel as std::error_code like
 * the system's errors. makeErrorCode() and moveError() are inverses that rest on one shared
 * category object.
 */
#include "library/files/move_error.h"

#include <string>

namespace {

class MoveErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "library move"; }
    std::string message(int value) const override {
        switch (MoveError(value)) {
            case MoveError::nameTaken:
                return "name is already taken by another file";
            case MoveError::copyMismatch:
                return "copy does not match the original";
        }
        return "move failed";
    }
};

const MoveErrorCategory& _moveCategory() {
    // Error categories compare by address, so a second instance would make moveError() reject
    // codes built with the first.
    static const MoveErrorCategory category;
    return category;
}

}  // namespace

std::error_code makeErrorCode(MoveError error) { return {int(error), _moveCategory()}; }

std::optional<MoveError> moveError(const std::error_code& code) {
    if (code.category() != _moveCategory()) return std::nullopt;
    return MoveError(code.value());
}
