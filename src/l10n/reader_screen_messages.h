#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reader screen: its loading and error views, the reasons a book did not open, the
// menu over the page and the page information.
namespace msg {

L10N_DECLARE(readerOpening)
L10N_DECLARE(readerOpenFailedTitle)
L10N_DECLARE(readerBackToShelf)

L10N_DECLARE(readerBookGone)
L10N_DECLARE(readerFileMissingFmt)
inline QString readerFileMissing(const AppLocalizations& l, const QString& name) {
    return l.format(readerFileMissingFmt, {{"name", name}});
}
L10N_DECLARE(readerFileUnreadableFmt)
inline QString readerFileUnreadable(const AppLocalizations& l, const QString& reason) {
    return l.format(readerFileUnreadableFmt, {{"reason", reason}});
}
L10N_DECLARE(readerBookDamaged)

// The heading of the copied error details.
L10N_DECLARE(readerOpenFailedDetailsFmt)
inline QString readerOpenFailedDetails(const AppLocalizations& l, const QString& title) {
    return l.format(readerOpenFailedDetailsFmt, {{"title", title}});
}

// The menu over the page: the top panel, the book menu and the bottom panel's buttons.
L10N_DECLARE(readerToShelf)
L10N_DECLARE(readerReturnToPlace)
L10N_DECLARE(readerDayBackground)
L10N_DECLARE(readerNightBackground)
L10N_DECLARE(readerBookMenu)
L10N_DECLARE(readerBookCard)
L10N_DECLARE(readerGoBack)
L10N_DECLARE(readerMenuHome)
L10N_DECLARE(readerMenuContents)
L10N_DECLARE(readerMenuBookmarks)
L10N_DECLARE(readerMenuSearch)
L10N_DECLARE(readerMenuSettings)

// The status bar's page information: "p. ≈12 of ≈340 · 3%".
L10N_DECLARE(readerPageInfoFmt)
inline QString readerPageInfo(const AppLocalizations& l, const QString& page, const QString& total,
                              const QString& percent) {
    return l.format(readerPageInfoFmt, {{"page", page}, {"total", total}, {"percent", percent}});
}

}  // namespace msg
