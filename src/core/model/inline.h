#pragma once

#include <QList>
#include <QString>
#include <optional>

// One run of text with one style. `link` is a key of the same book's notes or anchors.
struct Inline {
    QString text;
    bool bold = false;
    bool italic = false;
    bool sup = false;
    bool sub = false;
    bool code = false;
    std::optional<QString> link;

    // Diagnostic form: Inline("text" b i ->link)
    QString toString() const;
    bool operator==(const Inline&) const = default;
};

// Whether two runs have the same flags and link, so they may be merged into one.
bool sameStyle(const Inline& a, const Inline& b);

// The texts of the runs joined with nothing between them: the basis of every character offset.
QString inlinesText(const QList<Inline>& inlines);
