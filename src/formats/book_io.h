#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include "core/model/book_document.h"
#include "core/model/book_meta.h"
#include "formats/book_format.h"

// Inputs of this many bytes or more are read in a background worker, smaller ones on the
// calling thread.
inline constexpr qsizetype kBackgroundReadBytes = 524'288;

// The book in a file's bytes, with chapter titles promoted. `fileName` may be a whole path; it
// gives titles and log lines only. Fails with BookParseException (always for pdf), its message
// in the caller's interface language. A small input completes before the call returns.
QCoro::Task<BookDocument> parseBook(QByteArray bytes, BookFormat format, QString fileName);

// What a file says about its book; every format, pdf included. Fails like parseBook.
QCoro::Task<BookMeta> readMeta(QByteArray bytes, BookFormat format, QString fileName);
