/*
 * Searches the library while the user types and shows a start hint, a message that nothing was
 * found, or the books. Each edit takes a new serial number and restarts a delay; when that ends,
 * _search() asks the repository and _show() picks the page for the answer. An answer whose serial
 * is no longer the latest is dropped. A change of the library repeats the search through load()
 * under the same rule. Tapping a result reads the whole record by its id before acting on it.
 */
#include "ui/shelf/library/search_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "base/detached_task.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/library_search_messages.h"
#include "l10n/shelf_screen_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/text_field.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/mascot_message.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shelf/library/book_collection_screen.h"
#include "ui/shelf/library/book_collection_view.h"

SearchScreen::SearchScreen(Scheduler* scheduler, QWidget* parent)
    : LibraryPage(parent), m_debounce(scheduler) {
    setObjectName(QStringLiteral("search-screen"));
    m_layout = makeLayoutButton();
    connect(m_layout, &QAbstractButton::clicked, this, [this] { setGrid(!m_grid); });
    topBar()->addAction(m_layout);

    // The field sits above the stacked area, not inside it, so it keeps its text and focus while
    // the pages below change.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(16, 16, 16, 8);
    m_field = new TextField;
    m_field->setObjectName(QStringLiteral("search-field"));
    m_field->lineEdit()->setObjectName(QStringLiteral("search-field"));
    m_field->setMaximumWidth(kFieldMaxWidth);
    m_field->setLeadingIcon(KitIcon::search);
    m_clear = new IconButton(KitIcon::close, QString());
    m_clear->setObjectName(QStringLiteral("search-clear"));
    connect(m_clear, &QAbstractButton::clicked, this, &SearchScreen::_clear);
    m_field->setTrailingWidget(m_clear);
    m_clear->hide();
    connect(m_field->lineEdit(), &QLineEdit::textChanged, this, &SearchScreen::_edited);
    fieldRow->addWidget(m_field);
    column->addLayout(fieldRow);

    auto* area = new QWidget;
    m_area = new QStackedLayout(area);
    m_area->setContentsMargins(0, 0, 0, 0);
    auto* startPage = new QWidget;
    auto* startColumn = new QVBoxLayout(startPage);
    startColumn->setContentsMargins(24, 24, 24, 24);
    m_start = new ElidedLabel(TextRole::bodyLarge);
    m_start->setObjectName(QStringLiteral("search-start"));
    m_start->setAlignment(Qt::AlignHCenter);
    startColumn->addStretch(1);
    startColumn->addWidget(m_start);
    startColumn->addStretch(2);
    // Must be added first: _show() picks the start page by index 0.
    m_area->addWidget(startPage);
    m_nothing = new MascotMessage(MascotPose::empty, QString(), QString(), nullptr, nullptr);
    m_nothing->setObjectName(QStringLiteral("search-nothing"));
    m_area->addWidget(m_nothing);
    m_view = new BookCollectionView;
    m_view->setObjectName(QStringLiteral("search-results"));
    // The books found hold only what the list shows: each is read whole before it opens or
    // shows its menu.
    QPointer<SearchScreen> self(this);
    connect(m_view, &BookCollectionView::bookTapped, this, [self](const BookRecord& book) {
        startDetached(_actOn(self, book.id, Act::read), QStringLiteral("Opening a book"));
    });
    connect(m_view, &BookCollectionView::bookLongPressed, this, [self](const BookRecord& book) {
        startDetached(_actOn(self, book.id, Act::menu), QStringLiteral("The book menu"));
    });
    // The card is opened by id alone, so no record is read here first, unlike for reading and the
    // menu.
    connect(m_view, &BookCollectionView::bookInfoRequested, this, [self](const BookRecord& book) {
        startDetached(openBookCard(self, book.id), QStringLiteral("Opening a book card"));
    });
    m_area->addWidget(m_view);
    column->addWidget(area, 1);

    setContent(content);
    // The field has to be usable at once, so the page goes straight to its content instead of
    // waiting behind the spinner for a load.
    setView(View::content);
    // Needs all the widgets above, so it runs last.
    retranslate();
}

void SearchScreen::setGrid(bool grid) {
    m_grid = grid;
    m_view->setGrid(grid);
    showLayoutChoice(*m_layout, grid);
}

void SearchScreen::retranslate() {
    const AppLocalizations& l = L10n::current();
    topBar()->setTitle(l.text(msg::shelfSearch));
    m_field->setHint(l.text(msg::searchFieldHint));
    const QString clear = l.text(msg::searchClear);
    m_clear->setToolTip(clear);
    m_clear->setAccessibleName(clear);
    m_start->setText(l.text(msg::searchStart));
    // Worded from the query last shown, not from the field, which may already hold newer text.
    m_nothing->setTitle(msg::searchNothing(l, m_query));
    m_nothing->setMessage(l.text(msg::searchNothingHint));
    showLayoutChoice(*m_layout, m_grid);
}

