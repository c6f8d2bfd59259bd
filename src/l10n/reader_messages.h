#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of the reader's tap hint, picture viewer and book dialogs.
namespace msg {

// The first-run hint over the page: one column per tap zone.
inline const l10n::Message readerHintBackTitle{"readerHintBackTitle"};
inline const l10n::Message readerHintBackCaption{"readerHintBackCaption"};
inline const l10n::Message readerHintMenuTitle{"readerHintMenuTitle"};
inline const l10n::Message readerHintMenuCaption{"readerHintMenuCaption"};
inline const l10n::Message readerHintNextTitle{"readerHintNextTitle"};
inline const l10n::Message readerHintNextCaption{"readerHintNextCaption"};
inline const l10n::Message readerHintMore{"readerHintMore"};
inline const l10n::Message readerHintClose{"readerHintClose"};

// The close control of the picture viewer and the action of the book card.
inline const l10n::Message readerClose{"readerClose"};

// Rows of the book card.
inline const l10n::Message readerInfoAuthor{"readerInfoAuthor"};
inline const l10n::Message readerInfoNoAuthor{"readerInfoNoAuthor"};
inline const l10n::Message readerInfoSeries{"readerInfoSeries"};
inline const l10n::Message readerInfoSeriesBookFmt{"readerInfoSeriesBookFmt"};
inline QString readerInfoSeriesBook(const AppLocalizations& l, const QString& series,
                                    const QString& number) {
    return l.format(readerInfoSeriesBookFmt, {{"series", series}, {"number", number}});
}
inline const l10n::Message readerInfoFormat{"readerInfoFormat"};
inline const l10n::Message readerInfoSize{"readerInfoSize"};
inline const l10n::Message readerInfoStatus{"readerInfoStatus"};
inline const l10n::Message readerInfoRead{"readerInfoRead"};

// The status choice and its confirmation.
inline const l10n::Message readerStatusTitle{"readerStatusTitle"};
inline const l10n::Message readerStatusSetFmt{"readerStatusSetFmt"};
inline QString readerStatusSet(const AppLocalizations& l, const QString& status) {
    return l.format(readerStatusSetFmt, {{"status", status}});
}

// The offer at the end of the book.
inline const l10n::Message readerFinishedTitle{"readerFinishedTitle"};
inline const l10n::Message readerFinishedQuestion{"readerFinishedQuestion"};
inline const l10n::Message readerFinishedNotNow{"readerFinishedNotNow"};
inline const l10n::Message readerFinishedMark{"readerFinishedMark"};

}  // namespace msg
