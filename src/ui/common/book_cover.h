#pragma once

#include <QWidget>
#include <optional>

#include "library/book_record.h"

class CoverCache;
class QPainter;

// Paints the book's cover into `box` from the cache: its thumbnail, or the drawn cover when it
// has none or the file is missing or broken, rounded to corners of 8; while the thumbnail is
// being decoded, a plain rounded placeholder.
void paintBookCover(QPainter& painter, const QRectF& box, const BookRecord& book,
                    CoverCache& cache);

// A book's cover at `width` x `height` logical pixels (height 1.5 x width when not given).
// The picture is hidden from accessibility services.
class BookCover : public QWidget {
    Q_OBJECT
public:
    BookCover(const BookRecord& book, qreal width, std::optional<qreal> height = std::nullopt,
              QWidget* parent = nullptr, CoverCache* cache = nullptr);

    void setBook(const BookRecord& book);
    QSizeF coverSize() const { return m_size; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BookRecord m_book;
    QSizeF m_size;
    CoverCache* m_cache;
};
