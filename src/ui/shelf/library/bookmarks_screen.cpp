/*
 * Turns the stored bookmarks into one flat list of rows grouped by book and opens a book at the
 * bookmark chosen. Loading awaits the bookmarks, then their books, and bookmarkEntries joins the
 * two; the model flattens the result into heading, bookmark and end rows that point back into its
 * entries by position. Rows and entries are therefore replaced together, inside one model reset.
 * Clicks and the Enter key share one path, which acts on bookmark rows only. The page may be
 * destroyed while a task waits, so the tasks hold it by QPointer and check it before use.
 */
#include "ui/shelf/library/bookmarks_screen.h"

#include <QAbstractListModel>
#include <algorithm>
#include <vector>

#include "base/detached_task.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/library_search_messages.h"
#include "l10n/shelf_screen_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/list_row.h"
#include "ui/common/kit/scroll_keeper.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/text_formatters.h"
#include "ui/shelf/common/shelf_services.h"
#include "ui/shelf/library/library_screens.h"
#include "ui/shell/app_context.h"

namespace {

// A row of the list: a book's heading, one of its bookmarks, or the space at the end.
struct Row {
    enum class Kind { header, bookmark, end } kind = Kind::end;
    // Position in the model's entries, -1 for the end row.
    int entry = -1;
    // Position among the entry's bookmarks, -1 for a heading and for the end row.
    int bookmark = -1;
};

// Opens the book at the bookmark through the window's book opener.
QCoro::Task<> _openAt(QPointer<QWidget> screen, BookRecord book, Bookmark bookmark) {
    // A screen destroyed before this point leaves no context to find the opener from.
    if (!screen) co_return;
    BookOpener& opener = AppContext::service<BookOpener>(screen);
    auto shown = opener.openBookAt(screen, std::move(book), std::move(bookmark));
    co_await shown;
}

}  // namespace

// Groups in one pass, then sorts the groups by title; inside a group the bookmarks keep the order
// they came in. Marks of books 7, 3, 7 titled "B" and "A" first give 7 with two marks and 3 with
// one, then 3 before 7 after sorting.
QList<BookmarkEntry> bookmarkEntries(const QList<Bookmark>& newestFirst,
                                     const QHash<std::int64_t, BookRecord>& books) {
    QList<BookmarkEntry> entries;
    QHash<std::int64_t, qsizetype> at;
    for (const Bookmark& mark : newestFirst) {
        const auto book = books.constFind(mark.bookId);
        // A bookmark whose book was not found is left out, so an entry has a book and at least one
        // bookmark.
        if (book == books.cend()) continue;
        auto it = at.constFind(mark.bookId);
        if (it == at.cend()) {
            // The size before the append is the position the new entry is about to take.
            it = at.insert(mark.bookId, entries.size());
            entries.append(BookmarkEntry{*book, {}});
        }
        // Reached by position, since a pointer to an entry could dangle once the list grows.
        entries[*it].bookmarks.append(mark);
    }
    // Folded titles, computed once per book.
    std::vector<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) keyed.emplace_back(entries[i].book.title, i);
    // Stable, so books whose names compare equal stay in the order of their first bookmark in the
    // input.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return byName(a.first, b.first) < 0; });
    QList<BookmarkEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& [title, index] : keyed) sorted.append(entries[index]);
    return sorted;
}

// The date is always there; the page and the note join it only when set, so no separator is left
// dangling.
QString bookmarkSubtitle(const Bookmark& bookmark) {
    QStringList parts{dateText(bookmark.createdAt)};
    if (bookmark.pdfPage) parts << msg::bookmarkPage(L10n::current(), *bookmark.pdfPage);
    if (bookmark.note) parts << *bookmark.note;
    return parts.join(QStringLiteral(" · "));
}

