/*
 * Serves books as rows, together with a parallel list of flags, worked out once in setBooks, that
 * tell which titles repeat. The static lookups get from an index back to its model, so a delegate
 * needs no pointer to it.
 */
#include "ui/common/book_list_model.h"

#include "ui/common/text_formatters.h"

BookListModel::BookListModel(QObject* parent) : QAbstractListModel(parent) {}

void BookListModel::setBooks(QList<BookRecord> books) {
    // Books and flags are replaced inside one reset, so views do not see the books of one list
    // with the flags of another.
    beginResetModel();
    m_books = std::move(books);
    m_repeats = repeatedTitles(m_books);
    endResetModel();
}

const BookRecord* BookListModel::bookAt(const QModelIndex& index) {
    const auto* model = qobject_cast<const BookListModel*>(index.model());
    if (!model || !index.isValid() || index.row() >= model->m_books.size()) return nullptr;
    // Points into m_books, so it must not be kept past the next setBooks.
    return &model->m_books[index.row()];
}

bool BookListModel::titleRepeatsAt(const QModelIndex& index) {
    const auto* model = qobject_cast<const BookListModel*>(index.model());
    if (!model || !index.isValid()) return false;
    return model->m_repeats.value(index.row(), false);
}

int BookListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_books.size());
}

QVariant BookListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_books.size()) return {};
    const BookRecord& book = m_books[index.row()];
    const bool repeats = m_repeats.value(index.row(), false);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return listTitle(book, repeats);
    if (role == BookRole) return QVariant::fromValue(book);
    if (role == TitleRepeatsRole) return repeats;
    return {};
}
