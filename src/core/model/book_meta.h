/*
 * Holds a book's descriptive data as one plain value; an absent optional compares unequal to one
 * that holds an empty string.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What a file says about its book.
struct BookMeta {
    QString title;
    QStringList authors;
    std::optional<QString> series;
    std::optional<double> seriesIndex;
    std::optional<QString> annotation;
    std::optional<QString> language;
    QStringList genres;
    std::optional<QByteArray> cover;

    bool operator==(const BookMeta&) const = default;
};
