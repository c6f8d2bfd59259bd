#include "reader/layout/block_styler.h"

#include <QFontMetricsF>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include "reader/layout/hyphenation/hyphenator.h"
#include "reader/layout/image_size.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/shared_styler.h"

namespace {

constexpr char16_t kSoftHyphen = u'\u00AD';
// Qt breaks a line at U+2028 LINE SEPARATOR, not at "\n".
constexpr char16_t kLineSeparator = u'\u2028';
// List levels deeper than this are indented like this one.
constexpr int kMaxListIndentLevel = 6;

double headingFactor(int level) {
    switch (level) {
        case 1:
            return 1.5;
        case 2:
            return 1.3;
        case 3:
            return 1.15;
        default:
            return 1.05;
    }
}

// The box of a picture standing in a line of a block of `style`: as tall as it is, up to the
// line's pitch, so it never reaches into the next line, and as wide as the line at most.
QSizeF inlinePictureSize(const BookDocument& document, double textScale, const QString& key,
                         const BlockStyle& style, double contentWidth) {
    const auto bytes = document.images().constFind(key);
    if (bytes == document.images().cend() || bytes->isEmpty()) return {0, 0};
    const double pitch = style.textStyle.fontSize.value_or(18) * effectiveTextScale(textScale) *
                         style.textStyle.lineHeight.value_or(1);
    const double avail = std::max(20.0, contentWidth - style.left - style.right);
    const std::optional<QSize> pixels = picturePixelSize(*bytes);
    QSizeF size = isUsablePictureSize(pixels) ? QSizeF(*pixels) : QSizeF(pitch, pitch);
    if (size.height() > pitch) size = QSizeF(size.width() * pitch / size.height(), pitch);
    if (size.width() > avail) size = QSizeF(avail, size.height() * avail / size.width());
    return size;
}

}  // namespace

BlockStyler::BlockStyler(BookDocument document, ReaderSettings settings, double textScale)
    : m_document(std::move(document)),
      m_settings(std::move(settings)),
      m_textScale(textScale),
      m_metrics(LayoutMetrics::of(m_settings, std::nullopt, textScale)) {}

double BlockStyler::em() const { return m_metrics.fontSize * effectiveTextScale(m_textScale); }

TextStyle BlockStyler::baseStyle() const {
    TextStyle s;
    s.fontFamily = m_settings.fontFamily();
    s.fontSize = m_metrics.fontSize;
    s.fontWeight = int(m_settings.weight());
    s.italic = false;
    s.lineHeight = m_metrics.lineHeight;
    s.color = m_metrics.theme.textColor;
    return s;
}

