#pragma once

#include <QAbstractListModel>
#include <QList>

#include "library/book_record.h"

// Books as rows of a list model, for the tile views: the display role is the title, BookRole
// the whole record. Delegates read records by reference through `bookAt`, without copies.
class BookListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int BookRole = Qt::UserRole + 1;

    explicit BookListModel(QObject* parent = nullptr);

    void setBooks(QList<BookRecord> books);
    const QList<BookRecord>& books() const { return m_books; }
    const BookRecord& book(int row) const { return m_books.at(row); }
    // The record of an index of a BookListModel; null for other models and invalid indexes.
    static const BookRecord* bookAt(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<BookRecord> m_books;
};

Q_DECLARE_METATYPE(BookRecord)
