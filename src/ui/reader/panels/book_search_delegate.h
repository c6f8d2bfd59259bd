#pragma once

#include <QHash>
#include <QString>
#include <QStyledItemDelegate>
#include <memory>

class ElidedText;
class QListView;
class QTextLayout;
class SearchHitModel;

// Paints the hit list's rows: the chapter line and up to three lines of context with the match
// marked, the last one cut with "…" when more follows. Rows are laid out when first asked for
// at a width and kept until it changes (or reset()).
class SearchHitDelegate : public QStyledItemDelegate {
public:
    // The row's inset either side, the panel's own margin.
    static constexpr int kSide = 24;

    // A row laid out for one width.
    struct RowLayout {
        std::shared_ptr<const ElidedText> chapter;
        std::shared_ptr<QTextLayout> context;
        qreal ellipsisX = -1;  // where the "…" of a cut context goes; -1 when nothing is cut
        qreal contextTop = 0;
        int height = 0;
    };

    SearchHitDelegate(const SearchHitModel* model, QListView* view);
    ~SearchHitDelegate() override;

    // Forgets the laid-out rows (for new rows in the model).
    void reset();

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const RowLayout& _row(int index, int width) const;

    const SearchHitModel* m_model;
    QListView* m_view;
    mutable int m_width = 0;
    mutable QHash<int, RowLayout> m_rows;
    mutable QHash<QString, std::shared_ptr<const ElidedText>> m_chapters;
};
