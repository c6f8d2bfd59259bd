#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QListView>
#include <QString>
#include <functional>
#include <optional>

#include "library/book_record.h"
#include "ui/shelf/library/library_page.h"

class ListRowDelegate;
class ScrollKeeper;

// One row of a name list: the name, the line under it and what a tap does.
struct NameRow {
    QString title;
    QString subtitle;
    std::function<void()> onTap;
};

// Gives the rows of a name list from all books of the library, for the screen that shows
// them (the context of what the rows open). A plain function, like BookGroupsLoader.
using NameRowsLoader =
    std::function<QCoro::Task<QList<NameRow>>(QWidget* context, QList<BookRecord> books)>;

// A list of names (authors or series), each with a line under it and a chevron, that leads to
// a collection of books: the top bar with the title alone, a spinner until the first load,
// the mascot's empty message without rows, or the rows in a column at most 800 wide, centred.
// It loads all books and then its rows at the start and at every change of the library; the
// load that ends last is shown and a failed load changes nothing. Rows are painted by one
// delegate, so 2,000 names build no widget each.
class NameListScreen : public LibraryPage {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 800;

    NameListScreen(std::function<QString()> title, NameRowsLoader loader,
                   std::function<QString()> emptyText, QWidget* parent = nullptr);

    // None until the first load has ended.
    const std::optional<QList<NameRow>>& rows() const { return m_rows; }
    QListView* list() const { return m_list; }
    // The place of a row in the list's viewport (empty while not laid out).
    QRect rowRect(int row) const;

Q_SIGNALS:
    void loaded();

protected:
    void load() override;
    void retranslate() override;

private:
    class Model;
    static QCoro::Task<> _load(QPointer<NameListScreen> self, NameRowsLoader loader);
    void _show(QList<NameRow> rows);

    std::function<QString()> m_title;
    NameRowsLoader m_loader;
    std::function<QString()> m_emptyText;
    std::optional<QList<NameRow>> m_rows;
    QListView* m_list;
    Model* m_model;
    ListRowDelegate* m_delegate;
    // New rows keep the place the user scrolled to.
    ScrollKeeper* m_place;
};
