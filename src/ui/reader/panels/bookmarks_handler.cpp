/*
 * Shows a book's bookmarks as a column of rows and stores changes to them through the repository.
 * Adding, deleting, undoing and editing a note go through _write, which awaits the store and then
 * reads the list again with _reload; _rebuild makes the rows anew from m_bookmarks. If that
 * reading fails, _write can apply the change to the list in memory instead. The coroutines run
 * detached, so those that touch the panel after a wait hold a QPointer to it and test it first.
 * showNoteDialog asks for a note's text, and openBookmarks puts the panel into a sheet.
 */
#include "ui/reader/panels/bookmarks_handler.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "base/clock.h"
#include "base/detached_task.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_panels_messages.h"
#include "l10n/reader_screen_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/text_area.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSide = 24;
constexpr int kAddBelow = 8;
constexpr int kRowVertical = 12;
constexpr int kButton = 48;
constexpr int kButtonsRight = 12;
constexpr int kTextGap = 8;

// The task without its result.
template <typename T>
QCoro::Task<> _done(QCoro::Task<T> task) {
    // Drops the result so that the call fits _write, which takes a task without one. An exception
    // still comes through to the awaiting side.
    co_await task;
}

// One bookmark: the whole row opens it; the note and delete controls sit at its end.
class BookmarkRow : public QAbstractButton {
public:
    BookmarkRow(const Bookmark& bookmark, bool last, QWidget* parent)
        : QAbstractButton(parent), m_bookmark(bookmark), m_last(last) {
        setObjectName(QStringLiteral("bookmark-%1").arg(bookmark.id));
        const AppLocalizations& l = L10n::current();
        // An empty excerpt gets a substitute text, used for the accessible name as well, so the
        // row is never nameless.
        m_title = bookmark.excerpt.isEmpty() ? l.text(msg::panelNoText) : bookmark.excerpt;
        setText(m_title);
        setAccessibleName(m_title);
        m_date = formatDateTime(bookmark.createdAt);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Makes the layout ask heightForWidth, since the height depends on how the excerpt wraps
        // at the given width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // A note that is present but empty counts as none, here as in _layout.
        const bool hasNote = bookmark.note && !bookmark.note->isEmpty();
        m_note = new IconButton(hasNote ? KitIcon::note : KitIcon::editNote, l.text(msg::panelNote),
                                this);
        m_note->setObjectName(QStringLiteral("bookmark-note"));
        m_note->setIconColor(AppTheme::light().secondary);
        m_delete = new IconButton(KitIcon::deleteOutline, l.text(msg::panelDelete), this);
        m_delete->setObjectName(QStringLiteral("bookmark-delete"));
        m_delete->setIconColor(AppTheme::light().muted());
    }

    IconButton* noteButton() const { return m_note; }
    IconButton* deleteButton() const { return m_delete; }
    const Bookmark& bookmark() const { return m_bookmark; }

