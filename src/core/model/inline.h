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

// Appends `run` to `runs`, or joins its text to the last run's when the two have the same style
// (sameStyle): a picture run is never merged, neither into the last run nor the next into it.
// Empty runs are appended and merged like any other. A run that joins is not copied.
void appendRun(QList<Inline>& runs, const Inline& run);
void appendRun(QList<Inline>& runs, Inline&& run);
// The same for `text` with the flags and link of `style`, a run whose own text is not used and
// that is no picture (as a reader's style while it walks the markup). Text that joins the last
// run is appended to it as it is, without a run of its own.
void appendRun(QList<Inline>& runs, QStringView text, const Inline& style);
void appendRun(QList<Inline>& runs, QLatin1StringView text, const Inline& style);

// The texts of the runs joined with nothing between them: the basis of every character offset.
QString inlinesText(const QList<Inline>& inlines);
