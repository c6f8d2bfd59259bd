#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reader's tap hint, picture viewer and book dialogs.
namespace msg {

// The first-run hint over the page: one column per tap zone.
L10N_DECLARE(readerHintBackTitle)
L10N_DECLARE(readerHintBackCaption)
L10N_DECLARE(readerHintMenuTitle)
L10N_DECLARE(readerHintMenuCaption)
L10N_DECLARE(readerHintNextTitle)
L10N_DECLARE(readerHintNextCaption)
L10N_DECLARE(readerHintMore)
L10N_DECLARE(readerHintClose)

// The close control of the picture viewer and the action of the book card.
L10N_DECLARE(readerClose)

// Rows of the book card.
L10N_DECLARE(readerInfoAuthor)
L10N_DECLARE(readerInfoNoAuthor)
L10N_DECLARE(readerInfoSeries)
L10N_DECLARE(readerInfoSeriesBookFmt)
inline QString readerInfoSeriesBook(const AppLocalizations& l, const QString& series,
                                    const QString& number) {
    return l.format(readerInfoSeriesBookFmt, {{"series", series}, {"number", number}});
}
L10N_DECLARE(readerInfoFormat)
L10N_DECLARE(readerInfoSize)
L10N_DECLARE(readerInfoStatus)
L10N_DECLARE(readerInfoRead)

// The status choice and its confirmation.
L10N_DECLARE(readerStatusTitle)
L10N_DECLARE(readerStatusSetFmt)
inline QString readerStatusSet(const AppLocalizations& l, const QString& status) {
    return l.format(readerStatusSetFmt, {{"status", status}});
}

// The offer at the end of the book.
L10N_DECLARE(readerFinishedTitle)
L10N_DECLARE(readerFinishedQuestion)
L10N_DECLARE(readerFinishedNotNow)
L10N_DECLARE(readerFinishedMark)

}  // namespace msg