    bool hasHeightForWidth() const override { return true; }
    // Measures by doing the real layout for the asked width. Only one width is kept, so asking for
    // another replaces what paintEvent would use.
    int heightForWidth(int width) const override {
        _layout(width);
        return m_height;
    }
    // Before the row has a width, 360 serves for both the width and the height worked out from it.
    QSize sizeHint() const override { return {360, heightForWidth(width() > 0 ? width() : 360)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // In a row 400 wide, x is 400 - 12 - 96 = 292: the note button takes 292 to 340, the
        // delete button 340 to 388, and 12 stay free.
        const int x = width() - kButtonsRight - 2 * kButton;
        m_note->setGeometry(x, (height() - kButton) / 2, kButton, kButton);
        m_delete->setGeometry(x + kButton, (height() - kButton) / 2, kButton, kButton);
    }

    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        // Needed although the height is known: the layout may last have measured another width. At
        // an unchanged width this returns at once.
        _layout(width());
        QPainter p(this);
        if (underMouse() || isDown() || hasFocus()) p.fillRect(rect(), theme.focusHighlight());
        if (hasFocus()) paintFocusRing(p, QRectF(rect()).adjusted(4, 2, -4, -2));
        // Centres the text block, as the row can be taller than its text needs when the buttons
        // set the height.
        qreal y = (height() - m_textHeight) / 2.0;
        m_titleText.paint(p, QPointF(kSide, y), theme.text);
        y += m_titleText.height();
        if (m_noteText) {
            m_noteText->paint(p, QPointF(kSide, y), theme.text);
            y += m_noteText->height();
        }
        m_dateText.paint(p, QPointF(kSide, y), theme.muted());
        // Half a pixel above the bottom edge, the 1 px line fills exactly the row's last pixel
        // line. The last row has nothing to be parted from.
        if (!m_last) {
            p.setPen(QPen(theme.divider(), 1));
            p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
        }
    }

private:
    void _layout(int width) const {
        // Comparing the width is enough because the title, date and note are fixed at
        // construction; a changed bookmark gets a new row from _rebuild.
        if (width == m_laidOut) return;
        m_laidOut = width;
        const AppTheme& theme = AppTheme::light();
        // What the side inset, the gap and the two buttons leave: 260 in a row 400 wide. Very
        // narrow rows keep 40, so a width of 150 gives 40 and not 10.
        const qreal textWidth =
            std::max(40, width - kSide - kTextGap - kButtonsRight - 2 * kButton);
        m_titleText = ElidedText(m_title, theme.textStyle(TextRole::bodyLarge), textWidth, 2);
        const RoleStyle small = theme.textStyle(TextRole::bodyMedium);
        // Cleared first, because a note line is only made when there is a note, and both the
        // height below and paintEvent go by its presence.
        m_noteText.reset();
        if (m_bookmark.note && !m_bookmark.note->isEmpty()) {
            QFont italic = small.font();
            italic.setItalic(true);
            m_noteText = ElidedText(*m_bookmark.note, italic, small.lineBox(), textWidth, 1);
        }
        m_dateText = ElidedText(m_date, theme.textStyle(TextRole::bodySmall), textWidth, 1);
        m_textHeight =
            m_titleText.height() + (m_noteText ? m_noteText->height() : 0) + m_dateText.height();
        // Text 30 high gives 48 + 24 = 72, as the buttons must fit; text 61.2 high is rounded up
        // and gives 62 + 24 = 86.
        m_height = std::max(kButton, int(std::ceil(m_textHeight))) + 2 * kRowVertical;
    }

    Bookmark m_bookmark;
    bool m_last;
    QString m_title;
    QString m_date;
    IconButton* m_note;
    IconButton* m_delete;
    // -1 matches no real width, so the first call to _layout always measures.
    mutable int m_laidOut = -1;
    mutable ElidedText m_titleText;
    mutable std::optional<ElidedText> m_noteText;
    mutable ElidedText m_dateText;
    mutable qreal m_textHeight = 0;
    mutable int m_height = 0;
};

}  // namespace