// A change of the library asks again for what the field holds, so the books found show their
// new state (a status set from a row's menu, a book deleted or moved). A search still to come
// after typing asks anyway.
void SearchScreen::load() {
    // At the first show the field is normally empty, so the page's first load asks for nothing and
    // the start hint stays.
    if (m_debounce.isActive() || trimText(m_field->lineEdit()->text()).isEmpty()) return;
    // A new serial also outdates a search still running, whose books may date from before the
    // change.
    const int serial = ++m_serial;
    startDetached(_search(QPointer<SearchScreen>(this), m_field->lineEdit()->text(), serial),
                  QStringLiteral("Searching the library again"));
}

void SearchScreen::showEvent(QShowEvent* event) {
    // The base class comes first: it finds the repository that a search needs.
    LibraryPage::showEvent(event);
    // Only the first show puts the cursor in the field; a later one leaves the focus to the usual
    // handling.
    if (!m_focused) {
        m_focused = true;
        m_field->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

// The content here is a plain container that takes no focus, so the base class would name no
// target. The results get the keys only while books are shown and one of them is the keyboard's
// book; otherwise the field does.
QWidget* SearchScreen::keyTarget() const {
    if (m_shown == Shown::books && m_view->keyboardBook()) return m_view;
    return m_field->lineEdit();
}

void SearchScreen::_edited(const QString& text) {
    // The clear button shows at once; the search waits for a pause in typing.
    m_clear->setVisible(!text.isEmpty());
    // Raised at the edit, not when the delay ends, so an older search is outdated at once: if
    // "war" runs as 4 and the user types "warm", the serial becomes 5 and the answer to 4 is
    // dropped.
    const int serial = ++m_serial;
    QPointer<SearchScreen> self(this);
    m_debounce.start(kDebounce, [self, text, serial] {
        if (self)
            startDetached(_search(self, text, serial), QStringLiteral("Searching the library"));
    });
}

// Clearing the text goes through _edited(), which hides this button and brings back the start page
// after the usual delay. The focus is then set on the field so that typing can go on.
void SearchScreen::_clear() {
    m_field->lineEdit()->clear();
    m_field->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Blank text skips the repository and reaches _show() with no books. A search that is overtaken is
// not cancelled; it runs to its end and its result is ignored.
QCoro::Task<> SearchScreen::_search(QPointer<SearchScreen> self, QString text, int serial) {
    const QString query = trimText(text);
    QList<BookRecord> books;
    if (!query.isEmpty()) {
        QPointer<LibraryRepository> repository = self ? self->repository() : nullptr;
        // Without a repository the page keeps what it shows.
        if (!repository) co_return;
        ++self->m_asked;
        auto searching = repository->findListed(query);
        books = co_await searching;
    }
    // A search started after this one shows its own result.
    if (!self || serial != self->m_serial) co_return;
    self->_show(query, std::move(books));
}

QCoro::Task<> SearchScreen::_actOn(QPointer<SearchScreen> self, std::int64_t id, Act act) {
    // Both the page and the repository are held by guarded pointers, and the page is tested again
    // after the read because it may have closed meanwhile.
    QPointer<LibraryRepository> repository = self ? self->repository() : nullptr;
    if (!repository) co_return;
    auto reading = repository->byId(id);
    const std::optional<BookRecord> book = co_await reading;
    // A book deleted since the search is no longer there to open.
    if (!self || !book) co_return;
    if (act == Act::read) {
        auto opening = readBook(QPointer<QWidget>(self.data()), *book);
        co_await opening;
    } else {
        auto showing = showBookMenu(self, *book);
        co_await showing;
    }
}

void SearchScreen::_show(QString query, QList<BookRecord> books) {
    m_query = std::move(query);
    // Copied, because the books themselves are moved into the view further down.
    m_results = books;
    // Tested before the results: blank text also comes with no books, but it must lead to the
    // start hint and not to the message that nothing was found.
    if (m_query.isEmpty()) {
        m_shown = Shown::start;
        m_area->setCurrentIndex(0);
    } else if (m_results.isEmpty()) {
        m_shown = Shown::nothing;
        m_nothing->setTitle(msg::searchNothing(L10n::current(), m_query));
        m_area->setCurrentWidget(m_nothing);
    } else {
        m_shown = Shown::books;
        m_view->setGroups({BookGroup{std::nullopt, std::move(books)}});
        m_area->setCurrentWidget(m_view);
    }
    // Sent after the page has been switched, and for a blank query too; a dropped search does not
    // get here.
    Q_EMIT searched();
}

// pushPage() takes over the new screen and deletes it if the window has no navigation stack.
QCoro::Task<> openSearch(QWidget* context) {
    auto pushing = pushPage(context, new SearchScreen);
    co_await pushing;
}

#include "moc_search_screen.cpp"
