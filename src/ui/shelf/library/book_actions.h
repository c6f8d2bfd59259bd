#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>

#include "library/book_naming.h"
#include "library/book_record.h"
// The shelf's actions tell their problems with the shared problem dialog.
#include "ui/common/problem_dialog.h"

class BottomSheet;
class DialogLayer;

// How the shelf screens tell the user something, and the actions on one stored book. Nothing
// here keeps state: each call reads what it is given, calls the library and leaves the
// refreshing of screens to the repository's change stream. The actions take the calling
// screen (any widget of it) as their context: its window's LibraryRepository, ImportService
// and BookOpener; once the screen is gone after a wait, a write that was started still
// completes, but nothing more is shown.

// Shows `text` alone in the window's snack bar, replacing the one on show at once. Without a
// snack host above `context` it does nothing.
void showSnack(QWidget* context, const QString& text);

// Shows the book's reading screen through the window's BookOpener (the PDF screen for a PDF,
// the reader for the rest) while `screen` still exists; completes when that screen is closed.
QCoro::Task<> readBook(QPointer<QWidget> screen, BookRecord book);

// The book's menu in a bottom sheet: its title, the four statuses as chips (its own selected)
// and the rows "Read", "Book card", "Change author and series" and "Delete". A choice closes
// the sheet and then acts for the calling screen: a status is written without waiting or a
// word (also the selected one), the others open the book, its card, the move or the deletion.
// Completes when the sheet is closed, without waiting for what the choice started.
QCoro::Task<> showBookMenu(QWidget* context, BookRecord book);

// Asks "Cancel", "List only" or "Delete file" (a tap outside is "Cancel"), deletes the record
// with its bookmarks and thumbnail (and the file, for "Delete file") and confirms it in a
// snack. A LibraryException is shown in a problem dialog with its message alone. True when the
// book was deleted (also when its record was already gone); false after "Cancel" or a failure.
QCoro::Task<bool> deleteBookFlow(QWidget* context, BookRecord book);

// The author and series dialog for a stored book (no "Skip", no "Apply to the rest", the
// confirm button "Move"), then the move of its file and record to the chosen place, confirmed
// in a snack that names the folders the file went to ("Moved “Tide” to “Anna Berg / Tides”");
// a LibraryException is shown in a problem dialog with its message alone. "Cancel" changes
// nothing. Completes when done.
QCoro::Task<> changeAuthorSeries(QWidget* context, BookRecord book);

// The folders, joined by " / ", that a move to `decision` puts the book's file in: the author's
// and, with a series, the series' (named as the library folder names them).
QString movedFolder(const ImportDecision& decision, const BookRecord& book);

// What the book menu closes with (as the int value in its result).
enum class BookMenuChoice {
    statusUnread,
    statusPlanned,
    statusReading,
    statusFinished,
    read,
    card,
    move,
    remove,
};
// What the deletion dialog closes with (as the int value in its result).
enum class DeleteChoice { cancel, listOnly, withFile };

// The menu sheet and the deletion dialog as shown, for the functions above and for pictures.
BottomSheet* makeBookMenu(const BookRecord& book);
DialogLayer* makeDeleteDialog(const QString& title);
