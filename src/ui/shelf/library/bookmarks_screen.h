#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <optional>

#include "library/book_record.h"
#include "ui/shelf/library/library_page.h"

class ListRowDelegate;
class ListRowView;
class ScrollKeeper;

// One book of the bookmark list with its bookmarks, newest first.
struct BookmarkEntry {
    BookRecord book;
    QList<Bookmark> bookmarks;

    bool operator==(const BookmarkEntry&) const = default;
};

// The bookmarks of all books (newest first, as the repository gives them) by book: the books
// in the order of their newest bookmark, then sorted by folded title (byName; books of equal
// titles keep that order); a bookmark whose book has no record in `books` is left out.
QList<BookmarkEntry> bookmarkEntries(const QList<Bookmark>& newestFirst,
                                     const QHash<std::int64_t, BookRecord>& books);
// The line under a bookmark: its date, then "page N" for a PDF page, then its note, joined by
// " · ".
QString bookmarkSubtitle(const Bookmark& bookmark);

// All bookmarks by book: the top bar "Bookmarks", a spinner until the first load, the mascot's
// "No bookmarks yet", or one list at most 800 wide: per book a heading with its title, under it
// a row per bookmark (a bookmark glyph, the excerpt or "Bookmark" on at most two lines, the
// date, page and note), and 32 of space after the last row. A tap on a row opens the book at
// the bookmark. It loads at the start and at every change of the library; each load looks up
// every bookmarked book once. Rows are painted by one delegate, so 5,000 bookmarks build no
// widget each. UI thread only.
class BookmarksScreen : public LibraryPage {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 800;
    static constexpr int kEndSpace = 32;

    explicit BookmarksScreen(QWidget* parent = nullptr);

    ListRowView* list() const { return m_list; }
    // The list's row of a book's heading, or of one of its bookmarks; -1 when not shown.
    int headerRow(std::int64_t bookId) const;
    int bookmarkRow(std::int64_t bookmarkId) const;
    // The place of a row in the list's viewport (empty while not laid out).
    QRect rowRect(int row) const;

Q_SIGNALS:
    void loaded();

protected:
    void load() override;
    void retranslate() override;

private:
    class Model;
    static QCoro::Task<> _load(QPointer<BookmarksScreen> self);
    void _show(QList<BookmarkEntry> entries);
    void _open(int row);

    std::optional<QList<BookmarkEntry>> m_entries;
    ListRowView* m_list;
    ListRowDelegate* m_delegate;
    Model* m_model;
    ScrollKeeper* m_place;
};

// Pushes the bookmark list over the window's screens; completes when it is closed.
QCoro::Task<> openBookmarks(QWidget* context);
