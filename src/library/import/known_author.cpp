#include "library/import/known_author.h"

#include <QRegularExpression>
#include <array>

#include "core/model/book_meta.h"
#include "formats/text_util.h"
#include "library/import/author_names.h"
#include "library/search_key.h"

namespace {

// Keys of the names that stand for "no author".
bool _isPlaceholder(const QString& key) {
    static const std::array<QString, 7> placeholders{
        QStringLiteral("unknown"),          QStringLiteral("unknown author"),
        QStringLiteral("неизвестный"),      QStringLiteral("неизвестен"),
        QStringLiteral("неизвестно"),       QStringLiteral("неизвестный автор"),
        QStringLiteral("автор неизвестен"),
    };
    for (const QString& p : placeholders) {
        if (key == p) return true;
    }
    return false;
}

// Trimmed, without a trailing run of white space and dots, folded.
QString _nameKey(const QString& name) {
    static const QRegularExpression tail(QStringLiteral("(?:%1|\\.)+\\z").arg(kJsSpace));
    QString text = trimText(name);
    text.remove(tail);
    return searchKey(text);
}

bool _usable(const QString& name) {
    const QString key = _nameKey(name);
    return !key.isEmpty() && !_isPlaceholder(key);
}

}  // namespace

bool isKnownName(const std::optional<QString>& name) { return name && _usable(*name); }

std::optional<QString> knownAuthor(const BookMeta& meta) {
    for (const QString& author : meta.authors) {
        // An address is no name, and it would end up in the author's folder name.
        const QString name = withoutEmailAddresses(author);
        if (_usable(name)) return trimText(name);
    }
    return std::nullopt;
}
