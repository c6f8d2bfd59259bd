/*
 * Nests headings into a table of contents, turns paragraphs that read as titles into headings, and
 * makes short titles from heading text and file names. Collected entries stay a flat list in
 * reading order until build() nests them by level. Promotion makes two passes: first over the
 * paragraphs that the contents name, then over those whose text alone passes
 * looksLikeChapterTitle. Both write through one Promoter, which replaces blocks in place, so block
 * indexes held by the contents still fit.
 */
#include "formats/toc_builder.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

#include "formats/text_util.h"

namespace {

// Longest paragraph that may be a title named by a contents entry.
constexpr qsizetype kMaxTitleParagraph = 160;
// Longest text that may read as a chapter title, and its most words.
constexpr qsizetype kMaxChapterTitle = 90;
constexpr int kMaxChapterTitleWords = 12;

// The lookahead wants the end, white space or a mark after the number but does not consume it:
// "Chapter 12b" fails, and capturedEnd() stands before the mark that looksLikeChapterTitle tests.
// kJsSpace loses its brackets for %2, which sits inside a character class.
const QRegularExpression& _chapterStart() {
    static const QRegularExpression re(
        QStringLiteral("^(глава|chapter)%1+(\\d+|[ivxlcdm]+)(?=\\z|[%2.:,–—-])")
            .arg(QLatin1String(kJsSpace),
                 QLatin1String(kJsSpace).mid(1, qsizetype(qstrlen(kJsSpace)) - 2)),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& _spaceRun() {
    static const QRegularExpression re(QLatin1String(kJsSpace) + QLatin1String("+"));
    return re;
}

QStringList _words(const QString& text) { return text.split(_spaceRun(), Qt::SkipEmptyParts); }

// A word without case, such as "12", equals its own lower case; the second test keeps it out.
bool _isLowerWord(const QString& word) { return word.toLower() == word && word.toUpper() != word; }

// Lower case, "ё" as "е", every run of non-letters/non-digits as one space, trimmed.
QString _norm(const QString& text) {
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    bool gap = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        char32_t cp = lower[i].unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < lower.size() && lower[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(lower[i], lower[i + 1]);
            len = 2;
        }
        if (QChar::isLetterOrNumber(cp)) {
            // The space waits for another letter or digit, so the ends need no trimming: "«Ёлка»,
            // ч. 2!" gives "елка ч 2".
            if (gap && !out.isEmpty()) out.append(u' ');
            gap = false;
            if (cp == U'ё')
                out.append(u'е');
            else
                out.append(QStringView(lower).mid(i, len));
        } else {
            gap = true;
        }
        i += len - 1;
    }
    return out;
}

// The index of the paragraph that a contents entry's title names, looking at the entry's
// block and the two after it.
std::optional<qsizetype> _titleBlockAt(const QList<BlockPtr>& blocks, qsizetype start,
                                       const QString& title) {
    const QString wanted = _norm(title);
    // Every text contains the empty string, so a title without letters or digits would match the
    // first paragraph tried.
    if (wanted.isEmpty()) return std::nullopt;
    // Skipped blocks still use up one of the three places. The first paragraph with a letter or
    // digit decides the result; a heading or an overlong paragraph ends the search.
    for (qsizetype i = start; i <= start + 2; ++i) {
        if (i < 0 || i >= blocks.size()) return std::nullopt;
        const BlockPtr& block = blocks[i];
        if (blockAs<HeadingBlock>(block)) return std::nullopt;
        if (blockAs<ImageBlock>(block) || blockAs<BreakBlock>(block)) continue;
        const auto* para = blockAs<ParagraphBlock>(block);
        if (!para) return std::nullopt;
        const QString text = para->text();
        if (text.size() > kMaxTitleParagraph) return std::nullopt;
        const QString norm = _norm(text);
        if (norm.isEmpty()) continue;
        // Either may hold the other: the entry "Storm" names the paragraph "Chapter 7. Storm", and
        // the other way round.
        if (norm.contains(wanted) || wanted.contains(norm)) return i;
        return std::nullopt;
    }
    return std::nullopt;
}

// Promotions read the input's blocks and write into a copy made on the first one.
class Promoter {
public:
    explicit Promoter(const QList<BlockPtr>& input) : m_input(input) {}

    // The paragraph is looked up in the input, not the copy, so a second call for the same index
    // still finds it and its level replaces the first one. Blocks other than normal paragraphs are
    // left as they are.
    void promote(qsizetype index, int level) {
        const auto* para = blockAs<ParagraphBlock>(m_input[index]);
        if (!para || para->kind() != ParaKind::normal) return;
        // QList shares its storage on assignment; the write below detaches the copy and leaves the
        // input untouched.
        if (!m_copy) m_copy = m_input;
        (*m_copy)[index] = makeHeading(std::clamp(level, 1, 6), para->inlines());
    }

    const BlockPtr& current(qsizetype index) const {
        return m_copy ? m_copy->at(index) : m_input.at(index);
    }

    std::optional<QList<BlockPtr>>& copy() { return m_copy; }

private:
    const QList<BlockPtr>& m_input;
    std::optional<QList<BlockPtr>> m_copy;
};

}  // namespace

void TocCollector::add(const QString& title, int level, int blockIndex) {
    QString trimmed = trimText(title);
    // A heading dropped here cannot be a parent either: later entries nest under the nearest kept
    // one of a smaller level.
    if (trimmed.isEmpty()) return;
    m_entries.append(Flat{std::move(trimmed), level, blockIndex});
}

QList<TocEntry> TocCollector::build() const {
    // Parents come before their children, so the entries are made from the last to the
    // first, each taking its finished children; no recursion however deep the levels go.
    const qsizetype n = m_entries.size();
    QList<QList<qsizetype>> children(n);
    QList<qsizetype> roots;
    QList<qsizetype> stack;
    // The stack holds the open ancestors, their levels strictly rising. With levels 1, 3, 2, 2
    // there is one root: 3 goes under 1, the first 2 closes 3 and goes under 1, and the second 2
    // closes its equal and goes there too.
    for (qsizetype i = 0; i < n; ++i) {
        while (!stack.isEmpty() && m_entries[stack.last()].level >= m_entries[i].level)
            stack.removeLast();
        if (stack.isEmpty())
            roots.append(i);
        else
            children[stack.last()].append(i);
        stack.append(i);
    }
    QList<TocEntry> made(n);
    for (qsizetype i = n - 1; i >= 0; --i) {
        TocEntry& entry = made[i];
        entry.title = m_entries[i].title;
        entry.level = m_entries[i].level;
        entry.blockIndex = m_entries[i].blockIndex;
        entry.children.reserve(children[i].size());
        for (qsizetype c : children[i]) entry.children.append(std::move(made[c]));
    }
    QList<TocEntry> result;
    result.reserve(roots.size());
    for (qsizetype r : roots) result.append(std::move(made[r]));
    return result;
}

BookDocument promoteChapterTitles(const BookDocument& document) {
    const QList<BlockPtr>& blocks = document.blocks();
    Promoter promoter(blocks);

    // Contents entries, depth-first, each before its children.
    QList<const TocEntry*> pending;
    for (qsizetype i = document.toc().size() - 1; i >= 0; --i) pending.append(&document.toc()[i]);
    while (!pending.isEmpty()) {
        const TocEntry* entry = pending.takeLast();
        // Levels below 2 become 2, and promote() caps the rest: 1 gives 2, 3 stays 3, 9 gives 6.
        // When several entries name one paragraph, the last one visited sets its level.
        if (const auto index = _titleBlockAt(blocks, entry->blockIndex, entry->title))
            promoter.promote(*index, entry->level > 1 ? entry->level : 2);
        for (qsizetype i = entry->children.size() - 1; i >= 0; --i)
            pending.append(&entry->children[i]);
    }

    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // Asking for the current block keeps headings made from the contents out of this pass,
        // which would set their level back to 2.
        const auto* para = blockAs<ParagraphBlock>(promoter.current(i));
        if (para && looksLikeChapterTitle(para->text())) promoter.promote(i, 2);
    }

