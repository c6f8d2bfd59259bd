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
    // Whether another book of the model has the row's title (a bool).
    static constexpr int TitleRepeatsRole = Qt::UserRole + 2;

    explicit BookListModel(QObject* parent = nullptr);

    void setBooks(QList<BookRecord> books);
    const QList<BookRecord>& books() const { return m_books; }
    const BookRecord& book(int row) const { return m_books.at(row); }
    // The record of an index of a BookListModel; null for other models and invalid indexes.
    static const BookRecord* bookAt(const QModelIndex& index);
    // Whether another book of the index's model has its title; false for other models.
    static bool titleRepeatsAt(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<BookRecord> m_books;
    QList<bool> m_repeats;
};

Q_DECLARE_METATYPE(BookRecord)
