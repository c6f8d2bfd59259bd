#pragma once

#include <QListView>
#include <functional>

#include "library/book_record.h"
#include "ui/common/book_tile_delegate.h"

class BookListModel;
class QEvent;
class CoverCache;
class GestureRecognizer;

// A scrolling list or grid of books over a BookListModel, painted by BookTileDelegate: a tap
// on a book gives `bookTapped`, a long press `bookLongPressed`, a tap on a list row's
// information button `bookInfoRequested` (while info is enabled). Grid cells are `cellSize`
// with `spacing` between them.
class BookTileView : public QListView {
    Q_OBJECT
public:
    BookTileView(BookTileDelegate::Mode mode, QWidget* parent = nullptr,
                 CoverCache* cache = nullptr);

    BookListModel* books() const { return m_model; }
    BookTileDelegate* tileDelegate() const { return m_delegate; }
    void setCellSize(QSize cell, int spacing = 12);
    void setInfoEnabled(bool enabled);
    GestureRecognizer* gestures() const { return m_gestures; }

Q_SIGNALS:
    void bookTapped(const BookRecord& book);
    void bookLongPressed(const BookRecord& book);
    void bookInfoRequested(const BookRecord& book);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool _onInfo(const QModelIndex& index, QPointF position) const;

    BookTileDelegate::Mode m_mode;
    BookListModel* m_model;
    BookTileDelegate* m_delegate;
    GestureRecognizer* m_gestures;
    bool m_infoEnabled = true;
};

// For a tooltip event over `viewport`: shows the tooltip of a painted information button
// ("Book card") where `onInfo` says the point lies on one, and hides any other. True when the
// event was a tooltip event (it is handled then).
bool handleInfoButtonTooltip(QEvent* event, QWidget* viewport,
                             const std::function<bool(QPoint)>& onInfo);
