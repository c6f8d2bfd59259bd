#include "ui/common/book_list_model.h"

BookListModel::BookListModel(QObject* parent) : QAbstractListModel(parent) {}

void BookListModel::setBooks(QList<BookRecord> books) {
    beginResetModel();
    m_books = std::move(books);
    endResetModel();
}

const BookRecord* BookListModel::bookAt(const QModelIndex& index) {
    const auto* model = qobject_cast<const BookListModel*>(index.model());
    if (!model || !index.isValid() || index.row() >= model->m_books.size()) return nullptr;
    return &model->m_books[index.row()];
}

int BookListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_books.size());
}

QVariant BookListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_books.size()) return {};
    const BookRecord& book = m_books[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return book.title;
    if (role == BookRole) return QVariant::fromValue(book);
    return {};
}
