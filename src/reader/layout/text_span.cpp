/*
 * Flattens a tree of styled text into the plain string, the styled runs and the Qt format ranges
 * built from them. Two recursive walks visit the tree in the same order, a span's own text before
 * its children, and both count a placeholder as one character. Run offsets index the plain text
 * only as long as the two walks agree, so a change to one needs the same change in the other.
 */
#include "reader/layout/text_span.h"

namespace {

void collectText(const TextSpan& span, QString& out) {
    if (span.isPlaceholder()) {
        out += QChar(span.pictureKey ? kPictureChar : kPlaceholderChar);
        return;
    }
    out += span.text;
    for (const TextSpan& child : span.children) collectText(child, out);
}

// `at` is one counter passed by reference through the whole recursion: "ab", a picture and "c"
// give runs starting at 0, 2 and 3.
void collectRuns(const TextSpan& span, const TextStyle& inherited, int& at, QList<StyledRun>& out) {
    const TextStyle style = inherited.merged(span.style);
    if (span.isPlaceholder()) {
        StyledRun run{at, 1, style, true};
        if (span.pictureKey) {
            run.pictureKey = span.pictureKey;
            run.pictureSize = span.placeholderSize;
        }
        out.append(std::move(run));
        ++at;
        return;
    }
    if (!span.text.isEmpty()) {
        out.append({at, int(span.text.size()), style, false});
        at += int(span.text.size());
    }
    for (const TextSpan& child : span.children) collectRuns(child, style, at, out);
}

}  // namespace

TextSpan TextSpan::placeholder(QSizeF size) {
    TextSpan span;
    span.kind = Kind::placeholder;
    span.placeholderSize = size;
    return span;
}

TextSpan TextSpan::picture(QString key, QSizeF size) {
    TextSpan span = placeholder(size);
    span.pictureKey = std::move(key);
    return span;
}

QString TextSpan::toPlainText() const {
    QString out;
    collectText(*this, out);
    return out;
}

QList<StyledRun> TextSpan::runs(const TextStyle& inherited) const {
    QList<StyledRun> out;
    int at = 0;
    collectRuns(*this, inherited, at, out);
    return out;
}

QList<QTextLayout::FormatRange> TextSpan::formatRanges(double textScale,
                                                       const TextStyle& inherited) const {
    QList<QTextLayout::FormatRange> out;
    for (const StyledRun& run : runs(inherited))
        out.append({run.start, run.length, run.style.charFormat(textScale)});
    return out;
}
