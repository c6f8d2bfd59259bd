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
    // A picture standing in the line of text (a formula, a sign): the key of the document's
    // images. Its text is the one character kInlinePictureChar, so offsets count it as one.
    std::optional<QString> image = std::nullopt;

    // Diagnostic form: Inline("text" b i ->link)
    QString toString() const;
    bool operator==(const Inline&) const = default;
};

// The text of a picture run (U+FFFC OBJECT REPLACEMENT CHARACTER).
inline constexpr char16_t kInlinePictureChar = u'\uFFFC';

// A picture run with the flags and link of `style`.
Inline pictureRun(QString imageKey, const Inline& style = Inline{});

// Whether two runs have the same flags and link, so they may be merged into one; a picture run
// is never merged.
bool sameStyle(const Inline& a, const Inline& b);

// The texts of the runs joined with nothing between them: the basis of every character offset.
QString inlinesText(const QList<Inline>& inlines);
