#include "library/import/author_resolver.h"

#include <QRegularExpression>

#include "formats/text_util.h"
#include "library/import/author_names.h"

namespace {

const QRegularExpression& _spaceRun() {
    static const QRegularExpression re(QLatin1String(kJsSpace) + u'+');
    return re;
}

// An initial such as "A." or "A.B.", as the author routines define it.
bool _isInitial(const QString& word) {
    static const QRegularExpression re(QStringLiteral("^\\p{Lu}\\.(\\p{Lu}\\.?)*\\z"));
    return re.match(word).hasMatch();
}

}  // namespace

AuthorResolver::AuthorResolver(const QStringList& knownAuthors) {
    for (const QString& name : knownAuthors) add(name);
}

void AuthorResolver::add(const QString& known) {
    if (m_names.contains(known)) return;
    m_names.insert(known);
    const QString trimmed = trimText(known);
    if (trimmed.isEmpty()) return;
    // The first name with a key keeps it.
    const QString key = authorKey(known);
    if (!m_byKey.contains(key)) m_byKey.insert(key, known);
    const QStringList words = trimmed.split(_spaceRun(), Qt::SkipEmptyParts);
    if (words.size() == 2 && !trimmed.contains(u',') && !_isInitial(words[0]) &&
        !_isInitial(words[1])) {
        const QString swapped = authorKey(words[1] + u' ' + words[0]);
        if (!m_bySwappedKey.contains(swapped)) m_bySwappedKey.insert(swapped, known);
    }
}

QString AuthorResolver::resolve(const QString& name) const {
    const QString normalized = normalizeAuthorName(name);
    if (normalized.isEmpty()) return QString();
    const QString key = authorKey(normalized);
    if (const auto it = m_byKey.constFind(key); it != m_byKey.cend()) return *it;
    if (isAmbiguousAuthorName(name)) {
        // authorKey splits at runs of white space itself, so this is the collapsed name's key.
        if (const auto it = m_byKey.constFind(authorKey(name)); it != m_byKey.cend()) return *it;
    }
    if (const auto it = m_bySwappedKey.constFind(key); it != m_bySwappedKey.cend()) return *it;
    return normalized;
}
