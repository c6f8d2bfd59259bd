#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// resolveAuthor against a list of known names that grows: the look-up tables are built once and
// extended name by name, so resolving a batch of books costs one pass over the library's
// authors instead of one per book. Gives exactly what resolveAuthor gives for the names added
// so far, in their order.
class AuthorResolver {
public:
    explicit AuthorResolver(const QStringList& knownAuthors = {});

    // Appends the name unless the list already holds exactly this text.
    void add(const QString& name);
    // The known name that means the same author, or the normalised name ("" when none is left).
    QString resolve(const QString& name) const;

private:
    QSet<QString> m_names;
    QHash<QString, QString> m_byKey;
    QHash<QString, QString> m_bySwappedKey;
};
