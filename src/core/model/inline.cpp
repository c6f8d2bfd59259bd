#include "core/model/inline.h"

QString Inline::toString() const {
    QString s = QStringLiteral("Inline(\"") + text + QLatin1Char('"');
    if (bold) s += QStringLiteral(" b");
    if (italic) s += QStringLiteral(" i");
    if (link) s += QStringLiteral(" ->") + *link;
    return s + QLatin1Char(')');
}

bool sameStyle(const Inline& a, const Inline& b) {
    return a.bold == b.bold && a.italic == b.italic && a.sup == b.sup && a.sub == b.sub &&
           a.code == b.code && a.link == b.link;
}

QString inlinesText(const QList<Inline>& inlines) {
    if (inlines.size() == 1) return inlines.front().text;
    qsizetype total = 0;
    for (const Inline& run : inlines) total += run.text.size();
    QString out;
    out.reserve(total);
    for (const Inline& run : inlines) out += run.text;
    return out;
}