class BookmarksScreen::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    QList<BookmarkEntry> entries;
    // Whether another book of the list has the entry's title: its header shows the format.
    QList<bool> repeats;
    // Valid only against the current entries, whose positions they store.
    std::vector<Row> rows;

    void setEntries(QList<BookmarkEntry> list) {
        beginResetModel();
        entries = std::move(list);
        QList<BookRecord> books;
        for (const BookmarkEntry& entry : entries) books.append(entry.book);
        repeats = repeatedTitles(books);
        rows.clear();
        for (int e = 0; e < entries.size(); ++e) {
            // Books with two and one bookmarks give heading, bookmark, bookmark, heading,
            // bookmark, end: six rows.
            rows.push_back({Row::Kind::header, e, -1});
            for (int b = 0; b < entries[e].bookmarks.size(); ++b)
                rows.push_back({Row::Kind::bookmark, e, b});
        }
        // An empty list gets no end row either, so the model then has no rows at all.
        if (!entries.isEmpty()) rows.push_back({Row::Kind::end, -1, -1});
        endResetModel();
    }
    // Texts are worded when asked: a change of language only repaints.
    void retranslate() {
        // Without rows there is no first or last index to name in the signal.
        if (!rows.empty()) Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1));
    }
    // Null for a heading, the end row or a row out of range, so callers can pass any number. The
    // pointer leads into the entries and must not be kept across setEntries.
    const Bookmark* bookmarkAt(int row) const {
        if (row < 0 || std::size_t(row) >= rows.size()) return nullptr;
        const Row& r = rows[std::size_t(row)];
        return r.kind == Row::Kind::bookmark ? &entries[r.entry].bookmarks[r.bookmark] : nullptr;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows.size());
    }
    // Only bookmarks take the keys: the arrows, Home, End and the pages pass over a book's
    // heading and the space at the end, which open nothing.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid() || std::size_t(index.row()) >= rows.size()) return Qt::NoItemFlags;
        return rows[std::size_t(index.row())].kind == Row::Kind::bookmark
                   ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                   : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || std::size_t(index.row()) >= rows.size()) return {};
        const Row& row = rows[std::size_t(index.row())];
        switch (row.kind) {
            case Row::Kind::end:
                return role == ListRowDelegate::SpaceRole ? QVariant(kEndSpace) : QVariant();
            case Row::Kind::header:
                if (role == ListRowDelegate::HeaderRole) return true;
                if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                    return listTitle(entries[row.entry].book, repeats.value(row.entry));
                return {};
            case Row::Kind::bookmark: {
                const Bookmark& mark = entries[row.entry].bookmarks[row.bookmark];
                if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
                    // Trimmed only to find out whether anything is left: a blank excerpt gets the
                    // untitled text, any other is shown as stored, outer spaces included.
                    const QString excerpt = trimText(mark.excerpt);
                    return excerpt.isEmpty() ? L10n::current().text(msg::bookmarkUntitled)
                                             : mark.excerpt;
                }
                if (role == ListRowDelegate::SubtitleRole) return bookmarkSubtitle(mark);
                if (role == ListRowDelegate::IconRole) return int(KitIcon::bookmark);
                return {};
            }
        }
        return {};
    }
};

BookmarksScreen::BookmarksScreen(QWidget* parent) : LibraryPage(parent) {
    setObjectName(QStringLiteral("bookmarks-screen"));
    ListRowStyle style;
    style.icon = true;
    style.titleRole = TextRole::bodyLarge;
    style.titleLines = 2;
    style.minHeight = 64;
    m_delegate = new ListRowDelegate(style, kMaxWidth);
    ListRowStyle header;
    header.titleRole = TextRole::titleMedium;
    header.minHeight = 44;
    m_delegate->setHeaderStyle(header);
    m_list = new ListRowView(m_delegate);
    m_list->setObjectName(QStringLiteral("bookmark-list"));
    // Rows are laid out 48 at a time with returns to the event loop between batches, so a long
    // list does not hold up the window.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(48);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_model = new Model(m_list);
    m_list->setModel(m_model);
    connect(m_list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { _open(index.row()); });
    activateOnEnter(*m_list, [this](const QModelIndex& index) { _open(index.row()); });
    m_place = new ScrollKeeper(m_list);
    setContent(m_list);
    // Last, because it uses both the delegate and the model.
    retranslate();
}

