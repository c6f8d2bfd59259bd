/*
 * Brings author names from metadata or typing into a common form and finds the known author or
 * series they stand for. A metadata name loses its e-mail addresses, has its white space
 * collapsed, is cut to the first author and usually put surname first; a short key of the result
 * is then looked up among the known names. Typed names skip that reordering and are compared
 * whole, in both word orders. Series are compared by a key without punctuation and a second key
 * for an alternative title.
 */
#include "library/import/author_names.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "formats/text_util.h"
#include "library/search_key.h"

namespace {

QString _space() { return QLatin1String(kJsSpace); }

const QRegularExpression& _spaces() {
    static const QRegularExpression re(_space() + u'+');
    return re;
}

// A semicolon, slash or ampersand with white space around it, or "и" between white space.
const QRegularExpression& _authorSeparator() {
    static const QRegularExpression re(QStringLiteral("%1*[;/&]%1*|%1+и%1+").arg(_space()));
    return re;
}

// Unlike the author separator, this also counts a comma, so "Толстой, Лев" is not taken for two
// plain words in unknown order.
const QRegularExpression& _listSign() {
    static const QRegularExpression re(QStringLiteral("[,;/&]|%1+и%1+").arg(_space()));
    return re;
}

// The dot after the first capital is required: "А." and "А.С" match, a bare "А" does not.
bool _isInitial(const QString& word) {
    static const QRegularExpression re(QStringLiteral("^\\p{Lu}\\.(\\p{Lu}\\.?)*\\z"));
    return re.match(word).hasMatch();
}

QString _collapse(const QString& text) {
    QString result = text;
    result.replace(_spaces(), QStringLiteral(" "));
    return trimText(result);
}

QString _fold(const QString& text) { return searchKey(text); }

QStringList _nameWords(const QString& collapsed) {
    return collapsed.split(u' ', Qt::SkipEmptyParts);
}

QString _firstAuthor(const QString& collapsed) {
    const QRegularExpressionMatch m = _authorSeparator().match(collapsed);
    return trimText(m.hasMatch() ? collapsed.left(m.capturedStart()) : collapsed);
}

// "Мир, или Война" gives "Война". A name without such a part comes back whole, so its tail key
// equals its main key.
QString _seriesTail(const QString& name) {
    static const QRegularExpression re(QStringLiteral(",%1*или%1+").arg(_space()),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    return m.hasMatch() ? name.mid(m.capturedEnd()) : name;
}

QString _seriesKey(const QString& text) {
    static const QRegularExpression re(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QString key = _fold(text);
    key.replace(re, QStringLiteral(" "));
    return trimText(key);
}

}  // namespace

QString withoutEmailAddresses(const QString& name) {
    if (!name.contains(u'@')) return name;
    static const QRegularExpression address(
        QStringLiteral("[<(\\[]?\\s*(?:mailto:)?[\\w.%+-]+@[\\w-]+(?:\\.[\\w-]+)+\\s*[>)\\]]?"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ends(QStringLiteral("^[\\s,;:\\-–—]+|[\\s,;:\\-–—]+$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QString out = name;
    // The space keeps the words on either side of a removed address from running together.
    out.replace(address, QStringLiteral(" "));
    return out.remove(ends);
}

// Not to be applied to its own result: two plain words are swapped each time, so "Лев Толстой"
// gives "Толстой Лев", which would give "Лев Толстой" again.
QString normalizeAuthorName(const QString& raw) {
    const QString name = withoutEmailAddresses(raw);
    const QString collapsed = _collapse(name);
    if (collapsed.isEmpty()) return QString();
    const QString part = _firstAuthor(collapsed);
    if (part.contains(u',')) {
        QStringList pieces;
        for (const QString& piece : part.split(u',')) {
            QString p = trimText(piece);
            if (!p.isEmpty()) pieces.append(std::move(p));
        }
        if (pieces.isEmpty()) return QString();
        const QStringList firstWords = _nameWords(pieces[0]);
        // A first piece of several words means that the commas separate authors: "Лев Толстой,
        // Антон Чехов" goes on with "Лев Толстой" alone. The recursion ends there, as a piece
        // holds no comma. A one-word piece counts as the surname, so "Толстой, Лев Николаевич"
        // gives "Толстой Лев".
        if (pieces.size() == 1 || firstWords.size() > 1) return normalizeAuthorName(pieces[0]);
        return pieces[0] + u' ' + _nameWords(pieces[1]).value(0);
    }
    const QStringList words = _nameWords(part);
    if (words.size() < 2 || words.size() > 3) return part;
    QStringList initials;
    QStringList others;
    for (const QString& w : words) (_isInitial(w) ? initials : others).append(w);
    // Of three words without initials the middle one is dropped: "Лев Николаевич Толстой" gives
    // "Толстой Лев".
    if (initials.isEmpty()) return words.last() + u' ' + words.first();
    // "А. С. Пушкин" gives "Пушкин А. С."; with two full words beside an initial the surname is
    // unclear and the order stays.
    if (others.size() == 1) return others[0] + u' ' + initials.join(u' ');
    return part;
}

// Words past the second are ignored, so "Толстой Лев" and "Толстой Лев Николаевич" share a key.
// Word order does count, which is why resolveAuthor has to try more than one.
QString authorKey(const QString& name) {
    const QStringList words = trimText(name).split(_spaces(), Qt::SkipEmptyParts);
    if (words.isEmpty()) return QString();
    QString key = _fold(words[0]);
    if (words.size() > 1) {
        const QString second = _fold(words[1]);
        if (!second.isEmpty()) key += u'|' + second.left(1);
    }
    return key;
}

bool isAmbiguousAuthorName(const QString& name) {
    const QString collapsed = _collapse(name);
    if (_listSign().match(collapsed).hasMatch()) return false;
    const QStringList words = _nameWords(collapsed);
    return words.size() == 2 && !_isInitial(words[0]) && !_isInitial(words[1]);
}

QString resolveAuthor(const QString& raw, const QStringList& knownAuthors) {
    const QString name = withoutEmailAddresses(raw);
    const QString normalized = normalizeAuthorName(name);
    if (normalized.isEmpty()) return QString();
    QHash<QString, QString> byKey;
    QHash<QString, QString> bySwappedKey;
    for (const QString& known : knownAuthors) {
        const QString trimmed = trimText(known);
        if (trimmed.isEmpty()) continue;
        const QString key = authorKey(known);
        // The first known name with a key keeps it, so the order of the list decides between names
        // that share one.
        if (!byKey.contains(key)) byKey.insert(key, known);
        const QStringList words = trimmed.split(_spaces(), Qt::SkipEmptyParts);
        if (words.size() == 2 && !trimmed.contains(u',') && !_isInitial(words[0]) &&
            !_isInitial(words[1])) {
            const QString swapped = authorKey(words[1] + u' ' + words[0]);
            if (!bySwappedKey.contains(swapped)) bySwappedKey.insert(swapped, known);
        }
    }
    const QString key = authorKey(normalized);
    if (const auto it = byKey.constFind(key); it != byKey.cend()) return *it;
    // Normalising swapped the two words, which is wrong if the surname already came first:
    // "Толстой Лев" became "Лев Толстой", and only the key of the name as written finds a known
    // "Толстой Лев".
    if (isAmbiguousAuthorName(name)) {
        if (const auto it = byKey.constFind(authorKey(_collapse(name))); it != byKey.cend()) {
            return *it;
        }
    }
    // Last, a known name may itself be stored given name first: "Толстой, Лев" finds a known "Лев
    // Толстой" here.
    if (const auto it = bySwappedKey.constFind(key); it != bySwappedKey.cend()) return *it;
    return normalized;
}

QString resolveTypedAuthor(const QString& typed, const QStringList& knownAuthors) {
    const QString collapsed = _collapse(typed);
    if (collapsed.isEmpty()) return QString();
    QStringList words = _nameWords(collapsed);
    const QString direct = _fold(words.join(u' '));
    std::reverse(words.begin(), words.end());
    const QString reversed = _fold(words.join(u' '));
    for (const QString& known : knownAuthors) {
        const QString k = _collapse(known);
        if (k.isEmpty()) continue;
        const QString folded = _fold(k);
        if (folded == direct || folded == reversed) return known;
    }
    return collapsed;
}

std::optional<QString> similarSeries(const QString& name, const QStringList& existingSeries) {
    // An exact match anywhere in the list ends the search, whereas SeriesMatcher only passes over
    // the equal entry and may still propose another.
    if (existingSeries.contains(name)) return std::nullopt;
    return SeriesMatcher(existingSeries).similar(name);
}

SeriesMatcher::SeriesMatcher(const QStringList& existingSeries) {
    m_entries.reserve(existingSeries.size());
    for (const QString& series : existingSeries) {
        QString key = _seriesKey(series);
        // A short key is never proposed.
        if (key.size() < 3) continue;
        QString tail = _seriesKey(_seriesTail(series));
        if (tail.size() < 3) tail.clear();
        m_entries.append({series, std::move(key), std::move(tail)});
    }
}

std::optional<QString> SeriesMatcher::similar(const QString& name) const {
    const QString key = _seriesKey(name);
    if (key.size() < 3) return std::nullopt;
    // An alternative title that is empty or too short ("Мир, или ") is no key: every text
    // contains the empty one.
    const QString tailKey = _seriesKey(_seriesTail(name));
    const bool tailUsable = tailKey.size() >= 3;
    for (const Entry& e : m_entries) {
        if (e.series == name) continue;
        const bool tUsable = !e.tailKey.isEmpty();
        // Containment works both ways and ignores word boundaries, which is why keys under three
        // units are kept out. An empty stored tail needs no check in the equality test, since a
        // usable tailKey is never empty.
        if (e.key == key || (tailUsable && e.tailKey == tailKey) || key.contains(e.key) ||
            e.key.contains(key) || (tUsable && key.contains(e.tailKey)) ||
            (tailUsable && e.key.contains(tailKey))) {
            return e.series;
        }
    }
    return std::nullopt;
}
