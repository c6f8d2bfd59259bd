/*
 * Shows groups of books fetched by a loader and switches them between list and grid. load() starts
 * a detached coroutine that awaits the loader; _show() then stores the groups, hands them to the
 * view and picks the empty or the content state. Title and empty texts are held as functions,
 * which retranslate() calls again for the current language. The list or grid mode lives in m_grid,
 * and setGrid() passes it to both the view and the button.
 */
#include "ui/shelf/library/book_collection_screen.h"

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/library_screens_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/top_bar.h"
#include "ui/shelf/library/book_collection_view.h"
#include "ui/shell/app_context.h"

namespace {

std::function<QString()> _fixed(QString text) {
    return [text] { return text; };
}

}  // namespace

// Wraps plain texts as functions so that both constructors share one path. A missing hint becomes
// an empty function, which retranslate() turns into an empty string.
BookCollectionScreen::BookCollectionScreen(QString title, BookGroupsLoader loader,
                                           QString emptyTitle, std::optional<QString> emptyHint,
                                           QWidget* parent)
    : BookCollectionScreen(_fixed(std::move(title)), std::move(loader),
                           _fixed(std::move(emptyTitle)),
                           emptyHint ? _fixed(*emptyHint) : std::function<QString()>(), parent) {}

BookCollectionScreen::BookCollectionScreen(std::function<QString()> title, BookGroupsLoader loader,
                                           std::function<QString()> emptyTitle,
                                           std::function<QString()> emptyHint, QWidget* parent)
    : LibraryPage(parent),
      m_title(std::move(title)),
      m_loader(std::move(loader)),
      m_emptyTitle(std::move(emptyTitle)),
      m_emptyHint(std::move(emptyHint)) {
    setObjectName(QStringLiteral("book-collection-screen"));
    m_layout = makeLayoutButton();
    connect(m_layout, &QAbstractButton::clicked, this, [this] { setGrid(!m_grid); });
    topBar()->addAction(m_layout);

    m_view = new BookCollectionView;
    m_view->actFor(this);
    setContent(m_view);
    // Must come after the button is made, because retranslate() also sets its icon and tooltip
    // through m_layout.
    retranslate();
}

void BookCollectionScreen::setGrid(bool grid) {
    m_grid = grid;
    m_view->setGrid(grid);
    _refreshLayoutButton();
}

IconButton* makeLayoutButton() {
    auto* button = new IconButton(KitIcon::gridView, QString());
    button->setObjectName(QStringLiteral("collection-layout"));
    showLayoutChoice(*button, false);
    return button;
}

void showLayoutChoice(IconButton& button, bool grid) {
    const AppLocalizations& l = L10n::current();
    button.setGlyph(grid ? KitIcon::viewList : KitIcon::gridView);
    const QString tip = l.text(grid ? msg::libraryShowAsList : msg::libraryShowAsGrid);
    button.setToolTip(tip);
    button.setAccessibleName(tip);
}

void BookCollectionScreen::_refreshLayoutButton() { showLayoutChoice(*m_layout, m_grid); }

void BookCollectionScreen::retranslate() {
    topBar()->setTitle(m_title());
    setEmptyTexts(m_emptyTitle(), m_emptyHint ? m_emptyHint() : QString());
    _refreshLayoutButton();
}

void BookCollectionScreen::load() {
    startDetached(_load(QPointer<BookCollectionScreen>(this), m_loader),
                  QStringLiteral("Loading a collection"));
}

// Static, with a QPointer and its own copy of the loader, since the screen may be destroyed while
// the task is awaited. The pointer is therefore tested again after the wait.
QCoro::Task<> BookCollectionScreen::_load(QPointer<BookCollectionScreen> self,
                                          BookGroupsLoader loader) {
    if (!self || !self->repository()) co_return;
    auto loading = loader(*self->repository());
    QList<BookGroup> groups = co_await loading;
    if (!self) co_return;
    self->_show(std::move(groups));
}

void BookCollectionScreen::_show(QList<BookGroup> groups) {
    // With no groups at all, all_of is true, so an empty list also counts as empty.
    const bool empty = std::all_of(groups.begin(), groups.end(),
                                   [](const BookGroup& g) { return g.books.isEmpty(); });
    // The copy comes first, because the next line moves the list away.
    m_groups = groups;
    m_view->setGroups(std::move(groups));
    setView(empty ? View::empty : View::content);
    Q_EMIT loaded();
}

#include "moc_book_collection_screen.cpp"
