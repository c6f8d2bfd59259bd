#include "formats/txt/txt_parser.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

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
    return text.size() <= kMaxHeadingLength && _wordCount(text, kMaxHeadingWords) <= kMaxHeadingWords;
}

// "Глава" followed by a lower-case word that is no ordinal: a sentence about a head of
// something, not a chapter title.
bool _sentenceLike(const QString& text) {
    const QRegularExpressionMatch match = _chapterRe().match(text);
    const QStringView rest = _trimmed(QStringView(text).mid(match.hasMatch() ? match.capturedEnd() : 0));
    if (rest.isEmpty()) return false;
    const QString word = _firstWord(rest).toString();
    if (word.front() >= u'0' && word.front() <= u'9') return false;
    if (word.toLower() != word || word.toUpper() == word) return false;
    QString key = word.toLower();
    key.remove(u'.').remove(u':').remove(u',');
    static const QStringList ordinals = {
        QStringLiteral("первая"),   QStringLiteral("вторая"),       QStringLiteral("третья"),
        QStringLiteral("четвёртая"), QStringLiteral("четвертая"),   QStringLiteral("пятая"),
        QStringLiteral("шестая"),   QStringLiteral("седьмая"),      QStringLiteral("восьмая"),
        QStringLiteral("девятая"),  QStringLiteral("десятая"),      QStringLiteral("одиннадцатая"),
        QStringLiteral("двенадцатая"), QStringLiteral("последняя"),
    };
    return !ordinals.contains(key);
}

// Cheap test before the patterns: every heading word begins with one of these letters.
bool _mayBeHeadingWord(QChar first) {
    switch (first.toLower().unicode()) {
        case u'ч': case u'к': case u'г': case u'п': case u'э': case u'в': case u'з': case u'и':
            return true;
        default:
            return false;
    }
}

bool _mayBeSeparator(QChar first) {
    return QStringView(u"*#~=-–—_").contains(first);
}

std::optional<int> _headingLevel(const QString& text, bool partsExist) {
    if (text.isEmpty() || !_mayBeHeadingWord(text.front())) return std::nullopt;
    if (_partRe().match(text).hasMatch()) return 1;
    if (_chapterRe().match(text).hasMatch()) {
        const bool shortOrOpen = !text.endsWith(u'.') || _wordCount(text, 3) <= 3;
        if (shortOrOpen && !_sentenceLike(text)) return partsExist ? 2 : 1;
        return std::nullopt;
    }
    if (_singleRe().match(text).hasMatch()) return 1;
    return std::nullopt;
}

QList<QStringView> _splitLines(QStringView text) {
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

}  // namespace

BookDocument parseTxt(const QByteArray& bytes, const QString& fileName) {
    if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
    QString text = decodeText(bytes);
    text.remove(QChar(0xFEFF));
    const QList<QStringView> lines = _splitLines(text);

    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (_trimmed(lines[i]).isEmpty()) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) throw BookParseException(L10n::current().text(msg::txtNoText));
    bool blankLineMode = false;
    for (qsizetype i = first + 1; i < last && !blankLineMode; ++i)
        blankLineMode = _trimmed(lines[i]).isEmpty();

    bool partsExist = false;
    for (const QStringView line : lines) {
        const QStringView t = _trimmed(line);
        if (t.isEmpty() || !_mayBeHeadingWord(t.front()) || !_looksLikeHeading(t)) continue;
        if (_partRe().match(t.toString()).hasMatch()) {
            partsExist = true;
            break;
        }
    }

    QList<BlockPtr> blocks;
    TocCollector toc;
    QString pending;
    bool hasPending = false;
    const auto flush = [&] {
        if (!hasPending) return;
        blocks.append(makeParagraph({Inline{pending}}));
        pending.clear();
        hasPending = false;
    };

    QString expanded;  // the current line with tabs as four spaces, when it has tabs
    for (const QStringView line : lines) {
        QStringView raw = line;
        if (line.contains(u'\t')) {
            expanded = line.toString();
            expanded.replace(u'\t', QLatin1String("    "));
            raw = expanded;
        }
        const QStringView t = _trimmed(raw);
        if (t.isEmpty()) {
            flush();
            continue;
        }
        const bool headingMayStart = !hasPending || !blankLineMode;
        if (headingMayStart && _looksLikeHeading(t)) {
            const QString heading = t.toString();
            if (const auto level = _headingLevel(heading, partsExist)) {
                flush();
                toc.add(heading, *level, int(blocks.size()));
                blocks.append(makeHeading(*level, {Inline{heading}}));
                continue;
            }
        }
        if (headingMayStart && _mayBeSeparator(t.front()) &&
            _separatorRe().match(t.toString()).hasMatch()) {
            flush();
            blocks.append(makeBreak());
            continue;
        }
        if (!blankLineMode) flush();
        else if (hasPending && raw.startsWith(QLatin1String("  "))) flush();
        if (hasPending) pending.append(u' ');
        pending.append(t);
        hasPending = true;
    }
    flush();

    BookMeta meta;
    meta.title = titleFromFileName(fileName);
    return BookDocument(std::move(meta), std::move(blocks), toc.build());
}
