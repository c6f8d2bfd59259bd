#pragma once

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

// Texts of PDF books: why one did not open, the excerpt of a page bookmark, and the PDF
// screen's bars, sheets and error view.
namespace msg {

inline const l10n::Message pdfFileNotFoundFmt{"pdfFileNotFoundFmt"};
// The path is inserted unchanged.
inline QString pdfFileNotFound(const AppLocalizations& l, const QString& path) {
    return l.format(pdfFileNotFoundFmt, {{"path", path}});
}

inline const l10n::Message pdfNoPages{"pdfNoPages"};
inline const l10n::Message pdfPasswordProtected{"pdfPasswordProtected"};
inline const l10n::Message pdfDamaged{"pdfDamaged"};
// This build of the program has no PDF library.
inline const l10n::Message pdfNoEngine{"pdfNoEngine"};

inline const l10n::Message pdfPageFmt{"pdfPageFmt"};
// "Page " followed by the number.
inline QString pdfPage(const AppLocalizations& l, int page) {
    return l.format(pdfPageFmt, {{"page", QString::number(page)}});
}

inline const l10n::Message pdfBookGone{"pdfBookGone"};

// Top bar.
inline const l10n::Message pdfBackToShelf{"pdfBackToShelf"};
inline const l10n::Message pdfRemoveBookmark{"pdfRemoveBookmark"};
inline const l10n::Message pdfAddBookmark{"pdfAddBookmark"};

// Bottom bar.
inline const l10n::Message pdfPageOfFmt{"pdfPageOfFmt"};
// "p. " followed by the page, " of " and the page count.
inline QString pdfPageOf(const AppLocalizations& l, int page, int count) {
    return l.format(pdfPageOfFmt,
                    {{"page", QString::number(page)}, {"count", QString::number(count)}});
}
inline const l10n::Message pdfHome{"pdfHome"};
inline const l10n::Message pdfContents{"pdfContents"};
inline const l10n::Message pdfBookmarks{"pdfBookmarks"};
inline const l10n::Message pdfByPage{"pdfByPage"};
inline const l10n::Message pdfScroll{"pdfScroll"};
inline const l10n::Message pdfNight{"pdfNight"};
inline const l10n::Message pdfDay{"pdfDay"};
inline const l10n::Message pdfFixedLook{"pdfFixedLook"};

// Sheets.
inline const l10n::Message pdfNoContents{"pdfNoContents"};
inline const l10n::Message pdfNoBookmarks{"pdfNoBookmarks"};
inline const l10n::Message pdfDeleteBookmark{"pdfDeleteBookmark"};

// Error view.
inline const l10n::Message pdfDidNotOpen{"pdfDidNotOpen"};
inline const l10n::Message pdfOpenFailed{"pdfOpenFailed"};
inline const l10n::Message pdfDidNotOpenNamedFmt{"pdfDidNotOpenNamedFmt"};
// What failed, for the error details: the title in the language's quotation marks.
inline QString pdfDidNotOpenNamed(const AppLocalizations& l, const QString& title) {
    return l.format(pdfDidNotOpenNamedFmt, {{"title", title}});
}

}  // namespace msg
