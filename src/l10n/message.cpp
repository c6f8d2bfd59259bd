#include "l10n/message.h"

namespace l10n {

namespace {
std::vector<const Message*>& _registry() {
    static std::vector<const Message*> messages;
    return messages;
}
}  // namespace

Message::Message(const char* id_) : id(id_), index(_registry().size()) {
    _registry().push_back(this);
}

const std::vector<const Message*>& allMessages() { return _registry(); }

}  // namespace l10n
