#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <exception>

class QWidget;

// How the shelf screens tell the user something, and the actions on one stored book. Nothing
// here keeps state: each call reads what it is given, calls the library and leaves the
// refreshing of screens to the repository's change stream.

// Shows `text` alone in the window's snack bar, replacing the one on show at once. Without a
// snack host above `context` it does nothing.
void showSnack(QWidget* context, const QString& text);

// The problem dialog: `title`, `message` (scrolling when long), a copy-details control when
// `error` is given (its details name the title as what failed, without stack lines), then
// "Got it". A tap outside closes it too. Completes when it is closed.
QCoro::Task<> showProblem(QWidget* context, QString title, QString message,
                          std::exception_ptr error = nullptr);
