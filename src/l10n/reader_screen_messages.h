#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reader screen: its loading and error views, the reasons a book did not open, the
// menu over the page and the page information.
namespace msg {

inline const l10n::Message readerOpening{"readerOpening"};
inline const l10n::Message readerOpenFailedTitle{"readerOpenFailedTitle"};
inline const l10n::Message readerBackToShelf{"readerBackToShelf"};

inline const l10n::Message readerBookGone{"readerBookGone"};
inline const l10n::Message readerFileMissingFmt{"readerFileMissingFmt"};
inline QString readerFileMissing(const AppLocalizations& l, const QString& name) {
    return l.format(readerFileMissingFmt, {{"name", name}});
}
inline const l10n::Message readerFileUnreadableFmt{"readerFileUnreadableFmt"};
inline QString readerFileUnreadable(const AppLocalizations& l, const QString& reason) {
    return l.format(readerFileUnreadableFmt, {{"reason", reason}});
}
inline const l10n::Message readerBookDamaged{"readerBookDamaged"};

// The heading of the copied error details.
inline const l10n::Message readerOpenFailedDetailsFmt{"readerOpenFailedDetailsFmt"};
inline QString readerOpenFailedDetails(const AppLocalizations& l, const QString& title) {
    return l.format(readerOpenFailedDetailsFmt, {{"title", title}});
}

// The menu over the page: the top panel, the book menu and the bottom panel's buttons.
inline const l10n::Message readerToShelf{"readerToShelf"};
inline const l10n::Message readerReturnToPlace{"readerReturnToPlace"};
inline const l10n::Message readerDayBackground{"readerDayBackground"};
inline const l10n::Message readerNightBackground{"readerNightBackground"};
inline const l10n::Message readerBookMenu{"readerBookMenu"};
inline const l10n::Message readerBookCard{"readerBookCard"};
inline const l10n::Message readerGoBack{"readerGoBack"};
inline const l10n::Message readerMenuHome{"readerMenuHome"};
inline const l10n::Message readerMenuContents{"readerMenuContents"};
inline const l10n::Message readerMenuBookmarks{"readerMenuBookmarks"};
inline const l10n::Message readerMenuSearch{"readerMenuSearch"};
inline const l10n::Message readerMenuSettings{"readerMenuSettings"};

// The status bar's page information: "p. ≈12 of ≈340 · 3%".
inline const l10n::Message readerPageInfoFmt{"readerPageInfoFmt"};
inline QString readerPageInfo(const AppLocalizations& l, const QString& page, const QString& total,
                              const QString& percent) {
    return l.format(readerPageInfoFmt, {{"page", page}, {"total", total}, {"percent", percent}});
}

}  // namespace msg
