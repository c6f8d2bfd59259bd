#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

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

// The bounded checks of the reader that parseBook would use, without building the book: what
// that reader refuses for its archive (entries that unpack to too much), its markup (broken,
// without a body or chapter) or its nesting fails here with the reader's message, as parseBook
// would fail. Nothing is checked for PDF (the PDF library opens those) and for the formats
// whose metadata reading already reads the whole text. Runs in a worker like readMeta.
QCoro::Task<void> checkBook(QByteArray bytes, BookFormat format, QString fileName);