std::optional<BlockStyle> BlockStyler::styleOf(const Block& block, double contentWidth) const {
    const double em = this->em();
    const double spacing = m_metrics.spacingPx;
    const bool hyphenated = m_settings.align() == TextAlign::justify && m_settings.hyphenation();
    BlockStyle s;
    s.textStyle = baseStyle();

    if (blockAs<BreakBlock>(block)) {
        s.align = TextAlign::center;
        s.before = 0.3 * em;
        s.after = spacing + 0.3 * em;
        return s;
    }
    if (blockAs<ImageBlock>(block)) {
        s.align = TextAlign::center;
        s.before = 0.4 * em;
        s.after = spacing + 0.4 * em;
        return s;
    }
    if (const auto* h = blockAs<HeadingBlock>(block)) {
        s.textStyle.fontSize = m_metrics.fontSize * headingFactor(h->level());
        s.textStyle.fontWeight = 700;
        s.textStyle.lineHeight = std::clamp(m_metrics.lineHeight, 1.0, 1.3);
        s.align = TextAlign::center;
        s.before = (h->level() <= 2 ? 1.2 : 0.8) * em;
        s.after = 0.6 * em + spacing;
        s.keepWithNext = true;
        return s;
    }
    const auto* p = blockAs<ParagraphBlock>(block);
    if (!p) return std::nullopt;
    switch (p->kind()) {
        case ParaKind::normal:
            s.align = m_settings.align();
            s.firstIndent = m_metrics.firstIndentPx;
            s.after = spacing;
            s.hyphenate = hyphenated;
            break;
        case ParaKind::poem:
            s.align = TextAlign::left;
            s.left = 2 * em;
            s.after = 0.3 * spacing;
            break;
        case ParaKind::cite:
            s.textStyle.italic = true;
            s.align = m_settings.align();
            s.left = 1.5 * em;
            s.right = 1 * em;
            s.after = spacing;
            s.hyphenate = hyphenated;
            break;
        case ParaKind::epigraph:
            s.textStyle.italic = true;
            s.textStyle.fontSize = 0.92 * m_metrics.fontSize;
            s.align = TextAlign::left;
            s.left = 0.3 * contentWidth;
            s.after = spacing;
            break;
        case ParaKind::subtitle:
            s.textStyle.fontWeight = 700;
            s.align = TextAlign::center;
            s.before = 0.5 * em;
            s.after = spacing + 0.4 * em;
            s.keepWithNext = true;
            break;
        case ParaKind::textAuthor:
            s.textStyle.italic = true;
            s.align = TextAlign::right;
            s.left = 2 * em;
            s.after = spacing + 0.4 * em;
            break;
    }
    // A list item: its marker hangs at one step per enclosing list, its text behind the
    // marker; a further paragraph of the item lines up with that text.
    if (const ListPlace& list = p->list(); list.level > 0) {
        const double step = listStep();
        const int level = std::min(list.level, kMaxListIndentLevel);
        s.firstIndent = 0;
        if (list.markerLength > 0) {
            s.left += (level - 1) * step;
            s.hang = step;
        } else {
            s.left += level * step;
        }
    }
    return s;
}

double BlockStyler::listStep() const { return 1.5 * em(); }

bool BlockStyler::isNoteLink(const Inline& run) const {
    return run.link && m_document.notes().contains(*run.link);
}

std::optional<TextStyle> BlockStyler::_inlineStyle(const Inline& run) const {
    if (!run.bold && !run.italic && !run.sup && !run.sub && !run.code && !run.link)
        return std::nullopt;
    TextStyle s;
    if (run.bold) s.fontWeight = 700;
    if (run.italic) s.italic = true;
    if (run.code) {
        s.fontFamily = QStringLiteral("monospace");
        s.fontSize = 0.9 * m_metrics.fontSize;
    }
    if (run.sup || isNoteLink(run)) {
        s.fontSize = 0.7 * m_metrics.fontSize;
        s.script = ScriptPosition::superscript;
    } else if (run.sub) {
        s.fontSize = 0.7 * m_metrics.fontSize;
        s.script = ScriptPosition::subscript;
    }
    if (run.link) s.color = m_metrics.theme.linkColor.value_or(m_metrics.theme.textColor);
    return s;
}

BlockText BlockStyler::textOf(const Block& block, double contentWidth) const {
    return textOf(block, contentWidth, 0, std::numeric_limits<int>::max());
}

