/*
 * Builds styled runs of text and joins them into lists and plain strings. The appendRun overloads
 * go through two templates, one for whole runs and one for bare text with a style. Both ask
 * sameStyle about the last run, then either extend its text or add a new run.
 */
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

// The texts are not compared, and an absent link equals only another absent link.
bool sameStyle(const Inline& a, const Inline& b) {
    if (a.image || b.image) return false;
    return a.bold == b.bold && a.italic == b.italic && a.sup == b.sup && a.sub == b.sub &&
           a.code == b.code && a.link == b.link;
}

namespace {

// A bold "ab" followed by a bold "c" becomes one run "abc"; a plain "d" then starts a second run.
template <typename Run>
void appendWhole(QList<Inline>& runs, Run&& run) {
    if (!runs.isEmpty() && sameStyle(runs.last(), run))
        runs.last().text.append(run.text);
    else
        runs.append(std::forward<Run>(run));
}

template <typename Text>
void appendStyled(QList<Inline>& runs, Text text, const Inline& style) {
    if (!runs.isEmpty() && sameStyle(runs.last(), style)) {
        runs.last().text += text;
        return;
    }
    Inline run = style;
    // The copy brings the style's own text along, which is replaced here.
    run.text = text.toString();
    runs.append(std::move(run));
}

}  // namespace

void appendRun(QList<Inline>& runs, const Inline& run) { appendWhole(runs, run); }

void appendRun(QList<Inline>& runs, Inline&& run) { appendWhole(runs, std::move(run)); }

void appendRun(QList<Inline>& runs, QStringView text, const Inline& style) {
    appendStyled(runs, text, style);
}

void appendRun(QList<Inline>& runs, QLatin1StringView text, const Inline& style) {
    appendStyled(runs, text, style);
}

QString inlinesText(const QList<Inline>& inlines) {
    // A single run's string is returned shared, without copying its characters.
    if (inlines.size() == 1) return inlines.front().text;
    qsizetype total = 0;
    for (const Inline& run : inlines) total += run.text.size();
    QString out;
    out.reserve(total);
    for (const Inline& run : inlines) out += run.text;
    return out;
}
