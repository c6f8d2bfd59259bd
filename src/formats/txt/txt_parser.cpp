#include "formats/txt/txt_parser.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "formats/book_parse_exception.h"
#include "formats/text_decoder.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"
#include "l10n/txt_messages.h"

namespace {

// A heading has at most this many UTF-16 code units and words.
constexpr qsizetype kMaxHeadingLength = 70;
constexpr int kMaxHeadingWords = 9;

QString _pattern(const char* head, const char* tail) {
    // kJsSpace without its brackets, to sit inside a character class.
    const QString space = QLatin1String(kJsSpace).mid(1, qsizetype(qstrlen(kJsSpace)) - 2);
    return QString::fromUtf8(head) + space + QString::fromUtf8(tail);
}

const QRegularExpression& _partRe() {
    static const QRegularExpression re(_pattern("^(часть|книга)(?=\\z|[", ".:–—-])"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& _chapterRe() {
    static const QRegularExpression re(_pattern("^глава(?=\\z|[", ".:–—-])"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& _singleRe() {
    static const QRegularExpression re(
        QStringLiteral("^(пролог|эпилог|предисловие|послесловие|вступление|заключение|интерлюдия)"
                       "[.!]?\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& _separatorRe() {
    static const QRegularExpression re(QStringLiteral("^[*#~=\\-–—_ ]{3,}\\z"));
    return re;
}

QStringView _trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimSpace(text[begin].unicode())) ++begin;
    while (end > begin && isTrimSpace(text[end - 1].unicode())) --end;
    return text.mid(begin, end - begin);
}

// Words (pieces between runs of white space), counted up to `cap` + 1.
int _wordCount(QStringView text, int cap) {
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (isTrimSpace(c.unicode())) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            if (++words > cap) break;
        }
    }
    return words;
}

QStringView _firstWord(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && !isTrimSpace(text[end].unicode())) ++end;
    return text.left(end);
}

bool _looksLikeHeading(QStringView text) {
    return text.size() <= kMaxHeadingLength &&
           _wordCount(text, kMaxHeadingWords) <= kMaxHeadingWords;
}

// "Глава" followed by a lower-case word that is no ordinal: a sentence about a head of
// something, not a chapter title.
bool _sentenceLike(const QString& text) {
    const QRegularExpressionMatch match = _chapterRe().match(text);
    const QStringView rest =
        _trimmed(QStringView(text).mid(match.hasMatch() ? match.capturedEnd() : 0));
    if (rest.isEmpty()) return false;
    const QString word = _firstWord(rest).toString();
    if (word.front() >= u'0' && word.front() <= u'9') return false;
    if (word.toLower() != word || word.toUpper() == word) return false;
    QString key = word.toLower();
    key.remove(u'.').remove(u':').remove(u',');
    static const QStringList ordinals = {
        QStringLiteral("первая"),      QStringLiteral("вторая"),    QStringLiteral("третья"),
        QStringLiteral("четвёртая"),   QStringLiteral("четвертая"), QStringLiteral("пятая"),
        QStringLiteral("шестая"),      QStringLiteral("седьмая"),   QStringLiteral("восьмая"),
        QStringLiteral("девятая"),     QStringLiteral("десятая"),   QStringLiteral("одиннадцатая"),
        QStringLiteral("двенадцатая"), QStringLiteral("последняя"),
    };
    return !ordinals.contains(key);
}

// Cheap test before the patterns: every heading word begins with one of these letters.
bool _mayBeHeadingWord(QChar first) {
    switch (first.toLower().unicode()) {
        case u'ч':
        case u'к':
        case u'г':
        case u'п':
        case u'э':
        case u'в':
        case u'з':
        case u'и':
            return true;
        default:
            return false;
    }
}

bool _mayBeSeparator(QChar first) { return QStringView(u"*#~=-–—_").contains(first); }

// The kinds of heading a line may be; a chapter's level depends on whether the book has parts.
enum class Heading { part, chapter, single };

std::optional<Heading> _headingKind(const QString& text) {
    if (text.isEmpty() || !_mayBeHeadingWord(text.front())) return std::nullopt;
    if (_partRe().match(text).hasMatch()) return Heading::part;
    if (_chapterRe().match(text).hasMatch()) {
        const bool shortOrOpen = !text.endsWith(u'.') || _wordCount(text, 3) <= 3;
        if (shortOrOpen && !_sentenceLike(text)) return Heading::chapter;
        return std::nullopt;
    }
    if (_singleRe().match(text).hasMatch()) return Heading::single;
    return std::nullopt;
}

// Whether a line, trimmed, names a part: then chapters are headings of the second level.
bool _namesPart(QStringView line) {
    const QStringView t = _trimmed(line);
    return !t.isEmpty() && _mayBeHeadingWord(t.front()) && _looksLikeHeading(t) &&
           _partRe().match(t.toString()).hasMatch();
}

// One walk over the lines in one paragraph mode: blocks, contents entries and what the
// text says of its mode and its parts. The text arrives in pieces and is never held whole.
class Walk {
public:
    explicit Walk(bool blankLineMode) : m_blankLineMode(blankLineMode) {}

    void line(QStringView line) {
        const bool blank = _trimmed(line).isEmpty();
        if (blank) {
            m_blankAfterText = m_blankAfterText || m_seenText;
        } else {
            m_blankLinesBetween = m_blankLinesBetween || m_blankAfterText;
            m_seenText = true;
            m_partsExist = m_partsExist || _namesPart(line);
        }

        QStringView raw = line;
        if (line.contains(u'\t')) {
            m_expanded = line.toString();
            m_expanded.replace(u'\t', QLatin1String("    "));
            raw = m_expanded;
        }
        const QStringView t = _trimmed(raw);
        if (t.isEmpty()) {
            flush();
            return;
        }
        const bool headingMayStart = !m_hasPending || !m_blankLineMode;
        if (headingMayStart && _looksLikeHeading(t)) {
            const QString heading = t.toString();
            if (const auto kind = _headingKind(heading)) {
                flush();
                m_headings.push_back({heading, *kind, int(m_blocks.size())});
                m_blocks.append(makeHeading(1, {Inline{heading}}));
                return;
            }
        }
        if (headingMayStart && _mayBeSeparator(t.front()) &&
            _separatorRe().match(t.toString()).hasMatch()) {
            flush();
            m_blocks.append(makeBreak());
            return;
        }
        if (!m_blankLineMode)
            flush();
        else if (m_hasPending && raw.startsWith(QLatin1String("  ")))
            flush();
        if (m_hasPending) m_pending.append(u' ');
        m_pending.append(t);
        m_hasPending = true;
    }

    // Every line given: the book's blocks and contents.
    std::pair<QList<BlockPtr>, QList<TocEntry>> finish() {
        flush();
        TocCollector toc;
        for (const HeadingLine& h : m_headings) {
            const int level = h.kind == Heading::chapter && m_partsExist ? 2 : 1;
            if (level != 1) m_blocks[h.block] = makeHeading(level, {Inline{h.text}});
            toc.add(h.text, level, h.block);
        }
        return {std::move(m_blocks), toc.build()};
    }

    bool seenText() const { return m_seenText; }
    // A blank line stands between two lines of text: paragraphs are separated by blank lines.
    bool blankLinesBetween() const { return m_blankLinesBetween; }

private:
    struct HeadingLine {
        QString text;
        Heading kind;
        int block;
    };

    void flush() {
        if (!m_hasPending) return;
        // A copy of the exact size: the pending buffer keeps its room for the next paragraph.
        m_blocks.append(makeParagraph({Inline{QString(m_pending.constData(), m_pending.size())}}));
        m_pending.truncate(0);
        m_hasPending = false;
    }

    const bool m_blankLineMode;
    QList<BlockPtr> m_blocks;
    std::vector<HeadingLine> m_headings;
    QString m_pending;
    bool m_hasPending = false;
    QString m_expanded;  // the current line with tabs as four spaces, when it has tabs
    bool m_seenText = false;
    bool m_blankAfterText = false;
    bool m_blankLinesBetween = false;
    bool m_partsExist = false;
};

// Feeds every line of the text to the walk: lines end at "\r\n", "\r" or "\n", and the
// text after the last line end is a line too. U+FEFF is no part of the text.
void _walkLines(const QByteArray& bytes, qsizetype pieceBytes, Walk& walk) {
    TextPieces pieces(bytes, std::nullopt, pieceBytes);
    QString tail;  // text after the last line end so far
    while (QString* piece = pieces.next()) {
        piece->remove(QChar(0xFEFF));
        if (!tail.isEmpty()) piece->prepend(tail);
        const QStringView text(*piece);
        qsizetype start = 0;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c != u'\n' && c != u'\r') continue;
            walk.line(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
        tail = text.mid(start).toString();
    }
    walk.line(tail);
}

}  // namespace

BookDocument parseTxt(const QByteArray& bytes, const QString& fileName, qsizetype pieceBytes) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    // Most books separate paragraphs by blank lines: read so first, and again line by line
    // when no blank line stands between two lines of text.
    std::optional<Walk> walk(std::in_place, true);
    _walkLines(bytes, pieceBytes, *walk);
    if (!walk->seenText()) throw BookParseException(L10n::current().text(msg::txtNoText));
    if (!walk->blankLinesBetween()) {
        walk.emplace(false);
        _walkLines(bytes, pieceBytes, *walk);
    }
    auto [blocks, toc] = walk->finish();
    walk.reset();

    BookMeta meta;
    meta.title = titleFromFileName(fileName);
    return BookDocument(std::move(meta), std::move(blocks), std::move(toc));
}
