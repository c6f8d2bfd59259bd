#include "ui/reader/handle/excerpt.h"

#include "base/utf16.h"
#include "core/model/inline.h"
#include "formats/text_util.h"

QString excerptCut(QStringView whole, qsizetype limit) {
    // Pictures in the lines have no text to show.
    const bool pictures = whole.contains(QChar(kInlinePictureChar));
    const QString stripped =
        pictures ? whole.toString().remove(QChar(kInlinePictureChar)) : QString();
    const QStringView text = pictures ? QStringView(stripped) : whole;
    if (text.size() <= limit) return text.toString();
    // Never half a character: a pair that straddles the cut is left out whole.
    QStringView kept = text.left(pairSafeCut(text, limit));
    while (!kept.isEmpty() && isTrimSpace(kept.back().unicode())) kept.chop(1);
    return kept.toString() + QChar(0x2026);
}
