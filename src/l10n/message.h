#pragma once

#include <vector>

namespace l10n {

// One catalogue message with its wording in the four languages. Wordings are UTF-8 and may
// hold placeholders written as {name}; every language must use the same set of them.
// Each message registers itself, so a test can check the whole catalogue.
struct Message {
    Message(const char* id, const char* en, const char* de, const char* ru, const char* zh);
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    const char* id;
    const char* en;
    const char* de;
    const char* ru;
    const char* zh;
};

// Every message of the catalogue, in registration order.
const std::vector<const Message*>& allMessages();

}  // namespace l10n

// Defines a message in a *_messages.cpp file; the header declares it with L10N_DECLARE.
#define L10N_MESSAGE(name, en, de, ru, zh) const ::l10n::Message name{#name, en, de, ru, zh};
#define L10N_DECLARE(name) extern const ::l10n::Message name;
