#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QListView>
#include <QString>
#include <functional>
#include <optional>

#include "core/model/toc_entry.h"

class ReaderHandle;
class QWidget;

// One row of the contents: an entry and its depth (0 for the top level, one more per step
// down).
struct TocRow {
    TocEntry entry;
    int level = 0;

    bool operator==(const TocRow&) const = default;
};

// The contents as rows, depth first: every entry before its children.
QList<TocRow> flattenToc(const QList<TocEntry>& entries, int level = 0);

// The row of the reader's chapter: the first whose entry has the chapter's block index and
// title; -1 without a chapter or such a row.
int currentTocRow(const QList<TocRow>& rows, const std::optional<TocEntry>& chapter);

// The one-line title of a chapter as the panels show it (the contents rows, the chapter line
// of a search hit): oneLineTitle of the entry, so a heading's lines do not run together;
// empty when nothing remains.
QString chapterLineText(const TocEntry& entry);

// The contents list: fixed rows of kRowHeight with its own scrolling (not the sheet's), which
// starts with the current row third from the top: at kRowHeight x clamp(current - 2, 0, rows)
// when current > 0, else at the top. The current row lies on the primary container with a
// small bookmark sign in front of its title. A click on a row, or Return on the row the keys
// have moved to (the current chapter's at first, framed while the list has the keyboard),
// emits `picked` with it.
class TocList : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    // The model's roles beside the shown title: the row's level, and whether it is current.
    static constexpr int kLevelRole = Qt::UserRole + 1;
    static constexpr int kCurrentRole = Qt::UserRole + 2;

    TocList(QList<TocRow> rows, int current, QWidget* parent = nullptr);

    const QList<TocRow>& rows() const { return m_rows; }
    int current() const { return m_current; }
    // The scroll offset the list starts at.
    static int initialOffset(int current, int rowCount);
    // The title a row shows: chapterLineText, or "Untitled" when that is empty.
    static QString shownTitle(const TocRow& row);

Q_SIGNALS:
    void picked(const TocRow& row);

protected:
    void updateGeometries() override;

private:
    QList<TocRow> m_rows;
    int m_current;
    bool m_placed = false;
};

// The reader's "Contents": closes the menu and opens the sheet "Contents" with the book's
// contents, the current chapter marked, or the text that the book has none. A picked row
// closes the sheet and goes to the start of its block (remembered in the reader's history).
// Completes when the sheet has closed.
QCoro::Task<> openToc(QWidget* context, ReaderHandle& reader);