    if (!promoter.copy()) return document;
    return document.withBlocks(*std::move(promoter.copy()));
}

QList<TocEntry> tocFromHeadings(const QList<BlockPtr>& blocks) {
    TocCollector collector;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const auto* heading = blockAs<HeadingBlock>(blocks[i]);
        if (!heading) continue;
        collector.add(oneLineTitle(heading->text()), heading->level(), int(i));
    }
    return collector.build();
}

namespace {

bool _isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// A line that ends like this goes on after a plain space.
bool _endsInPunctuation(QStringView line) {
    static const QString marks = QStringLiteral(".:;,!?\u2026\u2014\u2013-");
    return !line.isEmpty() && marks.contains(line.back());
}

bool _startsLowerCase(QStringView line) { return !line.isEmpty() && line.front().isLower(); }

}  // namespace

QString oneLineTitle(QStringView text) {
    QString out;
    bool lastLineOneWord = false;
    qsizetype from = 0;
    // Lines are cut before they are folded, since foldWhiteSpace would turn the breaks into
    // spaces. "\r\n" gives an empty line between its halves, which is skipped.
    while (from <= text.size()) {
        qsizetype to = from;
        while (to < text.size() && !_isLineBreak(text[to].unicode())) ++to;
        const QString line = foldWhiteSpace(text.mid(from, to - from));
        if (!line.isEmpty()) {
            if (!out.isEmpty()) {
                // A line of one word ("Part", "Глава") goes on with its number or name.
                if (!_endsInPunctuation(out) && !_startsLowerCase(line) && !lastLineOneWord)
                    out += u'.';
                out += u' ';
            }
            out += line;
            // This tells of the latest line, not of the joined text: "Part One\nStorm\nNight
            // Falls" becomes "Part One. Storm Night Falls".
            lastLineOneWord = !line.contains(u' ');
        }
        from = to + 1;
    }
    return out;
}

