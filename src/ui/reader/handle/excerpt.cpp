#include "ui/reader/handle/excerpt.h"

#include <algorithm>

#include "base/utf16.h"
#include "core/model/book_document.h"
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

QString excerptOf(const BookDocument& document, ReadingPosition position) {
    const QList<BlockPtr>& blocks = document.blocks();
    QString collected;
    const int first = std::max(0, position.block);
    for (int i = first; i < blocks.size() && collected.size() < kExcerptLength; ++i) {
        QString text = blocks[i]->text();
        if (i == first) {
            // An offset between the two halves of a character starts at the character.
            const qsizetype offset =
                pairSafeCut(text, std::clamp<qsizetype>(position.offset, 0, text.size()));
            text = text.mid(offset);
        }
        text = trimText(text);
        if (text.isEmpty()) continue;
        if (!collected.isEmpty()) collected += QLatin1Char(' ');
        collected += text;
    }
    return excerptCut(collected);
}
