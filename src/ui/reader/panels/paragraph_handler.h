#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class Clock;
class ReaderHandle;
class QWidget;

// The paragraph menu after a long press on block `block`: a sheet with "Copy paragraph" (the
// whole trimmed text goes to the clipboard: "Copied") and "Bookmark this paragraph" (a bookmark
// at the start of the block with the text cut to 100 code units: "Bookmark added"), said in the
// window's message area. A block outside the book, or one without text, opens nothing; a
// dismissed sheet does nothing. A failed write says so instead. Completes once the choice has
// been carried out.
QCoro::Task<> onParagraphLongPress(QWidget* context, ReaderHandle& reader, int block,
                                   const Clock* clock = nullptr);
