#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>
#include <optional>

class BookDocument;
class ElidedLabel;
class QScrollArea;
class ReaderHandle;

// The plain text of a note: each block's text trimmed, empty ones left out, joined by a blank
// line; none when the book has no note under the target (looked up as it stands).
std::optional<QString> footnoteText(const BookDocument& document, const QString& target);

// The content of a footnote's sheet ("footnote-sheet"): the note's text (or "The footnote is
// empty.") in 16 with a line height of 1.45, 24 from the sides and the bottom, as tall as the
// text and at most kMaxHeightShare of the window's height, scrolling beyond.
class FootnoteView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeightShare = 0.6;

    explicit FootnoteView(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    ElidedLabel* label() const { return m_label; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    ElidedLabel* m_label;
    QScrollArea* m_scroll;
};

// Follows a link of the book: a note opens in a sheet over the page (the page stays where it
// was; completes when the sheet closes); an anchor goes to the start of its block and is
// remembered in the reader's history; anything else says in the window's message area that
// the link leads outside the book and is never opened. A target that names a note and an
// anchor opens the note.
QCoro::Task<> openLink(QWidget* context, ReaderHandle& reader, QString target);