BlockText BlockStyler::textOf(const Block& block, double contentWidth, int from, int to) const {
    const std::optional<BlockStyle> style = styleOf(block, contentWidth);
    if (!style) throw std::invalid_argument("a block of an unknown kind has no text");

    TextSpan root;
    root.style = style->textStyle;
    if (blockAs<BreakBlock>(block)) {
        root.text = QStringLiteral("* * *");
        return BlockText(std::move(root), *style, 0, {}, 0, true);
    }
    const QList<Inline>* runs = runsOf(block);
    const QString model = runs ? block.text() : QString();
    if (model.isEmpty()) return BlockText(std::move(root), *style, 0, {}, 0, true);
    const int size = int(model.size());
    from = std::clamp(from, 0, size);
    to = std::clamp(to, from, size);

    // Hyphenation points of the piece, as offsets into it.
    const QList<int> points =
        style->hyphenate
            ? Hyphenator::russian().softHyphenPositions(QStringView(model).mid(from, to - from))
            : QList<int>();
    int prefix = 0;
    if (from == 0 && style->firstIndent > 0) {
        root.children.append(TextSpan::placeholder(QSizeF(style->firstIndent, 0)));
        prefix = 1;
    }
    // The space that ends a list item's marker is shown as a tab, which the layout sets at
    // the end of the marker's room: no justification widens it.
    int markerSpace = -1;
    if (const auto* p = blockAs<ParagraphBlock>(block);
        p && from == 0 && prefix == 0 && style->hang > 0) {
        const int m = p->list().markerLength;
        if (m > 0 && m < to && model[m - 1] == u' ') markerSpace = m - 1;
    }

    QList<int> softHyphens;
    softHyphens.reserve(points.size());
    qsizetype next = 0;  // the next hyphenation point not yet used
    int offset = 0;      // model offset of the run's first character
    for (const Inline& run : *runs) {
        const int length = int(run.text.size());
        const int runStart = offset;
        offset += length;
        // The part of the run inside the piece: model offsets [a, b).
        const int a = std::max(runStart, from), b = std::min(runStart + length, to);
        if (a >= b) continue;
        if (run.image) {
            root.children.append(TextSpan::picture(
                *run.image,
                inlinePictureSize(m_document, m_textScale, *run.image, *style, contentWidth)));
            continue;
        }
        TextSpan child;
        if (const std::optional<TextStyle> own = _inlineStyle(run)) child.style = *own;
        // The points inside this part: [next, last), relative to the piece.
        const qsizetype last =
            std::lower_bound(points.begin() + next, points.end(), b - from) - points.begin();
        const QStringView part = QStringView(run.text).mid(a - runStart, b - a);
        int tabAt = -1;  // where the marker's space stands in the child's text
        if (last > next) {
            QString text(part.size() + (last - next), Qt::Uninitialized);
            QChar* out = text.data();
            const QChar* in = part.data();
            int copied = 0;  // characters of the part copied so far
            for (; next < last; ++next) {
                const int at = points[next] - (a - from);
                if (markerSpace >= a && markerSpace - a < at && tabAt < 0)
                    tabAt = int(out - text.data()) + (markerSpace - a - copied);
                out = std::copy(in + copied, in + at, out);
                softHyphens.append(prefix + points[next] + int(softHyphens.size()));
                *out++ = QChar(kSoftHyphen);
                copied = at;
            }
            if (markerSpace >= a && markerSpace < b && tabAt < 0)
                tabAt = int(out - text.data()) + (markerSpace - a - copied);
            std::copy(in + copied, in + part.size(), out);
            child.text = std::move(text);
        } else {
            // Shared, not copied, when the run is shown whole.
            child.text = part.size() == length ? run.text : part.toString();
            if (markerSpace >= a && markerSpace < b) tabAt = markerSpace - a;
        }
        if (child.text.contains(u'\n')) child.text.replace(u'\n', QChar(kLineSeparator));
        if (tabAt >= 0) child.text[tabAt] = u'\t';
        root.children.append(std::move(child));
    }
    // A piece that stops before the block's end ends its line there anyway: a line break at
    // its very end would add an empty line.
    if (to < size && model[to - 1] == u'\n' && !root.children.isEmpty()) {
        QString& text = root.children.last().text;
        if (!text.isEmpty() && text.back() == QChar(kLineSeparator)) text.back() = u' ';
    }
    return BlockText(std::move(root), *style, prefix, std::move(softHyphens), to - from, false,
                     from, markerSpace >= 0 ? markerSpace + 1 : 0);
}

std::shared_ptr<const BlockStyler> makeSharedStyler(BookDocument document, ReaderSettings settings,
                                                    double textScale) {
    return std::make_shared<const BlockStyler>(std::move(document), std::move(settings), textScale);
}

void prepareBlockFonts(const ReaderSettings& settings, double textScale) {
    const BlockStyler styler(BookDocument(), settings, textScale);
    const double scale = effectiveTextScale(textScale);
    const ParagraphBlock text({});
    const HeadingBlock title(1, {});
    const HeadingBlock part(2, {});
    for (const Block* block : std::initializer_list<const Block*>{&text, &title, &part}) {
        const std::optional<BlockStyle> style = styler.styleOf(*block, 1000);
        if (!style) continue;
        // As BlockLayout makes its font; the metrics make the engine.
        const QFont font(style->textStyle.font(scale), textLayoutDevice());
        (void)QFontMetricsF(font).ascent();
    }
}
