#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "ui/pdf/pdf_loader.h"

class BottomSheet;
class ElidedLabel;
class OverlayHost;
class QListView;
class SheetHeader;

// The contents sheet's content ("pdf-outline-sheet"): the title "Contents" with a close cross
// ("pdf-outline-title", "pdf-outline-close"), under it the outline as a list ("pdf-outline-list",
// a model and a painting delegate, so an outline of any length builds no widget per entry) or,
// without entries, the text that the PDF has no table of contents. A row shows the title on
// at most two lines, indented 24 + 16 per level (24 from the right), and its page number at
// the end; rows on the current page are shown selected. The list is as tall as its rows, at
// most 70 % of the window's height, and scrolls beyond.
class PdfOutlineSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeightShare = 0.7;

    PdfOutlineSheet(QList<PdfOutlineItem> outline, int currentPage, QWidget* parent = nullptr);

    // Shows the sheet on the host; a picked row closes it and then calls `onPick` with its page.
    static BottomSheet* open(OverlayHost* host, QList<PdfOutlineItem> outline, int currentPage,
                             std::function<void(int)> onPick);

    SheetHeader* header() const { return m_header; }
    // Null without entries.
    QListView* list() const { return m_list; }
    // Null with entries.
    ElidedLabel* emptyText() const { return m_empty; }
    // The rows shown selected, in order.
    QList<int> selectedRows() const;
    // The height of a row of the list at a width.
    int rowHeight(int row, int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(int page);

private:
    int _maxHeight() const;

    QList<PdfOutlineItem> m_outline;
    int m_currentPage;
    SheetHeader* m_header;
    QListView* m_list = nullptr;
    QWidget* m_emptyBox = nullptr;
    ElidedLabel* m_empty = nullptr;
};