BookmarksPanel::BookmarksPanel(ReaderHandle& reader, LibraryRepository& repository,
                               ReaderSheetFrame& frame, Options options, QWidget* parent)
    : QWidget(parent),
      m_reader(reader),
      m_readerAlive(reader.handleObject()),
      m_repository(&repository),
      m_frame(&frame),
      m_clock(options.clock ? *options.clock : Clock::system()) {
    setObjectName(QStringLiteral("bookmarks-panel"));
    const AppLocalizations& l = L10n::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_add = filledButton(l.text(msg::panelAddBookmark));
    m_add->setObjectName(QStringLiteral("bookmark-add"));
    m_add->setIcon(kitIcon(KitIcon::bookmarkAdd, AppTheme::light().onPrimary, 18));
    auto* addBox = new QHBoxLayout;
    addBox->setContentsMargins(kSide, 0, kSide, kAddBelow);
    addBox->addWidget(m_add, 0, Qt::AlignLeft);
    column->addLayout(addBox);
    QPointer<BookmarksPanel> self(this);
    connect(m_add, &QPushButton::clicked, this, [self] {
        if (self) startDetached(self->_add(), QStringLiteral("reader: add bookmark"));
    });

    auto* parts = new QWidget;
    m_parts = new QStackedLayout(parts);
    m_spinnerPart = centredPart(new Spinner, 0, Qt::AlignHCenter);
    m_empty = panelMessage(QStringLiteral("bookmarks-empty"));
    m_emptyPart = centredPart(m_empty, kSide);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("bookmarks-list"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // Tab goes from "Add bookmark" to the rows, not to the area around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_rows = new QWidget;
    m_rows->setAutoFillBackground(false);
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    // Keeps a short list at the top. _rebuild relies on this stretch staying the last item: it
    // removes the items before it and inserts new rows ahead of it.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_rows);
    m_scroll->viewport()->setAutoFillBackground(false);
    frame.followScroll(m_scroll);
    m_parts->addWidget(m_spinnerPart);
    m_parts->addWidget(m_emptyPart);
    m_parts->addWidget(m_scroll);
    column->addWidget(parts, 1);
    // Nothing is loaded yet, so this shows the circle; _reload calls _rebuild again once it has an
    // answer.
    _rebuild();
    startDetached(_reload(), QStringLiteral("reader: bookmarks"));
}

// Finds a row by its object name and gives null when there is none. Rows being replaced lose their
// names in _rebuild, so one that still waits for deletion is not found.
QWidget* BookmarksPanel::row(std::int64_t id) const {
    return m_rows->findChild<QWidget*>(QStringLiteral("bookmark-%1").arg(id),
                                       Qt::FindDirectChildrenOnly);
}

QCoro::Task<> BookmarksPanel::_reload() {
    QPointer<BookmarksPanel> self(this);
    if (!m_repository || !m_readerAlive || !m_reader.book()) co_return;
    // Read before the wait, while the reader has just been checked; it is not touched again
    // afterwards.
    const std::int64_t bookId = m_reader.book()->id;
    try {
        auto loading = m_repository->bookmarks(bookId);
        QList<Bookmark> loaded = co_await loading;
        if (!self) co_return;
        m_bookmarks = std::move(loaded);
        m_loadFailure.reset();
        // _write, _add and _delete read this flag after awaiting the reload, so each reading must
        // set it one way or the other.
        m_rereadFailed = false;
    } catch (...) {
        logCurrentFailure(QStringLiteral("reader: bookmarks"));
        if (!self) co_return;
        m_rereadFailed = true;
        // What was shown stays: nothing reads as gone that was not.
        if (!m_bookmarks)
            m_loadFailure =
                panelProblem(msg::panelBookmarksLoadFailedFmt, std::current_exception());
        // Said in a message even when the old list stays on screen, since nothing else would show
        // that it may be out of date.
        _say(panelProblem(msg::panelBookmarksLoadFailedFmt, std::current_exception()));
    }
    // Reached after a failure too: it then shows the failure text, or makes the rows again from
    // the list kept.
    _rebuild();
}

// Gives true only when the write was stored and the panel still exists. `wording` is a reference
// held across the wait, so it must name something that lives until the write ends. `effect` may be
// empty; it makes the same change to the list in memory that the write made in the store.
QCoro::Task<bool> BookmarksPanel::_write(QCoro::Task<> write, const l10n::Message& wording,
                                         std::function<void(QList<Bookmark>&)> effect) {
    QPointer<BookmarksPanel> self(this);
    try {
        co_await write;
    } catch (...) {
        logCurrentFailure(QStringLiteral("reader: bookmarks"));
        if (self) _failed(wording, std::current_exception());
        co_return false;
    }
    // False here does not mean that the write failed, only that no panel is left to say anything.
    if (!self) co_return false;
    auto reloading = _reload();
    co_await reloading;
    if (!self) co_return false;
    // The list could not be read again: it shows what is known to be stored now rather than
    // what was there before the write.
    if (m_rereadFailed && effect && m_bookmarks) {
        // If bookmark 5 of 4, 5, 6 was deleted and the reading failed, the effect leaves 4 and 6
        // on screen. Adding and restoring pass no effect, so their bookmark appears with the next
        // reading that succeeds.
        effect(*m_bookmarks);
        _rebuild();
    }
    co_return true;
}

QCoro::Task<> BookmarksPanel::_add() {
    QPointer<BookmarksPanel> self(this);
    if (!m_repository || !m_readerAlive || !m_reader.book()) co_return;
    Bookmark bookmark;
    bookmark.bookId = m_reader.book()->id;
    // Place, excerpt and time are all taken before the first wait, so they belong to the moment of
    // the click even if the reader moves on while the write runs.
    bookmark.position = m_reader.position();
    bookmark.excerpt = m_reader.excerptAt(*bookmark.position);
    bookmark.createdAt = m_clock.localNow();
    auto writing =
        _write(_done(m_repository->addBookmark(bookmark)), msg::panelBookmarkAddFailedFmt);
    const bool written = co_await writing;
    // After a failed read the failure stays said.
    if (written && self && !m_rereadFailed) _say(L10n::current().text(msg::panelBookmarkAdded));
}

// The bookmark is taken by value: the rebuild after the write retires the row whose click handler
// held it, and undo still needs the whole of it.
QCoro::Task<> BookmarksPanel::_delete(Bookmark bookmark) {
    QPointer<BookmarksPanel> self(this);
    if (!m_repository) co_return;
    const std::int64_t id = bookmark.id;
    auto writing = _write(m_repository->deleteBookmark(id), msg::panelBookmarkDeleteFailedFmt,
                          [id](QList<Bookmark>& list) {
                              // Runs only when the list could not be read again; otherwise the
                              // fresh list already lacks the bookmark.
                              list.removeIf([id](const Bookmark& b) { return b.id == id; });
                          });
    const bool written = co_await writing;
    // With a failed reading its message stays up, and a removal message with undo would replace
    // it.
    if (!written || !self || m_rereadFailed) co_return;
    const AppLocalizations& l = L10n::current();
    // The message can outlast the panel, so the action carries its own copy of the bookmark and
    // tests `self` when pressed.
    _say(l.text(msg::panelBookmarkRemoved), l.text(msg::panelUndo), [self, bookmark] {
        if (self) startDetached(self->_undo(bookmark), QStringLiteral("reader: undo bookmark"));
    });
}

// Needs no pointer to itself, as it touches no member after the wait. _write reports a failure on
// its own.
QCoro::Task<> BookmarksPanel::_undo(Bookmark bookmark) {
    if (!m_repository) co_return;
    // The same place, texts and date; the repository gives it a new id.
    Bookmark restored = bookmark;
    restored.id = 0;
    restored.pdfPage.reset();
    auto writing =
        _write(_done(m_repository->addBookmark(restored)), msg::panelBookmarkRestoreFailedFmt);
    co_await writing;
}

QCoro::Task<> BookmarksPanel::_editNote(Bookmark bookmark) {
    QPointer<BookmarksPanel> self(this);
    auto asking = showNoteDialog(this, bookmark.note.value_or(QString()));
    const std::optional<QString> note = co_await asking;
    // No value means that the dialog gave no answer, and nothing is written. An empty text is an
    // answer: it goes on and takes the note away.
    if (!self || !note || !m_repository) co_return;
    const std::int64_t id = bookmark.id;
    // As the repository stores it: trimmed, and none when nothing is left.
    const QString trimmed = note->trimmed();
    // The store gets the text as answered, while the effect uses the trimmed copy, so that the
    // list in memory matches what a reading would give.
    auto writing = _write(m_repository->updateBookmarkNote(id, *note), msg::panelNoteFailedFmt,
                          [id, trimmed](QList<Bookmark>& list) {
                              for (Bookmark& b : list) {
                                  if (b.id != id) continue;
                                  if (trimmed.isEmpty())
                                      b.note.reset();
                                  else
                                      b.note = trimmed;
                              }
                          });
    co_await writing;
}

void BookmarksPanel::_failed(const l10n::Message& wording, const std::exception_ptr& error) {
    _say(panelProblem(wording, error));
}

void BookmarksPanel::_say(const QString& text, const QString& action,
                          std::function<void()> onAction) {
    // Messages go through the sheet's frame; once that is gone they are dropped silently.
    SnackHost* messages = m_frame ? m_frame->messages() : nullptr;
    if (!messages) return;
    // Takes down the message on screen so that the newest one replaces it, such as a removal right
    // after an addition.
    messages->hideCurrent();
    messages->show(text, action, std::move(onAction));
}

void BookmarksPanel::_open(const Bookmark& bookmark) {
    if (m_frame) m_frame->close();
    // A bookmark without a position closes the sheet and leaves the reader where it is.
    if (m_readerAlive && bookmark.position) m_reader.goTo(*bookmark.position);
}

// Works in a fixed order: note where the keyboard is, retire the old rows, show the circle, a text
// or the new rows, and last give the keyboard back. The focus has to be read first, because hiding
// a focused row moves it.
void BookmarksPanel::_rebuild() {
    // The keyboard on a row (or one of its controls) stays on that bookmark's new row: the
    // rows are made again after every write, and the keys must not fall to another layer.
    std::optional<std::int64_t> focusedId;
    QString focusedPart;
    QWidget* had = window() ? window()->focusWidget() : nullptr;
    // The climb to the direct child of m_rows always ends, as m_rows is known to be an ancestor.
    if (had && m_rows->isAncestorOf(had)) {
        QWidget* row = had;
        while (row->parentWidget() != m_rows) row = row->parentWidget();
        if (auto* bookmarkRow = dynamic_cast<BookmarkRow*>(row)) {
            focusedId = bookmarkRow->bookmark().id;
            // Remembers which control had the keys by its name. Focus on the delete button of
            // bookmark 7 returns to the delete button of the new row 7, not to the row itself.
            if (had != row) focusedPart = had->objectName();
        }
    }
    // Stops at one item, the stretch at the end.
    while (m_rowLayout->count() > 1) {
        QLayoutItem* item = m_rowLayout->takeAt(0);
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deleted later rather than here, since this can be reached while a click of that very
            // row is still being handled.
            w->deleteLater();
            // Gone from the lookups at once, not only once deleted.
            w->setObjectName(QString());
        }
        // takeAt hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    // No list has been read yet, which differs from an empty one: either the first reading failed
    // or it is still under way.
    if (!m_bookmarks) {
        if (m_loadFailure) {
            m_empty->setText(*m_loadFailure);
            m_parts->setCurrentWidget(m_emptyPart);
        } else {
            m_parts->setCurrentWidget(m_spinnerPart);
        }
        return;
    }
    if (m_bookmarks->isEmpty()) {
        m_empty->setText(L10n::current().text(msg::panelNoBookmarks));
        m_parts->setCurrentWidget(m_emptyPart);
        // The last bookmark went while its row had the keys, so they pass to the button that is
        // still there.
        if (focusedId) m_add->setFocus(Qt::OtherFocusReason);
        return;
    }
    QPointer<BookmarksPanel> self(this);
    QPointer<QWidget> keys;
    for (qsizetype i = 0; i < m_bookmarks->size(); ++i) {
        // A copy, which the handlers below capture in turn; m_bookmarks may be replaced by a later
        // reading while they still exist.
        const Bookmark bookmark = (*m_bookmarks)[i];
        auto* row = new BookmarkRow(bookmark, i + 1 == m_bookmarks->size(), m_rows);
        connect(row, &QAbstractButton::clicked, this, [this, bookmark] { _open(bookmark); });
        connect(row->noteButton(), &QAbstractButton::clicked, this, [self, bookmark] {
            if (self) startDetached(self->_editNote(bookmark), QStringLiteral("reader: note"));
        });
        connect(row->deleteButton(), &QAbstractButton::clicked, this, [self, bookmark] {
            if (self)
                startDetached(self->_delete(bookmark), QStringLiteral("reader: delete bookmark"));
        });
        // Index i puts the row after the ones already made and before the stretch.
        m_rowLayout->insertWidget(int(i), row);
        // Shown now rather than by the layout later, so that the focus set below finds a visible
        // row.
        row->show();
        if (focusedId && bookmark.id == *focusedId) {
            // An empty part name means that the row itself had the keys.
            QWidget* part = focusedPart.isEmpty() ? row : row->findChild<QWidget*>(focusedPart);
            if (part) keys = part;
        }
    }
    // Comes before the focus is set, because a widget on a hidden page of the stack cannot take it
    // yet.
    m_parts->setCurrentWidget(m_scroll);
    // When the focused bookmark is no longer in the list, as after its own deletion, the keys go
    // to the add button.
    if (focusedId)
        (keys ? keys.data() : static_cast<QWidget*>(m_add))->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<std::optional<QString>> showNoteDialog(QWidget* context, QString initial) {
    OverlayHost* host = OverlayHost::of(context);
    // Without an overlay host there is nowhere to ask, and the caller sees the same as for a
    // cancelled dialog.
    if (!host) co_return std::nullopt;
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(l.text(msg::panelNoteTitle));
    dialog->setObjectName(QStringLiteral("bookmark-note-dialog"));
    auto* field = new TextArea(2, 5);
    field->editor()->setObjectName(QStringLiteral("bookmark-note-field"));
    field->setHint(l.text(msg::panelNoteHint));
    field->setText(initial);
    dialog->setBody(field);
    // Cancel closes with an invalid QVariant, which is told apart below from any text, the empty
    // one included.
    dialog->addAction(textButton(l.text(msg::panelCancel)), QVariant());
    QPushButton* save = filledButton(l.text(msg::panelSave));
    save->setObjectName(QStringLiteral("bookmark-note-save"));
    QPointer<DialogLayer> guard(dialog);
    QObject::connect(save, &QPushButton::clicked, dialog, [guard, field] {
        // A QVariant holding an empty string is still valid, so saving an emptied field comes back
        // as an empty note and not as a cancel.
        if (guard) guard->close(trimText(field->text()));
    });
    dialog->addControl(save);
    // The field takes the keys once the dialog shows.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
    auto shown = host->exec(dialog);
    const QVariant result = co_await shown;
    std::optional<QString> note;
    if (result.isValid()) note = result.toString();
    co_return note;
}

QCoro::Task<> openBookmarks(QWidget* context, ReaderHandle& reader,
                            BookmarksPanel::Options options) {
    reader.hideMenu();
    // The menu is hidden in either case, but the sheet opens only with both a document and a book:
    // the panel needs the book's id to read its bookmarks.
    if (!reader.document() || !reader.book()) co_return;
    LibraryRepository* repository = &AppContext::of(context).get<LibraryRepository>();
    // Held as a pointer so that the function making the panel can capture it by value, along with
    // the repository and the options.
    ReaderHandle* handle = &reader;
    auto shown =
        showReaderSheet(context, L10n::current().text(msg::readerMenuBookmarks),
                        [handle, repository, options](ReaderSheetFrame& frame) -> QWidget* {
                            return new BookmarksPanel(*handle, *repository, frame, options);
                        });
    co_await shown;
}

#include "moc_bookmarks_handler.cpp"
