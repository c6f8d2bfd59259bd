/*
 * Flattens the mixed content of an FB2 element into a list of styled runs. A recursive walk hands
 * the style down, each element adding to its own copy, so siblings stay unaffected. Text is
 * collapsed as it is added and compared with the end of the run before it; the outer ends are
 * trimmed only after the walk, when the first and last runs are known.
 */
#include "formats/fb2/fb2_inlines.h"

#include "formats/fb2/fb2_xml.h"
#include "formats/nesting_guard.h"
#include "formats/text_util.h"

namespace fb2 {

namespace {

// The style while text is collected: the flags and link of a run, whose own text is not used;
// flags only add up.
using Style = Inline;

// Keeps a space from doubling where two runs meet: bold "a " followed by plain " b" is stored as
// "a " and "b". A lone space after a run that ends in one is dropped entirely.
void _addText(QList<Inline>& runs, const QString& raw, const Style& style) {
    QString text = collapseSpaces(raw);
    if (text.isEmpty()) return;
    if (!runs.isEmpty() && runs.last().text.endsWith(u' ') && text.startsWith(u' ')) {
        text.remove(0, 1);
        if (text.isEmpty()) return;
    }
    Inline run = style;
    run.text = std::move(text);
    appendRun(runs, std::move(run));
}

void _walk(const XmlElement& element, const Style& style, QList<Inline>& runs, int& depth,
           const InlinePictureLookup& pictures) {
    const NestingGuard guard(depth);
    for (XmlNode node : element.childNodes()) {
        switch (node.kind()) {
            case XmlNode::Kind::text:
            case XmlNode::Kind::cdata:
                _addText(runs, node.text(), style);
                break;
            case XmlNode::Kind::element: {
                const XmlElement e = node.toElement();
                const QString n = name(e);
                if (n == u"image") {
                    // The lookup may be empty, and calling an empty std::function throws, hence
                    // the test first. An image's own content is not walked.
                    if (const std::optional<QString> key = pictures ? pictures(e) : std::nullopt)
                        runs.append(pictureRun(*key, style));
                    break;
                }
                // Elements not named below pass the style on unchanged, so their text is kept.
                Style inner = style;
                if (n == u"strong") {
                    inner.bold = true;
                } else if (n == u"emphasis") {
                    inner.italic = true;
                } else if (n == u"sup") {
                    inner.sup = true;
                } else if (n == u"sub") {
                    inner.sub = true;
                } else if (n == u"code") {
                    inner.code = true;
                } else if (n == u"a") {
                    const std::optional<QString> target = href(e);
                    // A link that leads outside the book keeps its text and whatever link was
                    // inherited.
                    if (target && target->startsWith(u'#')) inner.link = target->mid(1);
                }
                _walk(e, inner, runs, depth, pictures);
                break;
            }
            case XmlNode::Kind::other:
                break;
        }
    }
}

}  // namespace

QList<Inline> inlines(const XmlElement& element, int& depth, const InlinePictureLookup& pictures) {
    QList<Inline> runs;
    _walk(element, Style{}, runs, depth, pictures);
    if (runs.isEmpty()) return runs;

    // Trimming one run at each end is enough, as _addText lets no text run begin with a space
    // after one that ends with a space. Both references may name the same run.
    QString& first = runs.first().text;
    qsizetype begin = 0;
    while (begin < first.size() && isTrimSpace(first[begin].unicode())) ++begin;
    first.remove(0, begin);
    QString& last = runs.last().text;
    qsizetype end = last.size();
    while (end > 0 && isTrimSpace(last[end - 1].unicode())) --end;
    last.truncate(end);

    // A run that was only white space is empty after the trim and must go.
    runs.removeIf([](const Inline& run) { return run.text.isEmpty(); });
    return runs;
}

}  // namespace fb2
