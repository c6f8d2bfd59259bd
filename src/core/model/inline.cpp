#include "core/model/inline.h"

QString Inline::toString() const {
    QString s = QStringLiteral("Inline(\"") + text + QLatin1Char('"');
    if (bold) s += QStringLiteral(" b");
    if (italic) s += QStringLiteral(" i");
    if (link) s += QStringLiteral(" ->") + *link;
    if (image) s += QStringLiteral(" img:") + *image;
    return s + QLatin1Char(')');
}

Inline pictureRun(QString imageKey, const Inline& style) {
    Inline run = style;
    run.image.reset();
    run.text = QString(QChar(kInlinePictureChar));
    run.image = std::move(imageKey);
    return run;
}

bool sameStyle(const Inline& a, const Inline& b) {
    if (a.image || b.image) return false;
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
