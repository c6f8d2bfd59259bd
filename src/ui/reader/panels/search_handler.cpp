/*
 * Closes the menu, then opens a search panel in the reader's sheet and waits until that sheet has
 * closed; without a document it ends after closing the menu.
 */
#include "ui/reader/panels/search_handler.h"

#include "l10n/l10n.h"
#include "l10n/reader_panels_messages.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/reader_sheet.h"

QCoro::Task<> openSearch(QWidget* context, ReaderHandle& reader, SearchPanel::Options options) {
    reader.hideMenu();
    if (!reader.document()) co_return;
    ReaderHandle* handle = &reader;
    // The builder keeps its own copy of the options.
    auto shown = showReaderSheet(context, L10n::current().text(msg::panelSearchTitle),
                                 [handle, options](ReaderSheetFrame& frame) -> QWidget* {
                                     return new SearchPanel(*handle, frame, options);
                                 });
    co_await shown;
}
