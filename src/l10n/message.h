#pragma once

#include <cstddef>
#include <vector>

namespace l10n {

// One catalogue message, known by its id. Its wordings live in Qt's translation files
// (src/l10n/translations/lunoka_<language>.ts, one message element with this id each) and
// may hold placeholders written as {name}; every language uses the same set of them. Each
// message is declared once, in the header of its area, as an inline variable named after its
// id:
//     inline const l10n::Message myText{"myText"};
// It registers itself when the program starts (the dynamic initialisation of any unit that
// includes its header), so the catalogue reads every text of a language at once.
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
