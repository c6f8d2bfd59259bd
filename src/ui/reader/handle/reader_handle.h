#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>

#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "library/book_record.h"
#include "settings/reader_settings.h"

class Paginator;
class QObject;

// The reader screen as its panels and handlers (contents, bookmarks, search, links and
// footnotes, the paragraph menu, the settings panel) see it: what it shows and the operations
// they may call. The reader screen's state is its only implementation. UI thread only.
//
// The handle lives as long as its screen: a panel that waits keeps a QPointer to
// `handleObject()` and checks it after every wait. The paginator is the current one and is
// replaced by the next layout change: use it at once, never keep it.
class ReaderHandle {
public:
    virtual ~ReaderHandle() = default;

    // The book's record and the parsed book, set once the book is open.
    virtual const std::optional<BookRecord>& book() const = 0;
    virtual const std::optional<BookDocument>& document() const = 0;
    // The pagination of the current page geometry; null before the first layout.
    virtual Paginator* paginator() const = 0;
    // The reading position shown.
    virtual const ReadingPosition& position() const = 0;
    // The history of jumps is not empty: `returnBack` leads somewhere.
    virtual bool canReturn() const = 0;

    // Shows the position and remembers the place left (at most 20 places are kept).
    virtual void goTo(ReadingPosition position) = 0;
    // Goes back to the last place remembered; nothing when there is none.
    virtual void returnBack() = 0;
    // Closes the menu over the page when it is open.
    virtual void hideMenu() = 0;
    // Marks `length` characters of model text from `position` (a search match) until the next
    // page turn or jump.
    virtual void setHighlight(ReadingPosition position, int length) = 0;
    // Up to 100 characters of the book's text from the position on, for a bookmark.
    virtual QString excerptAt(ReadingPosition position) const = 0;
    // Changes the reader settings through the settings store: applied, announced and shown at
    // once; completes once they are written (a failed write fails it).
    virtual QCoro::Task<> updateSettings(
        std::function<ReaderSettings(const ReaderSettings&)> change) = 0;
    // Keeps `width` logical pixels free at the right edge of the screen (0 gives them back).
    virtual void setSidePanelWidth(double width) = 0;

    // The object whose destruction ends the handle.
    virtual QObject* handleObject() = 0;
};
