#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

#include "library/book_record.h"

class Clock;
class ElidedLabel;
class LibraryRepository;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ReaderHandle;
class ReaderSheetFrame;
class Spinner;

namespace l10n {
struct Message;
}

struct BookmarksPanelOptions {
    const Clock* clock = nullptr;  // the creation time of new bookmarks; none: the system's
};

// The reader's bookmarks panel: "Add bookmark" (adds one at the reader's position), and the
// book's bookmarks newest first, each row ("bookmark-" and its id) with its excerpt (or
// "(no text)"), its note in italics, its date, a note control and a delete control. A tap on
// a row closes the sheet and shows the bookmark's place. The list is read again after each of
// the panel's own writes, never on changes made elsewhere. What it did, and what failed, is
// said in the sheet's message area; a deletion can be taken back with "Undo" while its message
// stays.
class BookmarksPanel : public QWidget {
    Q_OBJECT
public:
    using Options = BookmarksPanelOptions;

    BookmarksPanel(ReaderHandle& reader, LibraryRepository& repository, ReaderSheetFrame& frame,
                   Options options = {}, QWidget* parent = nullptr);

    // None until the first load has ended.
    const std::optional<QList<Bookmark>>& bookmarks() const { return m_bookmarks; }
    QPushButton* addButton() const { return m_add; }
    // The row of a bookmark, null when it is not shown.
    QWidget* row(std::int64_t id) const;
    // The centred text (without bookmarks, or after a failed first load).
    ElidedLabel* emptyText() const { return m_empty; }

    QCoro::Task<> _reload();
    QCoro::Task<> _add();
    QCoro::Task<> _delete(Bookmark bookmark);
    QCoro::Task<> _editNote(Bookmark bookmark);
    void _say(const QString& text, const QString& action = {}, std::function<void()> onAction = {});

private:
    void _rebuild();
    void _open(const Bookmark& bookmark);
    QCoro::Task<> _undo(Bookmark bookmark);
    // Runs one of the panel's writes, then reads the list again: true once the write is done and
    // the panel is still there. A failed write is said with `wording` and changes nothing. When
    // the list cannot be read again, the failure is said (and stays: no success message follows,
    // see m_rereadFailed) and `effect` shows the write's known effect on the list.
    QCoro::Task<bool> _write(QCoro::Task<> write, const l10n::Message& wording,
                             std::function<void(QList<Bookmark>&)> effect = {});
    void _failed(const l10n::Message& wording, const std::exception_ptr& error);

    ReaderHandle& m_reader;
    QPointer<QObject> m_readerAlive;
    QPointer<LibraryRepository> m_repository;
    QPointer<ReaderSheetFrame> m_frame;
    const Clock& m_clock;
    std::optional<QList<Bookmark>> m_bookmarks;
    std::optional<QString> m_loadFailure;
    // The last read of the list failed.
    bool m_rereadFailed = false;

    QPushButton* m_add;
    QStackedLayout* m_parts;
    QWidget* m_spinnerPart;
    QWidget* m_emptyPart;
    ElidedLabel* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowLayout;
};

// The note dialog "Bookmark note" over the window of `context`: a field of two to five lines
// ("bookmark-note-field", hint "What matters here") holding `initial`, "Cancel" and "Save".
// Completes with the text trimmed at both ends on "Save", or none when the dialog is left
// otherwise.
QCoro::Task<std::optional<QString>> showNoteDialog(QWidget* context, QString initial);

// The reader's "Bookmarks": closes the menu, takes the LibraryRepository of the context's
// services and opens the sheet "Bookmarks" with a new panel. Completes when the sheet has
// closed.
QCoro::Task<> openBookmarks(QWidget* context, ReaderHandle& reader,
                            BookmarksPanel::Options options = {});
