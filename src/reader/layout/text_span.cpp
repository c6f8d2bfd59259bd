#include "reader/layout/text_span.h"

namespace {

void collectText(const TextSpan& span, QString& out) {
    if (span.isPlaceholder()) {
        out += QChar(kPlaceholderChar);
        return;
    }
    out += span.text;
    for (const TextSpan& child : span.children) collectText(child, out);
}

void collectRuns(const TextSpan& span, const TextStyle& inherited, int& at, QList<StyledRun>& out) {
    const TextStyle style = inherited.merged(span.style);
    if (span.isPlaceholder()) {
        out.append({at, 1, style, true});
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
