#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reader screen: its loading and error views and the reasons a book did not open.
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

}  // namespace msg
