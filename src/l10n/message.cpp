#include "l10n/message.h"

namespace l10n {

namespace {
std::vector<const Message*>& _registry() {
    static std::vector<const Message*> messages;
    return messages;
}
}  // namespace

Message::Message(const char* id_, const char* en_, const char* de_, const char* ru_,
                 const char* zh_)
    : id(id_), en(en_), de(de_), ru(ru_), zh(zh_) {
    _registry().push_back(this);
}

const std::vector<const Message*>& allMessages() { return _registry(); }

}  // namespace l10n
