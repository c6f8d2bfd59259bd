#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <exception>

class QWidget;

// The problem dialog ("problem-dialog"): `title`, `message` (scrolling when long), a
// copy-details control ("problem-details") when `error` is given (its details name the title as
// what failed, without stack lines), then "Got it" ("problem-got-it"). A tap outside closes it
// too. Completes when it is closed; without an overlay host above `context` it shows nothing.
QCoro::Task<> showProblem(QWidget* context, QString title, QString message,
                          std::exception_ptr error = nullptr);
