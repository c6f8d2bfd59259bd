// Views of text on the page: line breaks inside paragraphs (a poem, a letter), nested lists with
// hanging markers and a heading of two lines, paged and scrolled, and the menu's chapter line.

#include <QByteArray>
#include <QCoreApplication>
#include <functional>

#include "snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace text_views {
namespace {

// An HTML book with a two-line heading, a poem and a letter written with line breaks, and a
// list of two levels as War and Peace's "Dramatis Personae" has it.
QByteArray textFixture() {
    QByteArray more;
    for (int i = 0; i < 12; ++i)
        more +=
            "<p>Every evening she climbed the hundred and twelve steps with a can of oil, a "
            "clean cloth and a book under her arm. The oil was for the lamp, the cloth for "
            "the glass, and the book was for the long hours between the last ship of the "
            "day and the first one of the morning.</p>";
    return "<html><head><title>The Lighthouse Keeper</title></head><body>"
           "<h1>Chapter One<br/>The Lamp</h1>"
           "<p>The lamp at the top of the tower had burned for ninety years without a single "
           "night of rest, and Marta had tended it for the last thirty of them. She sang to "
           "it, as her father had:</p>"
           "<p>At nighttime in the moon’s fair glow<br/>How sweet, as fancies wander free,<br/>"
           "To feel that in this world there’s one<br/>Who still is thinking but of thee!</p>"
           "<p>Then she read the letter again:</p>"
           "<blockquote><p>Dear Marta,<br/>The ship is late, the sea is rough, and the "
           "harbour master says we shall not sail before Sunday.<br/>Yours, Anton</p>"
           "</blockquote>" +
           more +
           "<h2>Persons of the story</h2>"
           "<ul><li><p>The <b>Brandts</b></p><ul>"
           "<li><p>Marta Brandt, the keeper of the lamp for thirty years, who reads one page "
           "and then looks at the sea.</p></li>"
           "<li><p>Anton Brandt, her brother, a sailor on the ships of the northern line, "
           "who writes to her from every harbour.</p></li></ul></li>"
           "<li><p>The <b>Harbour</b></p><ol>"
           "<li><p>The harbour master, who keeps the ships in port when the sea is "
           "restless.</p></li>"
           "<li><p>The boy who follows Marta up the hundred and twelve steps.</p></li>"
           "</ol></li></ul>"
           "<h1>Chapter Two<br/>The Storm</h1>" +
           more + "</body></html>";
}

// The reader screen of the fixture with the settings changed, then `then` on it.
void textReader(Snapshot& s, std::function<ReaderSettings(const ReaderSettings&)> change,
                std::function<void(ReaderScreen&)> then = {}) {
    readerLibrary = std::make_unique<ReaderLibrary>(QStringLiteral("paper"));
    awaitTask(readerLibrary->store->update(std::move(change)));
    const std::int64_t id =
        readerLibrary->add(QStringLiteral("lighthouse.html"), textFixture(), BookFormat::html);
    ReaderScreen* screen = readerLibrary->show(s, id);
    QCoreApplication::processEvents();
    if (then && !screen->state().isLoading()) then(*screen);
}

ReaderSettings same(const ReaderSettings& r) { return r; }

void _textPage(Snapshot& s) { textReader(s, same); }

// The page that holds the list.
void _textLists(Snapshot& s) {
    textReader(s, same, [](ReaderScreen& screen) { screen.state().goTo({18, 0}); });
}

void _textScroll(Snapshot& s) {
    textReader(s, [](const ReaderSettings& r) { return r.copyWith({.pagedMode = false}); });
}

// The menu over the first chapter: its chapter line shows the heading on one line.
void _textMenu(Snapshot& s) {
    textReader(s, same, [](ReaderScreen& screen) {
        screen.state().goTo({2, 0});
        screen.state().openMenu();
    });
}

const ViewRegistration views{
    {"text-page", {900, 700}, _textPage},
    {"text-lists", {500, 760}, _textLists},
    {"text-scroll", {900, 700}, _textScroll},
    {"text-menu", {900, 700}, _textMenu},
};

}  // namespace
}  // namespace text_views
}  // namespace snap
