#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "library/book_record.h"
#include "ui/shelf/library/book_group.h"
#include "ui/shelf/library/name_list_screen.h"

class BookCollectionScreen;
class QWidget;

// The library's collections that the shelf opens: each routine pushes its screen as a new
// full page on the navigation stack of `context`'s window and completes when it is closed.
QCoro::Task<> openAllBooks(QWidget* context);
QCoro::Task<> openAuthors(QWidget* context);
QCoro::Task<> openAuthor(QWidget* context, QString author);
QCoro::Task<> openSeriesList(QWidget* context);
QCoro::Task<> openSeries(QWidget* context, QString author, QString series);
QCoro::Task<> openTitles(QWidget* context);
QCoro::Task<> openStatus(QWidget* context, BookStatus status);

// The screens those routines push, with their titles, loaders and empty texts.
BookCollectionScreen* allBooksScreen();
NameListScreen* authorsScreen();
BookCollectionScreen* authorScreen(const QString& author);
NameListScreen* seriesListScreen();
BookCollectionScreen* seriesScreen(const QString& author, const QString& series);
BookCollectionScreen* titlesScreen();
BookCollectionScreen* statusScreen(BookStatus status);

// Orders two names by their search keys (lower case, "ё" as "е"), code unit by code unit:
// negative, zero or positive.
int byName(const QString& a, const QString& b);

// The books of one author (in the order of LibraryRepository::byAuthor) grouped by series:
// a group per run of one series, then the books without a series, titled "Not in a series"
// after series groups and untitled when there are none.
QList<BookGroup> authorGroups(const QList<BookRecord>& books);
// The letter a title is listed under: its first code unit in upper case ("Ё" as "Е"), or "#"
// for a blank title and one that does not begin with a letter.
QString titleLetter(const QString& title);
// The books (in the order of LibraryRepository::all) in runs of one letter.
QList<BookGroup> titleGroups(const QList<BookRecord>& books);

// The rows of the author list and of the series list: a name, its count of books and the
// collection a tap opens for `context`.
QList<NameRow> authorRows(QWidget* context, const QList<BookRecord>& books);
QList<NameRow> seriesRows(QWidget* context, const QList<BookRecord>& books);
