#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "library/book_record.h"

// Books under one heading of a collection; a group without a title has no header. The books
// are in display order.
struct BookGroup {
    std::optional<QString> title;
    QList<BookRecord> books;

    bool operator==(const BookGroup&) const = default;
};