int BookmarksScreen::headerRow(std::int64_t bookId) const {
    for (std::size_t i = 0; i < m_model->rows.size(); ++i) {
        const Row& row = m_model->rows[i];
        if (row.kind == Row::Kind::header && m_model->entries[row.entry].book.id == bookId)
            return int(i);
    }
    return -1;
}

int BookmarksScreen::bookmarkRow(std::int64_t bookmarkId) const {
    for (int i = 0; i < int(m_model->rows.size()); ++i)
        if (const Bookmark* mark = m_model->bookmarkAt(i); mark && mark->id == bookmarkId) return i;
    return -1;
}

// The -1 that headerRow and bookmarkRow give for a missing item becomes an invalid index here.
QRect BookmarksScreen::rowRect(int row) const { return m_list->visualRect(m_model->index(row)); }

void BookmarksScreen::retranslate() {
    const AppLocalizations& l = L10n::current();
    topBar()->setTitle(l.text(msg::shelfSectionBookmarks));
    setEmptyTexts(l.text(msg::bookmarksEmpty), l.text(msg::bookmarksEmptyHint));
    // Layouts made from the old texts go before the model announces the change, so the repaint
    // words them anew.
    m_delegate->clearLayouts();
    m_model->retranslate();
}

void BookmarksScreen::load() {
    startDetached(_load(QPointer<BookmarksScreen>(this)), QStringLiteral("Loading the bookmarks"));
}

QCoro::Task<> BookmarksScreen::_load(QPointer<BookmarksScreen> self) {
    QPointer<LibraryRepository> repository = self ? self->repository() : nullptr;
    if (!repository) co_return;
    auto listing = repository->bookmarks();
    const QList<Bookmark> marks = co_await listing;
    // Either may have gone during the wait, and the repository is needed once more for the books.
    if (!self || !repository) co_return;
    // Each bookmarked book once, in the order of its newest bookmark.
    QList<std::int64_t> ids;
    // Bookmarks of books 7, 3, 7 ask for the ids 7 and 3.
    QSet<std::int64_t> seen;
    for (const Bookmark& mark : marks)
        if (!seen.contains(mark.bookId)) {
            seen.insert(mark.bookId);
            ids.append(mark.bookId);
        }
    auto looking = repository->byIds(ids);
    const QHash<std::int64_t, BookRecord> books = co_await looking;
    if (!self) co_return;
    self->_show(bookmarkEntries(marks, books));
}

void BookmarksScreen::_show(QList<BookmarkEntry> entries) {
    m_entries = entries;
    // Read before the list is moved into the model below.
    const bool empty = entries.isEmpty();
    m_delegate->setViewWidth(m_list->viewport()->width());
    // The reset in setEntries would lose the scroll position, so it is taken before and put back
    // after.
    m_place->remember();
    m_model->setEntries(std::move(entries));
    m_place->restore();
    setView(empty ? View::empty : View::content);
    // Emitted last, when the rows and the chosen view are already in place.
    Q_EMIT loaded();
}

void BookmarksScreen::_open(int row) {
    const Bookmark* mark = m_model->bookmarkAt(row);
    if (!mark) return;
    // Copied, as is the bookmark, because a reload during opening replaces the entries that the
    // pointer leads into.
    const BookRecord book = m_model->entries[m_model->rows[std::size_t(row)].entry].book;
    startDetached(_openAt(QPointer<QWidget>(this), book, *mark),
                  QStringLiteral("Opening a book at a bookmark"));
}

QCoro::Task<> openBookmarks(QWidget* context) {
    auto pushing = pushPage(context, new BookmarksScreen);
    co_await pushing;
}

#include "moc_bookmarks_screen.cpp"
