#include "library/stored_names.h"

#include <nlohmann/json.hpp>

#include "base/utf16.h"
#include "formats/text_util.h"

namespace {

// Characters no stored name keeps: controls that are not white space, and the direction
// controls that reorder the text around them.
bool dropped(char16_t c) {
    if (isTrimSpace(c)) return false;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The first `limit` code units, one fewer when the cut would split a pair; the end trimmed.
QString cutTo(QString text, qsizetype limit) {
    if (text.size() <= limit) return text;
    text.truncate(pairSafeCut(text, std::max<qsizetype>(0, limit)));
    return trimText(text);
}

std::optional<QString> storedSeries(const std::optional<QString>& series) {
    if (!series) return std::nullopt;
    QString text = storedText(*series, kMaxStoredNameLength);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

QString storedText(QStringView text, qsizetype limit) {
    QString kept;
    kept.reserve(std::min(text.size(), limit + 1));
    bool space = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isTrimSpace(u)) {
            space = true;
            continue;
        }
        if (dropped(u)) continue;
        if (space && !kept.isEmpty()) kept += QLatin1Char(' ');
        space = false;
        kept += c;
        // Nothing past the limit is kept; one unit more tells that the text was longer.
        if (kept.size() > limit) break;
    }
    return cutTo(std::move(kept), limit);
}

BookMeta withStoredNames(BookMeta meta) {
    meta.title = storedText(meta.title, kMaxStoredTitleLength);
    QStringList authors;
    authors.reserve(meta.authors.size());
    for (const QString& author : std::as_const(meta.authors)) {
        QString name = storedText(author, kMaxStoredNameLength);
        if (!name.isEmpty()) authors.append(std::move(name));
    }
    meta.authors = std::move(authors);
    meta.series = storedSeries(meta.series);
    return meta;
}

nlohmann::ordered_json withStoredNames(nlohmann::ordered_json row) {
    if (!row.is_object()) return row;
    const auto clean = [&row](const char* key, qsizetype limit) -> std::optional<QString> {
        const auto it = row.find(key);
        if (it == row.end() || !it->is_string()) return std::nullopt;
        const QString text = storedText(QString::fromStdString(it->get<std::string>()), limit);
        *it = text.toStdString();
        return text;
    };
    clean("title", kMaxStoredTitleLength);
    clean("author", kMaxStoredNameLength);
    if (const std::optional<QString> series = clean("series", kMaxStoredNameLength);
        series && series->isEmpty()) {
        row["series"] = nullptr;
    }
    return row;
}
