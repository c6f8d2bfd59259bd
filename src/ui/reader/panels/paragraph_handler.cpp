/*
 * Handles a long press on a paragraph: checks the block, gathers what the choice needs, waits for
 * the menu sheet, then copies or bookmarks the text and says the outcome. The coroutine suspends
 * while the sheet is open and again during the write. The repository and message host are
 * therefore held in QPointers and tested afterwards, while the text and book id are copied
 * beforehand. _choose carries the choice back as the string the sheet was closed with.
 */
#include "ui/reader/panels/paragraph_handler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "base/clock.h"
#include "base/detached_task.h"
#include "core/model/block.h"
#include "core/model/book_document.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_panels_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/choice_list.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/reader/handle/excerpt.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/shell/app_context.h"

namespace {

constexpr int kSide = 16;

// These values close the sheet and are compared again in onParagraphLongPress; any other result
// counts as no choice.
const QString kCopy = QStringLiteral("copy");
const QString kBookmark = QStringLiteral("bookmark");

// The menu's two rows in a fitted sheet; completes with the row chosen, or none.
QCoro::Task<QString> _choose(OverlayHost& host) {
    const AppLocalizations& l = L10n::current();
    auto* sheet = new BottomSheet;
    sheet->setObjectName(QStringLiteral("paragraph-menu"));
    sheet->setMaxWidth(kReaderSheetMaxWidth);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kSide, 0, kSide, kSide);
    // Icons and labels are paired by position, and the handler below takes index 0 as copy and any
    // other as bookmark, so a change of order or a new row has to be made in all three places.
    auto* rows =
        new ChoiceList({KitIcon::copy, KitIcon::bookmarkAdd},
                       {l.text(msg::panelCopyParagraph), l.text(msg::panelBookmarkParagraph)}, box);
    rows->setObjectName(QStringLiteral("paragraph-menu-rows"));
    column->addWidget(rows);
    sheet->setContent(box);
    sheet->setFitted(0.9);
    QPointer<BottomSheet> guard(sheet);
    QObject::connect(rows, &ChoiceList::chosen, sheet, [guard](int index) {
        if (guard) guard->close(index == 0 ? kCopy : kBookmark);
    });
    auto shown = host.exec(sheet);
    const QVariant chosen = co_await shown;
    // A result that holds no string converts to an empty one, which matches neither key.
    QString value = chosen.toString();
    co_return value;
}

}  // namespace

QCoro::Task<> onParagraphLongPress(QWidget* context, ReaderHandle& reader, int block,
                                   const Clock* clock) {
    if (!reader.document() || !reader.book()) co_return;
    const QList<BlockPtr>& blocks = reader.document()->blocks();
    // Valid indexes run from 0 to size - 1; the check must precede the access to blocks below.
    if (block < 0 || block >= blocks.size()) co_return;
    const QString text = trimText(blocks[block]->text());
    if (text.isEmpty()) co_return;
    // What the choice needs is taken before anything shows.
    QPointer<LibraryRepository> repository(&AppContext::of(context).get<LibraryRepository>());
    QPointer<SnackHost> messages(SnackHost::of(context));
    const AppLocalizations& l = L10n::current();
    const std::int64_t bookId = reader.book()->id;
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;

    auto choosing = _choose(*host);
    const QString chosen = co_await choosing;
    QString said;
    if (chosen == kCopy) {
        QGuiApplication::clipboard()->setText(text);
        said = l.text(msg::panelCopied);
    } else if (chosen == kBookmark) {
        // The repository may have been destroyed while the sheet was open; then nothing is written
        // and nothing is said.
        if (!repository) co_return;
        Bookmark bookmark;
        bookmark.bookId = bookId;
        // The start of the paragraph, not the character pressed.
        bookmark.position = ReadingPosition{block, 0};
        bookmark.excerpt = excerptCut(text);
        bookmark.createdAt = (clock ? *clock : Clock::system()).localNow();
        try {
            auto adding = repository->addBookmark(bookmark);
            co_await adding;
            said = l.text(msg::panelBookmarkAdded);
        } catch (...) {
            // Logging and wording both need the exception while it is being handled, so they
            // happen inside the catch block. Only the text leaves it, and success and failure
            // share the message code at the end.
            logCurrentFailure(QStringLiteral("reader: bookmark paragraph"));
            said = panelProblem(msg::panelBookmarkAddFailedFmt, std::current_exception());
        }
    } else {
        // Leaves before the message code, so a message already showing is not hidden by a
        // dismissed menu.
        co_return;
    }
    // The host may have been absent from the start or destroyed since; the copy or bookmark
    // stands, but is not announced.
    if (messages) {
        messages->hideCurrent();
        messages->show(said);
    }
}
