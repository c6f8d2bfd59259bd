#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <optional>

#include "reader/layout/text_style.h"

// The character that stands for an inline placeholder in the plain text of a span: zero
// width, no break, nothing drawn (U+2060 WORD JOINER). The layout leaves the placeholder's
// room itself.
inline constexpr char16_t kPlaceholderChar = u'\u2060';

// The character that stands for a picture in the line: the layout gives it the picture's
// width and draws nothing of it. An ordinary glyph (U+25A0 BLACK SQUARE), shaped like any
// letter: Qt's text layout gives U+FFFC no width of its own outside a text document.
inline constexpr char16_t kPictureChar = u'\u25A0';

// One run of a span tree's plain text with its fully inherited style.
struct StyledRun {
    int start = 0;
    int length = 0;
    TextStyle style;
    bool placeholder = false;
    // A picture in the line: its key and the box it is drawn in.
    std::optional<QString> pictureKey = std::nullopt;
    QSizeF pictureSize = QSizeF();

    bool operator==(const StyledRun&) const = default;
};

// A tree of styled text: a text span shows its own text, then its children, each child
// inheriting the style; a placeholder is an empty box in the line that counts as one
// character of the displayed text.
struct TextSpan {
    enum class Kind { text, placeholder };

    Kind kind = Kind::text;
    TextStyle style;
    QString text;
    QList<TextSpan> children;
    // Placeholder only: its box; it sits on the bottom of its line.
    QSizeF placeholderSize;
    // Placeholder only: the picture drawn in its box, a key of the document's images.
    std::optional<QString> pictureKey = std::nullopt;

    static TextSpan placeholder(QSizeF size);
    // A picture in the line, `size` being the box it is drawn in; one character, like any
    // placeholder.
    static TextSpan picture(QString key, QSizeF size);

    bool isPlaceholder() const { return kind == Kind::placeholder; }

    // The displayed text in reading order, a placeholder as kPlaceholderChar, a picture as
    // kPictureChar.
    QString toPlainText() const;

    // The pieces of toPlainText() in order, each with the style that `inherited` and the spans
    // down the tree give it; empty texts give no piece.
    QList<StyledRun> runs(const TextStyle& inherited = {}) const;

    // The runs as Qt format ranges over toPlainText(), for a QTextLayout whose font is
    // `inherited`'s (sizes multiplied by `textScale`).
    QList<QTextLayout::FormatRange> formatRanges(double textScale,
                                                 const TextStyle& inherited = {}) const;

    bool operator==(const TextSpan&) const = default;
};
