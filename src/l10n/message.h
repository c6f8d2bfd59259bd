#pragma once

#include <cstddef>
#include <vector>

namespace l10n {

// One catalogue message, known by its id. Its wordings live in Qt's translation files
// (src/l10n/translations/lunoka_<language>.ts, one message element with this id each) and
// may hold placeholders written as {name}; every language uses the same set of them. Each
// message registers itself, so a test can check the whole catalogue. Messages are defined at
// namespace scope (L10N_MESSAGE), so all are registered before main.
struct Message {
    explicit Message(const char* id);
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    const char* id;
    std::size_t index;  // place in allMessages()
};

// Every message of the catalogue, in registration order.
const std::vector<const Message*>& allMessages();

}  // namespace l10n

// Defines a message in a *_messages.cpp file; the header declares it with L10N_DECLARE.
#define L10N_MESSAGE(name) const ::l10n::Message name{#name};
#define L10N_DECLARE(name) extern const ::l10n::Message name;
