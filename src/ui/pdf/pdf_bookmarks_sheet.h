#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "library/book_record.h"

class BottomSheet;
class ElidedLabel;
class OverlayHost;
class PdfSession;
class QScrollArea;
class QVBoxLayout;
class SheetHeader;

// Bookmarks by their PDF page, ascending (bookmarks on one page keep their order).
QList<Bookmark> pdfBookmarksByPage(QList<Bookmark> bookmarks);

// The bookmarks sheet's content ("pdf-bookmarks-sheet"): the title "Bookmarks" with a close
// cross ("pdf-bookmarks-title", "pdf-bookmarks-close"), under it the reading record's bookmarks by
// page, one row each ("pdf-bookmark-row": a ribbon, "Page " and the page, a delete button
// "pdf-bookmark-delete"), or the text that there are none yet. It follows the record's
// notifications, so a deleted row goes when the bookmarks are reloaded and the sheet stays
// open. The list is as tall as its rows, at most 70 % of the window's height.
class PdfBookmarksSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeightShare = 0.7;
    static constexpr int kRowHeight = 56;

    explicit PdfBookmarksSheet(std::shared_ptr<PdfSession> session, QWidget* parent = nullptr);

    // Shows the sheet on the host; a picked row closes it and then calls `onPick` with its page.
    static BottomSheet* open(OverlayHost* host, std::shared_ptr<PdfSession> session,
                             std::function<void(int)> onPick);

    ElidedLabel* emptyText() const { return m_empty; }
    SheetHeader* header() const { return m_header; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(int page);

private:
    void _rebuild();
    int _maxHeight() const;

    std::shared_ptr<PdfSession> m_session;
    QList<Bookmark> m_shown;
    SheetHeader* m_header;
    QWidget* m_emptyBox;
    ElidedLabel* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowLayout;
};
