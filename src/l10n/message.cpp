/*
 * Keeps the registry of all catalogue messages, which fills itself as the message variables are
 * constructed.
 */
#include "l10n/message.h"

namespace l10n {

namespace {
// A function-local static is built on first use, so a message constructed before this unit's own
// variables still finds a live vector.
std::vector<const Message*>& _messages() {
    static std::vector<const Message*> messages;
    return messages;
}
}  // namespace

// The size is read before the push, so the first message gets index 0 and the second index 1. The
// registry stores the address, which is why a message must outlive its use there.
Message::Message(const char* id_) : id(id_), index(_messages().size()) {
    _messages().push_back(this);
}

const std::vector<const Message*>& allMessages() { return _messages(); }

}  // namespace l10n
