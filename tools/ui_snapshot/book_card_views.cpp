// Views of the reader's book card with an annotation of several paragraphs.
#include "snapshot.h"

namespace snap {
// Its own names, apart from the other views' in a batch of the unity build.
namespace book_card_views {
namespace {

void _bookInfoParagraphs(Snapshot& s) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    fillRoot(s, page);
    BookRecord book = s.books[0];
    book.format = BookFormat::fb2;
    book.sizeBytes = 812'000;
    book.progress = 0.25;
    book.status = BookStatus::reading;
    book.annotation = QStringLiteral(
        "Twelve years after his victory, Paul Atreides rules an empire that worships him.\n"
        "  He sees where his visions lead, and he cannot turn from the road.\n\n"
        "The second book of the saga.");
    s.overlays->show(makeBookInfoDialog(book));
}

}  // namespace

const ViewRegistration kBookCardViews{{
    {"reader-book-info-paragraphs", {800, 640}, _bookInfoParagraphs},
}};

}  // namespace book_card_views
}  // namespace snap
