#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The name without e-mail addresses (with "mailto:" and the brackets around them) and the commas
// or dashes they leave at its ends: "Jane Roe <jane@example.org>" gives "Jane Roe", an address
// alone "".
QString withoutEmailAddresses(const QString& name);
// The library form of the first author of a metadata name ("Лев Толстой" -> "Толстой Лев").
QString normalizeAuthorName(const QString& name);
// Matching key: the folded first word, "|" and the first unit of the folded second word.
QString authorKey(const QString& name);
// Exactly two plain words, so that either may be the surname.
bool isAmbiguousAuthorName(const QString& name);
// The known author that a metadata name means, or the normalised name.
QString resolveAuthor(const QString& name, const QStringList& knownAuthors);
// The known author that a typed name equals in either word order, or the collapsed name.
QString resolveTypedAuthor(const QString& typed, const QStringList& knownAuthors);
// An existing series of the author that the typed series name resembles, or none.
std::optional<QString> similarSeries(const QString& name, const QStringList& existingSeries);

// similarSeries over one list for many names: the keys of the list are worked out once.
class SeriesMatcher {
public:
    explicit SeriesMatcher(const QStringList& existingSeries);
    // The first series of the list that `name` resembles, passing over entries equal to it.
    std::optional<QString> similar(const QString& name) const;

private:
    struct Entry {
        QString series;
        QString key;
        QString tailKey;  // empty when too short to count
    };
    QList<Entry> m_entries;
};
