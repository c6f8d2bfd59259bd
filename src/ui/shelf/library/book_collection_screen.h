#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "ui/shelf/library/book_group.h"
#include "ui/shelf/library/library_page.h"

class BookCollectionView;
class IconButton;
class LibraryRepository;

// Loads the groups of a collection from the repository, in display order. A plain function
// (not a coroutine with captures): the task it returns must not depend on the function object.
using BookGroupsLoader = std::function<QCoro::Task<QList<BookGroup>>(LibraryRepository&)>;

// The switch between list and grid of a collection ("collection-layout"), which shows what it
// switches to: in list mode a grid icon with "Show as grid", in grid mode the reverse.
IconButton* makeLayoutButton();
void showLayoutChoice(IconButton& button, bool grid);

// A collection of the library's books in titled groups: the top bar with the title and the
// switch between list and grid ("collection-layout"), a spinner until the first load, the
// mascot's empty message when every group is empty, or the books (BookCollectionView). It
// loads at the start and again at every change of the library, without delay; while a load
// runs the previous content stays, and the load that ends last is shown. A failed load
// changes nothing. A book opens on a tap, its menu on a long press, its card from a list
// row's information button. Every screen opens as a list; the mode is never saved.
class BookCollectionScreen : public LibraryPage {
    Q_OBJECT
public:
    BookCollectionScreen(QString title, BookGroupsLoader loader, QString emptyTitle,
                         std::optional<QString> emptyHint = std::nullopt,
                         QWidget* parent = nullptr);
    // Texts that follow the interface language: given as functions of nothing.
    BookCollectionScreen(std::function<QString()> title, BookGroupsLoader loader,
                         std::function<QString()> emptyTitle,
                         std::function<QString()> emptyHint = {}, QWidget* parent = nullptr);

    // None until the first load has ended.
    const std::optional<QList<BookGroup>>& groups() const { return m_groups; }
    bool isGrid() const { return m_grid; }
    void setGrid(bool grid);
    BookCollectionView* collection() const { return m_view; }
    IconButton* layoutButton() const { return m_layout; }

Q_SIGNALS:
    // After each load that was shown.
    void loaded();

protected:
    void load() override;
    void retranslate() override;

private:
    static QCoro::Task<> _load(QPointer<BookCollectionScreen> self, BookGroupsLoader loader);
    void _show(QList<BookGroup> groups);
    void _refreshLayoutButton();

    std::function<QString()> m_title;
    BookGroupsLoader m_loader;
    std::function<QString()> m_emptyTitle;
    std::function<QString()> m_emptyHint;
    std::optional<QList<BookGroup>> m_groups;
    bool m_grid = false;
    BookCollectionView* m_view;
    IconButton* m_layout;
};