QString oneLineTitle(const Block& block) {
    if (!blockAs<HeadingBlock>(block) && !blockAs<ParagraphBlock>(block)) return {};
    return oneLineTitle(block.text());
}

QString oneLineTitle(const TocEntry& entry) { return oneLineTitle(entry.title); }

bool looksLikeChapterTitle(const QString& text) {
    // The length first, without copying a long paragraph.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimSpace(text[begin].unicode())) ++begin;
    while (end > begin && isTrimSpace(text[end - 1].unicode())) --end;
    if (end - begin > kMaxChapterTitle) return false;
    // The pattern's first letter, in either case, before the pattern itself: most paragraphs
    // of a book are short enough to be looked at.
    const char16_t first = begin < end ? text[begin].unicode() : 0;
    // Blank text gives 0 and leaves here too. A new opening word in the pattern needs its first
    // letter added to this test.
    if (first != u'c' && first != u'C' && first != u'г' && first != u'Г') return false;
    const QString t = text.mid(begin, end - begin);
    const QRegularExpressionMatch match = _chapterStart().match(t);
    if (!match.hasMatch()) return false;
    if (_words(t).size() > kMaxChapterTitleWords) return false;

    const QString rest = trimText(QStringView(t).mid(match.capturedEnd()));
    static const QString sentenceEnds = QStringLiteral(".!?…");
    // A mark standing alone counts as a word: after "Chapter 7", ". The Long Road." has four words
    // and passes, while ". The Long Road Home." has five and is taken for a sentence.
    if (_words(rest).size() > 4 && !t.isEmpty() && sentenceEnds.contains(t.back())) return false;

    QStringView remaining(rest);
    static const QString leadMarks = QStringLiteral(".:,–—-");
    if (!remaining.isEmpty() && leadMarks.contains(remaining.front())) {
        remaining = remaining.mid(1);
        while (!remaining.isEmpty() && isTrimSpace(remaining.front().unicode()))
            remaining = remaining.mid(1);
    }
    static const QString titleMarks = QStringLiteral(".:–—-");
    // A comma is skipped above but does not set a title off, so "Chapter 7, in which" fails on its
    // lower-case word while "Chapter 7: in which" passes.
    const bool markedOff = !rest.isEmpty() && titleMarks.contains(rest.front());
    if (!remaining.isEmpty() && !markedOff) {
        const QString first = _words(remaining.toString()).value(0);
        const bool hasLetters =
            std::any_of(first.begin(), first.end(), [](QChar c) { return c.isLetter(); });
        if (hasLetters && _isLowerWord(first)) return false;
    }
    return true;
}

QString titleFromFileName(const QString& fileNameOrPath) {
    static const QSet<QString> bookExtensions = {
        QStringLiteral("fb2"),  QStringLiteral("zip"),   QStringLiteral("fbz"),
        QStringLiteral("txt"),  QStringLiteral("rtf"),   QStringLiteral("pdf"),
        QStringLiteral("epub"), QStringLiteral("docx"),  QStringLiteral("htm"),
        QStringLiteral("html"), QStringLiteral("xhtml"),
    };
    const qsizetype slash =
        std::max(fileNameOrPath.lastIndexOf(u'/'), fileNameOrPath.lastIndexOf(u'\\'));
    QString name = trimText(QStringView(fileNameOrPath).mid(slash + 1));
    // Extensions come off one at a time until one is not in the set: "Vol.1.FB2.zip" loses "zip",
    // then "FB2", and stops at "1". A dot in first place also ends the loop, so ".txt" stays
    // whole.
    for (;;) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot <= 0 || !bookExtensions.contains(name.mid(dot + 1).toLower())) break;
        name.truncate(dot);
    }
    return name.isEmpty() ? fileNameOrPath : name;
}
