#include "ui/reader/handle/excerpt.h"

#include "core/model/inline.h"
#include "formats/text_util.h"

QString excerptCut(QStringView whole, qsizetype limit) {
    // Pictures in the lines have no text to show.
    const bool pictures = whole.contains(QChar(kInlinePictureChar));
    const QString stripped =
        pictures ? whole.toString().remove(QChar(kInlinePictureChar)) : QString();
    const QStringView text = pictures ? QStringView(stripped) : whole;
    if (text.size() <= limit) return text.toString();
    qsizetype cut = limit;
    // Never half a character: a pair that straddles the cut is left out whole.
    if (cut > 0 && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate()) --cut;
    QStringView kept = text.left(cut);
    while (!kept.isEmpty() && isTrimSpace(kept.back().unicode())) kept.chop(1);
    return kept.toString() + QChar(0x2026);
}
