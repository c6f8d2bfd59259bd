/*
 * Writes the reader's progress as text, either the per cent alone or the page, total and per cent
 * put into the localized pattern.
 */
#include "ui/reader/page_info.h"

#include <QChar>

#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "ui/reader/actions/book_actions.h"

namespace {

const QChar kAbout(0x2248);
const QChar kEnDash(0x2013);

}  // namespace

QString pagePercentText(double progress) { return bookInfoPercent(progress); }

QString pageInfoText(double progress, const std::optional<BookPage>& page, bool rightPageShown) {
    const QString percent = pagePercentText(progress);
    if (!page) return percent;
    QString pages = QString::number(page->page);
    if (rightPageShown) pages += kEnDash + QString::number(page->page + 1);
    // Added after the range is joined, so one sign stands for both numbers: 11 becomes "11–12",
    // then "≈11–12".
    if (!page->exactPage) pages.prepend(kAbout);
    QString total = QString::number(page->total);
    if (!page->exactTotal) total.prepend(kAbout);
    return msg::readerPageInfo(L10n::current(), pages, total, percent);
}
